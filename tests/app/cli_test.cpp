// The command line: subcommands, options, start-up failures and the headless game loop.
#include <sys/stat.h>

#include "app/launch.h"
#include "app_fixture.h"

namespace hunt::apptest {
namespace {

using CliTest = AppTest;

// Help has to win over the check for required options: `run --help` exits with 0 here, while a
// bare `run` is one of the failing cases in the next test.
TEST_F(CliTest, HelpForTheProgramAndEachSubcommand) {
    RunResult r = runArgs({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("play"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("run"), std::string::npos) << r.out;
    r = runArgs({"run", "--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* opt : {"--script", "--save", "--seed", "--dt", "--host", "--store-platform",
                            "--analytics-endpoint", "--scenes", "--data"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt << "\n" << r.out;
    r = runArgs({"play", "--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* opt : {"--headless", "--autoplay", "--save", "--reward-outcome"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt << "\n" << r.out;
}

TEST_F(CliTest, BadCommandLinesExitWithTwo) {
    // The rows cover an unknown subcommand, a missing option or value, an unknown option, and
    // values out of range or of the wrong kind. The limits they mark are a dt above 0, a seed and
    // a running time that are not negative, a whole number of levels and at least one bench frame.
    const std::vector<std::vector<std::string>> cases = {
        {"fly"},
        {"run"},
        {"run", "--script"},
        {"run", "--script", "x", "--host", "android"},
        {"run", "--script", "x", "--dt", "0"},
        {"run", "--script", "x", "--dt", "-0.1"},
        {"run", "--script", "x", "--dt", "fast"},
        {"run", "--script", "x", "--seed", "-3"},
        {"run", "--script", "x", "--bogus"},
        {"play", "--reward-outcome", "maybe"},
        {"play", "--headless", "--seconds", "-1"},
        {"play", "--autoplay", "--levels", "1.5"},
        {"play", "--bench-frames", "0"},
    };
    for (const auto& args : cases) {
        RunResult r = runArgs(args);
        // Used only in failure messages, to tell which command line went wrong.
        std::string joined;
        for (auto& a : args) joined += a + " ";
        EXPECT_EQ(r.code, 2) << joined << "\n" << describe(r);
        EXPECT_NE(r.err.find("hunt: "), std::string::npos) << joined << "\n" << r.err;
    }
}

TEST_F(CliTest, StartUpProblemsAreClearErrors) {
    // A valid script, so that the later failures can come only from the scenes or the save file.
    std::string scriptPath = (dir / "ok.hunt").string();
    std::ofstream(scriptPath) << "get scene\n";

    RunResult r = runArgs({"run", "--script", (dir / "none.hunt").string(), "--scenes", fixtures(),
                           "--save", save()});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("cannot read the script"), std::string::npos) << r.err;

    // Tested apart from the missing file because on Linux a directory can be opened for reading
    // and fails only at the read itself. Checking the open alone would let it pass as an empty
    // script.
    r = runArgs({"run", "--script", dir.string(), "--scenes", fixtures(), "--save", save()});
    EXPECT_EQ(r.code, 2) << "a directory is no script";
    EXPECT_NE(r.err.find("cannot read the script"), std::string::npos) << r.err;

    r = runArgs(
        {"run", "--script", scriptPath, "--scenes", (dir / "nowhere").string(), "--save", save()});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("no scenes.json"), std::string::npos) << r.err;

    // A save path beneath a plain file cannot become a directory.
    std::ofstream((dir / "plain").string()) << "x";
    r = runArgs({"run", "--script", scriptPath, "--scenes", fixtures(), "--save",
                 (dir / "plain" / "save.db").string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("cannot open the save file"), std::string::npos) << r.err;
    // Nothing on stdout means that no script line produced output before the save file was
    // refused.
    EXPECT_EQ(r.out, "");

    // Scene lists that are not what the runner needs.
    struct Bad {
        const char* json;
        const char* why;
    };
    // Indexes in the messages count from 0, so the 3 in ["A", 3] is reported as scenes[1]. The
    // repeated "A" must be reported as listed twice although no file for it exists, so the list is
    // checked before a scene is loaded. The doubled escapes reach the JSON parser as an escaped
    // backslash and a NUL character inside a name.
    const Bad lists[] = {
        {"{\"scenes\": []}", "lists no scene"},
        {"{\"scenes\": \"Start\"}", "expected {\"scenes\""},
        {"[\"Start\"]", "expected {\"scenes\""},
        {"{\"scenes\": [\"A\", \"A\"]}", "listed twice"},
        {"{\"scenes\": [\"A\", 3]}", "scenes[1] is not a scene name"},
        {"{\"scenes\": [", "not valid JSON"},
        // A scene is a file beside the list, named like a template.
        {"{\"scenes\": [\"Start\", \"../Start\"]}", "scenes[1] '../Start' is not a scene name"},
        {"{\"scenes\": [\"a/b\"]}", "scenes[0] 'a/b' is not a scene name"},
        {"{\"scenes\": [\"..\"]}", "scenes[0] '..' is not a scene name"},
        {"{\"scenes\": [\"a\\\\b\"]}", "is not a scene name"},
        {"{\"scenes\": [\"a\\u0000b\"]}", "is not a scene name"},
        {"{\"scenes\": [\"Missing\"]}", "cannot load the start-up scene 'Missing'"},
    };
    // With 200000 nested arrays a parser that recurses without a limit could run out of stack. The
    // expected message shows that it stops at 64 levels and ends as an ordinary error.
    const std::string deepList =
        "{\"scenes\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
    std::vector<Bad> all(std::begin(lists), std::end(lists));
    // Bad keeps a bare pointer, so deepList has to outlive the vector and stay unchanged while the
    // loop runs.
    all.push_back({deepList.c_str(), "objects nest deeper than 64 levels"});
    for (const Bad& b : all) {
        fs::path scenes = dir / "scenes";
        // The folder is rebuilt for each case so that nothing from the previous list is left in
        // it.
        fs::remove_all(scenes);
        fs::create_directories(scenes);
        std::ofstream((scenes / "scenes.json").string()) << b.json;
        r = runArgs({"run", "--script", scriptPath, "--scenes", scenes.string(), "--save", save()});
        // Cut to 100 characters, or a failure on the deep list would print some 400000 brackets.
        EXPECT_EQ(r.code, 2) << std::string(b.json).substr(0, 100);
        EXPECT_NE(r.err.find(b.why), std::string::npos)
            << std::string(b.json).substr(0, 100) << "\n"
            << r.err;
    }
}

TEST_F(CliTest, SeedReplaysTheRandomDraws) {
    // Each call is a complete run of the program with its own seed, so equal output means the
    // draws depend on the seed and not on state left in the process.
    auto roll = [&](const char* seed) {
        RunResult r = script("call Probe.Roll\nget Probe.count\n", {"--seed", seed});
        EXPECT_EQ(r.code, 0) << describe(r);
        return r.out;
    };
    EXPECT_EQ(roll("5"), roll("5"));
    // Needs two seeds whose draws really differ. If the way numbers are drawn changes, this pair
    // could come out equal and need replacing.
    EXPECT_NE(roll("5"), roll("6"));
}

TEST_F(CliTest, ScriptsWriteTheSaveFileTheyAreGiven) {
    RunResult r =
        script("set key Animal text Bear\nset key ZL2 int 1\nset key LastValue float 0.5\n");
    ASSERT_EQ(r.code, 0) << describe(r);
    // The run has ended by now, so the values are read back from the file itself and not from a
    // store still held in memory. One key of each type is checked: text, int and float.
    auto store = Store::open(save(), nullptr);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getText("Animal"), "Bear");
    EXPECT_EQ(store->getInt("ZL2"), 1);
    EXPECT_FLOAT_EQ(store->getFloat("LastValue"), 0.5f);
}

// `hunt` alone, or with play's options only, is `hunt play`; a number that is not whole says so.
TEST_F(CliTest, TheGameStartsWithoutASubcommand) {
    // The first case passes no arguments at all and the second only options of play. Both must get
    // as far as the complaint about the window, which shows that they were taken as play.
    for (std::vector<std::string> args :
         {std::vector<std::string>{}, {"--scenes", fixtures(), "--save", save()}}) {
        RunResult r = runArgs(args);
        EXPECT_EQ(r.code, 2) << describe(r);
        EXPECT_NE(r.err.find("this build has no window"), std::string::npos) << describe(r);
    }
    RunResult headless =
        runArgs({"--headless", "--seconds", "0.2", "--scenes", fixtures(), "--save", save()});
    EXPECT_EQ(headless.code, 0) << describe(headless);
    RunResult half = runArgs({"play", "--autoplay", "--levels", "1.5"});
    // The message quotes the rejected text and gives the allowed range, so the exact wording is
    // part of what is tested.
    EXPECT_NE(half.err.find("'1.5' is not a whole number (0 to 1000000)"), std::string::npos)
        << half.err;
    RunResult help = runArgs({"--help"});
    EXPECT_NE(help.out.find("Subcommands"), std::string::npos) << "top-level help: " << help.out;
}

TEST_F(CliTest, PlayWithoutAWindowSaysSo) {
    RunResult r = runArgs({"play", "--scenes", fixtures(), "--save", save()});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("no window"), std::string::npos) << r.err;
    // The error must also name the option that works without a window.
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST_F(CliTest, PlayScriptIsForTheWindowAndIsCheckedFirst) {
    std::string good = (dir / "good.hunt").string(), bad = (dir / "bad.hunt").string();
    std::ofstream(good) << "step 1\n";
    // The mistake is on the second line, so the expected "bad.hunt:2" proves that the reader got
    // past the valid first line and reports the right place.
    std::ofstream(bad) << "step 1\nstep many\n";
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--script", good, "--headless"}, "use `hunt run --script`"},
        {{"--script", good, "--autoplay"}, "leave out --autoplay"},
        {{"--script", good, "--screenshot", (dir / "a.png").string(), "--after", "2"},
         "--after does not go with --script"},
        // Every line is read before a window opens: this build has none, and says so later.
        {{"--script", bad}, "bad.hunt:2"},
        {{"--script", (dir / "none.hunt").string()}, "cannot read the script"},
        {{"--script", good}, "no window"},
    };
    // The last case has nothing wrong with it and ends at "no window". The others must stop with
    // their own message instead, which places their checks before the attempt to open one.
    for (const Case& c : cases) {
        std::vector<std::string> args = {"play", "--scenes", fixtures(), "--save", save()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = runArgs(args);
        EXPECT_EQ(r.code, 2) << c.says << "\n" << describe(r);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.says << "\n" << r.err;
    }
}

TEST_F(CliTest, HeadlessPlayRunsTheLoopAndQuits) {
    RunResult r = runArgs(
        {"play", "--headless", "--seconds", "0.5", "--scenes", fixtures(), "--save", save()});
    EXPECT_EQ(r.code, 0) << describe(r);
    // The loop ran from the start-up scene and quit at the end: the quit moment saw 30 frames.
    auto store = Store::open(save(), nullptr);
    ASSERT_TRUE(store);
    // Half a second at 60 frames a second gives the 30 frames. The key is looked up after the run,
    // so it must have been written to the file by the time the game quit.
    EXPECT_TRUE(store->exists("ProbeQuit.first"));
}

TEST_F(CliTest, HuntPanelOncePerSecondOfGameTime) {
    RunResult r = runArgs({"play", "--headless", "--seconds", "2.5", "--scenes", fixtures("panel"),
                           "--save", save()});
    EXPECT_EQ(r.code, 0) << describe(r);
    // Panels come at 0, 1 and 2 seconds, and the run ends at 2.5 before a fourth. The count takes
    // in each line that starts with "[", so other bracketed output on stdout would break it.
    EXPECT_EQ(countLines(r.out, "["), 3) << r.out;
    EXPECT_NE(r.out.find("[0 s] hunt: score 40  kills 0 / 3  time 69.96"), std::string::npos)
        << r.out;
    // Exactly one second less than the panel before, 69.96 - 1 = 68.96, so the panel follows game
    // time and not the wall clock.
    EXPECT_NE(r.out.find("[1 s] hunt: score 40  kills 0 / 3  time 68.96"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("[2 s] "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("health ?"), std::string::npos) << r.out;
}

TEST_F(CliTest, AutoplayGivesUpWithoutAMenu) {
    // Scenes without the menu: the player waits its phase's limit of game time and says so.
    RunResult r = runArgs({"play", "--headless", "--autoplay", "--dt", "0.5", "--scenes",
                           fixtures(), "--save", save()});
    // The exit code is 1 and not 2 because the command line was fine and it was the play-through
    // that failed.
    EXPECT_EQ(r.code, 1) << describe(r);
    EXPECT_NE(r.err.find("autoplay: gave up after 240 seconds waiting for the menu"),
              std::string::npos)
        << r.err;
}

// The data lookup over a made-up install: prefix/bin/hunt with prefix/share/hunt/scenes, a
// build-tree style folder with scenes/ beside the executable, and places that lack scenes.json.
TEST_F(CliTest, SceneDirFromOptionsEnvironmentAndExecutablePlace) {
    // Writes a list naming a scene that has no file. That is enough here, since the lookup is
    // expected to accept a folder on the strength of its scenes.json.
    auto makeScenes = [](const fs::path& d) {
        fs::create_directories(d);
        std::ofstream(d / "scenes.json") << R"({"scenes": ["S"]})";
        return d;
    };
    const fs::path installed = makeScenes(dir / "prefix" / "share" / "hunt" / "scenes");
    const fs::path beside = makeScenes(dir / "build" / "scenes");
    // The parent is kept because --data and HUNT_DATA_DIR name the folder that holds scenes/,
    // whereas --scenes names the scenes folder itself.
    const fs::path data = makeScenes(dir / "data" / "scenes").parent_path();
    // The executables are never created; their paths alone are enough for the lookup. From
    // prefix/bin/hunt it has to arrive at prefix/share/hunt/scenes.
    const std::string installedExe = (dir / "prefix" / "bin" / "hunt").string();
    const std::string builtExe = (dir / "build" / "hunt").string();
    const std::string nowhere = (dir / "nowhere").string();
    // The order of precedence is --scenes, --data, HUNT_DATA_DIR, then the place of the
    // executable. A source that is given but lacks the list is an error and not a reason to try
    // the next: the three "lacking" rows pass installedExe, which would have worked by itself.
    struct Case {
        const char* what;
        std::string scenes, data, env, exe;
        fs::path want;       // empty: an error
        const char* message; // in the error
    } cases[] = {
        {"installed layout", "", "", "", installedExe, installed, ""},
        {"scenes beside the build", "", "", "", builtExe, beside, ""},
        {"--data wins over the place", "", data.string(), "", installedExe, data / "scenes", ""},
        {"HUNT_DATA_DIR", "", "", data.string(), installedExe, data / "scenes", ""},
        {"--data over HUNT_DATA_DIR", "", data.string(), nowhere, "", data / "scenes", ""},
        {"--scenes over all", beside.string(), data.string(), data.string(), installedExe, beside,
         ""},
        {"--scenes lacking the list", nowhere, "", "", installedExe, {}, "(--scenes)"},
        {"--data lacking scenes", "", nowhere, "", installedExe, {}, "(--data)"},
        {"HUNT_DATA_DIR lacking scenes", "", "", nowhere, installedExe, {}, "(HUNT_DATA_DIR)"},
        {"no data near the executable", "", "", "", nowhere + "/bin/hunt", {}, "share/hunt/scenes"},
        {"nothing to go by", "", "", "", "", {}, "--data DIR"},
    };
    for (const Case& c : cases) {
        // The environment belongs to the whole process, so it is set or cleared for each case
        // before the lookup reads it. An empty env stands for the variable not being set at all.
        if (c.env.empty())
            unsetenv("HUNT_DATA_DIR");
        else
            setenv("HUNT_DATA_DIR", c.env.c_str(), 1);
        std::string err;
        fs::path got = findSceneDir(c.scenes, c.data, c.exe, &err);
        EXPECT_EQ(got, c.want) << c.what << ": " << err;
        if (c.want.empty()) {
            EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
        }
    }
    // Without this the last value could leak into later tests and into the lookup just below,
    // which must go by the executable alone.
    unsetenv("HUNT_DATA_DIR");

    // The game's own scene list, through the link the build puts beside the executable.
    std::string err;
    fs::path found = findSceneDir("", "", HUNT_EXE, &err);
    ASSERT_FALSE(found.empty()) << err;
    std::vector<std::string> names;
    ASSERT_TRUE(readSceneList(found, names, &err)) << err;
    // Compared as a whole, so adding, dropping or reordering a scene of the game has to be
    // repeated here.
    EXPECT_EQ(names, (std::vector<std::string>{"Startup", "Menu", "Jungle", "Desert"}));
}

// What a headless start prints on stderr: nothing of the debug log or of analytics being off,
// unless --verbose asks for them.
TEST_F(CliTest, QuietUnlessVerbose) {
    // Starts the built program through a shell, unlike runArgs, so its real stderr is seen. The
    // order of the redirections matters: 2>&1 first points stderr at the pipe, then stdout alone
    // is thrown away. The other way round both would be lost.
    auto stderrOf = [&](const std::string& extra) {
        std::string cmd = "cd " + dir.string() +
                          " && " HUNT_EXE " play --headless --seconds 8 "
                          "--save " +
                          save() + " " + extra + " 2>&1 >/dev/null";
        std::string text;
        // If the program cannot be started the text stays empty. The quiet checks would pass on
        // that, but the verbose ones below need real output and would fail.
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
            pclose(p);
        }
        return text;
    };
    std::string quiet = stderrOf("");
    EXPECT_EQ(quiet.find("[log]"), std::string::npos) << quiet;
    EXPECT_EQ(quiet.find("analytics"), std::string::npos) << quiet;
    std::string verbose = stderrOf("--verbose");
    EXPECT_NE(verbose.find("[log] awake()"), std::string::npos) << verbose;
    EXPECT_NE(verbose.find("no analytics endpoint"), std::string::npos) << verbose;
}

TEST_F(CliTest, VersionIsPrinted) {
    RunResult r = runArgs({"--version"});
    EXPECT_EQ(r.code, 0);
    // Compares the entire output, so the version must stand alone on one line with nothing before
    // or after it.
    EXPECT_EQ(r.out, "hunt " HUNT_VERSION "\n");
}

} // namespace
} // namespace hunt::apptest
