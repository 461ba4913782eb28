/*
 * Checks how a button's click list is bound, run and reported, whether the calls come from scene
 * data or from code. The tests build small scenes around a component that writes its calls to the
 * shared journal, click or press a button, and compare the journal with the expected order.
 * Mistakes in a binding are looked for in the error text of a failed load, and a failure at click
 * time through ErrorCatcher. The fixture empties the journal before each test, so the counts here
 * cover one test's clicks.
 */
#include "ui_fixture.h"

namespace hunt::test {
namespace {

using ButtonTest = UiTest;

// One scene object as bare text, without the surrounding list. Tests append further objects after
// a comma, and build() adds the enclosing "objects" array.
const char* kMenu = R"({"name": "Menu", "components": [{"type": "Panels"}],
    "children": [{"name": "ExitPanel"}]})";

// The seven bound calls cover the kinds of argument an operation can take: text, integer, number,
// boolean, object path, null for no object, and no argument at all. The path reaches Show as an
// object, since the journal entry comes from that object's own path().
TEST_F(ButtonTest, ClickRunsBoundCallsInOrderThenCodeListeners) {
    build(std::string(kMenu) + R"(,
        {"name": "Quit", "components": [{"type": "Button", "fields": {"onClick": [
            {"target": "/Menu", "type": "Panels", "op": "PanelSelect", "arg": "ExitPanel"},
            {"target": "/Menu", "type": "Panels", "op": "SelectLevel", "arg": 3},
            {"target": "/Menu", "type": "Panels", "op": "VolumControl", "arg": 0.5},
            {"target": "/Menu", "type": "Panels", "op": "Mute", "arg": true},
            {"target": "/Menu", "type": "Panels", "op": "Show", "arg": "/Menu/ExitPanel"},
            {"target": "/Menu", "type": "Panels", "op": "Show", "arg": null},
            {"target": "/Menu", "type": "Panels", "op": "Exit"}]}}]})");
    auto* b = at("/Quit").get<Button>();
    // The returned id is the only handle for taking this listener off again; the second listener
    // stays, so its id is dropped.
    int first = b->addListener([] { journal().push_back("code 1"); });
    b->addListener([] { journal().push_back("code 2"); });
    b->click();
    const std::vector<std::string> all = {"PanelSelect(ExitPanel)",
                                          "SelectLevel(3)",
                                          "VolumControl(0.5)",
                                          "Mute(true)",
                                          "Show(/Menu/ExitPanel)",
                                          "Show(none)",
                                          "Exit()",
                                          "code 1",
                                          "code 2"};
    EXPECT_EQ(journal(), all);

    journal().clear();
    b->removeListener(first);
    b->click();
    EXPECT_EQ(journal().back(), "code 2");
    // Seven bound calls and two listeners gave nine entries; with one listener removed, eight
    // remain. The bound calls must be untouched by the removal.
    EXPECT_EQ(journal().size(), all.size() - 1);
}

// press() returns whether the press counted and runs the calls only then, while click() runs them
// unconditionally.
TEST_F(ButtonTest, APressOnlyCountsOnAShownInteractableButton) {
    build(std::string(kMenu) + R"(,
        {"name": "Panel", "children": [{"name": "Go", "components": [{"type": "Button",
            "fields": {"onClick": [{"target": "/Menu", "type": "Panels", "op": "SelectLevel",
                                    "arg": 1}]}}]}]})");
    auto* b = at("/Panel/Go").get<Button>();
    EXPECT_TRUE(b->press());
    b->interactable = false;
    EXPECT_FALSE(b->press());
    b->interactable = true;
    // Hides the parent, not the button itself, so press() has to take the state of the ancestors
    // into account.
    at("/Panel").setActive(false);
    EXPECT_FALSE(b->press());
    // Of the three presses only the first was accepted, hence one entry.
    EXPECT_EQ(journal().size(), 1u);
    b->click(); // the driver's click runs the listeners whatever the button's state
    EXPECT_EQ(journal().size(), 2u);
}

