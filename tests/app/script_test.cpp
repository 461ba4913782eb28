/*
 * Feeds small script texts to parseScript and reads back either the commands or the error. The
 * name "s.hunt" goes in with each text and comes back as the prefix of error messages, followed by
 * the line number. Good lines are checked through the kind and argument fields of the command, bad
 * ones through their message. The random test at the end holds arbitrary lines to the same
 * contract as the table of bad lines: a failed parse yields no commands at all and an error that
 * names its line.
 */
#include <gtest/gtest.h>

#include "app/script.h"
#include "platform/engine/random.h"

namespace hunt {
using namespace ::platform;
namespace {

// Parses a source that must hold exactly one command. The checks are EXPECT because ASSERT cannot
// be used in a function that returns a value, so a failed parse still needs the default Command as
// a fallback.
Command one(const std::string& line) {
    ParsedScript s = parseScript(line, "s.hunt");
    EXPECT_EQ(s.error, "") << line;
    EXPECT_EQ(s.commands.size(), 1u) << line;
    return s.commands.empty() ? Command{} : s.commands[0];
}

TEST(ScriptParse, CommentsBlankLinesAndLineNumbers) {
    ParsedScript s = parseScript("# heading\n\n   # indented comment\r\nstep 2\r\n\t\n"
                                 "expect Marker#2.id 7\n",
                                 "s.hunt");
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[0].line, 4);
    EXPECT_EQ(s.commands[0].count, 2);
    // A '#' that is not the first character belongs to the line.
    EXPECT_EQ(s.commands[1].line, 6);
    EXPECT_EQ(s.commands[1].path, "Marker#2.id");
    EXPECT_EQ(s.commands[1].value, "7");
}

TEST(ScriptParse, ArgumentsOfEveryCommand) {
    Command c = one("call MenuManager.PanelSelect GunSlectionPanel");
    EXPECT_EQ(c.kind, CommandKind::Call);
    EXPECT_EQ(c.path, "MenuManager");
    EXPECT_EQ(c.op, "PanelSelect");
    EXPECT_EQ(c.arg, "GunSlectionPanel");

    c = one("call /Canvas/Panel.Show");
    EXPECT_EQ(c.path, "/Canvas/Panel");
    EXPECT_EQ(c.op, "Show");
    EXPECT_FALSE(c.arg);

    // Blanks around an unquoted argument are dropped, while the double blank inside it stays.
    c = one("call Probe.Say   hello  there  ");
    EXPECT_EQ(c.arg, "hello  there");
    c = one("call Probe.Say \"  padded \"");
    EXPECT_EQ(c.arg, "  padded ");
    EXPECT_TRUE(c.argQuoted);
    // Empty quotes give an argument that is present but empty, unlike the call without an argument
    // above, where arg tests false.
    c = one("call Probe.Say \"\"");
    EXPECT_EQ(c.arg, "");

    c = one("axis \"Mouse ScrollWheel\" -1.0");
    EXPECT_EQ(c.kind, CommandKind::Axis);
    EXPECT_EQ(c.path, "Mouse ScrollWheel");
    EXPECT_DOUBLE_EQ(c.number, -1.0);

    c = one("key escape down");
    EXPECT_EQ(c.path, "escape");
    EXPECT_TRUE(c.down);
    EXPECT_FALSE(one("key escape up").down);

    c = one("teleport 1 -2.5 3e1");
    EXPECT_EQ(c.kind, CommandKind::Teleport);
    EXPECT_EQ(c.point, Vec3(1, -2.5f, 30));
    // The arguments pick the kind: three numbers are a point, while a target followed by one
    // number becomes TeleportNear with that number as the distance.
    c = one("teleport AttackingAI#2 12.5");
    EXPECT_EQ(c.kind, CommandKind::TeleportNear);
    EXPECT_EQ(c.path, "AttackingAI#2");
    EXPECT_DOUBLE_EQ(c.number, 12.5);

    c = one("set key ZL3 int 1");
    EXPECT_EQ(c.kind, CommandKind::SetKey);
    EXPECT_EQ(c.path, "ZL3");
    EXPECT_EQ(c.keyType, "int");
    EXPECT_EQ(c.value, "1");
    c = one("set key Animal text \"Zebra \"");
    EXPECT_EQ(c.value, "Zebra ");

    c = one("expect GameManager.Scoretext.text \"a b\"");
    EXPECT_EQ(c.kind, CommandKind::Expect);
    EXPECT_EQ(c.value, "a b");
    // An unquoted value runs to the end of the line, so the blanks around the colon belong to it.
    c = one("expect GameManager.Timertext.text 1 : 10");
    EXPECT_EQ(c.value, "1 : 10");
    // Here the path needs quotes because a value follows it. The click below takes the whole rest
    // of its line as the path, so its blank needs none.
    c = one("expect \"/Level Panel/Title.text\" Levels");
    EXPECT_EQ(c.path, "/Level Panel/Title.text");
    c = one("expect key ZL3 <missing>");
    EXPECT_TRUE(c.isKey);
    EXPECT_EQ(c.path, "ZL3");

    c = one("click /Canvas/Menu Panel/Play");
    EXPECT_EQ(c.path, "/Canvas/Menu Panel/Play");
    // The scene stays text even when it is written as a number.
    c = one("load 2");
    EXPECT_EQ(c.path, "2");
    c = one("wait 0.5");
    EXPECT_DOUBLE_EQ(c.number, 0.5);
    EXPECT_EQ(one("get host.calls").path, "host.calls");
    EXPECT_EQ(one("dump").kind, CommandKind::Dump);
    EXPECT_EQ(one("quit").kind, CommandKind::Quit);
    EXPECT_EQ(one("fire").kind, CommandKind::Fire);
}

TEST(ScriptParse, BadLinesNameTheLineAndStopEverything) {
    struct Case {
        const char* line;
        // A part of the expected message, not the whole of it.
        const char* why;
    };
    const Case cases[] = {
        {"jump 3", "unknown command 'jump'"},
        {"Step 3", "unknown command 'Step'"},
        {"step -1", "whole number"},
        {"step 2.5", "whole number"},
        {"step", "whole number"},
        {"step 1 2", "too many arguments"},
        {"wait soon", "seconds"},
        {"wait -1", "seconds"},
        {"wait nan", "seconds"},
        {"key escape sideways", "key NAME down|up"},
        {"axis \"Mouse X\"", "axis NAME VALUE"},
        {"axis \"Mouse X\" fast", "axis NAME VALUE"},
        {"axis \"Mouse X 2.5", "quote is not closed"},
        {"call Probe", "call TARGET.Operation"},
        {"call Probe.", "call TARGET.Operation"},
        {"call Probe.Say \"unclosed", "quote is not closed"},
        {"teleport 1 2", "teleport X Y Z"},
        {"teleport 1 2 3 4", "teleport X Y Z"},
        {"teleport Probe -3", "negative"},
        {"expect Probe.count", "missing value"},
        {"expect key", "missing key name"},
        {"set Probe.count", "missing value"},
        {"set key A number 1", "int|float|text"},
        {"set key A int 1.5", "not a whole number"},
        {"set key A float x", "not a number"},
        {"set key A text", "missing text"},
        {"get Probe.count extra", "too many arguments"},
        {"fire now", "too many arguments"},
        {"load", "missing scene"},
        {"click", "usage: click"},
        {"aim", "usage: aim"},
    };
    for (const Case& c : cases) {
        ParsedScript s =
            parseScript(std::string("get scene\n") + c.line + "\nget scene\n", "s.hunt");
        EXPECT_TRUE(s.commands.empty()) << c.line;
        EXPECT_NE(s.error.find("s.hunt:2: "), std::string::npos) << c.line << " -> " << s.error;
        EXPECT_NE(s.error.find(c.why), std::string::npos) << c.line << " -> " << s.error;
    }
}

TEST(ScriptParse, NumbersAreStrict) {
    using script_text::parseInt;
    using script_text::parseNumber;
    EXPECT_EQ(parseInt("42"), 42);
    EXPECT_EQ(parseInt("-7"), -7);
    EXPECT_EQ(parseInt("+7"), 7);
    EXPECT_FALSE(parseInt("4.0"));
    EXPECT_FALSE(parseInt("4x"));
    EXPECT_FALSE(parseInt(""));
    // Twenty digits, beyond the range of a 64-bit integer: overflow is refused, not clamped.
    EXPECT_FALSE(parseInt("99999999999999999999"));
    EXPECT_DOUBLE_EQ(*parseNumber("2.5"), 2.5);
    EXPECT_DOUBLE_EQ(*parseNumber("-1e-3"), -1e-3);
    EXPECT_DOUBLE_EQ(*parseNumber("3"), 3);
    EXPECT_FALSE(parseNumber("inf"));
    EXPECT_FALSE(parseNumber("nan"));
    // Too large for a double, so it is refused like a written infinity.
    EXPECT_FALSE(parseNumber("1e999"));
    EXPECT_FALSE(parseNumber("0x10"));
    EXPECT_FALSE(parseNumber("1.2.3"));
}

} // namespace
} // namespace hunt

