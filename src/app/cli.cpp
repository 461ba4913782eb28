/*
 * Turns the command line into one run of the game and its outcome into an exit status. Option
 * values land in local variables while CLI11 parses, combinations the parser cannot judge are
 * refused next, and the rest is copied into a Launch. A headless script run and a play or gallery
 * run then follow the same path: start the world, watch its frames, run, quit, flush, and look for
 * values the save could not write. Bad input is reported on the error stream and gives 2, where
 * possible before a world is made.
 */
#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/driver.h"
#include "app/runner.h"
#include "app/script.h"
#include "app/watchdog.h"
#include "platform/engine/log.h"
#include "platform/engine/output.h"
#include "platform/store/store_service.h"

namespace hunt {
using namespace ::platform;

namespace {

// Filled in by the parser, one instance per subcommand, so the defaults here are what a run gets
// for an option left out. An empty string means "not given" and is passed on as such, except for
// the host, which makeLaunch replaces.
struct CommonOptions {
    std::string save;
    uint64_t seed = 1;
    float dt = 1.f / 60.f;
    std::string host; // empty: the subcommand's default
    std::string storePlatform;
    std::string analyticsEndpoint;
    std::string rewardOutcome = "reward";
    std::string scenes;
    std::string data;
    bool verbose = false;
};

// Validators whose messages say what the option needs. CLI11's own number checks let NaN
// through (it compares false with both bounds) and print the type's whole range.
CLI::Validator finiteIn(double lo, double hi, const std::string& what) {
    // CLI11 takes an empty result as acceptance and a non-empty one as the error text. The bounds
    // are inclusive: for --dt, "1" passes and "1.5" is refused.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            char* end = nullptr;
            double v = std::strtod(text.c_str(), &end); // out of range: inf or 0, both caught
            // The empty text needs its own test: strtod reads it as 0 with the end pointer on the
            // terminator, which would pass wherever 0 is in range. A remainder such as the "x" of
            // "0.5x" leaves the end pointer short of the terminator.
            if (text.empty() || *end != '\0' || !std::isfinite(v) || v < lo || v > hi)
                return "'" + text + "' is not " + what;
            return {};
        },
        "");
}

CLI::Validator wholeNumber() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // strtoull would take "-1" and wrap it around.
            if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
                return "'" + text + "' is not a whole number >= 0";
            // strtoull sets errno on overflow but does not clear it on success, so a stale ERANGE
            // would refuse a good number. The parsed value is dropped; only its fit in 64 bits
            // matters here, so 18446744073709551615 passes and one more is refused.
            errno = 0;
            std::strtoull(text.c_str(), nullptr, 10);
            if (errno == ERANGE)
                return "'" + text + "' is too large (at most 18446744073709551615)";
            return {};
        },
        "");
}

// A whole number in [lo, hi]; CLI11's range check calls 1.5 "not in range".
CLI::Validator wholeIn(long lo, long hi) {
    // Both bounds are allowed. The text has to be a number before its range is judged, so the two
    // mistakes get different messages: with 0 to 1000000, "1.5" is not a whole number, while "-1"
    // is one but is out of range.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const std::string range = std::to_string(lo) + " to " + std::to_string(hi);
            char* end = nullptr;
            errno = 0;
            long v = std::strtol(text.c_str(), &end, 10);
            // For "1.5" strtol stops at the dot, so the end pointer is not on the terminator.
            // Empty text would otherwise read as 0, which --levels takes as playing without a
            // count.
            if (text.empty() || *end != '\0' || errno == ERANGE)
                return "'" + text + "' is not a whole number (" + range + ")";
            if (v < lo || v > hi) return "'" + text + "' is not from " + range;
            return {};
        },
        "");
}

// An empty path has to be an error because an empty string already stands for an option that was
// not given: `--save ""` would otherwise quietly use the default save file.
CLI::Validator nonEmptyPath() {
    return CLI::Validator(
        [](std::string& text) -> std::string { return text.empty() ? "an empty path" : ""; }, "");
}

