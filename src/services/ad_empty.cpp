/*
 * Runs the ad dialogs and passes ad requests on to AdvertisingSystem. A reward starts in
 * ShowRewardPanel, which stores the caller's action in onReward and raises the dialog; Btn_Yes
 * freezes game time and requests the ad, and ReceiveRewardFromAndroid later runs the action and
 * sets time going again. The statics Instance and platform are shared by the whole process, and
 * button handlers go through Instance because a second manager removes itself on creation.
 * onUpdate watches the open dialogs for scene changes and the back key. registerAdEmpty publishes
 * the operations under text names, which other components use to call them.
 */
#include "services/ad_empty.h"

#include "platform/engine/log.h"
#include "platform/host/host_bridge.h"
#include "platform/input/input.h"
#include "platform/ui/widgets.h"
#include "services/advertising_system.h"

namespace hunt {
using namespace ::platform;

Ref<AdEmpty> AdEmpty::Instance;
AdEmpty::platformName AdEmpty::platform = AdEmpty::platformName::VIVO;

namespace {

// Both paths are searched for beneath the live manager's own object, so moving or renaming these
// panels in the scene data means changing them here too.
constexpr const char* kLoopDialogPath = "CustomCanvas/Panel/LoopDialog";
constexpr const char* kRewardDialogPath = "CustomCanvas/Panel/RewardDialog";
// Sent with the reward requests made by the dialogs and compared exactly with the text of the
// host's report, so both uses must keep the same spelling.
constexpr const char* kGranted = "Reward";

// Reads the host's store platform; any failure leaves the platform as it was.
void learnPlatform(AdEmpty::platformName& platform) {
    try {
        HostBridge* host = HostBridge::current();
        if (!host) return;
        HostHandle playerClass = host->findClass(kHostPlayerClass);
        HostHandle activity = host->staticObjectField(playerClass, kHostActivityField);
        HostHandle activityClass = host->classOf(activity);
        std::string name = host->staticTextField(activityClass, kHostPlatformField);
        // The comparison is exact and case-sensitive. A name such as "mi" matches no branch and
        // keeps the earlier value, which is VIVO in a fresh process.
        if (name == "MI")
            platform = AdEmpty::platformName::MI;
        else if (name == "VIVO")
            platform = AdEmpty::platformName::VIVO;
        else if (name == "OPPO")
            platform = AdEmpty::platformName::OPPO;
        // Handles go in reverse order of making: the activity's class, the activity, the
        // player class.
    } catch (...) {
        // Not in a store build: the platform stays as it is.
    }
}

// The live manager, for the operations that act on it; its absence is said, not hidden.
AdEmpty* liveManager(const char* operation) {
    // Callers must return when this gives null, because they go on to use Instance without another
    // check. The operation name ends up in the message, as in "AdEmpty.Btn_Yes: there is no live
    // ad manager".
    AdEmpty* m = AdEmpty::Instance.get();
    if (!m) reportError(std::string("AdEmpty.") + operation + ": there is no live ad manager");
    return m;
}

// Accepts a null dialog, so callers can pass the result of LoopDialog() or RewardDialog()
// directly; a failed lookup becomes a report and the rest of the caller's flow still runs.
void setShown(SceneObject* dialog, bool on, const char* what) {
    if (dialog)
        dialog->setActive(on);
    else
        reportError(std::string("AdEmpty: there is no ") + what + " beneath the ad manager");
}

// Adds a click listener to the button `name` beneath `dialog`; a dialog without it is a fault
// of the scene data, said once, when the dialog is first found.
void listen(SceneObject& dialog, const char* name, std::function<void()> fn) {
    SceneObject* child = dialog.find(name);
    // A missing child and a child without a Button both end up as null here, so one report covers
    // the two cases.
    Button* button = child ? child->get<Button>() : nullptr;
    if (!button) {
        reportError("AdEmpty: " + dialog.path() + " has no button " + name);
        return;
    }
    button->addListener(std::move(fn));
}

} // namespace

// Puts back only the two statics. The manager's object is not destroyed here, and its dialogs and
// stored action stay with it.
void AdEmpty::resetProcessState() {
    Instance.reset();
    platform = platformName::VIVO;
}

void AdEmpty::onCreate() {
    DebugLog::write("awake()...");
    // The first manager wins. A later copy, such as one brought in by loading its scene again,
    // leaves before it can replace Instance, mark itself to survive loads or read the platform
    // again.
    if (Instance && Instance.get() != this) {
        DebugLog::write("销毁自身");
        world().destroy(&object());
        return;
    }
    DebugLog::write("赋值自身instance");
    Instance.reset(this);
    // Recorded now so that the first onUpdate does not compare an empty name with the real one and
    // take that for a scene change.
    dialogScene_ = world().activeSceneName();
    // The dialogs sit beneath this object and survive a scene load with it. That is why onUpdate
    // has to close them itself.
    world().keepAcrossLoads(&object());
    learnPlatform(platform);
}

void AdEmpty::onStart() {
    // Release builds keep quiet: from here on nothing is written to the debug log.
    DebugLog::setEnabled(false);
}

bool AdEmpty::dialogOpen() {
    AdEmpty* m = Instance.get();
    if (!m) return false;
    // Looks at the references already held instead of calling RewardDialog() and LoopDialog(), so
    // asking never searches the scene or wires buttons. A dialog that has not been looked up yet
    // counts as closed.
    for (SceneObject* d : {m->rewardDialog.get(), m->loopDialog.get()})
        if (d && d->activeSelf()) return true;
    return false;
}

void AdEmpty::onUpdate() {
    // Leaves the work to the live manager, so that a duplicate does not answer the back key as
    // well.
    if (Instance.get() != this) return;
    SceneObject* reward = rewardDialog.get();
    SceneObject* loop = loopDialog.get();
    const bool rewardShown = reward && reward->activeSelf();
    const bool loopShown = loop && loop->activeSelf();
    // The comparison must come before the next line overwrites the name, and the name is stored
    // even when no dialog is up. If the scene goes from A to B with both dialogs closed, B is
    // recorded in that frame, and a dialog opened in B later is not closed by the old change.
    const bool sceneChanged = dialogScene_ != world().activeSceneName();
    dialogScene_ = world().activeSceneName();
    if (!rewardShown && !loopShown) return;
    // A pending load closes the dialogs before the scene goes; the name comparison catches a load
    // that was over before this update ran. Closing here bypasses Btn_No and Btn_NoLoop, so no
    // interstitial is requested.
    if (world().sceneLoadPending() || sceneChanged) {
        // What a dialog asked about belongs to the scene that is going; a reward already being
        // watched keeps its action.
        if (reward) reward->setActive(false);
        if (loop) loop->setActive(false);
        return;
    }
    // Input before the :: means the platform type, although this class has a method of the same
    // name: lookup there ignores functions. One press answers one dialog, the reward dialog first
    // if both are up, and takes the same route as the No button, ad request included.
    if (Input::of(world()).takeKeyDown(Input::kBack)) {
        if (rewardShown)
            Btn_No();
        else
            Btn_NoLoop();
    }
}

SceneObject* AdEmpty::findDialog(Ref<SceneObject>& kept, const char* path, void (AdEmpty::*no)(),
                                 void (AdEmpty::*yes)()) {
    // A reference already held is returned as it is, without adding listeners. Wiring on each call
    // would stack handlers, and one press would then answer several times.
    if (kept) return kept.get();
    AdEmpty* manager = Instance.get();
    if (!manager) return nullptr;
    SceneObject* dialog = manager->object().find(path);
    // When the search fails this stores null, so the next call searches again. When it succeeds
    // the buttons are wired below, once for that dialog.
    kept.reset(dialog);
    if (dialog) {
        // The handlers act on the live manager's dialogs, whichever manager wired them.
        listen(*dialog, "Button_No", [no] {
            if (AdEmpty* m = Instance.get()) (m->*no)();
        });
        listen(*dialog, "Button_Yes", [yes] {
            if (AdEmpty* m = Instance.get()) (m->*yes)();
        });
    }
    return dialog;
}

SceneObject* AdEmpty::LoopDialog() {
    return findDialog(loopDialog, kLoopDialogPath, &AdEmpty::Btn_NoLoop, &AdEmpty::Btn_YesLoop);
}

SceneObject* AdEmpty::RewardDialog() {
    return findDialog(rewardDialog, kRewardDialogPath, &AdEmpty::Btn_No, &AdEmpty::Btn_Yes);
}

// Gives null if the dialog, its Text_Dialog child or the child's Text is missing; setDialogText
// reports all three the same way.
Text* AdEmpty::DialogText() {
    SceneObject* dialog = RewardDialog();
    if (!dialog) return nullptr;
    SceneObject* text = dialog->find("Text_Dialog");
    return text ? text->get<Text>() : nullptr;
}

namespace {
// The English line shown under a reward dialog's message; empty for a message it does not know.
std::string inEnglish(const std::string& message) {
    // Messages must match to the last character. The second one ends in a full-width question
    // mark, so the same words with an ASCII "?" are not recognised.
    static const std::pair<const char*, const char*> known[] = {
        {"观看广告解锁", "Watch an ad to unlock"},
        {"观看广告领取奖励？", "Watch an ad for a reward?"},
        {"观看广告增加金币", "Watch an ad for more coins"},
    };
    for (auto& [zh, en] : known)
        if (message == zh) return en;
    // The caller writes this empty text into the English widget too, which clears the line left by
    // an earlier message.
    return "";
}
} // namespace

void AdEmpty::setDialogText(const std::string& text) {
    if (Text* widget = DialogText())
        widget->text = text;
    else
        reportError("AdEmpty: the reward dialog has no text widget Text_Dialog");
    // The English partner is optional: a dialog without one still shows its message.
    if (SceneObject* dialog = RewardDialog())
        if (SceneObject* en = dialog->find("Text_Dialog_EN"))
            if (Text* widget = en->get<Text>()) widget->text = inEnglish(text);
}

// ---- the reward flow ---------------------------------------------------------------------------

void AdEmpty::ShowRewardPanel(std::string dialog, std::function<void()> action) {
    if (!liveManager("ShowRewardPanel")) return;
    // An empty message means there is nothing to ask: the ad is requested at once, with no dialog
    // and without freezing game time. The action is stored first, so it is in place whenever the
    // report arrives.
    if (dialog.empty()) {
        Instance->onReward = std::move(action);
        Instance->ADShowReward(kGranted);
        return;
    }
    setDialogText(dialog);
    setShown(RewardDialog(), true, "reward dialog");
    // There is a single slot, so this replaces any action still waiting from an earlier request.
    // It runs only when a granted report comes in.
    Instance->onReward = std::move(action);
}

// Requests the ad straight away, without waiting for Yes. The empty action also replaces one left
// by an earlier caller, which this ad's report would otherwise run.
void AdEmpty::ShowRewardPanel(std::string dialog) {
    if (!liveManager("ShowRewardPanel")) return;
    // The texts this form is shown with all grant nothing of their own; the report still
    // unpauses.
    Instance->onReward = [] {};
    setDialogText(dialog);
    setShown(RewardDialog(), true, "reward dialog");
    Instance->ADShowReward(kGranted);
}

// The host's answer to a reward request. "Reward" runs the stored action, while "fail" or an empty
// text runs nothing; either way the time scale goes back to 1, undoing the 0 set by Btn_Yes or
// Btn_YesLoop.
void AdEmpty::ReceiveRewardFromAndroid(std::string rewardIndex) {
    const bool granted = rewardIndex.find("fail") == std::string::npos && rewardIndex == kGranted;
    AdEmpty* manager = Instance.get();
    if (granted && manager && manager->onReward) {
        // Taken out before it runs, so that an action asking for the next reward keeps it.
        std::function<void()> action = std::move(manager->onReward);
        // A moved-from std::function has no guaranteed state, so it is emptied explicitly. A
        // second "Reward" report then finds no action and cannot grant the same reward twice.
        manager->onReward = nullptr;
        try {
            action();
        } catch (const std::exception& e) {
            // The report must still unpause the game.
            reportError(std::string("AdEmpty: the reward action failed: ") + e.what());
        }
    }
    world().setTimeScale(1);
}

void AdEmpty::Btn_Yes() {
    if (!liveManager("Btn_Yes")) return;
    // Time must stop before the ad is requested. If the report came back during the request,
    // freezing afterwards would overwrite its time scale of 1 and leave the game paused.
    world().setTimeScale(0);
    setShown(Instance->RewardDialog(), false, "reward dialog");
    Instance->ADShowReward(kGranted);
}

// Declining asks for an interstitial instead. Time was not stopped for the dialog, so there is
// nothing to resume, and the stored action is not run.
void AdEmpty::Btn_No() {
    if (!liveManager("Btn_No")) return;
    setShown(Instance->RewardDialog(), false, "reward dialog");
    Instance->ADShowChaPing();
}

// ---- the loop dialog ---------------------------------------------------------------------------

void AdEmpty::ShowLoopDialog() {
    // The scene with index 0 never gets the loop dialog or the native ad that goes with it.
    if (world().activeSceneIndex() == 0) return;
    // Passing true gets past the MI-only rule in ADShowNative, so the native ad accompanies the
    // dialog on each store.
    ADShowNative(true);
    setShown(LoopDialog(), true, "loop dialog");
}

void AdEmpty::Btn_YesLoop() {
    if (!liveManager("Btn_YesLoop")) return;
    world().setTimeScale(0);
    setShown(Instance->LoopDialog(), false, "loop dialog");
    // This ad earns nothing. Without the empty action, one still waiting from a reward dialog
    // would run on its report.
    Instance->onReward = [] {};
    Instance->ADShowReward(kGranted);
}

void AdEmpty::Btn_NoLoop() {
    if (!liveManager("Btn_NoLoop")) return;
    setShown(Instance->LoopDialog(), false, "loop dialog");
    Instance->ADShowChaPing();
}

// ---- ad requests -------------------------------------------------------------------------------

void AdEmpty::ADShowReward(std::string award) {
    AdvertisingSystem::ADShowReward(std::move(award));
}

void AdEmpty::ADShowNative(bool apply) {
    // On VIVO or OPPO, false only writes a log line and true sends the request; on MI both send
    // it.
    if (platform == platformName::MI || apply)
        AdvertisingSystem::ADShowNative();
    else
        DebugLog::write("非小米平台，原生已禁用");
}

void AdEmpty::ADShowChaPing() {
    if (platform == platformName::OPPO) {
        // Straight to the bridge: the MI-only native rule does not apply here.
        AdvertisingSystem::ADShowNative();
        DebugLog::write("OPPO平台插屏自动转化为原生");
    } else {
        AdvertisingSystem::ADShowChaPing();
    }
}

// From here to YinSiZhengCe the requests go out whatever the platform is.
void AdEmpty::ADShowQuit() {
    AdvertisingSystem::ADShowQuit();
}
void AdEmpty::ADShowKaiPing() {
    AdvertisingSystem::ADShowKaiPing();
}
void AdEmpty::ADShowBanner() {
    AdvertisingSystem::ADShowBanner();
}
void AdEmpty::ADShowNative_IntervalTime() {
    AdvertisingSystem::ADShowNative_IntervalTime();
}
void AdEmpty::ADShowNative_IntervalNumber() {
    AdvertisingSystem::ADShowNative_IntervalNumber();
}
void AdEmpty::ADShowMoreExciting() {
    AdvertisingSystem::ADShowMoreExciting();
}
void AdEmpty::ADShowMobileType() {
    AdvertisingSystem::ADShowMobileType();
}
void AdEmpty::YinSiZhengCe() {
    AdvertisingSystem::YinSiZhengCe();
}

void AdEmpty::ADShowKaiPing_Static() {
    AdvertisingSystem::ADShowKaiPing();
}
void AdEmpty::ADShowBanner_Static() {
    AdvertisingSystem::ADShowBanner();
}
void AdEmpty::ADShowNative_Static() {
    AdvertisingSystem::ADShowNative();
}
void AdEmpty::ADShowNative_IntervalTime_Static() {
    AdvertisingSystem::ADShowNative_IntervalTime();
}
void AdEmpty::ADShowNative_IntervalNumber_Static() {
    AdvertisingSystem::ADShowNative_IntervalNumber();
}
// Stays a ChaPing request on OPPO, where the non-static ADShowChaPing would send a native one.
void AdEmpty::ADShowChaPing_Static() {
    AdvertisingSystem::ADShowChaPing();
}
void AdEmpty::ADShowQuit_Static() {
    AdvertisingSystem::ADShowQuit();
}
void AdEmpty::ADShowMoreExciting_Static() {
    AdvertisingSystem::ADShowMoreExciting();
}
void AdEmpty::ADShowMobileType_Static() {
    AdvertisingSystem::ADShowMobileType();
}
void AdEmpty::YinSiZhengCe_Static() {
    AdvertisingSystem::YinSiZhengCe();
}

void AdEmpty::Btn_DisableShowBanner() {
    DebugLog::write("DisableShowBanner");
    AdvertisingSystem::CallHost("DisableShowBanner");
}
void AdEmpty::Btn_EnableShowBanner() {
    DebugLog::write("EnableShowBanner");
    AdvertisingSystem::CallHost("EnableShowBanner");
}
void AdEmpty::Btn_CloseNativeAd() {
    DebugLog::write("CloseNativeAd");
    // The host's name for this operation differs from the one logged above; the text given to
    // CallHost is the one that counts.
    AdvertisingSystem::CallHost("DestroyNativeAd");
}

// ---- the loading panel -------------------------------------------------------------------------

void AdEmpty::Input(SceneObject* LoadingPanel) {
    if (!LoadingPanel) {
        reportError("AdEmpty.Input on " + object().path() + ": no panel given");
        return;
    }
    // Wrapped in a Ref because the routine outlives this call, and the panel may be destroyed
    // while it waits.
    startRoutine(ShowPanelForAWhile(Ref<SceneObject>(LoadingPanel)));
}

// Takes the Ref by value so that the coroutine keeps its own copy across the wait; a reference
// parameter could dangle by then. The panel is checked again after two seconds, since its scene
// may have gone.
Routine AdEmpty::ShowPanelForAWhile(Ref<SceneObject> panel) {
    if (panel) panel->setActive(true);
    co_await waitSeconds(2);
    if (panel) panel->setActive(false);
}

// ---- reflection --------------------------------------------------------------------------------

void registerAdEmpty() {
    using A = AdEmpty;
    // The quoted names are what callers by name rely on, so a C++ rename must leave them alone.
    // The cast on ShowRewardPanel picks the form that takes only a text. Reading the LoopDialog,
    // RewardDialog or DialogText property calls the getter, which may search for the dialog and
    // wire its buttons.
    reflectComponent<A>("AdEmpty")
        .field("loopDialog", &A::loopDialog)
        .field("rewardDialog", &A::rewardDialog)
        .field("delayShowTime", &A::delayShowTime)
        .field("loopShowTime", &A::loopShowTime)
        .staticField("Instance", &A::Instance)
        .staticField("platform", &A::platform)
        .property("CurrentPlatform",
                  [](A& a) { return FieldCodec<A::platformName>::get(a.CurrentPlatform()); })
        .property("LoopDialog", [](A& a) { return Value(a.LoopDialog()); })
        .property("RewardDialog", [](A& a) { return Value(a.RewardDialog()); })
        .property("DialogText", [](A& a) { return Value(static_cast<Component*>(a.DialogText())); })
        .op("ShowRewardPanel", static_cast<void (A::*)(std::string)>(&A::ShowRewardPanel))
        .op("ReceiveRewardFromAndroid", &A::ReceiveRewardFromAndroid)
        .op("ADShowReward", &A::ADShowReward)
        .op("ADShowNative", &A::ADShowNative)
        .op("ADShowChaPing", &A::ADShowChaPing)
        .op("ADShowQuit", &A::ADShowQuit)
        .op("ADShowKaiPing", &A::ADShowKaiPing)
        .op("ADShowBanner", &A::ADShowBanner)
        .op("ADShowNative_IntervalTime", &A::ADShowNative_IntervalTime)
        .op("ADShowNative_IntervalNumber", &A::ADShowNative_IntervalNumber)
        .op("ADShowMoreExciting", &A::ADShowMoreExciting)
        .op("ADShowMobileType", &A::ADShowMobileType)
        .op("YinSiZhengCe", &A::YinSiZhengCe)
        .op("Btn_Yes", &A::Btn_Yes)
        .op("Btn_No", &A::Btn_No)
        .op("Btn_YesLoop", &A::Btn_YesLoop)
        .op("Btn_NoLoop", &A::Btn_NoLoop)
        .op("Btn_DisableShowBanner", &A::Btn_DisableShowBanner)
        .op("Btn_EnableShowBanner", &A::Btn_EnableShowBanner)
        .op("Btn_CloseNativeAd", &A::Btn_CloseNativeAd)
        // Private, with no caller in the game; a host message may name it.
        .op("ShowLoopDialog", &A::ShowLoopDialog)
        .op("Input", &A::Input)
        .staticOp("ADShowKaiPing_Static", &A::ADShowKaiPing_Static)
        .staticOp("ADShowBanner_Static", &A::ADShowBanner_Static)
        .staticOp("ADShowNative_Static", &A::ADShowNative_Static)
        .staticOp("ADShowNative_IntervalTime_Static", &A::ADShowNative_IntervalTime_Static)
        .staticOp("ADShowNative_IntervalNumber_Static", &A::ADShowNative_IntervalNumber_Static)
        .staticOp("ADShowChaPing_Static", &A::ADShowChaPing_Static)
        .staticOp("ADShowQuit_Static", &A::ADShowQuit_Static)
        .staticOp("ADShowMoreExciting_Static", &A::ADShowMoreExciting_Static)
        .staticOp("ADShowMobileType_Static", &A::ADShowMobileType_Static)
        .staticOp("YinSiZhengCe_Static", &A::YinSiZhengCe_Static);
}

} // namespace hunt
