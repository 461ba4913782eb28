// Where the game asks for ads and what follows the store platform: the start-up scene's
// timer, the game-over panel's interstitial, the OPPO-only objects and the VIVO background,
// on the game's own start-up scene where it matters.
#include "platform/ui/widgets.h"
#include "services/ad_empty.h"
#include "services/ad_placements.h"
#include "services/google_analytics.h"
#include "tests/services/services_fixture.h"

namespace hunt {
using namespace ::platform;
namespace {

using Calls = std::vector<std::string>;
constexpr const char* kEmptyScene = R"({"objects": []})";

class Placements : public testing::ServicesTest {
protected:
    // The game's start-up scene followed by a bare menu.
    void startUp(std::optional<std::string> platform) {
        // The list order matters: the timer moves to the active index plus one, so Startup leads
        // to Menu, and Jungle behind it would give away a second firing. Host and device go in
        // before the load, so the scene's components find them from the start.
        useScenes({{"Startup", ""}, {"Menu", kEmptyScene}, {"Jungle", kEmptyScene}});
        host = useRecordingHost(std::move(platform));
        device = useDevice("0123456789abcdef0123456789abcdef", 1280, 720);
        loadNow("Startup");
    }
    // Hands over the calls recorded since the last look and forgets them. Tests call it once to
    // drop what the start-up did, then again to see exactly what one action caused.
    std::vector<std::string> calls() {
        auto c = host->recordedCalls();
        host->clearRecordedCalls();
        return c;
    }
    Picture* background() { return world->findPath("/StartupCanvas/VIVOBG")->get<Picture>(); }

    // Both belong to the world, which takes them as unique_ptr; after freshProcess() they are
    // stale until they are set again.
    RecordingHost* host = nullptr;
    DeviceInfo* device = nullptr;
};

TEST_F(Placements, StartUpSceneHoldsTheManagerTheAnalyticsAndMovesOnAfterSixSeconds) {
    startUp("VIVO");
    ASSERT_TRUE(AdEmpty::instance(*world));
    ASSERT_TRUE(GoogleAnalytics::live(*world));
    EXPECT_EQ(AdEmpty::instance(*world)->object().name(), kAdManagerObject)
        << "the host addresses its report to this name";
    EXPECT_TRUE(AdEmpty::instance(*world)->object().survivesLoads());
    EXPECT_TRUE(GoogleAnalytics::live(*world)->object().survivesLoads());
    EXPECT_EQ(device->sleepTimeout, DeviceInfo::kSleepNever);
    EXPECT_TRUE(errors.empty()) << errors.front();

    // 59 steps of 0.1 s stop just short of the six seconds; two more make 6.1 s, past the end of
    // the timer.
    runFor(5.9f);
    EXPECT_EQ(world->activeSceneIndex(), 0);
    runFor(0.2f);
    EXPECT_EQ(world->activeSceneName(), "Menu");
    EXPECT_TRUE(AdEmpty::instance(*world)) << "the manager came along";
    EXPECT_TRUE(world->findPath("/AdManager/CustomCanvas/Panel/RewardDialog"));
    EXPECT_EQ(world->findPath("/StartupCanvas"), nullptr);
    // Long enough for the timer to expire again; a second move would land in Jungle, the scene
    // after Menu.
    runFor(10);
    EXPECT_EQ(world->activeSceneName(), "Menu") << "the timer ran once";
}

TEST_F(Placements, TheStartUpTimerRunsEvenWhenTheSceneCameUpPaused) {
    useScenes({{"Startup", ""}, {"Menu", kEmptyScene}});
    useRecordingHost("MI");
    // Set before the load: a timer on scaled time would never end at 0, so loading the scene has
    // to put the scale back to 1. runFor(6.05f) then makes 61 steps, 6.1 s in all.
    world->setTimeScale(0);
    loadNow("Startup");
    EXPECT_EQ(world->timeScale(), 1.f);
    runFor(6.05f);
    EXPECT_EQ(world->activeSceneName(), "Menu");
}

TEST_F(Placements, ALoadingTimeFromSceneDataAndTheNextIndexAfterAnyScene) {
    // Starting from the middle scene tells the active index plus one (1 + 1, scene C) from a fixed
    // index 1, which would be B again. The 2.5 s in the data is bracketed by 24 steps (2.4 s) and
    // 26 steps (2.6 s).
    useScenes({{"A", kEmptyScene},
               {"B", R"({"objects": [{"name": "Init", "components": [{"type": "AdInitialization",
                       "fields": {"loadingtime": 2.5}}]}]})"},
               {"C", kEmptyScene}});
    useRecordingHost();
    loadNow("B");
    runFor(2.4f);
    EXPECT_EQ(world->activeSceneName(), "B");
    runFor(0.2f);
    EXPECT_EQ(world->activeSceneName(), "C") << "the active scene's index plus one";
}

