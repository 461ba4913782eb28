// Bad command lines and unreadable paths: every one ends with exit 2 and a message on standard
// error naming what is wrong, never with a signal, a sanitizer report or a run that goes ahead
// as if nothing happened. Odd but valid input runs normally.
#include <sys/stat.h>
#include <unistd.h>

#include "tests/hardening/hardening_fixture.h"

namespace hunt::hardening {
namespace {

// Runs the game's executable in a child process with command lines, paths and scripts that are
// wrong or merely odd, then judges it by exit status and output alone. The fixture first fills a
// scratch folder with the files the tables refer to; a table row then goes through `run`, which
// puts the real folder in place of $DIR, and the result is checked for its status, for the words
// it should or should not have said, and for traces of a crash. `get scene` in ok.hunt prints the
// scene, so that line in the output tells whether the game really ran.
struct Case {
    std::vector<std::string> args; // $DIR in an argument becomes the test's scratch folder
    std::string said;              // standard error must hold this
};

// Holds the folder's inputs and the helpers that start a child and read its result. Files written
// by SetUp are shared by the rows of one test, so a row that changed one would affect the rows
// after it.
class BadInput : public HardeningTest {
protected:
    void SetUp() override {
        HardeningTest::SetUp();
        // A script that is valid in itself, so a row using it can be refused only for its other
        // arguments. The `get scene` line is what leaves the "scene = " mark the tests look for.
        ok = writeScript("ok.hunt", "step 1\nget scene\n");
        fs::create_directories(dir / "adir");
        // A plain file with known content. It is offered as a save and also used as if it were a
        // folder ($DIR/file/save.db), and its single "x" is compared at the end. The temporary
        // stream closes with the statement, so the byte is on disk before a child starts.
        std::ofstream(dir / "file") << "x";
        writeScenes("broken-list", R"({"scenes": ["Startup",)", {});
        writeScenes("empty-list", R"({"scenes": []})", {});
        writeScenes("missing-scene", R"({"scenes": ["Nowhere"]})", {});
        // Valid JSON with a wrong type inside: the object's name is the number 5, so the refusal
        // has to come from reading the scene and not from parsing the text.
        writeScenes("bad-scene", R"({"scenes": ["Start"]})",
                    {{"Start", R"({"objects": [{"name": 5}]})"}});
        writeScenes(
            "unknown-type", R"({"scenes": ["Start"]})",
            {{"Start", R"({"objects": [{"name": "a", "components": [{"type": "NoSuchType"}]}]})"}});
    }

    // Writes the list and the scene texts exactly as given, without parsing them, which lets a
    // caller store broken JSON. A pair {"Start", text} becomes Start.json. A name in the list
    // without a pair gets no file, as with "Nowhere".
    void writeScenes(const std::string& name, const std::string& list,
                     const std::vector<std::pair<std::string, std::string>>& scenes) {
        // The folder has to exist before the streams open: an ofstream makes no folders and would
        // fail here without a word.
        fs::path d = dir / name;
        fs::create_directories(d);
        std::ofstream(d / "scenes.json") << list;
        for (auto& [scene, text] : scenes) std::ofstream(d / (scene + ".json")) << text;
    }

    std::string expand(std::string a) const {
        // Searches again from the start after a replacement, so several $DIR in one argument are
        // all filled in. With dir at /tmp/t, "$DIR/ok.hunt" becomes "/tmp/t/ok.hunt". The loop
        // ends only because the folder's own path does not contain "$DIR".
        for (size_t at; (at = a.find("$DIR")) != std::string::npos;) a.replace(at, 4, dir.string());
        return a;
    }

