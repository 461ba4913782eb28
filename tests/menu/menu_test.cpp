// The panel controller on the real menu scene.
#include "menu_fixture.h"
#include "platform/anim/animation.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"

namespace hunt::test {
using namespace ::platform;
namespace {

// The seven panels and the three objects that go with them, in the switch's order.
const char* const kObjects[] = {
    "Menupanel", "AnimalSelectionPanel", "GunSlectionPanel", "LevelSelectionPanel",
    "ExitPanel", "Settingpanel",         "AnimalModels",     "GunsModel",
    "MovingCam", "LoadingPanel"};

// Joins the names of the active objects with commas, for example
// "GunSlectionPanel,GunsModel,MovingCam". Comparing the whole string checks what is off as well as
// what is on. It reads each object's own switch, not that of its parents.
std::string activeSet(MenuManager& m) {
    // Paired with kObjects by index: both lists must keep the same order, and the loop's 10 must
    // match their length.
    Ref<SceneObject>* objs[] = {
        &m.MenuPanel, &m.AnimalSelectionPanel, &m.GunSelectionPanel, &m.LevelSelectionPanel,
        &m.ExitPanel, &m.SettingsPanel,        &m.AnimalModels,      &m.GunsModel,
        &m.MovingCam, &m.LoadingPanel};
    std::string out;
    for (int i = 0; i < 10; ++i)
        if ((*objs[i])->activeSelf()) out += std::string(out.empty() ? "" : ",") + kObjects[i];
    return out;
}

// A new save counts as the first run, which fills in the defaults checked here.
TEST_F(MenuScene, OpensOnTheMainPanelWithZebraAndTheFreeGun) {
    openMenu();
    EXPECT_EQ(activeSet(menu()), "Menupanel");
    EXPECT_EQ(store().getText("Animal"), "Zebra");
    EXPECT_EQ(AnimalSelection::LoadScene, "Jungle");
    EXPECT_EQ(store().getInt("PlayCount1"), 1);
    EXPECT_EQ(store().getInt("PlayCount"), 1);
    EXPECT_EQ(store().getInt("G"), 1) << "the controller's free gun runs after the first-run gun 0";
    EXPECT_EQ(store().getInt("LastGunButton"), 1);
    EXPECT_EQ(world->timeScale(), 1);
    EXPECT_TRUE(at("/AnimalModels/Zebra").activeSelf());
    EXPECT_FALSE(at("/AnimalModels/Boar").activeSelf());
    // The chosen button is enlarged to 1.15 and the others shrink to 0.9 with a z scale of 0. The
    // vectors are compared exactly, z included.
    EXPECT_EQ(menu().GunsButton[0]->localScale(), Vec3(1.15f, 1.15f, 1));
    EXPECT_EQ(menu().GunsButton[1]->localScale(), Vec3(0.9f, 0.9f, 0));
}

// `Next` is static, so it can be set before the scene exists and is read when the menu starts.
// PlayCount1 = 1 makes this a later run, so the Zebra that replaces the stored Bear does not come
// from the first-run defaults.
TEST_F(MenuScene, NextOpensTheLevelPanelStillWithZebra) {
    boot();
    store().setText("Animal", "Bear");
    store().setInt("PlayCount1", 1);
    MenuManager::Next = true;
    std::string error;
    ASSERT_TRUE(world->loadSceneNow("Menu", &error)) << error;
    frames(1);
    EXPECT_EQ(activeSet(menu()), "LevelSelectionPanel");
    EXPECT_TRUE(MenuManager::Next) << "the menu does not reset it";
    EXPECT_EQ(store().getText("Animal"), "Zebra");
    EXPECT_TRUE(levels().ZebraLevels->activeSelf());
    EXPECT_FALSE(levels().BearLevels->activeSelf());
}

// The panels are opened one after another without going back, so each row also checks that the
// objects of the row before were switched off.
TEST_F(MenuScene, EveryPanelOfTheTableAndNothingForOtherNames) {
    openMenu();
    struct Row {
        const char* panel;
        const char* active;
    } rows[] = {
        {"AnimalSelectionPanel", "AnimalSelectionPanel,AnimalModels,MovingCam"},
        {"GunSlectionPanel", "GunSlectionPanel,GunsModel,MovingCam"},
        {"LevelSelectionPanel", "LevelSelectionPanel"},
        {"ExitPanel", "ExitPanel"},
        {"Settingpanel", "Settingpanel"},
        {"MenuPanel", "Menupanel"},
        {"LoadingPanel", "LoadingPanel"},
    };
    for (const Row& r : rows) {
        menu().PanelSelect(r.panel);
        EXPECT_EQ(activeSet(menu()), r.active) << r.panel;
    }
    // Panel names are compared exactly: "MenuPanel" opens the object called "Menupanel". Both of
    // these calls must leave the loading panel from the last row in place.
    menu().PanelSelect("Menupanel"); // the object's name is not a panel name
    menu().PanelSelect("");
    EXPECT_EQ(activeSet(menu()), "LoadingPanel");
    EXPECT_FALSE(menu().Audio->isPlaying()) << "the loading panel stops the menu's audio";
}

TEST_F(MenuScene, ListsSaveOnLeavingAndSlideBackInAboutSevenTenthsOfASecond) {
    openMenu();
    MenuManager& m = menu();
    Scrollbar& animalList = *animals().ButtonSlider;
    Scrollbar& gunList = *guns().WeaponScroll;
    m.PanelSelect("AnimalSelectionPanel");
    frames(1); // first run: nothing remembered, the restore ends at once
    EXPECT_FALSE(m.slideAnimalPanelNow);
    // Going from one list to the other saves the position in the field and in the store, then puts
    // the scrollbar back to 0, ready to slide on return.
    animalList.setValue(0.6f);
    m.PanelSelect("GunSlectionPanel");
    EXPECT_FLOAT_EQ(m.ClampValueAnimalSlider, 0.6f);
    EXPECT_FLOAT_EQ(store().getFloat("LastValue"), 0.6f);
    EXPECT_FLOAT_EQ(animalList.value, 0);
    gunList.setValue(0.3f);
    m.PanelSelect("AnimalSelectionPanel");
    EXPECT_FLOAT_EQ(store().getFloat("LastValueGuns"), 0.3f);
    EXPECT_FLOAT_EQ(gunList.value, 0);

    // 0.6 slides back at 0.6 * 1.4 per second: 1/1.4 s, about 43 frames at 60 Hz.
    int n = 0;
    // The speed is 0.6 * 1.4 = 0.84 per second, or 0.014 a frame, so frame 43 reaches 0.602. The
    // limit of 200 ends the loop if the slide never finishes.
    while (m.slideAnimalPanelNow && n < 200) {
        world->step(kFrame);
        ++n;
    }
    EXPECT_NEAR(n * kFrame, 1 / 1.4f, 2 * kFrame);
    // Not an equality, because the last step can go slightly past the target.
    EXPECT_GE(animalList.value, 0.6f);
    EXPECT_EQ(m.AnimalsButtons[0]->localScale(), Vec3(1.15f, 1.15f, 1))
        << "highlight while sliding";

    // Leaving the list another way keeps it where it is.
    animalList.setValue(0.4f);
    // The exit panel is not the other list, so the position is not reset.
    m.PanelSelect("ExitPanel");
    EXPECT_FLOAT_EQ(animalList.value, 0.4f);
}

// The key's held state is read on each frame, not the moment it goes down. no() returns to the
// main panel, and that lasts only once the key is released.
TEST_F(MenuScene, EscapeOpensTheExitPanelFromAnyPanelEveryFrame) {
    openMenu();
    menu().PanelSelect("LoadingPanel");
    Input::of(*world).setKey("escape", true);
    frames(1);
    EXPECT_EQ(activeSet(menu()), "ExitPanel");
    menu().no();
    frames(1);
    EXPECT_EQ(activeSet(menu()), "ExitPanel") << "held: again on the next frame";
    Input::of(*world).setKey("escape", false);
    menu().no();
    frames(1);
    EXPECT_EQ(activeSet(menu()), "Menupanel");
}

// Starts at the Zebra, number 1. Four steps forward give 2, 3, 3, 3 and three steps back give 2,
// 1, 1: the number stops at either end and does not wrap round.
TEST_F(MenuScene, NextAndPreviousStepOnlyAmongTheFirstThreeAnimals) {
    openMenu();
    MenuManager& m = menu();
    const char* expected[] = {"Boar", "Bear", "Bear", "Bear"};
    for (const char* name : expected) {
        m.NextAnimal();
        EXPECT_EQ(store().getText("Animal"), name);
    }
    EXPECT_EQ(m.currentAnimalNum, 3);
    m.PreviousAnimal();
    m.PreviousAnimal();
    m.PreviousAnimal();
    EXPECT_EQ(store().getText("Animal"), "Zebra");
    EXPECT_EQ(m.currentAnimalNum, 1);
    m.ButtonClickedAnimal(9); // outside the table: stored and highlighted, nothing chosen
    EXPECT_EQ(store().getInt("LastAnimalButton"), 9);
    EXPECT_EQ(store().getText("Animal"), "Zebra");
    // The highlight compares button numbers with the stored 9. None matches, so even the Zebra's
    // button is small although the Zebra is still chosen.
    for (auto& b : m.AnimalsButtons) EXPECT_EQ(b->localScale(), Vec3(0.9f, 0.9f, 0));
}

// Permission() is the way from the gun panel to the levels. A forbidden gun shows the warning and
// keeps the panel; an allowed one moves on.
TEST_F(MenuScene, PermissionWarnsForTwoSecondsWhenTheGunIsForbidden) {
    openMenu();
    MenuManager& m = menu();
    m.ButtonClickedAnimal(2); // Boar
    guns().GunSelect(0);      // the M1911 against a boar
    ASSERT_TRUE(MenuManager::Forbidden);
    m.PanelSelect("GunSlectionPanel");
    // Makes sure that Permission() sees gun 0, whatever opening the panel left in the key.
    store().setInt("G", 0);
    m.Permission();
    EXPECT_EQ(m.WarningText->text, "你不能拿这个武器打这个小火车 ");
    EXPECT_TRUE(m.WarningText->enabled());
    world->step(1.0f);
    m.Permission(); // a second press does not extend the first warning
    // This brings the time since the first press to 2.05 s, just past the warning's two seconds.
    // Had the second press restarted it, the text would stay until 3 s.
    world->step(1.05f);
    EXPECT_FALSE(m.WarningText->enabled());
    EXPECT_TRUE(m.GunSelectionPanel->activeSelf()) << "the panel stays";
    // Cleared directly in place of choosing another gun, so the flag alone decides the way on.
    MenuManager::Forbidden = false;
    m.Permission();
    EXPECT_TRUE(m.LevelSelectionPanel->activeSelf());
}

// boot() installs the "recording" host, and the test carries on after Exit() returns.
TEST_F(MenuScene, ExitLogsAndAsksTheHostToQuit) {
    openMenu();
    menu().Exit();
    EXPECT_EQ(DebugLog::last(), "退出") << "the log line comes before the host call";
}

} // namespace
} // namespace hunt::test

