// The script driver against the probe scenes: every path form, value kind, command and exit code.
#include "app/launch.h"
#include "app/state_path.h"
#include "app_fixture.h"
#include "platform/engine/random.h"
#include "platform/engine/value_json.h"

namespace hunt::apptest {
using namespace ::platform;
namespace {

using DriverTest = AppTest;

// Runs short scripts against small fixture scenes and checks the three results of a run: the exit
// code, what was printed and what was reported as an error. Code 0 means the script finished, 1
// that an expect did not hold, and 2 that a line could not be parsed or carried out; errors start
// with the script name and line number. Within a test, a later run starts from a freshly loaded
// scene but sees the saved keys of earlier runs, so the order of such runs matters. One test
// leaves the script layer out and feeds random paths straight to the path resolver.
TEST_F(DriverTest, ReadsEveryPathForm) {
    struct Case {
        const char* path;
        const char* printed;
    };
    // A bare type name means the first live component of that type, and #k counts from 1, so Probe
    // and Probe#1 both give first. List indexes count from 0: numbers[2] is 6, the last of [4, 5,
    // 6]. An object prints as its path, a component as path, colon and type, and an empty
    // reference as <null>.
    const Case cases[] = {
        {"Probe.count", "3"},
        {"Probe.speed", "2.5"},
        {"Probe.armed", "false"},
        {"Probe.label", "first"},
        {"Probe.mood", "Alert"},
        {"Probe.offset", "(1, 2, 3)"},
        {"Probe.tint", "(1, 0, 0, 1)"},
        {"Probe.buddy", "/Base/Child"},
        {"Probe.peer", "/Other:Probe"},
        {"Probe.numbers", "[4, 5, 6]"},
        {"Probe.numbers[2]", "6"},
        {"Probe.marks[1]", "/Hidden"},
        {"Probe.marks[2]", "<null>"},
        {"Probe.spot.radius", "2"},
        {"Probe.spot.at", "(1, 1, 1)"},
        {"Probe.spot", "{\"at\":[1.0,1.0,1.0],\"radius\":2.0}"},
        {"Probe.Double", "6"},
        {"Probe.Total", "0"},
        {"Probe.Banner", "none"},
        {"Probe#1.label", "first"},
        {"Probe#2.label", "second"},
        // A disabled component on an inactive object still counts.
        {"Probe#3.label", "third"},
        {"Probe#3.enabled", "false"},
        {"Probe#3.active", "false"},
        {"Probe#2.enabled", "true"},
        {"Probe.marks[1].active", "false"},
        {"Probe.marks[0].position", "(1, 3, 3)"},
        {"Probe.buddy.name", "Child"},
        {"Probe.peer.label", "second"},
        {"Probe.peer.peer", "<null>"},
        {"Probe.position", "(1, 2, 3)"},
        {"Marker.id", "7"},
        {"/Other.Marker.id", "7"},
        {"/Other.Probe.label", "second"},
        {"/Base/Child.active", "true"},
        {"/Hidden.active", "false"},
        // An object's .enabled is that of its only component (or its widget).
        {"/Hidden.enabled", "false"},
        {"/Dot.Name.active", "true"},
        {"/Dot.Name/Leaf Node.tag", "Green"},
        {"/Base/Child", "/Base/Child"},
        {"scene", "Start"},
        {"timescale", "1"},
    };
    // The reads go into one script, so a single path that fails stops the run and the cases after
    // it never print. The paths are quoted because one of them, /Dot.Name/Leaf Node.tag, contains
    // a space.
    std::string text;
    for (const Case& c : cases) text += "get \"" + std::string(c.path) + "\"\n";
    RunResult r = script(text);
    // Fatal on purpose: after an early stop, the loop below would report each missing line and
    // bury the one real error.
    ASSERT_EQ(r.code, 0) << describe(r);
    // The newline in the searched text pins the end of the value. Without it, an expected 3 would
    // also match a printed 30.
    for (const Case& c : cases)
        EXPECT_NE(r.out.find(std::string(c.path) + " = " + c.printed + "\n"), std::string::npos)
            << c.path << "\n"
            << r.out;
}

TEST_F(DriverTest, StaticFieldReadsWithoutALiveComponent) {
    RunResult r = script("set Probe.Banner hello\nload Bare\nexpect Probe.Banner hello\n"
                         "expect Probe.Total 0\nget Probe.count\n");
    // Code 2 also shows that the expects before the last line held, since a failed one would have
    // ended the run with 1.
    EXPECT_EQ(r.code, 2) << describe(r);
    EXPECT_NE(r.err.find("t.hunt:5: no live Probe"), std::string::npos) << r.err;
}

TEST_F(DriverTest, DestroyedComponentsNoLongerCount) {
    // Vanish takes the first Probe away and the numbering closes up at once: second moves from #2
    // to #1, third from #3 to #2, and #3 no longer names anything.
    RunResult r =
        script("call Probe.Vanish\nexpect Probe.label second\nexpect Probe#2.label third\n"
               "get Probe#3.label\n");
    EXPECT_EQ(r.code, 2) << describe(r);
    EXPECT_NE(r.err.find("t.hunt:4: no Probe#3: only 2 live Probe"), std::string::npos) << r.err;
}

TEST_F(DriverTest, SetsEveryKindOfState) {
    // Each set is read back through the same path or a related one. A tint given three numbers
    // gets an alpha of 1. Quotes keep leading and trailing spaces in a text. A component reference
    // accepts an object path, which picks the matching component there, or a form such as Probe#2.
    // Moving /Base to (7, 8, 9) makes its child read (7, 9, 9), so a position is in world space,
    // not relative to the parent.
    RunResult r = script(R"(set Probe.count 12
expect Probe.count 12
set Probe.speed -0.25
expect Probe.speed -0.25
set Probe.armed true
expect Probe.armed true
set Probe.label two words
expect Probe.label "two words"
set Probe.label "  kept  "
expect Probe.label "  kept  "
set Probe.mood Angry
expect Probe.mood Angry
set Probe.offset 4 5 6
expect Probe.offset (4, 5, 6)
set Probe.tint 0 1 0
expect Probe.tint (0, 1, 0, 1)
set Probe.numbers[1] 9
expect Probe.numbers [4, 9, 6]
set Probe.marks[2] /Other
expect Probe.marks[2] /Other
set Probe.buddy <null>
expect Probe.buddy <null>
set Probe.peer /Hidden
expect Probe.peer.label third
set Probe.peer Probe#2
expect Probe.peer.label second
set Probe.peer <null>
expect Probe.peer <null>
set Probe.spot.radius 3.5
expect Probe.spot.radius 3.5
set Probe.Total 5
expect Probe.Total 5
set /Base.position 7 8 9
expect /Base/Child.position (7, 9, 9)
set Probe#2.enabled false
expect Probe#2.enabled false
set /Hidden.active true
expect Probe#3.active true
set timescale 0.5
expect timescale 0.5
)");
    EXPECT_EQ(r.code, 0) << describe(r);
}

TEST_F(DriverTest, SetRejectsWhatDoesNotFit) {
    struct Case {
        const char* line;
        const char* why;
    };
    // Numbers must fit the target as well as parse: 99999999999 exceeds 2147483647, and 1e300 is a
    // valid double but too large for a float. Enum values go by name, so 1 is refused for mood.
    // Lists and nested values are set element by element or field by field, never as a whole. For
    // timescale 0 is allowed, as another test relies on, but negative values are not.
    const Case cases[] = {
        {"set Probe.count abc", "is not a whole number"},
        {"set Probe.count 1.5", "is not a whole number"},
        {"set Probe.count 99999999999", "is not within the 32-bit range"},
        {"set Probe.speed 1e300", "is not within range"},
        {"set timescale 1e300", "is not within range"},
        {"set Probe.mood 1", "no value named '1'"},
        {"set Probe.speed fast", "is not a number"},
        {"set Probe.armed yes", "true or false"},
        {"set Probe.mood Furious", "no value named 'Furious'"},
        {"set Probe.offset 1 2", "a position"},
        {"set Probe.numbers 1", "set its elements one by one"},
        {"set Probe.numbers[5] 1", "out of range"},
        {"set Probe.spot 1", "fields one by one"},
        {"set Probe.peer /Base/Child", "cannot set Probe.peer"},
        {"set Probe.buddy /Nowhere", "no object at /Nowhere"},
        {"set Probe.Double 3", "read only"},
        {"set scene Arena", "load"},
        {"set log x", "read only"},
        {"set Probe.nothing 1", "Probe has no field, property or static field 'nothing'"},
        {"set timescale -1", "expected a number >= 0"},
    };
    for (const Case& c : cases) {
        // The bad line sits second, between two good ones. The reported number then has to be a
        // real line count rather than a constant 1, and the third line shows whether the run went
        // on.
        RunResult r = script(std::string("get scene\n") + c.line + "\nget Probe.count\n");
        EXPECT_EQ(r.code, 2) << c.line << "\n" << describe(r);
        EXPECT_NE(r.err.find("t.hunt:2: "), std::string::npos) << c.line << "\n" << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << c.line << "\n" << r.err;
        // The run stopped at the bad line.
        EXPECT_EQ(r.out.find("Probe.count ="), std::string::npos) << c.line;
    }
}

TEST_F(DriverTest, PathsThatNameNothingStopWithTwo) {
    struct Case {
        const char* path;
        const char* why;
    };
    // Reading an empty reference is fine, but going through one is an error: Probe.peer.peer
    // prints <null>, while Probe.peer.peer.label stops. /Other holds both a Marker and a Probe, so
    // its .enabled is ambiguous and the message asks for the component. With three elements the
    // last valid index is 2, which makes numbers[3] the first one out of range.
    const Case cases[] = {
        {"Nope.count", "unknown type 'Nope'"},
        {"Spot.at", "unknown type 'Spot'"},
        {"Probe.nope", "has no field, property or static field 'nope'"},
        {"Probe#9.count", "only 3 live Probe"},
        {"Probe#0.count", "#k needs a whole number >= 1"},
        {"/Missing.active", "no object at /Missing"},
        {"/Base.nope", "has no 'nope'"},
        {"/Base.Marker", "/Base has no Marker"},
        {"/Other.enabled", "name the component (/Other.Type.enabled)"},
        {"Probe.count.more", "is an integer; it has no 'more'"},
        {"Probe.peer.peer.label", "empty reference"},
        {"Probe.numbers[x]", "not a whole number"},
        {"Probe.numbers[3]", "out of range (the list has 3 elements)"},
        {"Probe.label[0]", "not a list"},
        {"Probe..count", "an empty name"},
        {"/Base.text", ".text"},
        {"/Base.value", ".value"},
        {"/Base.fill", ".fill"},
    };
    for (const Case& c : cases) {
        RunResult r = script(std::string("\n# second line\nget \"") + c.path + "\"\n");
        EXPECT_EQ(r.code, 2) << c.path << "\n" << describe(r);
        EXPECT_NE(r.err.find("t.hunt:3: "), std::string::npos) << c.path << "\n" << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << c.path << "\n" << r.err;
    }
}

TEST_F(DriverTest, CallsOperationsWithEachArgumentKind) {
    // The values build on each other, so the order matters: count goes 3, 4 with Bump, 8 with Add
    // 4, then -2 with Add -10. Scale takes a whole number as well as 2.0, giving 2.5, 5 and 10.
    // Unquoted text keeps its inner double space, and Say without an argument passes an empty
    // text. Later adds 100 after a delay: nothing has changed after 0.9 seconds, and after 1.1 the
    // count is 98.
    RunResult r = script(R"(call Probe.Bump
expect Probe.count 4
expect Probe.Total 1
call Probe.Add 4
expect Probe.count 8
call Probe.Add -10
expect Probe.count -2
call Probe.Scale 2.0
expect Probe.speed 5
call Probe.Scale 2
expect Probe.speed 10
call Probe.Arm true
expect Probe.armed true
call Probe.Say hello  world
expect Probe.label "hello  world"
call Probe.Say "  padded "
expect Probe.label "  padded "
call Probe.Say
expect Probe.label ""
call Probe.Point /Dot.Name/Leaf Node
expect Probe.buddy "/Dot.Name/Leaf Node"
call Probe.Point <null>
expect Probe.buddy <null>
call /Other.Add 5
expect Probe#2.count 5
call Probe.peer.Add 1
expect Probe#2.count 6
call Probe.Later
wait 0.9
expect Probe.count -2
wait 0.2
expect Probe.count 98
)");
    EXPECT_EQ(r.code, 0) << describe(r);
}

TEST_F(DriverTest, CallRejectsBadArgumentsAndTargets) {
    struct Case {
        const char* line;
        const char* why;
    };
    // A quoted "3" is text and does not pass as an integer, and 1 does not pass as a bool. An
    // operation that throws ends the run like any other bad line, with the thrown message in the
    // error.
    const Case cases[] = {
        {"call Probe.Add x", "needs an integer argument, got 'x'"},
        {"call Probe.Add 1.5", "needs an integer argument"},
        {"call Probe.Add", "needs an integer argument"},
        {"call Probe.Add \"3\"", "needs an integer argument"},
        {"call Probe.Add 99999999999", "out of range"},
        {"call Probe.Scale big", "needs a number argument"},
        {"call Probe.Scale 1e300", "out of range"},
        {"call Probe.Bump 3", "takes no argument"},
        {"call Probe.Later 3", "takes no argument"},
        {"call Probe.Arm 1", "needs true or false"},
        {"call Probe.Point /Nowhere", "no object at /Nowhere"},
        {"call Probe.Nope", "Probe has no operation 'Nope'"},
        {"call /Base/Child.Bump", "no component on /Base/Child has an operation 'Bump'"},
        {"call Nope.Bump", "unknown type 'Nope'"},
        {"call Probe.count.Bump", "not an object or component"},
        {"call Probe.Throw", "probe trouble"},
    };
    for (const Case& c : cases) {
        RunResult r = script(std::string("get scene\n") + c.line + "\nget Probe.count\n");
        EXPECT_EQ(r.code, 2) << c.line << "\n" << describe(r);
        EXPECT_NE(r.err.find("t.hunt:2: "), std::string::npos) << c.line << "\n" << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << c.line << "\n" << r.err;
        EXPECT_EQ(r.out.find("Probe.count ="), std::string::npos) << c.line;
    }
}

TEST_F(DriverTest, StaticOperationsRunWithoutALiveComponent) {
    // SetTotal overwrites what the first Ring did, and the second Ring adds one to 41, which gives
    // 42. All of it runs in Bare, where no Probe is alive.
    RunResult r = script(R"(load Bare
call Probe.Ring
call Probe.SetTotal 41
call Probe.Ring
expect Probe.Total 42
)");
    EXPECT_EQ(r.code, 0) << describe(r);
    // Static operations check their arguments just as instance ones do. Bump needs an instance, so
    // here it fails for want of a live Probe.
    const std::pair<const char*, const char*> cases[] = {
        {"call Probe.SetTotal x", "t.hunt:2: Probe.SetTotal needs an integer argument, got 'x'"},
        {"call Probe.Ring 3", "t.hunt:2: Probe.Ring takes no argument"},
        {"call Probe.Bump", "t.hunt:2: no live Probe"},
    };
    for (const auto& [line, why] : cases) {
        r = script(std::string("load Bare\n") + line + "\n");
        EXPECT_EQ(r.code, 2) << line << "\n" << describe(r);
        EXPECT_NE(r.err.find(why), std::string::npos) << line << "\n" << r.err;
    }
}

TEST_F(DriverTest, ExpectComparesNumbersWithinATolerance) {
    struct Case {
        const char* line;
        int code;
    };
    // Numbers may differ by about 0.0001: against 2.5, 2.49992 is off by 0.00008 and passes, while
    // 2.5002 is off by 0.0002 and fails. The same slack applies to an integer field and to each
    // part of a vector. Bools, enums and texts must match as printed, so 0 is not false and 1 is
    // not Alert. An expected value of the wrong kind, such as three for a count, is a mismatch
    // with code 1, not an error with code 2.
    const Case cases[] = {
        {"expect Probe.speed 2.50005", 0},
        {"expect Probe.speed 2.49992", 0},
        {"expect Probe.speed 2.5002", 1},
        {"expect Probe.count 3.00009", 0},
        {"expect Probe.count 3.001", 1},
        {"expect Probe.count three", 1},
        {"expect Probe.offset 1.00005, 2, 3", 0},
        {"expect Probe.offset (1, 2.001, 3)", 1},
        {"expect Probe.offset (1, 2)", 1},
        {"expect Probe.label first", 0},
        {"expect Probe.label First", 1},
        {"expect Probe.label \"first \"", 1},
        {"expect Probe.armed false", 0},
        {"expect Probe.armed 0", 1},
        {"expect Probe.mood Alert", 0},
        {"expect Probe.mood 1", 1},
        {"expect Probe.marks[2] <null>", 0},
        {"expect Probe.buddy /Base/Child", 0},
        {"expect timescale 1.0", 0},
    };
    for (const Case& c : cases) {
        RunResult r = script(std::string(c.line) + "\nget Probe.Total\n");
        EXPECT_EQ(r.code, c.code) << c.line << "\n" << describe(r);
        // A failed expect stops the run: the next line does not print.
        EXPECT_EQ(r.out.find("Probe.Total = ") != std::string::npos, c.code == 0) << c.line;
        if (c.code == 1) {
            EXPECT_NE(r.err.find("t.hunt:1: expect failed"), std::string::npos) << r.err;
        }
    }
}

TEST_F(DriverTest, FramesWaitsAndTimeScale) {
    // A second is 60 frames by default, so wait 1 goes from 3 to 63 frames. A wait counts unscaled
    // time: at timescale 0, wait 2 still runs 120 frames and reaches 183. Delayed calls use scaled
    // time, so Later stays pending through that wait and fires only once the scale is back at 1,
    // taking count from 3 to 103. The starts counter stays 0 until the first frame has run.
    RunResult r = script(R"(expect Probe.frames 0
expect Probe.starts 0
step 3
expect Probe.frames 3
expect Probe.starts 1
wait 1
expect Probe.frames 63
wait 0
expect Probe.frames 63
set timescale 0
call Probe.Later
wait 2
expect Probe.frames 183
expect Probe.count 3
set timescale 1
wait 1
expect Probe.count 103
)");
    EXPECT_EQ(r.code, 0) << describe(r);
    // At 0.1 seconds a frame, one second must be exactly 10 frames. Adding 0.1 ten times in double
    // arithmetic lands just below 1, so a loop that sums up to the target would run an eleventh
    // frame.
    r = script("wait 1\nexpect Probe.frames 10\nstep 0\nexpect Probe.frames 10\n", {"--dt", "0.1"});
    EXPECT_EQ(r.code, 0) << describe(r);
}

TEST_F(DriverTest, LoadRunsOneFrame) {
    // A scene loads by name or by index, and 0 is Start. The load itself runs a frame, so frames
    // and starts already read 1 with no step, unlike the scene a script begins in. Loading again
    // builds new components, which is why the counters return to 1 instead of growing.
    RunResult r = script(R"(load Arena
expect scene Arena
expect Probe.label arena
expect Probe.frames 1
expect Probe.starts 1
load 0
expect scene Start
expect Probe.label first
expect Probe.frames 1
)");
    EXPECT_EQ(r.code, 0) << describe(r);
    r = script("load Nowhere\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("t.hunt:1: cannot load scene: no scene named 'Nowhere'"),
              std::string::npos)
        << r.err;
    // The scene exists but cannot be built; the message has to carry the cause, not just say that
    // the load failed.
    r = script("load Broken\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("t.hunt:1: cannot load scene"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("NoSuchType"), std::string::npos) << r.err;
}

TEST_F(DriverTest, KeysWithTheirTypes) {
    // A key that was never set reads as <missing> instead of failing the line. Setting a key again
    // with another type replaces both type and value: ZL3 goes from the integer 1 to the text one.
    RunResult r = script(R"(expect key ZL3 <missing>
set key ZL3 int 1
expect key ZL3 1
set key LastValue float 0.25
expect key LastValue 0.25
set key Animal text Zebra
expect key Animal Zebra
set key Spaced text " a b "
expect key Spaced " a b "
get key ZL3
set key ZL3 text one
expect key ZL3 one
)");
    EXPECT_EQ(r.code, 0) << describe(r);
    EXPECT_NE(r.out.find("key ZL3 = 1\n"), std::string::npos) << r.out;
    // A new run finds the keys the previous one saved. ZL3 now holds one, so the first expect
    // fails and ends the run before the Animal line.
    r = script("expect key ZL3 <missing>\nexpect key Animal Zebra\n");
    EXPECT_EQ(r.code, 1) << describe(r);
    EXPECT_NE(r.err.find("t.hunt:1: expect failed: key ZL3 is 'one'"), std::string::npos) << r.err;
}

TEST_F(DriverTest, QuitAndTheEndOfAScriptRunQuitMomentsAndKeepTheStore) {
    // An explicit quit: the lines after it do not run.
    RunResult r = script("call Probe.Add 2\nquit\nget Probe.count\n");
    EXPECT_EQ(r.code, 0) << describe(r);
    // Empty output proves that the get after quit never ran.
    EXPECT_EQ(r.out, "");
    // At quit the probes save their counts: first has 3 + 2 = 5 and second still 0. The third sits
    // on an inactive object and saves nothing.
    r = script("expect key ProbeQuit.first 5\nexpect key ProbeQuit.second 0\n"
               "expect key ProbeQuit.third <missing>\n");
    EXPECT_EQ(r.code, 0) << describe(r);

    // A failed expect ends the run as well; its quit moments still reach the file.
    r = script("call Probe.Add 10\nexpect Probe.count 0\n");
    EXPECT_EQ(r.code, 1) << describe(r);
    // The failed run began from the scene's own count of 3, not the 5 saved before, so adding 10
    // gives 13.
    r = script("expect key ProbeQuit.first 13\n");
    EXPECT_EQ(r.code, 0) << describe(r);
}

TEST_F(DriverTest, ALaterParseErrorRunsNothing) {
    RunResult r = script("set key Early int 1\nget scene\nstep 1\nfly away\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("t.hunt:4: unknown command 'fly'"), std::string::npos) << r.err;
    r = script("expect key Early <missing>\n");
    EXPECT_EQ(r.code, 0) << describe(r);
}

TEST_F(DriverTest, DumpIsOneJsonObjectOfTheWholeState) {
    RunResult r = script("set key ZL2 int 1\nset key Animal text Boar\nset Probe.Total 4\n"
                         "set /Hidden.active true\ndump\n");
    ASSERT_EQ(r.code, 0) << describe(r);
    ASSERT_EQ(countLines(r.out, "{"), 1) << r.out;
    // With exceptions turned off, bad JSON comes back as a discarded value, so the assertion below
    // can show the output instead of the test dying on a throw. Parsing the full output also
    // requires that the set lines print nothing.
    Json j = Json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    EXPECT_EQ(j["scene"], "Start");
    EXPECT_EQ(j["timescale"], 1.0);
    EXPECT_EQ(j["statics"]["Probe"]["Total"], 4);
    EXPECT_EQ(j["keys"]["ZL2"]["type"], "int");
    EXPECT_EQ(j["keys"]["ZL2"]["value"], 1);
    EXPECT_EQ(j["keys"]["Animal"]["value"], "Boar");
    // Only root objects are counted here; children are nested under their parents. The indexes
    // used below depend on the scene order, with /Base at 0 and /Hidden at 2.
    ASSERT_EQ(j["objects"].size(), 4u);
    const Json& base = j["objects"][0];
    EXPECT_EQ(base["path"], "/Base");
    EXPECT_EQ(base["active"], true);
    EXPECT_EQ(base["children"][0]["name"], "Child");
    const Json& probe = base["components"][0];
    EXPECT_EQ(probe["type"], "Probe");
    EXPECT_EQ(probe["fields"]["count"], 3);
    EXPECT_EQ(probe["fields"]["mood"], "Alert");
    EXPECT_EQ(probe["fields"]["peer"], "/Other:Probe");
    EXPECT_EQ(probe["fields"]["spot"]["radius"], 2.0);
    EXPECT_EQ(probe["properties"]["Double"], 6);
    // The object's active flag and its component's enabled flag are separate: the script activated
    // /Hidden, yet its Probe stays disabled.
    EXPECT_EQ(j["objects"][2]["active"], true);
    EXPECT_EQ(j["objects"][2]["components"][0]["enabled"], false);
}

TEST_F(DriverTest, LastDebugLogLine) {
    RunResult r = script("call Probe.Say hi there\nexpect log \"said hi there\"\n");
    EXPECT_EQ(r.code, 0) << describe(r);
}

TEST_F(DriverTest, RecordedHostCalls) {
    // The raw string needs its own delimiter because the script contains a closing parenthesis
    // followed by a quote, which would end a plain raw string early. Calls are listed in the order
    // made, joined by commas, with their arguments kept.
    RunResult r = script(R"S(expect host.calls ""
call Probe.Ask ADShowBanner
call Probe.Ask "ADShowReward(watch an ad)"
get host.calls
)S");
    EXPECT_EQ(r.code, 0) << describe(r);
    EXPECT_NE(r.out.find("host.calls = ADShowBanner,ADShowReward(watch an ad)\n"),
              std::string::npos)
        << r.out;
    // With no host every call fails and nothing is recorded.
    r = script("call Probe.Ask ADShowBanner\nexpect host.calls \"\"\n", {"--host", "none"});
    EXPECT_EQ(r.code, 0) << describe(r);
}

TEST_F(DriverTest, WidgetStateThroughTheWidgets) {
    // The Probe listens to the slider and adds each new value to its count: 75 first, then 250 is
    // clamped to 100 and the count becomes 175. The click adds one more, giving 176. Fill can be
    // read through the object's .fill or through Image.fillAmount, and both show the same state.
    RunResult r = script(R"S(expect /Canvas/Title.text "Score: 0"
expect Text.text "Score: 0"
set /Canvas/Title.text "Score: 40"
expect Text#1.text "Score: 40"
expect /Canvas/Warning.text "你不能拿这个武器打这个小火车 "
expect Slider.value 50
# a slider's value is set through the slider: clamped, and its listeners hear of it
set Slider.value 75
expect Probe.count 75
set /Canvas/Health.value 250
expect Slider.value 100
expect Probe.count 175
expect Image.fill 0.8
expect /Canvas/Bar.fill 0.8
set /Canvas/Bar.fill 0.25
expect Image.fillAmount 0.25
# the driver's click runs the listeners whatever the button's state
click /Canvas/Play
expect Probe.count 176
expect /Canvas/Warning.enabled false
set /Canvas/Warning.enabled true
expect Text#2.enabled true
)S",
                         {"--scenes", fixtures("widgets")});
    EXPECT_EQ(r.code, 0) << describe(r);
    // The short forms .text and .value stand for a widget on the object, so they fail with a named
    // reason when the widget is absent or the value does not fit.
    r = script("get /Listener.text\n", {"--scenes", fixtures("widgets")});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("t.hunt:1: /Listener has no text widget"), std::string::npos) << r.err;
    r = script("set Slider.value high\n", {"--scenes", fixtures("widgets")});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("t.hunt:1: cannot set Slider.value"), std::string::npos) << r.err;
    r = script("click /Canvas/Title\n", {"--scenes", fixtures("widgets")});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("t.hunt:1: /Canvas/Title has no button"), std::string::npos) << r.err;
}