// The options keep references to the fields of `o`, and the values are written only during the
// parse, so `o` must outlive the parse of `app`.
void addCommon(CLI::App* app, CommonOptions& o) {
    app->add_option("--save", o.save,
                    "The store file (default: $XDG_DATA_HOME/hunt/save.db or "
                    "~/.local/share/hunt/save.db)")
        ->type_name("PATH")
        ->check(nonEmptyPath());
    app->add_option("--seed", o.seed, "Seed of the game's random draws (default 1)")
        ->type_name("N")
        ->check(wholeNumber());
    app->add_option("--dt", o.dt, "Fixed frame time of headless runs in seconds (default 1/60)")
        ->type_name("SECONDS")
        ->check(finiteIn(1e-6, 1.0, "a frame time from 0.000001 to 1 second"));
    // The check runs only on a value the user typed, so the empty default gets past it and reaches
    // makeLaunch, where the subcommand's own default takes its place.
    app->add_option("--host", o.host,
                    "The host application: none, recording (default of run) or simulated "
                    "(default of play)")
        ->type_name("KIND")
        ->check(CLI::IsMember({"none", "recording", "simulated"}));
    app->add_option("--store-platform", o.storePlatform,
                    "The host's \"platformName\" (VIVO, MI, OPPO), passed as given")
        ->type_name("TEXT");
    app->add_option("--analytics-endpoint", o.analyticsEndpoint,
                    "Scheme, host and port of the analytics collector (\"/collect?...\" is "
                    "appended)")
        ->type_name("URL");
    app->add_option("--reward-outcome", o.rewardOutcome,
                    "The simulated host's answer to a rewarded ad: reward or fail")
        ->type_name("OUTCOME")
        ->check(CLI::IsMember({"reward", "fail"}));
    app->add_option("--scenes", o.scenes,
                    "Scene directory holding scenes.json (default: the game's scenes/)")
        ->type_name("DIR")
        ->check(nonEmptyPath());
    app->add_option("--data", o.data,
                    "The game's data directory, holding scenes/ (default: $HUNT_DATA_DIR, else "
                    "beside the executable or its ../share/hunt)")
        ->type_name("DIR")
        ->check(nonEmptyPath());
    app->add_flag("--verbose", o.verbose,
                  "Print the game's debug log and notes (such as analytics being off) on stderr");
}

// Besides building the Launch, this sets the process-wide switches for the debug log and the
// notes, so it has to run before the world starts for the start-up to obey --verbose.
Launch makeLaunch(const CommonOptions& o, const char* defaultHost, const char* exe) {
    Launch l;
    l.options.savePath = o.save;
    l.options.seed = o.seed;
    l.options.dt = o.dt;
    // A typed host wins over the subcommand's default, and that includes "none", which is a real
    // choice and not an absent one.
    l.options.host = o.host.empty() ? defaultHost : o.host;
    l.options.storePlatform = o.storePlatform;
    l.options.analyticsEndpoint = o.analyticsEndpoint;
    l.options.rewardOutcome = o.rewardOutcome;
    l.scenesDir = o.scenes;
    l.dataDir = o.data;
    l.exePath = runningExecutable(exe);
    // Quiet unless asked: the debug log and notes are for whoever is looking into the game.
    DebugLog::setEcho(o.verbose);
    setNotesShown(o.verbose);
    return l;
}

// Installed for both SIGINT and SIGTERM. It only records the request and returns, so the
// interrupted code carries on until something heeds it.
void onStopSignal(int) {
    requestStop();
    // From here on a reader who stopped reading cannot hold the end of the run.
    output::hurry();
}