namespace hunt::test {
namespace {

TEST_F(MenuScene, ThePresentationPiecesDoTheirJobInTheMenu) {
    openMenu();
    Text& subtitle = *at("/UI/Menupanel/Subtitle").get<Text>();
    // The size is in bytes and this character takes three in UTF-8, so the text must grow by whole
    // characters and not by bytes.
    EXPECT_EQ(subtitle.text.size(), 0u + std::string("狩").size()) << "the first letter at once";
    BoxCollider& top = *at("/Props/Ledge/Top").get<BoxCollider>();
    EXPECT_FALSE(top.enabled());
    // Taken while the firefly still exists: at() throws for a missing path, so it could not be
    // used to check that the object is gone.
    Ref<SceneObject> firefly(&at("/Props/Firefly"));
    // Nine seconds in all, enough for the subtitle to finish, the leaf to fall and the firefly to
    // go.
    for (int i = 0; i < 9 * 60; ++i) world->step(kFrame);
    EXPECT_EQ(subtitle.text, "狩猎  ·  animals and dinosaurs");
    EXPECT_TRUE(top.enabled()) << "the falling leaf touched the ledge";
    EXPECT_FALSE(firefly);

    SceneObject& lantern = at("/Props/Lantern");
    world->sendTap(lantern);
    EXPECT_FALSE(at("/Backdrop").activeSelf());
    // The child's own switch is off too, so the tap reaches the tree itself and does not merely
    // hide it under its parent. The second tap has to bring it back.
    EXPECT_FALSE(at("/Backdrop/Tree1").activeSelf());
    world->sendTap(lantern);
    EXPECT_TRUE(at("/Backdrop/Tree1").activeSelf());

    ClipAnimation& models = *at("/AnimalModels").get<ClipAnimation>();
    // The animation is already running when the menu opens, so the first tap stops it and the
    // second starts it again.
    world->sendTap(at("/Props/Pedestal"));
    EXPECT_FALSE(models.isPlaying());
    world->sendTap(at("/Props/Pedestal"));
    EXPECT_TRUE(models.isPlaying());
}

} // namespace
} // namespace hunt::test