    // status is the raw wait status, to be read with WIFSIGNALED or exitedWith; it is not the exit
    // code itself.
    struct Ran {
        int status;
        std::string out, err;
    };
    // Expands the arguments, waits for the child to end and only then collects its output. Runs
    // without a --save of their own share one save.db in the scratch folder.
    Ran run(const std::vector<std::string>& args, bool ownSave = true) {
        ChildOptions o;
        for (auto& a : args) o.args.push_back(expand(a));
        bool hasSave = false;
        // A row that tests --save, even with an empty value, keeps its own. Otherwise the option
        // is inserted right behind the subcommand and not at the end: {"run", "--script"} must
        // still end in an option without a value, and an appended "--save" could be taken for that
        // value.
        for (auto& a : args) hasSave |= a == "--save";
        // A run never touches the user's own save.
        if (ownSave && !hasSave && !args.empty() && (args[0] == "run" || args[0] == "play"))
            o.args.insert(o.args.begin() + 1, {"--save", (dir / "save.db").string()});
        ChildProcess child(o);
        int status = child.wait(std::chrono::seconds(60));
        return {status, child.out(), child.err()};
    }

    // Quotes the arguments so that an empty one stays visible: {"run", "--script", ""} reads hunt
    // 'run' '--script' ''. $DIR is left unexpanded, as in the table.
    static std::string shown(const std::vector<std::string>& args) {
        std::string s = "hunt";
        for (auto& a : args) s += " '" + a + "'";
        return s;
    }

    // No trace of a crash or an undefined-behaviour report in what the run said.
    static void noCrash(const Ran& r, const std::string& what) {
        EXPECT_FALSE(WIFSIGNALED(r.status)) << what << ": " << describeStatus(r.status);
        // The status is not enough: an undefined-behaviour report can be printed while the program
        // goes on to its normal exit, so the text is searched too.
        for (const char* sign : {"runtime error", "Sanitizer", "terminate called", "Aborted",
                                 "Segmentation", "core dumped"})
            EXPECT_EQ(r.err.find(sign), std::string::npos) << what << ":\n" << r.err;
    }