TEST_F(Placements, OnlyOppoKeepsThePlatObjects) {
    // The last row pins that case counts in the platform name: "oppo" is not OPPO.
    struct Case {
        const char* platform;
        bool shown;
    } cases[] = {{"OPPO", true}, {"MI", false}, {"VIVO", false}, {"oppo", false}};
    for (const auto& c : cases) {
        freshProcess();
        startUp(c.platform);
        SceneObject* privacy = world->findPath("/StartupCanvas/PrivacyPolicy");
        ASSERT_TRUE(privacy);
        frames(1); // the start step runs before anything is drawn (and after the manager's
                   // start has switched the log off, so "成功设置" is not written)
        EXPECT_EQ(privacy->activeSelf(), c.shown) << c.platform;
    }
}

TEST_F(Placements, ThePrivacyButtonReachesTheManagerAlsoAfterTheSceneIsLoadedAgain) {
    startUp("OPPO");
    frames(1);
    calls();
    world->findPath("/StartupCanvas/PrivacyPolicy")->get<Button>()->click();
    EXPECT_EQ(calls(), Calls{"YinSiZhengCe"});
    // As Splash() does: the start-up scene again, whose own manager copy removes itself.
    AdEmpty* survivor = AdEmpty::instance(*world);
    loadNow("Startup");
    frames(1);
    EXPECT_EQ(AdEmpty::instance(*world), survivor);
    // This button belongs to the newly loaded canvas, so the click shows that a fresh scene
    // reaches the surviving manager and not the copy that went away.
    world->findPath("/StartupCanvas/PrivacyPolicy")->get<Button>()->click();
    EXPECT_EQ(calls(), Calls{"YinSiZhengCe"});
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(Placements, AdButtonsPassTheirTextAndNameWhatTheManagerLacks) {
    host = useRecordingHost("VIVO");
    build(R"({"objects": [{"instance": "AdManager"},
        {"name": "Gold", "components": [{"type": "AdButton",
            "fields": {"operation": "ShowRewardPanel", "text": "观看广告增加金币"}}]},
        {"name": "Odd", "components": [{"type": "AdButton", "fields": {"operation": "ADShowNative"}}]}]})");
    ASSERT_EQ(errors.size(), 1u) << "the bool operation cannot be pressed; said at creation";
    EXPECT_NE(errors[0].find("/Odd"), std::string::npos);
    frames(1);
    calls();
    // One press both asks the host for the reward ad and puts the button's text into the manager's
    // dialog.
    world->findPath("/Gold")->get<AdButton>()->Press();
    EXPECT_EQ(calls(), Calls{"ADShowReward(Reward)"});
    EXPECT_EQ(AdEmpty::instance(*world)->DialogText()->text, "观看广告增加金币");
}

TEST_F(Placements, VivoKeepsTheBackgroundEveryFrameOthersLeaveItAlone) {
    startUp("VIVO");
    frames(1);
    EXPECT_EQ(background()->picture, "VIVOBG");
    // Overwritten by hand to show that the component sets the picture again each frame, not only
    // at its start.
    background()->picture = "SomethingElse";
    frames(1);
    EXPECT_EQ(background()->picture, "VIVOBG") << "undone in the next frame";

    freshProcess();
    startUp("MI");
    frames(3);
    EXPECT_EQ(background()->picture, "") << "as the scene data has it";
    background()->picture = "SomethingElse";
    frames(1);
    EXPECT_EQ(background()->picture, "SomethingElse");
}