TEST_F(DriverTest, KeysAndAxesReachTheInput) {
    // Input is seen by the probe when a frame runs, hence a step before each group of expects. A
    // key stays held until its up line, and an axis keeps its last value: mouseX still reads 2.5 a
    // frame after it was set.
    RunResult r = script(R"S(key escape down
step 1
expect Probe.escapeHeld true
axis "Mouse X" 2.5
step 1
expect Probe.mouseX 2.5
expect Probe.escapeHeld true
key escape up
step 1
expect Probe.escapeHeld false
expect Probe.mouseX 2.5
)S");
    EXPECT_EQ(r.code, 0) << describe(r);
}

// Random paths over the probe scene: each resolves or says why not; none crashes.
TEST_F(DriverTest, RandomPathsNeverCrash) {
    // The world is built by hand here, because the resolver is called directly and not through
    // script lines.
    Launch launch;
    launch.scenesDir = fixtures();
    launch.options.savePath = save();
    std::string why;
    auto world = makeWorld(launch, probeHooks(), &why);
    ASSERT_TRUE(world) << why;
    ASSERT_TRUE(loadStartScene(*world, &why)) << why;
    StatePaths paths(*world);
    const char* const parts[] = {"Probe",     "Probe#2", "Probe#9",  "/Base",     "/Base/Child",
                                 "/Dot.Name", ".count",  ".peer",    ".marks",    "[0]",
                                 "[1]",       "[7]",     ".buddy",   ".spot",     ".radius",
                                 ".active",   ".text",   ".enabled", ".position", ".Total",
                                 ".Marker",   ".",       "[",        "]",         "#",
                                 "Marker",    ".label",  ".numbers", ".Double",   "/"};
    // A fixed seed makes the sequence of paths the same on each run, so a failing path can be
    // reproduced.
    Random rng(11);
    for (int i = 0; i < 3000; ++i) {
        std::string path;
        // The upper bound is exclusive, as the index into parts below relies on, so a path has one
        // to five pieces.
        int n = rng.range(1, 6);
        for (int k = 0; k < n; ++k) path += parts[rng.range(0, int(std::size(parts)))];
        std::string err;
        auto v = paths.resolve(path, &err);
        if (!v) {
            EXPECT_FALSE(err.empty()) << path;
        } else {
            (void)formatDriverValue(v->value);
            // A resolved value must either have a setter or carry the reason it is read only;
            // otherwise a set would have nothing to call and nothing to report.
            EXPECT_TRUE(v->set || !v->readOnly.empty()) << path;
        }
    }
    // No script end does this here, so the test quits the world itself.
    world->quit();
}

TEST_F(DriverTest, MissingPartsOfTheSceneSayWhatIsMissing) {
    RunResult r = script("click /Base\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("t.hunt:1: /Base has no button"), std::string::npos) << r.err;
    // These lines are well formed, and /Base and Probe do exist; the missing player is the only
    // thing left to complain about.
    for (const char* line : {"fire", "aim Probe", "teleport 1 2 3", "teleport /Base 5"}) {
        r = script(std::string(line) + "\n");
        EXPECT_EQ(r.code, 2) << line;
        EXPECT_NE(r.err.find("t.hunt:1: no player in the scene"), std::string::npos)
            << line << ": " << r.err;
    }
    // There is no player here either, yet the missing object is reported: aim resolves its target
    // before it looks for the player.
    r = script("aim /Nowhere\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("t.hunt:1: no object at /Nowhere"), std::string::npos) << r.err;
}

} // namespace
} // namespace hunt::apptest
