// The hunt's panels, the unlock of the next level, and the buttons that leave the hunt.
#include "hunt/hunt_texts.h"
#include "hunt/link_opener.h"
#include "hunt/load_progress.h"
#include "hunt_fixture.h"
#include "platform/ui/widgets.h"

namespace hunt::test {
using namespace ::platform;
namespace {

// One row is the full outcome of selecting a panel: the time scale plus the on or off state of
// five panels and the lookpad.
struct PanelRow {
    const char* name;
    float timeScale;
    bool game, pause, complete, gameOver, loading, lookpad;
};
// Each row switches on exactly one panel, and the lookpad goes with GamePanel alone. Play runs at
// scale 2, so game time passes twice as fast as frame time, and 0 freezes it during a pause.
const PanelRow kPanels[] = {
    {"GamePanel", 2, true, false, false, false, false, true},
    {"PausePanel", 0, false, true, false, false, false, false},
    {"CompletePanel", 1, false, false, true, false, false, false},
    {"GameOverPanel", 1, false, false, false, true, false, false},
    {"LoadingPanel", 1, false, false, false, false, true, false},
};

// Gathering the flags in one value lets a test compare them all at once, or keep a snapshot and
// compare it later.
struct PanelStates {
    bool game, pause, complete, gameOver, loading, lookpad;
    bool operator==(const PanelStates&) const = default;
};
PanelStates states(const HuntScene& s) {
    return {s.game->activeSelf(),     s.pause->activeSelf(),   s.complete->activeSelf(),
            s.gameOver->activeSelf(), s.loading->activeSelf(), s.lookpad->activeSelf()};
}

class PanelTableTest : public HuntTest, public ::testing::WithParamInterface<PanelRow> {};

TEST_P(PanelTableTest, SetsEveryPanelAndTheTimeScale) {
    const PanelRow& row = GetParam();
    HuntScene s = build();
    frames(1);
    // Start from the opposite of the row so every flag has to be set.
    s.game->setActive(!row.game);
    s.pause->setActive(!row.pause);
    s.complete->setActive(!row.complete);
    s.gameOver->setActive(!row.gameOver);
    s.loading->setActive(!row.loading);
    s.lookpad->setActive(!row.lookpad);
    // 7 appears in no row, so a selection that forgot the time scale would be noticed.
    world->setTimeScale(7);
    s.gm->GamePanelSelect(row.name);
    EXPECT_FLOAT_EQ(world->timeScale(), row.timeScale);
    EXPECT_EQ(states(s), (PanelStates{row.game, row.pause, row.complete, row.gameOver, row.loading,
                                      row.lookpad}));
}

INSTANTIATE_TEST_SUITE_P(FivePanels, PanelTableTest, ::testing::ValuesIn(kPanels),
                         [](const auto& info) { return std::string(info.param.name); });

// Matching is exact: a different case, an inner blank or a trailing blank is enough to miss the
// table, and a miss must leave panels, time scale and the pending end sound alone.
TEST_F(HuntTest, NamesOutsideThePanelTableChangeNothing) {
    HuntScene s = build();
    frames(1);
    world->setTimeScale(1.5f);
    PanelStates before = states(s);
    for (const char* name : {"", "gamepanel", "Game Panel", "ExitPanel", "GamePanel ", "MenuPanel"})
        s.gm->GamePanelSelect(name);
    EXPECT_EQ(states(s), before);
    EXPECT_FLOAT_EQ(world->timeScale(), 1.5f);
    EXPECT_TRUE(s.gm->endSoundPending);
}

TEST_F(HuntTest, ResultPanelsWriteTheirTexts) {
    HuntScene s = build();
    frames(1);
    GameManager::HeadShots = 2;
    GameManager::BodyShots = 5;
    s.gm->Score = 180;
    s.gm->GamePanelSelect("CompletePanel");
    EXPECT_EQ(s.headComplete->text, "爆头率 :" + std::string(12, ' ') + "2");
    EXPECT_EQ(s.bodyComplete->text, "命中率 :" + std::string(12, ' ') + "5");
    EXPECT_EQ(s.scoreComplete->text, "你的分数 :" + std::string(12, ' ') + "180");
    // The score changes between the two panels, which shows that each panel reads the counters
    // when it is selected.
    s.gm->Score = -10;
    s.gm->GamePanelSelect("GameOverPanel");
    EXPECT_EQ(s.headOver->text, "爆头率 :" + std::string(31, ' ') + "2");
    EXPECT_EQ(s.bodyOver->text, "命中率 :" + std::string(31, ' ') + "5");
    EXPECT_EQ(s.scoreOver->text, "你的分数 :" + std::string(31, ' ') + "-10");
}

TEST_F(HuntTest, GameOverPanelSendsTheAttackersBack) {
    HuntScene s = build();
    frames(1);
    // OneDeath starts as true so that the panel's reset to false can be seen.
    GameManager::OneDeath = true;
    s.gm->GamePanelSelect("GameOverPanel");
    EXPECT_FALSE(GameManager::OneDeath);
    EXPECT_TRUE(GameManager::PlayerDeath);
    EXPECT_FALSE(s.gm->endSoundPending);
}

TEST_F(HuntTest, ReviewInvitationHiddenOnEvenLevelsOnly) {
    for (int level : {4, 5, 10, 1}) {
        statics.menu.LevelNumber = level;
        HuntScene s = build();
        frames(1);
        s.gm->GamePanelSelect("CompletePanel");
        // The remainder decides: 5 and 1 leave 1 and show the invitation, 4 and 10 leave 0 and
        // hide it.
        EXPECT_EQ(s.review->activeSelf(), level % 2 == 1) << level;
    }
    // Only the first result panel of a hunt applies the rule.
    statics.menu.LevelNumber = 4;
    HuntScene s = build();
    frames(1);
    // Game over comes first here, so the complete panel is the second result panel and leaves the
    // invitation visible although level 4 is even.
    s.gm->GamePanelSelect("GameOverPanel");
    s.gm->GamePanelSelect("CompletePanel");
    EXPECT_TRUE(s.review->activeSelf());
}

// Completing level n stores 1 under the animal's prefix followed by n + 1, so Zebra at level 1
// opens ZL2 and at level 9 opens ZL10. Levels 0, 10 and 11 lie outside that range and must write
// nothing.
TEST_F(HuntTest, UnlockTable) {
    HuntScene s = build();
    frames(1);
    const std::pair<const char*, const char*> prefixes[] = {
        {"Zebra", "ZL"},         {"Boar", "BORL"},        {"Bear", "BRL"},
        {"Stag", "STL"},         {"Tiranosaurus", "LNL"}, {"Triceratops", "RNL"},
        {"Velociraptor", "ELL"}, {"Apatosaurus", "WFL"}};
    for (auto [animal, prefix] : prefixes) {
        for (int level = 0; level <= 11; ++level) {
            // Counting entries catches a stray key that reading the expected one would miss. It
            // also requires each key to be new, so two animals cannot share a prefix.
            size_t before = store().entries().size();
            statics.menu.LevelNumber = level;
            s.gm->OnLevelComplete(animal);
            std::string key = std::string(prefix) + std::to_string(level + 1);
            if (level >= 1 && level <= 9) {
                EXPECT_EQ(store().getInt(key), 1) << animal << " " << level;
                EXPECT_EQ(store().entries().size(), before + 1) << animal << " " << level;
            } else {
                EXPECT_EQ(store().entries().size(), before) << animal << " " << level;
            }
        }
    }
    // Names outside the catalogue open nothing.
    size_t before = store().entries().size();
    statics.menu.LevelNumber = 2;
    for (const char* other : {"", "zebra", "Tyrannosaurus", " Bear"}) s.gm->OnLevelComplete(other);
    EXPECT_EQ(store().entries().size(), before);
    // Repeating a completion writes the same key again, changing nothing.
    s.gm->OnLevelComplete("Boar");
    s.gm->OnLevelComplete("Boar");
    EXPECT_EQ(store().getInt("BORL3"), 1);
}

// Here the unlock is reached through the panel, which has to take the animal from the store; the
// test above passes the name in directly.
TEST_F(HuntTest, CompletePanelUnlocksForTheStoredAnimal) {
    statics.menu.LevelNumber = 9;
    store().setText("Animal", "Velociraptor");
    HuntScene s = build();
    frames(1);
    s.gm->GamePanelSelect("CompletePanel");
    EXPECT_EQ(store().getInt("ELL10"), 1);
    EXPECT_FALSE(store().exists("WFL10"));

    // An empty animal choice and level 10 write nothing.
    size_t before = store().entries().size();
    store().setText("Animal", "");
    s.gm->GamePanelSelect("CompletePanel");
    // Level 10 is the last in the table, so there is no ZL11 to open.
    statics.menu.LevelNumber = 10;
    store().setText("Animal", "Zebra");
    before = store().entries().size();
    s.gm->GamePanelSelect("CompletePanel");
    EXPECT_EQ(store().entries().size(), before);
}

TEST_F(HuntTest, RateOpensNothing) {
    HuntScene s = build();
    frames(1);
    std::vector<std::string> opened;
    // The handler records whatever would be opened, so an empty list proves that the request
    // "null" was noted but not passed on.
    LinkOpener::setHandler([&](const std::string& l) { opened.push_back(l); });
    s.gm->Rate();
    EXPECT_EQ(LinkOpener::lastRequest(), "null");
    EXPECT_TRUE(opened.empty());
    // The handler holds a reference to the local list, so it must be removed before the test
    // returns.
    LinkOpener::setHandler({});
    s.gm->LevelClear();
    EXPECT_TRUE(s.game->activeSelf());
}

// Leaving the hunt: the fixture scenes "Hunt" and "Menu" are real scene files.
class LeaveTest : public HuntTest {
protected:
    // Loads the scene at once and runs one frame, so the manager has done its set-up when it is
    // returned. The result can be null, which callers check before using it.
    GameManager* loadHunt() {
        std::string error;
        EXPECT_TRUE(world->loadSceneNow("Hunt", &error)) << error;
        frames(1);
        return world->first<GameManager>();
    }
    // The frame limit keeps a load that never finishes from hanging the run. Reaching it is not
    // reported here, so the caller has to check the active scene.
    void untilLoaded(const std::string& scene, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && world->activeSceneName() != scene; ++i) frames(1);
    }
};

TEST_F(LeaveTest, RestartLoadsTheHuntAgainWithFreshCounters) {
    statics.menu.LevelNumber = 2;
    store().setText("Animal", "Zebra");
    GameManager* gm = loadHunt();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(named("Zebra").size(), 2u);
    // Score and kills are made non-zero so that the zeros checked after the reload mean something.
    gm->AddScore(60);
    GameManager::AnimalKilled = 1;
    // The Ref turns empty when the old manager is destroyed, which is how the loop below knows
    // that the scenes have been swapped; the raw pointer cannot tell.
    Ref<GameManager> old(gm);
    gm->Restart();
    EXPECT_TRUE(gm->LoadingPanel->activeSelf());
    EXPECT_FALSE(gm->GamePanel->activeSelf());
    EXPECT_FLOAT_EQ(world->timeScale(), 1.f);
    ASSERT_NE(gm->pendingLoad(), nullptr);
    float shown = -1;
    for (int i = 0; i < 600 && old; ++i) {
        frames(1);
        // The swap may happen inside the frame just run, so the progress is read only while the
        // old hunt is still there.
        if (old) shown = LoadProgress::progress();
    }
    EXPECT_FALSE(old) << "the old hunt is gone";
    EXPECT_GT(shown, 0.f);
    // The new manager needs a frame of its own to reset the counters and spawn its targets.
    frames(1);
    GameManager* fresh = world->first<GameManager>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(world->activeSceneName(), "Hunt");
    EXPECT_EQ(fresh->Score, 0);
    EXPECT_EQ(GameManager::AnimalKilled, 0);
    // Two zebras, not four: the targets of the old hunt went away with its scene.
    EXPECT_EQ(named("Zebra").size(), 2u);
}

TEST_F(LeaveTest, MenuAndNextSetTheMenuFlagAndLoadTheMenu) {
    for (bool next : {false, true}) {
        // The flag starts at the opposite value, so both buttons have to write it.
        statics.menu.Next = !next;
        GameManager* gm = loadHunt();
        ASSERT_NE(gm, nullptr);
        if (next)
            gm->Next();
        else
            gm->Menu();
        EXPECT_EQ(statics.menu.Next, next);
        // No frame has run since the button was pressed, so the old scene and gm are still valid
        // here.
        EXPECT_TRUE(gm->LoadingPanel->activeSelf());
        untilLoaded("Menu");
        EXPECT_EQ(world->activeSceneName(), "Menu");
        EXPECT_EQ(world->first<GameManager>(), nullptr);
    }
}

TEST_F(LeaveTest, LoadingPanelShowsTheLoadsProgress) {
    GameManager* gm = loadHunt();
    ASSERT_NE(gm, nullptr);
    auto* bar = world->findPath("/Canvas/LoadingPanel/Bar")->get<Slider>();
    auto* label = world->findPath("/Canvas/LoadingPanel/Percent")->get<Text>();
    gm->Menu();
    std::vector<float> seen;
    std::string shown; // read while the hunt is up: the widgets go with the scene
    while (world->activeSceneName() == "Hunt" && seen.size() < 600) {
        frames(1);
        // The frame may have replaced the scene, and bar and label would then point at destroyed
        // widgets, so the name is tested again before they are read.
        if (world->activeSceneName() == "Hunt") {
            seen.push_back(bar->normalizedValue());
            shown = label->text;
        }
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_GT(seen.front(), 0.f);
    // Progress may stand still between frames but must not run backwards.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
    // Calling back() on an empty string is undefined, so the text is required to be non-empty
    // first.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), '%');
}

} // namespace
} // namespace hunt::test
