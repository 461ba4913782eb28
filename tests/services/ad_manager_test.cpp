// The ad manager with the recording host (and the simulated one where the answer must come
// from the host itself): store platforms, the per-store rules, the reward and loop
// dialogs, and the host's report delivered on the main thread.
#include <chrono>
#include <thread>

#include "platform/store/store_service.h"
#include "platform/ui/widgets.h"
#include "services/ad_empty.h"
#include "tests/services/services_fixture.h"

namespace hunt {
using namespace ::platform;
namespace {

using namespace std::chrono_literals;
using Platform = AdEmpty::platformName;

constexpr const char* kManagerScene = R"({"objects": [{"instance": "AdManager"}]})";

// Tests act on the manager or its dialogs, then read what reached the host through calls() and
// answer as the host would through report(). The two dialogs use the same button names, so click()
// searches inside the dialog it is given.
class AdManager : public testing::ServicesTest {
protected:
    // A fresh process with a recording host reporting `platform` and the game's ad manager.
    AdEmpty* start(std::optional<std::string> platform) {
        // The host goes in before the scene is built, because the manager takes its platform while
        // it wakes and not on a later frame.
        host = useRecordingHost(std::move(platform));
        build(kManagerScene);
        return AdEmpty::instance(*world);
    }
    SceneObject* at(const std::string& path) { return world->findPath("/AdManager/" + path); }
    SceneObject* rewardDialog() { return at("CustomCanvas/Panel/RewardDialog"); }
    SceneObject* loopDialog() { return at("CustomCanvas/Panel/LoopDialog"); }
    void click(SceneObject* dialog, const char* button) {
        ASSERT_TRUE(dialog);
        SceneObject* b = dialog->find(button);
        ASSERT_TRUE(b && b->get<Button>()) << button;
        b->get<Button>()->click();
    }
    // The host's report, as the host sends it: a host message to the manager's object.
    void report(const std::string& text) {
        // Posting only queues the message; the frame that follows delivers it, so effects can be
        // checked as soon as report() returns.
        host->messages().post({"AdManager", "ReceiveRewardFromAndroid", text});
        frames(1);
    }
    // Takes the calls and clears them, so an expectation sees only what was sent since the
    // previous take. A bare calls() is used to drop what came before the step under test.
    std::vector<std::string> calls() {
        auto c = host->recordedCalls();
        host->clearRecordedCalls();
        return c;
    }

