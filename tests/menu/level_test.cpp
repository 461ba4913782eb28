// Level locks and the start of a level on the real menu scene.
#include "menu_fixture.h"

namespace hunt::test {
namespace {

// The level arrays count from 0, so level k is at k - 1 and level 1 is the only one open.
TEST_F(MenuScene, FreshSaveShowsOnlyLevelOneOpenForEveryAnimal) {
    openMenu();
    LevelSelection& l = levels();
    for (auto* group :
         {&l.ZebraLevel, &l.BoarLevel, &l.BearLevel, &l.StagLevel, &l.TyrannosaurusLevel,
          &l.TriceratopsLevel, &l.VelociraptorLevel, &l.ApatosaurusLevel}) {
        EXPECT_TRUE((*group)[0]->activeSelf());
        for (int k = 2; k <= 10; ++k) EXPECT_FALSE((*group)[size_t(k - 1)]->activeSelf()) << k;
    }
    // The badges are checked for the first and the last animal only.
    for (auto* locks : {&l.ZebraLock, &l.ApatosaurusLock})
        for (auto& badge : *locks) EXPECT_TRUE(badge->activeSelf());
}

// A key is the animal's prefix and the level number. Level 1 has no badge, so level k sits at k -
// 1 in the level array but at k - 2 in the lock array: BRL5 opens BearLevel[4] and removes
// BearLock[3].
TEST_F(MenuScene, EachLevelOpensByItsOwnKeyHoldingExactlyOne) {
    boot();
    store().setInt("BRL5", 1); // level 4 still locked
    store().setInt("ZL2", 2);  // not 1: locked
    store().setInt("ELL10", 1);
    std::string error;
    ASSERT_TRUE(world->loadSceneNow("Menu", &error)) << error;
    frames(1);
    LevelSelection& l = levels();
    EXPECT_TRUE(l.BearLevel[4]->activeSelf());
    EXPECT_FALSE(l.BearLock[3]->activeSelf());
    EXPECT_FALSE(l.BearLevel[3]->activeSelf());
    // Level 4's badge stays, so opening level 5 does not open the levels before it.
    EXPECT_TRUE(l.BearLock[2]->activeSelf());
    EXPECT_FALSE(l.ZebraLevel[1]->activeSelf());
    EXPECT_TRUE(l.ZebraLock[0]->activeSelf());
    EXPECT_TRUE(l.VelociraptorLevel[9]->activeSelf()) << "ELL belongs to the Velociraptor";
    // The badge of level 10, still shown: ELL10 has no effect on the Apatosaurus.
    EXPECT_TRUE(l.ApatosaurusLock[8]->activeSelf());
}

TEST_F(MenuScene, SelectLevelStoresItAndLoadsTheAnimalsSceneBehindTheLoadingPanel) {
    openMenu();
    menu().ButtonClickedAnimal(4); // Stag hunts in the desert
    // A static, set to a value of its own so that a write by the rejected call would show.
    LevelSelection::LevelNumber = 5;
    // The log line and the loading panel come before the level number is looked at, so even 0 gets
    // that far; it starts no load, however.
    levels().SelectLevel(0);
    EXPECT_EQ(DebugLog::last(), "选择关卡");
    EXPECT_TRUE(menu().LoadingPanel->activeSelf());
    EXPECT_EQ(LevelSelection::LevelNumber, 5) << "0 is no level";
    EXPECT_EQ(LevelSelection::currentLoad, nullptr);

    levels().SelectLevel(3);
    EXPECT_EQ(LevelSelection::LevelNumber, 3);
    ASSERT_NE(LevelSelection::currentLoad, nullptr);
    EXPECT_EQ(world->activeSceneName(), "Menu");
    // The load finishes over later frames, so the menu is still the active scene right after the
    // call. The limit of ten turns a stuck load into a failed check and not an endless loop.
    for (int i = 0; i < 10 && !LevelSelection::currentLoad->done; ++i) frames(1);
    EXPECT_TRUE(LevelSelection::currentLoad->done) << LevelSelection::currentLoad->error;
    EXPECT_EQ(world->activeSceneName(), "Desert");
}

TEST_F(MenuScene, AnimalChoiceShowsItsGroupBarsAndScene) {
    openMenu();
    struct Row {
        const char* name;
        const char* scene;
        float power, speed, weight, complexity;
    } rows[] = {
        {"Boar", "Jungle", 0.8f, 0.3f, 0.6f, 0.5f},
        {"Bear", "Desert", 0.7f, 0.6f, 0.7f, 0.9f},
        {"Apatosaurus", "Desert", 0.5f, 0.6f, 0.4f, 0.5f},
    };
    // The rows run in one menu, so each choice has to replace the bars and scene of the one
    // before.
    for (const Row& r : rows) {
        animals().SelectAnimal(r.name);
        EXPECT_EQ(AnimalSelection::LoadScene, r.scene);
        EXPECT_EQ(store().getText("Animal"), r.name);
        EXPECT_TRUE(at(std::string("/AnimalModels/") + r.name).activeSelf());
        EXPECT_TRUE(at(std::string("/UI/LevelSelectionPanel/") + r.name + "Levels").activeSelf());
        EXPECT_FLOAT_EQ(animals().Power->fillAmount(), r.power);
        EXPECT_FLOAT_EQ(animals().Speed->fillAmount(), r.speed);
        EXPECT_FLOAT_EQ(animals().Weight->fillAmount(), r.weight);
        EXPECT_FLOAT_EQ(animals().Complexity->fillAmount(), r.complexity);
    }
    animals().SelectAnimal("Tyrannosaurus"); // not the stored spelling: nothing changes
    EXPECT_EQ(store().getText("Animal"), "Apatosaurus");
    animals().animalSlider("Next");
    EXPECT_FLOAT_EQ(animals().ButtonSlider->value, 1);
    // Sent while the slider is at 1, so an unknown direction that moved it to the start would be
    // noticed. "Next" and "Previous" jump to the two ends.
    animals().animalSlider("Up");
    EXPECT_FLOAT_EQ(animals().ButtonSlider->value, 1);
    animals().animalSlider("Previous");
    EXPECT_FLOAT_EQ(animals().ButtonSlider->value, 0);
}

} // namespace
} // namespace hunt::test