TEST_F(Placements, AMissingBackgroundResourceShowsNoPicture) {
    // The picture table is static and not part of the world, so the null entry could outlive this
    // test. The check below is an EXPECT, which carries on after a failure, so addGamePictures()
    // at the end is still reached.
    Assets<GamePicture>::add("VIVOBG", nullptr);
    startUp("VIVO");
    background()->picture = "Leftover";
    frames(2);
    EXPECT_EQ(background()->picture, "");
    addGamePictures();
}

TEST_F(Placements, ChangeBgFallsBackToAnImagesPicture) {
    useRecordingHost("VIVO");
    build(R"({"objects": [{"instance": "AdManager"},
        {"name": "Bg", "components": [{"type": "Image"}, {"type": "ChangeBg"}]}]})");
    frames(1);
    EXPECT_EQ(world->findPath("/Bg")->get<Image>()->sprite, "VIVOBG");
}

TEST_F(Placements, TheGameOverPanelAsksForAnInterstitialEachTimeItShows) {
    for (const char* platform : {"VIVO", "OPPO"}) {
        freshProcess();
        host = useRecordingHost(platform);
        build(R"({"objects": [{"instance": "AdManager"},
            {"name": "GameOverPanel", "active": false, "components": [{"type": "GameOver"}]}]})");
        SceneObject* panel = world->findPath("/GameOverPanel");
        DebugLog::clear();
        calls();
        const Calls want{std::string(platform) == "OPPO" ? "ADShowNative" : "ADShowChaPing"};
        // No frame is stepped between setActive(true) and the check: the request has to go out
        // during the activation itself, and again at each showing rather than once per object.
        for (int shown = 1; shown <= 3; ++shown) {
            panel->setActive(true);
            EXPECT_EQ(calls(), want) << platform << ", showing " << shown;
            panel->setActive(false);
        }
        EXPECT_TRUE(logged("游戏结束"));
    }
}

TEST_F(Placements, WithoutAManagerThePlacementsChangeNothingAndSaySo) {
    useRecordingHost("MI");
    // This scene has no AdManager. Three frames are run so that ChangeBg, which works every frame,
    // would push the count above three if it repeated its message.
    build(R"({"objects": [
        {"name": "Shown", "components": [{"type": "plat"}]},
        {"name": "Bg", "components": [{"type": "Picture", "fields": {"picture": "Mine"}},
                                      {"type": "ChangeBg"}]},
        {"name": "GameOverPanel", "components": [{"type": "GameOver"}]}]})");
    frames(3);
    EXPECT_TRUE(world->findPath("/Shown")->activeSelf());
    EXPECT_EQ(world->findPath("/Bg")->get<Picture>()->picture, "Mine");
    EXPECT_EQ(errors.size(), 3u) << "one message each, not one per frame";
}

TEST_F(Placements, SplashReturnsToTheStartUpSceneFromAnywhere) {
    useScenes({{"Startup", ""},
               {"Menu", R"({"objects": [{"name": "Hooks", "components": [{"type": "AdShow"}]}]})"},
               {"Jungle", kEmptyScene}});
    useRecordingHost("VIVO");
    loadNow("Menu");
    AdShow* hooks = world->findPath("/Hooks")->get<AdShow>();
    for (const char* quiet :
         {"ShowInterstitial", "LoadInterstitial", "ShowBanner", "HideBanner", "Shownative",
          "Shownativesmall", "Shownativemedium", "nativedestroy"}) {
        // Called by name through the type's table, so these operations must stay registered
        // although they ask the host for nothing.
        const OpInfo* op = hooks->type().op(quiet);
        ASSERT_TRUE(op) << quiet;
        op->call(*hooks, Value());
    }
    EXPECT_TRUE(world->service<HostBridge>()->recordedCalls().empty());
    hooks->Splash();
    // The result is checked after a frame; hooks belonged to Menu and must not be used from here
    // on.
    frames(1);
    EXPECT_EQ(world->activeSceneIndex(), 0);
}

} // namespace
} // namespace hunt