    // Never deleted here. A test that installs its own recording host must store it in this
    // pointer before using calls() or report().
    RecordingHost* host = nullptr;
};

using Calls = std::vector<std::string>;

// Only the exact texts MI and OPPO select those platforms. A different case, a trailing space, an
// unknown store, an empty text and an absent field come out as VIVO.
TEST_F(AdManager, StorePlatformIsReadExactlyAndCaseSensitively) {
    struct Case {
        std::optional<std::string> field;
        Platform want;
    } cases[] = {
        {"MI", Platform::MI},     {"VIVO", Platform::VIVO},   {"OPPO", Platform::OPPO},
        {"mi", Platform::VIVO},   {"OPPO ", Platform::VIVO},  {"", Platform::VIVO},
        {"Vivo", Platform::VIVO}, {"HUAWEI", Platform::VIVO}, {std::nullopt, Platform::VIVO}};
    for (const auto& c : cases) {
        // Without a new start, the manager of the previous case would survive and the new one
        // would remove itself, leaving the old platform in place.
        freshProcess();
        AdEmpty* m = start(c.field);
        ASSERT_TRUE(m);
        EXPECT_EQ(AdEmpty::shared(*world).platform, c.want)
            << (c.field ? '"' + *c.field + '"' : "no field");
        EXPECT_EQ(m->CurrentPlatform(), c.want);
        EXPECT_EQ(host->openHandles(), 0u) << "the bridge handles are released in every case";
        EXPECT_TRUE(errors.empty()) << errors.front();
        // No frame has run yet, so the debug log is still on and holds just the two lines of
        // waking: the start, and the manager taking the instance slot.
        EXPECT_EQ(DebugLog::lines(), (Calls{"awake()...", "赋值自身instance"}));
    }
}

TEST_F(AdManager, ManagerSurvivesLoadsAndALaterCopyDestroysItself) {
    useScenes({{"First", kManagerScene}, {"Second", kManagerScene}});
    host = useRecordingHost("MI");
    loadNow("First");
    AdEmpty* first = AdEmpty::instance(*world);
    ASSERT_TRUE(first);
    SceneObject* dialog = rewardDialog();
    frames(1);
    host->setStorePlatform("OPPO"); // a later manager would learn otherwise; it must not ask
    // The frame above switched the log off, so it is turned on again to catch what the second
    // manager says as it wakes.
    DebugLog::setEnabled(true);
    DebugLog::clear();
    loadNow("Second");
    EXPECT_EQ(AdEmpty::instance(*world), first);
    EXPECT_EQ(AdEmpty::shared(*world).platform, Platform::MI);
    EXPECT_EQ(DebugLog::lines(), (Calls{"awake()...", "销毁自身"}));
    // Gives the destroyed copy a frame to leave the world before managers are counted.
    frames(1);
    EXPECT_EQ(world->components<AdEmpty>().size(), 1u);
    EXPECT_EQ(rewardDialog(), dialog) << "the first manager's dialogs stay";
    size_t managers = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (auto* r : world->roots()) managers += r->name() == "AdManager";
    EXPECT_EQ(managers, 1u) << "the copy went with its dialogs";
}

// The log is on while the manager wakes and goes off with the first frame. Tests that read log
// lines therefore either run no frame after start() or switch the log back on.
TEST_F(AdManager, TheDebugLogGoesOffBeforeTheFirstFrame) {
    start("VIVO");
    EXPECT_TRUE(DebugLog::enabled());
    frames(1);
    EXPECT_FALSE(DebugLog::enabled());
    DebugLog::clear();
    AdEmpty::instance(*world)->ADShowBanner();
    EXPECT_TRUE(DebugLog::lines().empty());
    EXPECT_EQ(calls(), Calls{"ADShowBanner"}) << "the request itself still goes out";
}

TEST_F(AdManager, InterstitialAndNativeRulesPerPlatform) {
    struct Case {
        const char* platform;
        // The host calls expected from ADShowChaPing() and from ADShowNative(false); an empty list
        // means that nothing may reach the host.
        Calls chaPing, nativeFalse;
        const char* chaPingLog;
    } cases[] = {
        {"VIVO", {"ADShowChaPing"}, {}, "ADShowChaPing"},
        {"MI", {"ADShowChaPing"}, {"ADShowNative"}, "ADShowChaPing"},
        {"OPPO", {"ADShowNative"}, {}, "OPPO平台插屏自动转化为原生"},
    };
    for (const auto& c : cases) {
        freshProcess();
        AdEmpty* m = start(c.platform);
        calls();
        // Clears the start-up lines. No frame is run in this test, since that would silence the
        // log it checks.
        DebugLog::clear();
        m->ADShowChaPing();
        EXPECT_EQ(calls(), c.chaPing) << c.platform;
        EXPECT_EQ(DebugLog::last(), c.chaPingLog) << c.platform;
        m->ADShowNative(false);
        EXPECT_EQ(calls(), c.nativeFalse) << c.platform;
        if (c.nativeFalse.empty()) {
            EXPECT_EQ(DebugLog::last(), "非小米平台，原生已禁用");
        }
        // True gets past the platform rule: VIVO and OPPO, which refused the false form just
        // above, now send the request.
        m->ADShowNative(true);
        EXPECT_EQ(calls(), Calls{"ADShowNative"}) << c.platform;
        // The static twins know no platform rule.
        AdEmpty::ADShowChaPing_Static(*world);
        AdEmpty::ADShowNative_Static(*world);
        // On OPPO the member call turned ADShowChaPing into ADShowNative; the static form sends
        // ADShowChaPing unchanged.
        EXPECT_EQ(calls(), (Calls{"ADShowChaPing", "ADShowNative"})) << c.platform;
    }
}

// Host names do not always follow the C++ ones: ADShowMoreExciting sends MoreExciting, and
// Btn_CloseNativeAd sends DestroyNativeAd while logging CloseNativeAd. Renaming a method must
// leave the text sent to the host alone.
TEST_F(AdManager, EveryOtherRequestForwardsToItsHostMethod) {
    AdEmpty* m = start("OPPO");
    calls();
    m->ADShowKaiPing();
    m->ADShowBanner();
    m->ADShowNative_IntervalTime();
    m->ADShowNative_IntervalNumber();
    m->ADShowMoreExciting();
    m->ADShowMobileType();
    m->YinSiZhengCe();
    m->ADShowQuit();
    m->ADShowReward("Reward");
    m->Btn_DisableShowBanner();
    m->Btn_EnableShowBanner();
    m->Btn_CloseNativeAd();
    EXPECT_EQ(calls(), (Calls{"ADShowKaiPing", "ADShowBanner", "ADShowNative_IntervalTime",
                              "ADShowNative_IntervalNumber", "MoreExciting", "ADShowMobileType",
                              "YinSiZhengCe", "ADShowQuit", "ADShowReward(Reward)",
                              "DisableShowBanner", "EnableShowBanner", "DestroyNativeAd"}));
    const auto& log = DebugLog::lines();
    // The log still holds lines from the earlier requests, so only its last three, those of the
    // three Btn_ calls, are compared.
    EXPECT_EQ(Calls(log.end() - 3, log.end()),
              (Calls{"DisableShowBanner", "EnableShowBanner", "CloseNativeAd"}));
    AdEmpty::ADShowKaiPing_Static(*world);
    AdEmpty::ADShowBanner_Static(*world);
    AdEmpty::ADShowNative_IntervalTime_Static(*world);
    AdEmpty::ADShowNative_IntervalNumber_Static(*world);
    AdEmpty::ADShowQuit_Static(*world);
    AdEmpty::ADShowMoreExciting_Static(*world);
    AdEmpty::ADShowMobileType_Static(*world);
    AdEmpty::YinSiZhengCe_Static(*world);
    EXPECT_EQ(calls(), (Calls{"ADShowKaiPing", "ADShowBanner", "ADShowNative_IntervalTime",
                              "ADShowNative_IntervalNumber", "ADShowQuit", "MoreExciting",
                              "ADShowMobileType", "YinSiZhengCe"}));
    EXPECT_EQ(host->openHandles(), 0u);
}

// Follows one reward from end to end: showing the dialog stores the action, Yes hides it, pauses
// and asks the host, and the report runs the action and restores the time scale. The action writes
// to a real store file, so its effect can be read back afterwards.
TEST_F(AdManager, RewardDialogYesPausesAndTheGrantRunsTheActionOnceAndUnpauses) {
    // The action is the gun unlock's: it writes its key to the real store.
    const std::string save = (dir / "save.db").string();
    std::string err;
    auto store = Store::open(save, &err);
    ASSERT_TRUE(store) << err;
    // The service takes over the store, and the action reaches it through prefs(). The local
    // pointer is empty from here on.
    world->addService(std::make_unique<StoreService>(std::move(store)));
    AdEmpty* m = start("VIVO");
    frames(1);
    calls();
    int ran = 0;
    m->ShowRewardPanel("观看广告解锁", [&] {
        ++ran;
        prefs(*world).setInt("GUN3", 1);
    });
    ASSERT_TRUE(rewardDialog()->activeSelf());
    EXPECT_EQ(m->DialogText()->text, "观看广告解锁");
    EXPECT_EQ(world->timeScale(), 1.f) << "the dialog alone does not pause";
    EXPECT_TRUE(calls().empty()) << "nothing is asked of the host before Yes";

    click(rewardDialog(), "Button_Yes");
    EXPECT_EQ(world->timeScale(), 0.f);
    EXPECT_FALSE(rewardDialog()->activeSelf());
    EXPECT_EQ(calls(), Calls{"ADShowReward(Reward)"});
    // At time scale 0 the frames below add nothing to game time. The recording host never answers
    // by itself, so the action cannot run before report().
    const double frozenAt = world->time();
    frames(30);
    EXPECT_EQ(world->time(), frozenAt) << "game time stands still while the ad plays";
    EXPECT_EQ(ran, 0);

    report("Reward");
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(world->timeScale(), 1.f);
    report("Reward");
    EXPECT_EQ(ran, 1) << "a second report finds no action";
    EXPECT_EQ(world->timeScale(), 1.f);

    // Must come before the reopening below: a store that is still open holds its lock, and a
    // second open of the same file is refused.
    world->quit(); // closes the store
    auto reopened = Store::open(save, &err);
    ASSERT_TRUE(reopened) << err;
    EXPECT_EQ(reopened->getInt("GUN3", 0), 1);
}

// The grant needs the exact text. Near misses, such as a trailing space, another case, a longer
// word or an empty text, run no action, yet they still unpause, so a failed ad cannot leave the
// game frozen.
TEST_F(AdManager, ReportsThatAreNotExactlyRewardGrantNothingButUnpause) {
    AdEmpty* m = start("VIVO");
    frames(1);
    int ran = 0;
    m->ShowRewardPanel("观看广告解锁", [&] { ++ran; });
    for (const char* text : {"Reward ", "reward", "REWARD", "Reward fail", "fail", "Rewardfail",
                             "failReward", "", "Rewards"}) {
        click(rewardDialog(), "Button_Yes");
        ASSERT_EQ(world->timeScale(), 0.f);
        report(text);
        EXPECT_EQ(ran, 0) << '"' << text << '"';
        EXPECT_EQ(world->timeScale(), 1.f) << '"' << text << '"';
        // Yes hid the dialog, so it is shown again for the next text; the last pass leaves an
        // action ready for the real grant after the loop.
        m->ShowRewardPanel("观看广告解锁", [&] { ++ran; });
    }
    report("Reward");
    EXPECT_EQ(ran, 1) << "the action stayed in place until a real grant";
}

// No sends an interstitial request instead of the reward request and does not pause. It leaves the
// stored action alone, which the report at the end shows by running it.
TEST_F(AdManager, DecliningTheDialogAsksForAnInterstitialAndKeepsTheAction) {
    AdEmpty* m = start("OPPO");
    frames(1);
    calls();
    int ran = 0;
    m->ShowRewardPanel("观看广告解锁", [&] { ++ran; });
    click(rewardDialog(), "Button_No");
    EXPECT_FALSE(rewardDialog()->activeSelf());
    EXPECT_EQ(calls(), Calls{"ADShowNative"}) << "the interstitial, as OPPO turns it";
    EXPECT_EQ(world->timeScale(), 1.f);
    report("Reward");
    EXPECT_EQ(ran, 1) << "a late grant still runs the kept action";
}

TEST_F(AdManager, AnEmptyDialogTextAsksForTheAdAtOnceWithoutPausing) {
    AdEmpty* m = start("MI");
    frames(1);
    calls();
    int ran = 0;
    // An empty text skips the question: no dialog appears, the reward request goes out inside this
    // call, and since Yes is never pressed nothing pauses.
    m->ShowRewardPanel("", [&] { ++ran; });
    EXPECT_FALSE(rewardDialog()->activeSelf());
    EXPECT_EQ(calls(), Calls{"ADShowReward(Reward)"});
    EXPECT_EQ(world->timeScale(), 1.f);
    // A scale other than 1 shows that the report sets the time scale to 1 outright, and does not
    // put back the value it found.
    world->setTimeScale(0.5f);
    report("Reward");
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(world->timeScale(), 1.f);
}

TEST_F(AdManager, TheDialogsMessageHasItsEnglishLineAndNoStaleOne) {
    AdEmpty* m = start("VIVO");
    frames(1);
    // The English line is a separate text object inside the dialog, looked up here because
    // DialogText() gives only the main one.
    Text* english = rewardDialog()->find("Text_Dialog_EN")->get<Text>();
    ASSERT_TRUE(english);
    m->ShowRewardPanel("观看广告增加金币", [] {});
    EXPECT_EQ(m->DialogText()->text, "观看广告增加金币");
    EXPECT_EQ(english->text, "Watch an ad for more coins");
    // A message it has no English for shows alone, not under the last one's English.
    m->ShowRewardPanel("新的消息", [] {});
    EXPECT_EQ(m->DialogText()->text, "新的消息");
    EXPECT_EQ(english->text, "");
}

// This form takes a message and no action. It shows the dialog and sends the request in the same
// call, without pausing; a later Yes does pause, and the report must then unpause with no action
// to run and no error.
TEST_F(AdManager, TheOneArgumentFormShowsTheDialogAndAsksAtOnce) {
    AdEmpty* m = start("VIVO");
    frames(1);
    calls();
    // As a scene control would call it: by name, through the reflection.
    const OpInfo* op = m->type().op("ShowRewardPanel");
    ASSERT_TRUE(op);
    ASSERT_EQ(op->arg, ArgKind::Text);
    op->call(*m, Value("观看广告增加金币"));
    EXPECT_TRUE(rewardDialog()->activeSelf()) << "the dialog stays up while the ad plays";
    EXPECT_EQ(m->DialogText()->text, "观看广告增加金币");
    EXPECT_EQ(calls(), Calls{"ADShowReward(Reward)"});
    EXPECT_EQ(world->timeScale(), 1.f);
    click(rewardDialog(), "Button_Yes");
    EXPECT_EQ(world->timeScale(), 0.f);
    report("Reward");
    EXPECT_EQ(world->timeScale(), 1.f);
    EXPECT_TRUE(errors.empty());
}

// The accessors are called repeatedly on purpose. If they attached a click handler on each call,
// the single Yes below would send several reward requests instead of one.
TEST_F(AdManager, DialogButtonsAreWiredOnceForTheLifeOfTheManager) {
    AdEmpty* m = start("VIVO");
    frames(1);
    for (int i = 0; i < 5; ++i) {
        m->RewardDialog();
        m->LoopDialog();
        m->DialogText();
    }
    calls();
    m->ShowRewardPanel("x", [] {});
    click(rewardDialog(), "Button_Yes");
    EXPECT_EQ(calls(), Calls{"ADShowReward(Reward)"});
    EXPECT_EQ(m->RewardDialog(), rewardDialog());
    EXPECT_EQ(m->LoopDialog(), loopDialog());
}

// The loop dialog is held back while the first loaded scene is current, and no request goes out
// either. After the next load the same call shows it and asks for a native ad.
TEST_F(AdManager, TheLoopDialogIsNotShownInTheStartUpScene) {
    useScenes({{"Boot", kManagerScene}, {"Menu", R"({"objects": []})"}});
    host = useRecordingHost("VIVO");
    loadNow("Boot");
    frames(1);
    AdEmpty* m = AdEmpty::instance(*world);
    const OpInfo* show = m->type().op("ShowLoopDialog");
    ASSERT_TRUE(show) << "a host message may name it";
    calls();
    show->call(*m, Value());
    EXPECT_TRUE(calls().empty());
    EXPECT_FALSE(loopDialog()->activeSelf());

    // This scene has no manager of its own; the one from Boot was kept across the load, so m is
    // still valid.
    loadNow("Menu");
    show->call(*m, Value());
    EXPECT_EQ(calls(), Calls{"ADShowNative"}) << "native on every platform, VIVO included";
    EXPECT_TRUE(loopDialog()->activeSelf());

    click(loopDialog(), "Button_Yes");
    EXPECT_FALSE(loopDialog()->activeSelf());
    EXPECT_EQ(world->timeScale(), 0.f);
    EXPECT_EQ(calls(), Calls{"ADShowReward(Reward)"});
    report("Reward");
    EXPECT_EQ(world->timeScale(), 1.f);

    show->call(*m, Value());
    // Drops the native request made by showing the dialog, leaving only what No sends.
    calls();
    click(loopDialog(), "Button_No");
    EXPECT_FALSE(loopDialog()->activeSelf());
    EXPECT_EQ(calls(), Calls{"ADShowChaPing"});
}

TEST_F(AdManager, TheLoopDialogsYesReplacesAPendingRewardAction) {
    // Boot is listed first and left empty, and the test loads Menu directly, so the manager wakes
    // outside the start-up scene and the loop dialog can be shown.
    useScenes({{"Boot", R"({"objects": []})"}, {"Menu", kManagerScene}});
    host = useRecordingHost("VIVO");
    loadNow("Menu");
    frames(1);
    AdEmpty* m = AdEmpty::instance(*world);
    int ran = 0;
    m->ShowRewardPanel("观看广告解锁", [&] { ++ran; });
    // Declining keeps the unlock action pending. There is one slot for an action, so Yes in the
    // loop dialog overwrites it, and the report then finds nothing that counts.
    click(rewardDialog(), "Button_No");
    m->type().op("ShowLoopDialog")->call(*m, Value());
    click(loopDialog(), "Button_Yes");
    report("Reward");
    EXPECT_EQ(ran, 0) << "the loop dialog's empty action took the place of the unlock";
}

TEST_F(AdManager, AnActionThatAsksForTheNextRewardKeepsItAndAFailingOneStillUnpauses) {
    AdEmpty* m = start("VIVO");
    frames(1);
    int second = 0;
    // The first report runs the outer action, which stores the inner one while it is still
    // running. Clearing the slot after the action returned would lose the inner one and leave
    // second at 0 after the next report.
    m->ShowRewardPanel("", [&] { m->ShowRewardPanel("", [&] { ++second; }); });
    report("Reward");
    EXPECT_EQ(second, 0);
    report("Reward");
    EXPECT_EQ(second, 1) << "the action set while the first ran was not cleared with it";

    // An exception from the action must not escape the report or skip the unpausing; it ends up as
    // one reported error carrying its text.
    m->ShowRewardPanel("x", [] { throw std::runtime_error("boom"); });
    click(rewardDialog(), "Button_Yes");
    ASSERT_EQ(world->timeScale(), 0.f);
    errors.clear();
    report("Reward");
    EXPECT_EQ(world->timeScale(), 1.f);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

// Here the answer comes from the host itself, 50 ms after the request, once as granted and once as
// failed. Both must unpause, but only the grant may run the action, and that on the thread that
// runs the frames.
TEST_F(AdManager, TheSimulatedHostsAnswerAfterItsDelayIsHeardOnTheMainThread) {
    for (auto outcome : {RewardOutcome::Granted, RewardOutcome::Failed}) {
        freshProcess();
        HostOptions o;
        o.kind = HostKind::Simulated;
        o.storePlatform = "MI";
        o.rewardOutcome = outcome;
        o.rewardDelay = 50ms;
        o.rewardTarget = kAdManagerObject;
        // The cast holds because o.kind asks for the simulated host.
        auto* sim = static_cast<SimulatedHost*>(HostBridge::install(*world, makeHostBridge(o)));
        build(kManagerScene);
        frames(1);
        AdEmpty* m = AdEmpty::instance(*world);
        ASSERT_EQ(AdEmpty::shared(*world).platform, Platform::MI);
        const auto mainThread = std::this_thread::get_id();
        // A default id stands for no thread, so it cannot equal mainThread unless the action has
        // stored its own.
        std::thread::id ranOn;
        int ran = 0;
        m->ShowRewardPanel("观看广告解锁", [&] {
            ++ran;
            ranOn = std::this_thread::get_id();
        });
        click(rewardDialog(), "Button_Yes");
        ASSERT_EQ(world->timeScale(), 0.f);
        auto requests = sim->takeAdRequests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].kind, AdPlaceholder::Rewarded);
        auto until = std::chrono::steady_clock::now() + 5s;
        // The frames must keep running, since the answer is handled within one. The limit is real
        // time from a steady clock: game time stands still here, and a lost answer must fail the
        // test, not hang it.
        while (world->timeScale() == 0.f && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(5ms);
            frames(1);
        }
        EXPECT_EQ(world->timeScale(), 1.f) << "the answer arrived and unpaused";
        if (outcome == RewardOutcome::Granted) {
            EXPECT_EQ(ran, 1);
            EXPECT_EQ(ranOn, mainThread);
        } else {
            EXPECT_EQ(ran, 0) << "a failed ad grants nothing";
        }
    }
}

// With no host the platform falls back to VIVO, and requests end quietly: no exception, no
// reported error and no open handle.
TEST_F(AdManager, WithNoHostEveryRequestDoesNothingAndNothingThrows) {
    HostBridge::install(*world, std::make_unique<NoHost>());
    build(kManagerScene);
    frames(1);
    AdEmpty* m = AdEmpty::instance(*world);
    ASSERT_TRUE(m);
    EXPECT_EQ(AdEmpty::shared(*world).platform, Platform::VIVO);
    EXPECT_NO_THROW({
        m->ADShowChaPing();
        m->ADShowNative(true);
        m->ADShowNative(false);
        m->ADShowQuit();
        m->ADShowKaiPing();
        m->ADShowBanner();
        m->ADShowMoreExciting();
        m->YinSiZhengCe();
        m->Btn_CloseNativeAd();
        m->ShowRewardPanel("", [] {});
        AdEmpty::ADShowChaPing_Static(*world);
    });
    EXPECT_TRUE(errors.empty()) << "host failures are discarded without a message";
    EXPECT_EQ(world->service<HostBridge>()->openHandles(), 0u);
}

TEST_F(AdManager, InputShowsThePanelForTwoSecondsOfGameTime) {
    AdEmpty* m = start("VIVO");
    build(R"({"objects": [{"name": "LoadingPanle", "active": false}]})");
    SceneObject* panel = world->findPath("/LoadingPanle");
    frames(1);
    m->Input(panel);
    EXPECT_TRUE(panel->activeSelf());
    // Checks both sides of the two seconds: 1.9 leaves the panel up, and 0.2 more makes 2.1, which
    // hides it.
    runFor(1.9f);
    EXPECT_TRUE(panel->activeSelf());
    runFor(0.2f);
    EXPECT_FALSE(panel->activeSelf());

    m->Input(panel);
    world->setTimeScale(0);
    // Five seconds of frames at scale 0 add no game time, so the full two seconds are still to
    // wait once the scale returns to 1.
    runFor(5);
    EXPECT_TRUE(panel->activeSelf()) << "the wait counts game time, which stands still";
    world->setTimeScale(1);
    runFor(2.1f);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(AdManager, RequestsWithoutAManagerAreSaid) {
    useRecordingHost("VIVO");
    build(R"({"objects": [{"name": "Loose", "components": [{"type": "AdEmpty"}]}]})");
    AdEmpty* loose = world->findPath("/Loose")->get<AdEmpty>();
    // The component itself stays alive; only the shared reference is emptied. Each of the two
    // calls below must then report one error, the first naming the method that was called, instead
    // of failing silently.
    AdEmpty::shared(*world).Instance.reset(); // as if the manager had gone
    loose->Btn_Yes();
    loose->ShowRewardPanel("x", [] {});
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("AdEmpty.Btn_Yes: there is no live ad manager"), std::string::npos);
}

} // namespace
} // namespace hunt