// A run whose save kept values it could not write ends with 3 (unless it already failed):
// the store has said which file and why.
int withUnsaved(World& world, int code) {
    // Call this after world.quit(), since the closing of the store is part of the quit. An earlier
    // failure keeps its own status: with values still pending, 0 becomes 3 but 1 stays 1. A world
    // without the store service keeps its code.
    auto* s = world.service<StoreService>();
    return code == 0 && s && s->store().pendingCount() > 0 ? 3 : code;
}

// Ends a run whose frame hangs or will not heed a stop signal (see Watchdog): the message,
// every quit moment and the store's close, then exit 2, on the main thread; or, when that
// thread is stuck where it cannot stop, the message and exit 2 from the watchdog's.
// $HUNT_FRAME_LIMIT (seconds) changes the frame limit, for a slow machine or a test.
std::unique_ptr<Watchdog> watchFrames(World& world, std::ostream& out, std::ostream& err) {
    Watchdog::Limits limits;
    // A bad value is reported and the default limit kept, so the run still starts. "5" is taken as
    // five seconds; "5s", an empty value, "0", "nan" and anything from a million up are refused.
    if (const char* v = std::getenv("HUNT_FRAME_LIMIT")) {
        char* end = nullptr;
        double s = std::strtod(v, &end);
        if (end != v && *end == '\0' && s > 0 && s < 1e6)
            limits.frameSeconds = s;
        else
            err << "hunt: HUNT_FRAME_LIMIT '" << v << "' is not a number of seconds; using "
                << limits.frameSeconds << "\n";
    }
    // Both handlers hold references to the streams, and the first one to the world as well, so
    // these must outlive the returned Watchdog.
    return std::make_unique<Watchdog>(
        [&world, &out, &err](const std::string& why) {
            output::hurry();
            err << "hunt: " << why << "\n";
            // The reason is flushed before the quit starts, so it is already out if quitting takes
            // long or fails.
            err.flush();
            world.quit();
            out.flush();
            // _Exit runs no destructors and flushes no C++ streams, which is why both streams are
            // flushed by hand before it.
            std::_Exit(2);
        },
        [&out, &err](const std::string& why) {
            // This handler runs while the main thread may be stuck halfway through changing the
            // world, so it leaves the world alone: no quit moments and no closing of the store,
            // only the message and the exit.
            output::hurry();
            err << "hunt: " << why << "\n";
            err.flush();
            out.flush();
            std::_Exit(2);
        },
        limits, stopRequested);
}

// The world of a run with its start scene loaded; empty, and said on `err`, when either fails.
std::unique_ptr<World> startWorld(const Launch& launch, const ModuleHooks& hooks,
                                  std::ostream& err) {
    // Heeded from the start: a start-up stalled on its output still ends when asked.
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    std::string why;
    auto world = makeWorld(launch, hooks, &why);
    if (!world) {
        err << "hunt: " << why << "\n";
        return nullptr;
    }
    if (!loadStartScene(*world, &why)) {
        err << "hunt: " << why << "\n";
        // The world exists by now and gets its quit even though no frame has run. After a failed
        // makeWorld there is nothing to quit.
        world->quit();
        return nullptr;
    }
    return world;
}

int runScript(const Launch& launch, const std::string& scriptPath, const ModuleHooks& hooks,
              std::ostream& out, std::ostream& err) {
    ParsedScript script;
    std::string bad;
    // The script is read before the world is made, so a script with errors ends the run without
    // any scene being loaded.
    if (!readScriptFile(scriptPath, script, &bad)) {
        err << bad << "\n";
        return 2;
    }
    // On failure startWorld has already printed the reason, so only the status is left to return.
    auto world = startWorld(launch, hooks, err);
    if (!world) return 2;
    // Declared after the world so that it is destroyed first; its handler refers to the world.
    auto watchdog = watchFrames(*world, out, err);
    HeadlessRunner runner(*world, launch.options.dt);
    ScriptDriver driver(runner, out, err);
    int code = driver.run(script, scriptPath);
    // The end of a script is a quit: every quit moment runs and the store closes.
    world->quit();
    out.flush();
    return withUnsaved(*world, code);
}