// Each faulty call is placed second in the list, behind a valid Exit call, so the message has to
// point at index [1] and not merely at the field.
TEST_F(ButtonTest, ABadBindingFailsTheLoadNamingFileObjectAndField) {
    // One faulty list element as JSON text, and the pieces of text that must all appear in the
    // resulting error.
    struct Case {
        const char* call;
        std::vector<const char*> mentions;
    };
    // The misspelt PanelSelec must also bring up the full name PanelSelect. A fraction such as 2.5
    // is refused for an integer rather than rounded, and the last case is a plain string where an
    // object is expected.
    const Case cases[] = {
        {R"({"target": "/Menu", "type": "Nothing", "op": "PanelSelect", "arg": "x"})",
         {"no component type 'Nothing'"}},
        {R"({"target": "/Menu", "type": "Button", "op": "click"})", {"/Menu has no Button"}},
        {R"({"target": "/Menu", "type": "Panels", "op": "PanelSelec", "arg": "x"})",
         {"no operation 'PanelSelec'", "PanelSelect"}},
        {R"({"target": "/Nowhere", "type": "Panels", "op": "Exit"})", {"target", "/Nowhere"}},
        {R"({"target": "/Menu", "type": "Panels", "op": "SelectLevel", "arg": "three"})",
         {"SelectLevel takes an integer", "three"}},
        {R"({"target": "/Menu", "type": "Panels", "op": "SelectLevel", "arg": 2.5})",
         {"takes an integer"}},
        {R"({"target": "/Menu", "type": "Panels", "op": "PanelSelect"})",
         {"PanelSelect takes text", "give \"arg\""}},
        {R"({"target": "/Menu", "type": "Panels", "op": "VolumControl"})",
         {"VolumControl takes a number"}}, // a button has no value to pass
        {R"({"target": "/Menu", "type": "Panels", "op": "Exit", "arg": 1})",
         {"Exit takes no argument"}},
        {R"({"target": "/Menu", "type": "Panels", "op": "Mute", "arg": "yes"})", {"true or false"}},
        {R"({"target": "/Menu", "type": "Panels", "op": "Show", "arg": "/Menu/Missing"})",
         {"arg", "/Menu/Missing"}},
        {R"({"target": "/Menu", "type": "Panels"})", {"a call needs \"op\""}},
        {R"({"target": "/Menu", "type": "Panels", "op": "Exit", "when": 1})",
         {"unknown key 'when'"}},
        {R"("PanelSelect")", {"expected a call"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // A fresh world for each case, so that the check for empty roots at the end concerns this
        // load alone.
        World w;
        std::string err;
        // The fixed part ends with a comma after the Exit call, which makes c.call element 1. The
        // tail then closes, from the inside out, the call list, the fields, the component, the
        // component list, the object, the object list and the document.
        std::string doc = std::string(R"({"objects": [)") + kMenu +
                          R"(, {"name": "Quit", "components": [{"type": "Button", "fields": {
                                "onClick": [{"target": "/Menu", "type": "Panels", "op": "Exit"},
                                )" +
                          c.call + "]}}]}]}";
        // The Menu object ahead of the button is valid, so finding no roots afterwards shows that
        // the load is undone as a whole and not just from the faulty object on.
        EXPECT_FALSE(w.addFromSceneData(doc, "Menu.json", &err));
        for (const char* m : {"Menu.json", "object /Quit", "Button.onClick", "[1]"})
            EXPECT_NE(err.find(m), std::string::npos) << err;
        for (const char* m : c.mentions) EXPECT_NE(err.find(m), std::string::npos) << err;
        EXPECT_TRUE(w.roots().empty()); // nothing of the failed load stays
    }
}

TEST_F(ButtonTest, ASceneWithABadBindingDoesNotReplaceTheRunningScene) {
    auto dir = std::filesystem::temp_directory_path() /
               ("hunt_ui_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    // Each stream is a temporary, destroyed and thereby flushed and closed at the end of its
    // statement, so the files are complete before the world reads them.
    std::ofstream(dir / "scenes.json") << R"({"scenes": ["Good", "Bad"]})";
    std::ofstream(dir / "Good.json") << R"({"objects": [)" << kMenu << "]}";
    std::ofstream(dir / "Bad.json")
        << R"({"objects": [)" << kMenu << R"(, {"name": "B", "components": [{"type": "Button",
        "fields": {"onClick": [{"target": "/Menu", "type": "Panels", "op": "Level"}]}}]}]})";
    // A separate world, because this test needs one configured with the scene directory.
    World w(WorldConfig{dir, 1});
    w.setSceneList({"Good", "Bad"});
    std::string err;
    // An ASSERT, as the later checks mean nothing unless Good is already running.
    ASSERT_TRUE(w.loadSceneNow("Good", &err)) << err;
    EXPECT_FALSE(w.loadSceneNow("Bad", &err));
    EXPECT_NE(err.find("Bad.json"), std::string::npos) << err;
    EXPECT_NE(err.find("no operation 'Level'"), std::string::npos) << err;
    EXPECT_EQ(w.activeSceneName(), "Good");
    // Both files contain a Menu, so the scene name above tells which scene is active; this line
    // adds that its objects are still there.
    EXPECT_NE(w.findPath("/Menu"), nullptr);
    std::filesystem::remove_all(dir);
}