namespace hunt {
namespace {

// Random lines over the characters that matter to the grammar: no crash, and every failure
// names its line.
TEST(ScriptParse, RandomLinesNeverCrash) {
    // The last three bytes form one UTF-8 character, but the loop picks single bytes, so broken
    // sequences turn up too.
    const std::string alphabet = "ab#. \t\"\\[]/0123456789-+e:;,()"
                                 "\xE4\xBD\xA0";
    const char* const heads[] = {"",     "load ", "step ",   "wait ", "call ",     "click ",
                                 "key ", "axis ", "aim ",    "fire",  "teleport ", "quit",
                                 "set ", "get ",  "expect ", "dump",  "set key ",  "expect key "};
    // The fixed seed gives the same lines in each run, so a failure can be repeated.
    Random rng(7);
    for (int i = 0; i < 5000; ++i) {
        // The upper bound of range is exclusive, so the array size is a valid limit here and n
        // below runs from 0 to 23.
        std::string line = heads[rng.range(0, int(std::size(heads)))];
        int n = rng.range(0, 24);
        for (int k = 0; k < n; ++k) line += alphabet[size_t(rng.range(0, int(alphabet.size())))];
        ParsedScript s = parseScript("get scene\n" + line + "\n", "s.hunt");
        if (!s.error.empty()) {
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix.
            EXPECT_EQ(s.error.rfind("s.hunt:2: ", 0), 0u) << line << " -> " << s.error;
            EXPECT_TRUE(s.commands.empty());
        } else {
            // The random line may be blank or a comment and add no command; the leading "get
            // scene" still gives one.
            EXPECT_GE(s.commands.size(), 1u) << line;
        }
    }
}

} // namespace
} // namespace hunt