// Serves both `play` and `gallery`. `seconds` and `autoplayLevels` reach only the headless branch;
// the window gets what it needs from the launch options.
int runPlay(const Launch& launch, double seconds, int autoplayLevels, const ModuleHooks& hooks,
            const WindowEntry& window, std::ostream& out, std::ostream& err) {
    // An empty `window` marks a build without one. Testing it before startWorld means the refusal
    // comes without a world being made.
    if (!launch.options.headless && !window) {
        err << "hunt: this build has no window; run `hunt play --headless` (add --autoplay for "
               "the built-in player)\n";
        return 2;
    }
    auto world = startWorld(launch, hooks, err);
    if (!world) return 2;
    auto watchdog = watchFrames(*world, out, err);
    int code = launch.options.headless
                   ? runHeadlessPlay(*world, launch.options, seconds, out, err, autoplayLevels)
                   : window(*world, launch.options);
    world->quit();
    out.flush();
    // Evaluated after the quit above, so the count of pending values is the final one.
    return withUnsaved(*world, code);
}

} // namespace

// Declares the options, completes and parses the words, refuses combinations that make no sense
// together, then hands over to runScript or runPlay. The returned number is the process's exit
// status; a standard exception thrown during the run is turned into a message and 2.
int runApp(int argc, const char* const* argv, const ModuleHooks& hooks, const WindowEntry& window,
           std::ostream& out, std::ostream& err) {
    CLI::App app{"hunt: a first-person hunting game"};
    app.name("hunt");
    // A bare `hunt` meets this too, because "play" is put in front of its words before the parse.
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("hunt ") + HUNT_VERSION);
    app.footer(R"(Without a command, hunt starts the game in a window (hunt play).

Controls (the default ones; Settings changes them):
  mouse          look          W A S D / arrows  move        Shift   sprint
  left button    fire          right button      aim         Space   jump
  Escape         pause and resume a hunt; in the menu, ask whether to leave
  F11, Alt+Enter full screen   a game controller works as well

Files:
  save   $XDG_DATA_HOME/hunt/save.db (default ~/.local/share/hunt/save.db), or --save PATH
  cache  $XDG_CACHE_HOME/hunt/ (default ~/.cache/hunt/): made sounds and navigation meshes;
         deleting it only makes the next start slower

Exit status:
  0  done: every expect held, the built-in player won its levels
  1  an expect failed, the built-in player lost, or the game could not open its window
  2  bad input (command line, script, save file, scene data), or a run its watchdog ended
  3  the run closed its save with values it could not write)");

    // The parser writes into these and the locals below by reference. Their initial values double
    // as the mark of an option left out, which the checks after the parse rely on.
    CommonOptions playCommon, runCommon;
    bool headless = false, autoplay = false;
    double seconds = 0;
    int autoplayLevels = 1;
    std::string scriptPath;

    CLI::App* play = app.add_subcommand("play", "Play the game (in a window, or --headless)");
    addCommon(play, playCommon);
    play->add_flag("--headless", headless, "No window: the game loop with a fixed frame time");
    play->add_flag("--autoplay", autoplay,
                   "A built-in player goes through the menu and hunts a level; the hunt panel "
                   "is printed once a second of game time");
    play->add_option("--levels", autoplayLevels,
                     "With --autoplay: play this many levels one after another, going round the "
                     "animals, each at its highest open level (0: until --seconds ends; default 1)")
        ->type_name("N")
        ->check(wholeIn(0, 1000000));
    bool fair = false;
    double fairReaction = 0.3, fairAimError = 0.4;
    // Kept because needs() takes the option itself: --reaction or --aim-error without --fair
    // already fails in the parse. That --fair in turn wants --autoplay is checked further down,
    // with a message of its own.
    CLI::Option* fairFlag =
        play->add_flag("--fair", fair,
                       "With --autoplay: the player sees only what the screen shows and answers "
                       "with the mouse and keys, reacting and aiming as a person does");
    play->add_option("--reaction", fairReaction,
                     "With --fair: seconds from an animal coming into view to acting on it "
                     "(default 0.3)")
        ->type_name("SECONDS")
        ->needs(fairFlag)
        ->check(finiteIn(0, 60, "a number of seconds from 0 to 60"));
    play->add_option("--aim-error", fairAimError,
                     "With --fair: the aim's miss in degrees, drawn for each shot (default 0.4)")
        ->type_name("DEGREES")
        ->needs(fairFlag)
        ->check(finiteIn(0, 45, "a number of degrees from 0 to 45"));
    play->add_option("--seconds", seconds,
                     "Headless: stop after this many seconds of unscaled time (default: no limit)")
        ->type_name("SECONDS")
        ->check(finiteIn(0, 1e12, "a number of seconds >= 0"));
    std::string screenshot;
    double screenshotAfter = 0;
    int benchFrames = 0;
    bool fullscreen = false;
    play->add_option("--screenshot", screenshot,
                     "Window: write the view to this PNG file and leave (see --after)")
        ->type_name("PATH");
    play->add_option("--after", screenshotAfter,
                     "Window: seconds of unscaled time before the screenshot (default 0)")
        ->type_name("SECONDS")
        ->check(finiteIn(0, 1e12, "a number of seconds >= 0"));
    play->add_option("--bench-frames", benchFrames,
                     "Window: play this many frames of a level-10 hunt and print the median "
                     "and 99th-percentile frame times")
        ->type_name("N")
        ->check(wholeIn(1, 10000000));
    play->add_flag("--fullscreen", fullscreen, "Window: start full screen (F11 toggles)");
    std::string playScript;
    play->add_option("--script", playScript,
                     "Window: run this driver script in place of the player, drawing every "
                     "frame it runs; --screenshot then writes its last frame")
        ->type_name("FILE")
        ->check(nonEmptyPath());

    CLI::App* gallery = app.add_subcommand(
        "gallery", "Window: write pictures of every animal and gun into DIR, then leave");
    CommonOptions galleryCommon;
    addCommon(gallery, galleryCommon);
    std::string galleryDir;
    gallery->add_option("DIR", galleryDir, "The folder for the pictures")
        ->required()
        ->check(nonEmptyPath());

    CLI::App* run = app.add_subcommand("run", "Run a driver script headless");
    addCommon(run, runCommon);
    run->add_option("--script", scriptPath, "The driver script")
        ->type_name("FILE")
        ->required()
        ->check(nonEmptyPath());

    // `hunt` alone, or with play's options only, starts the game: what a desktop or a player
    // typing the name expects.
    std::vector<std::string> words(argv + std::min(argc, 1), argv + argc);
    auto isTopLevel = [](const std::string& w) {
        return w == "-h" || w == "--help" || w == "--help-all" || w == "--version";
    };
    // `hunt --headless` becomes `play --headless`, while `hunt --help` stays as typed and shows
    // the help of the whole program. A first word without a dash is left for CLI11 to match
    // against the subcommands.
    if (words.empty() || (words[0].rfind("-", 0) == 0 && !isTopLevel(words[0])))
        words.insert(words.begin(), "play");
    std::reverse(words.begin(), words.end()); // CLI11 takes the words last first

    // CLI11 reports help and version requests as exceptions derived from ParseError, so their
    // handlers must stand before the general one. Otherwise asking for help would end as bad input
    // with 2.
    try {
        app.parse(words);
    } catch (const CLI::CallForHelp& e) {
        app.exit(e, out, err);
        return 0;
    } catch (const CLI::CallForAllHelp& e) {
        app.exit(e, out, err);
        return 0;
    } catch (const CLI::CallForVersion& e) {
        app.exit(e, out, err);
        return 0;
    } catch (const CLI::ParseError& e) {
        // A first word that is no subcommand: say so, not only that one is missing.
        if (argc > 1 && argv[1][0] != '-' && !app.got_subcommand("play") &&
            !app.got_subcommand("run") && !app.got_subcommand("gallery"))
            err << "hunt: unknown command '" << argv[1] << "' (expected play, run or gallery)\n";
        else
            err << "hunt: " << e.what() << "\n";
        err << "Run with --help for more information.\n";
        return 2;
    }

    const char* exe = argc > 0 ? argv[0] : nullptr;
    try {
        // A subcommand converts to true when the parse met it. With `run` and `gallery` ruled out,
        // what remains below is `play`.
        if (*run)
            return runScript(makeLaunch(runCommon, "recording", exe), scriptPath, hooks, out, err);
        if (*gallery) {
            Launch g = makeLaunch(galleryCommon, "simulated", exe);
            // The gallery has no --headless option and always needs the window, so runPlay refuses
            // it in a build without one. The 0 and 1 passed along are not used on that path.
            g.options.headless = false;
            g.options.galleryDir = galleryDir;
            return runPlay(g, 0, 1, hooks, window, out, err);
        }
        Launch l = makeLaunch(playCommon, "simulated", exe);
        l.options.headless = headless;
        l.options.autoplay = autoplay;
        l.options.autoplayLevels = autoplayLevels;
        l.options.fairPlay = fair;
        // Copied whether or not --fair was given; Autoplay::follow looks at these two numbers only
        // when fairPlay is set.
        l.options.fairReactionSeconds = fairReaction;
        l.options.fairAimErrorDegrees = fairAimError;
        l.options.screenshotPath = screenshot;
        l.options.screenshotAfter = screenshotAfter;
        l.options.benchFrames = benchFrames;
        l.options.fullscreen = fullscreen;
        // An accepted --bench-frames is at least 1, so 0 can only mean that it was left out.
        if (headless && (!screenshot.empty() || benchFrames > 0)) {
            err << "hunt: --screenshot and --bench-frames need the window; leave out --headless\n";
            return 2;
        }
        if (!playScript.empty()) {
            if (headless || autoplay || benchFrames > 0) {
                err << "hunt: play --script drives the window; without one, use `hunt run "
                       "--script`, and leave out --autoplay and --bench-frames\n";
                return 2;
            }
            // Only a wait above 0 is refused; `--after 0` equals the default and cannot be told
            // from leaving it out.
            if (screenshotAfter > 0) {
                err << "hunt: --after does not go with --script: the screenshot is the "
                       "script's last frame\n";
                return 2;
            }
            // Parsed here only to find errors before a window or world starts. The result is
            // dropped and the options carry the path.
            ParsedScript checked;
            std::string bad;
            if (!readScriptFile(playScript, checked, &bad)) {
                err << bad << "\n";
                return 2;
            }
            l.options.scriptPath = playScript;
        }
        if (fair && !autoplay) {
            err << "hunt: --fair is a way for the built-in player to play; add --autoplay\n";
            return 2;
        }
        // An explicit `--levels 1` without --autoplay passes, since it looks the same as the
        // default.
        if (autoplayLevels != 1 && !autoplay) {
            err << "hunt: --levels is for the built-in player; add --autoplay\n";
            return 2;
        }
        // The check before this one has already refused 0 levels without --autoplay, so the
        // built-in player is on here. A count of 0 never satisfies the level limit in
        // Autoplay::levelEnded, so the run needs a time limit instead.
        if (autoplayLevels == 0 && seconds <= 0) {
            err << "hunt: --levels 0 plays until --seconds ends; give --seconds\n";
            return 2;
        }
        return runPlay(l, seconds, autoplayLevels, hooks, window, out, err);
    } catch (const std::exception& e) {
        err << "hunt: " << e.what() << "\n";
        return 2;
    }
}

} // namespace hunt