// The target exists when the scene loads, so the binding succeeds; it disappears only afterwards,
// which makes this a failure at click time.
TEST_F(ButtonTest, ACallWhoseTargetIsGoneIsReportedAndTheRestStillRun) {
    build(std::string(kMenu) + R"(,
        {"name": "Other", "components": [{"type": "Panels"}]},
        {"name": "B", "components": [{"type": "Button", "fields": {"onClick": [
            {"target": "/Other", "type": "Panels", "op": "SelectLevel", "arg": 1},
            {"target": "/Menu", "type": "Panels", "op": "SelectLevel", "arg": 2}]}}]})");
    world.destroy(&at("/Other"));
    world.step(0.01f);
    // Created after the build and the step, so that only problems reported by the click are
    // collected.
    ErrorCatcher errors;
    at("/B").get<Button>()->click();
    EXPECT_EQ(journal(), std::vector<std::string>{"SelectLevel(2)"});
    ASSERT_EQ(errors.errors.size(), 1u);
    EXPECT_NE(errors.errors[0].find("/B: Button.onClick[0]"), std::string::npos)
        << errors.errors[0];
    EXPECT_NE(errors.errors[0].find("gone"), std::string::npos) << errors.errors[0];
}

// makeBoundCall fills the call it is given and returns an error text, empty on success. The first
// flag goes with a supplied argument; the second, set for the slider call, allows the number to be
// left out.
TEST_F(ButtonTest, CodeBindsCallsWithTheSameChecksAsSceneData) {
    build(kMenu);
    SceneObject* menu = &at("/Menu");
    auto* b = world.createObject("Level")->add<Button>();
    ButtonCall call;
    EXPECT_EQ(makeBoundCall(call, menu, "Panels", "SelectLevel", Value(4), true, false), "");
    b->onClick.push_back(call);
    // Only used for failing bindings and never added to the button, so the click below yields the
    // single entry SelectLevel(4).
    ButtonCall bad;
    EXPECT_NE(makeBoundCall(bad, menu, "Panels", "Nope", Value(), false, false)
                  .find("no operation 'Nope'"),
              std::string::npos);
    EXPECT_NE(makeBoundCall(bad, menu, "Panels", "SelectLevel", Value(), false, false)
                  .find("takes an integer"),
              std::string::npos);
    SliderCall fromSlider; // a slider call may leave the number to the slider's value
    EXPECT_EQ(makeBoundCall(fromSlider, menu, "Panels", "VolumControl", Value(), false, true), "");
    b->click();
    EXPECT_EQ(journal(), std::vector<std::string>{"SelectLevel(4)"});
}

TEST_F(ButtonTest, ACopiedButtonCallsIntoItsOwnCopy) {
    // A button that targets its own tree: each spawned copy calls into its own copy.
    build(R"({"name": "Source", "components": [{"type": "Panels"}], "children": [
        {"name": "Press", "components": [{"type": "Button", "fields": {"onClick": [
            {"target": "^", "type": "Panels", "op": "Show", "arg": "^"}]}}]}]},
        {"name": "Outside", "components": [{"type": "Panels"}]})");
    SceneObject* copy = world.spawn(at("/Source"));
    // Renamed before the click because Show records the object's path at the moment of the call.
    // The "^" in target and arg stands for the parent of Press, which is the copy's root in one
    // tree and /Source in the other.
    copy->setName("Copy");
    copy->find("Press")->get<Button>()->click();
    at("/Source/Press").get<Button>()->click();
    EXPECT_EQ(journal(), (std::vector<std::string>{"Show(/Copy)", "Show(/Source)"}));
}

} // namespace
} // namespace hunt::test