    fs::path ok;
};

TEST_F(BadInput, CommandLinesThatCannotRunEndWithExit2AndSayWhy) {
    const std::string script = "$DIR/ok.hunt";
    // The rows also pin down combinations: --fair is refused without --autoplay, and --reaction
    // without --fair. The ends of a range are split between two tests: --dt 2 is refused here,
    // while --dt 1 must run in OddButValidInputRuns.
    const std::vector<Case> cases = {
        // (`hunt` alone starts the game; an option it does not know still stops it.)
        {{"--bogus"}, "--bogus"},
        {{"fly"}, "fly"},
        {{"run"}, "--script is required"},
        {{"run", "--script"}, "--script"},
        {{"run", "--script", script, "--bogus"}, "--bogus"},
        {{"run", "--script", script, "extra"}, "extra"},
        {{"run", "--script", script, "--seed", "abc"}, "--seed"},
        {{"run", "--script", script, "--seed", "-1"}, "--seed"},
        {{"run", "--script", script, "--seed", "99999999999999999999999"}, "--seed"},
        {{"run", "--script", script, "--seed", ""}, "--seed"},
        {{"run", "--script", script, "--dt", "0"}, "--dt"},
        {{"run", "--script", script, "--dt", "2"}, "--dt"},
        {{"run", "--script", script, "--dt", "nan"}, "--dt"},
        {{"run", "--script", script, "--dt", "-nan"}, "--dt"},
        {{"run", "--script", script, "--dt", "inf"}, "--dt"},
        {{"run", "--script", script, "--dt", "fast"}, "--dt"},
        {{"run", "--script", script, "--host", "martian"}, "--host"},
        {{"run", "--script", script, "--host", ""}, "--host"},
        {{"run", "--script", script, "--reward-outcome", "maybe"}, "--reward-outcome"},
        {{"play", "--headless", "--seconds", "abc"}, "--seconds"},
        {{"play", "--headless", "--seconds", "-1"}, "--seconds"},
        {{"play", "--headless", "--seconds", "nan"}, "--seconds"},
        {{"play", "--headless", "--after", "-2"}, "--after"},
        {{"play", "--headless", "--bench-frames", "0"}, "--bench-frames"},
        {{"play", "--headless", "--screenshot", "$DIR/x.png"}, "--screenshot"},
        {{"play", "--headless", "--autoplay", "--bogus"}, "--bogus"},
        {{"play", "--headless", "--fair"}, "--fair"},
        {{"play", "--headless", "--autoplay", "--reaction", "0.1"}, "--reaction"},
        {{"play", "--headless", "--autoplay", "--fair", "--reaction", "nan"}, "--reaction"},
        {{"play", "--headless", "--autoplay", "--fair", "--aim-error", "-1"}, "--aim-error"},
        {{"run", "--script", script, "--save", ""}, "--save"},
        {{"run", "--script", script, "--scenes", ""}, "--scenes"},
        {{"run", "--script", ""}, "--script"},
    };
    for (const Case& c : cases) {
        Ran r = run(c.args);
        EXPECT_TRUE(exitedWith(r.status, 2))
            << shown(c.args) << ": " << describeStatus(r.status) << "\n"
            << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << shown(c.args) << ":\n" << r.err;
        // Exit 2 could also follow a game that started and then failed, so the script's output
        // must be absent as well.
        EXPECT_EQ(r.out.find("scene ="), std::string::npos) << shown(c.args) << ": it ran";
        noCrash(r, shown(c.args));
    }
}

TEST_F(BadInput, PathsThatCannotBeReadOrWrittenEndWithExit2AndNameThePath) {
    const std::string script = "$DIR/ok.hunt";
    // Longer than the 255 bytes that common Linux file systems allow for one name, so the system
    // itself refuses the path.
    const std::string longName(300, 'n');
    std::vector<Case> cases = {
        // The script.
        {{"run", "--script", "$DIR/none.hunt"}, "$DIR/none.hunt"},
        {{"run", "--script", "$DIR/adir"}, "$DIR/adir"},
        {{"run", "--script", "$DIR/file/x.hunt"}, "$DIR/file/x.hunt"},
        {{"run", "--script", "$DIR/" + longName + ".hunt"}, longName},
        // A file whose reading fails part way (an I/O error), not an empty script.
        {{"run", "--script", "/proc/self/mem"}, "/proc/self/mem"},
        // The save.
        {{"run", "--script", script, "--save", "$DIR/adir"}, "$DIR/adir"},
        {{"run", "--script", script, "--save", "$DIR/file/save.db"}, "$DIR/file"},
        {{"run", "--script", script, "--save", "$DIR/" + longName + "/save.db"}, longName},
        {{"run", "--script", script, "--save", "/proc/version"}, "/proc/version"},
        {{"run", "--script", script, "--save", "/dev/null"}, "/dev/null"},
        // A folder that is not there is not made; a file that is not a save is not taken.
        {{"run", "--script", script, "--save", "$DIR/new/deeper/still/save.db"},
         "$DIR/new/deeper/still"},
        {{"run", "--script", script, "--save", "$DIR/file"}, "$DIR/file"},
        {{"run", "--script", script, "--save", "$DIR/ok.hunt"}, "not a save file of this game"},
        {{"play", "--headless", "--seconds", "1", "--save", "$DIR/adir"}, "$DIR/adir"},
        // The scenes.
        {{"run", "--script", script, "--scenes", "$DIR/none"}, "$DIR/none"},
        {{"run", "--script", script, "--scenes", "$DIR/adir"}, "$DIR/adir"},
        {{"run", "--script", script, "--scenes", "$DIR/broken-list"}, "scenes.json"},
        {{"run", "--script", script, "--scenes", "$DIR/empty-list"}, "scenes.json"},
        {{"run", "--script", script, "--scenes", "$DIR/missing-scene"}, "Nowhere"},
        {{"run", "--script", script, "--scenes", "$DIR/bad-scene"}, "Start"},
        {{"run", "--script", script, "--scenes", "$DIR/unknown-type"}, "NoSuchType"},
        {{"play", "--headless", "--seconds", "1", "--scenes", "$DIR/missing-scene"}, "Nowhere"},
    };
    // Permissions mean nothing to root; as anybody else, an unreadable script and an
    // unwritable save directory.
    if (geteuid() != 0) {
        // The content is valid, so only the mode can cause the refusal. It has to be written
        // before the mode is taken away.
        writeScript("locked.hunt", "step 1\n");
        chmod((dir / "locked.hunt").c_str(), 0);
        fs::create_directories(dir / "locked-dir");
        // Read and search but no write: the folder can be entered, yet no save.db can be created
        // in it.
        chmod((dir / "locked-dir").c_str(), 0500);
        cases.push_back({{"run", "--script", "$DIR/locked.hunt"}, "$DIR/locked.hunt"});
        cases.push_back(
            {{"run", "--script", script, "--save", "$DIR/locked-dir/save.db"}, "$DIR/locked-dir"});
    }
    for (const Case& c : cases) {
        Ran r = run(c.args);
        EXPECT_TRUE(exitedWith(r.status, 2))
            << shown(c.args) << ": " << describeStatus(r.status) << "\n"
            << r.err;
        // The table holds $DIR while the message holds the real path, so the expected text is
        // expanded too.
        EXPECT_NE(r.err.find(expand(c.said)), std::string::npos) << shown(c.args) << ":\n" << r.err;
        EXPECT_EQ(r.out.find("scene ="), std::string::npos) << shown(c.args) << ": it ran";
        noCrash(r, shown(c.args));
    }
    // Looks at the topmost missing folder, so even a partly made new/deeper/still would show.
    EXPECT_FALSE(fs::exists(dir / "new")) << "a missing save folder was made";
    std::ifstream file(dir / "file");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "x") << "the file was touched";
}

TEST_F(BadInput, ScriptsOfAnyBytesAreRefusedByLineBeforeTheGameStarts) {
    struct Bad {
        // Built with an explicit length where the text holds a zero byte: taken as a plain
        // literal, "get scene\x00 x" would end at the zero and become a valid line.
        std::string text;
        // The file and the line, counted from 1, that the message must name. The quote left open
        // after "step 1" gives s.hunt:2:, and wait 1e999, beyond the range of a double, gives
        // s.hunt:1:.
        std::string said;
    } cases[] = {
        {std::string("step 1\n\x01\x02\x03\xff\xfe\n", 14), "s.hunt:2:"},
        {std::string("step 1\nget scene\x00 x\n", 20), "s.hunt:2:"},
        {"step 1\nexpect scene \"Menu\n", "s.hunt:2:"},
        {"step 99999999999999999999\n", "s.hunt:1:"},
        {"wait 1e999\n", "s.hunt:1:"},
        {"teleport 1 2\n", "s.hunt:1:"},
        {std::string(100000, 'x') + "\n", "s.hunt:1:"},
    };
    for (const Bad& b : cases) {
        writeScript("s.hunt", b.text);
        Ran r = run({"run", "--script", "$DIR/s.hunt"});
        EXPECT_TRUE(exitedWith(r.status, 2)) << describeStatus(r.status) << "\n" << r.err;
        // The whole text is searched, but a failure shows only 500 characters, since one script is
        // a line of 100000.
        EXPECT_NE(r.err.find(b.said), std::string::npos) << r.err.substr(0, 500);
        noCrash(r, "script");
    }
}

TEST_F(BadInput, OddButValidInputRuns) {
    const std::string script = "$DIR/ok.hunt";
    // Values at the edge of what is accepted: 18446744073709551615 is 2^64 - 1, the largest 64-bit
    // seed, and the 100000-byte argument still fits Linux's limit of 128 KiB for a single one.
    const std::vector<std::vector<std::string>> cases = {
        {"run", "--script", script, "--seed", "18446744073709551615"},
        {"run", "--script", script, "--seed", "0"},
        {"run", "--script", script, "--dt", "1"},
        {"run", "--script", script, "--dt", "0.000001"},
        {"run", "--script", script, "--store-platform", std::string(100000, 'M')},
        {"run", "--script", script, "--store-platform", "选择关卡"},
        {"run", "--script", script, "--save", "$DIR/name with blanks and 选择.db"},
        {"run", "--script", script, "--host", "none"},
    };
    for (const auto& args : cases) {
        Ran r = run(args);
        EXPECT_TRUE(exitedWith(r.status, 0))
            << shown(args) << ": " << describeStatus(r.status) << "\n"
            << r.err;
        // Exit 0 alone would not show that the script was carried out; the printed scene does.
        EXPECT_NE(r.out.find("scene = "), std::string::npos) << shown(args);
        noCrash(r, shown(args));
    }
}

} // namespace
} // namespace hunt::hardening
