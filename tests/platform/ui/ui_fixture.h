/*
 * Gives UI tests a world they fill from JSON text, plus a component whose operations append a line
 * to one shared journal instead of acting. SetUp registers the types and empties the journal, so a
 * test builds its objects, triggers something, then compares the journal with the calls it
 * expects. The journal is a function-local static and outlives the test, while the world belongs
 * to the fixture object.
 */
#pragma once
// A small world with the widget types and a component whose operations record their calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/module.h"
#include "platform/ui/widgets.h"

namespace hunt::test {
using namespace ::platform;

inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Panels : public Component {
public:
    void PanelSelect(std::string p) { journal().push_back("PanelSelect(" + p + ")"); }
    void SelectLevel(int n) { journal().push_back("SelectLevel(" + std::to_string(n) + ")"); }
    // The journal line carries the name registered in registerTestTypes, VolumControl, not the C++
    // method's name.
    void MusicControl(float v) { journal().push_back("VolumControl(" + formatFloat(v) + ")"); }
    void Mute(bool on) {
        journal().push_back(std::string("Mute(") + (on ? "true" : "false") + ")");
    }
    void Show(SceneObject* o) { journal().push_back("Show(" + (o ? o->path() : "none") + ")"); }
    void Exit() { journal().push_back("Exit()"); }
};

inline void registerTestTypes() {
    ui_module::registerTypes();
    reflectComponent<Panels>("Panels")
        .op("PanelSelect", &Panels::PanelSelect)
        .op("SelectLevel", &Panels::SelectLevel)
        .op("VolumControl", &Panels::MusicControl)
        .op("Mute", &Panels::Mute)
        .op("Show", &Panels::Show)
        .op("Exit", &Panels::Exit);
}

// Collects reported problems while alive.
struct ErrorCatcher {
    std::vector<std::string> errors;
    ErrorCatcher() {
        setErrorObserver([this](const std::string& m) { errors.push_back(m); });
    }
    ~ErrorCatcher() { setErrorObserver(nullptr); }
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestTypes();
        journal().clear();
    }

    // Builds scene-data text into the world; fails the test on a load error.
    void build(const std::string& objects) {
        std::string err;
        // A failure here returns from build only; the calling test carries on unless it checks for
        // a fatal failure.
        ASSERT_TRUE(world.addFromSceneData(R"({"objects": [)" + objects + "]}", "ui.json", &err))
            << err;
    }
    // The load error of scene-data text that must not load.
    std::string buildError(const std::string& objects) {
        std::string err;
        EXPECT_FALSE(world.addFromSceneData(R"({"objects": [)" + objects + "]}", "bad.json", &err));
        return err;
    }
    // Throws rather than returning null, so callers can use the reference unchecked and a mistyped
    // path is named in the failure.
    SceneObject& at(const std::string& path) {
        SceneObject* o = world.findPath(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }

    World world;
};

} // namespace hunt::test
