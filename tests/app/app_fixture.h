#pragma once
// Runs the hunt command line in-process against the probe scenes, each test in its own
// temporary directory (script file, save file).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "probe_types.h"

namespace hunt::apptest {

namespace fs = std::filesystem;

struct RunResult {
    int code = -1;
    std::string out;
    std::string err;
};

inline int countLines(const std::string& text, const std::string& prefix) {
    int n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) ++n;
    return n;
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        dir = fs::temp_directory_path() / ("hunt_app_" + std::to_string(getpid()) + "_" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string save() const { return (dir / "save.db").string(); }
    std::string fixtures(const char* name = "probe") const {
        return std::string(APP_FIXTURES) + "/" + name;
    }

    RunResult runArgs(std::vector<std::string> args) {
        std::vector<const char*> argv;
        argv.push_back("hunt");
        for (auto& a : args) argv.push_back(a.c_str());
        std::ostringstream out, err;
        RunResult r;
        r.code = runApp(int(argv.size()), argv.data(), probeHooks(), {}, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    // Runs `text` as t.hunt with the probe scenes and this test's save file.
    RunResult script(const std::string& text, std::vector<std::string> extra = {}) {
        std::string path = (dir / "t.hunt").string();
        std::ofstream(path, std::ios::binary) << text;
        std::vector<std::string> args{"run", "--script", path, "--save", save()};
        // The probe scenes unless the test names others.
        if (std::find(extra.begin(), extra.end(), "--scenes") == extra.end())
            args.insert(args.end(), {"--scenes", fixtures()});
        args.insert(args.end(), extra.begin(), extra.end());
        return runArgs(args);
    }

    fs::path dir;
};

// A readable failure message for a run.
inline std::string describe(const RunResult& r) {
    return "exit " + std::to_string(r.code) + "\n--- stdout\n" + r.out + "--- stderr\n" + r.err;
}

} // namespace hunt::apptest
