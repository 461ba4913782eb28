#pragma once
// The ad manager: one component for the whole run. It learns the store platform from the
// host, applies the per-store rules to ad requests, owns the reward and loop dialogs beneath
// its object, and runs the requester's action when the host reports a granted reward.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/world.h"

namespace platform {
class Text;
} // namespace platform

namespace hunt {
using namespace ::platform;

class AdEmpty : public Component {
public:
    enum class platformName : int32_t { VIVO = 0, MI = 1, OPPO = 2 };

    // The live manager; set by the first one created and never cleared (it reads empty only
    // once that manager's object is gone with the world).
    static Ref<AdEmpty> Instance;
    // The store platform; VIVO until the first manager learns otherwise.
    static platformName platform;

    Ref<SceneObject> loopDialog;
    Ref<SceneObject> rewardDialog;
    std::function<void()> onReward;
    // Declared timings of the loop dialog; nothing reads them.
    float delayShowTime = 300;
    float loopShowTime = 30;

    platformName CurrentPlatform() const { return platform; }
    SceneObject* LoopDialog();
    SceneObject* RewardDialog();
    Text* DialogText();
    // The reward or loop dialog of the live manager is up.
    static bool dialogOpen();

    void onCreate() override;
    void onStart() override;
    // The dialogs are modal: the back key answers No, and a scene load closes them.
    void onUpdate() override;

    void ShowRewardPanel(std::string dialog, std::function<void()> action);
    void ShowRewardPanel(std::string dialog);
    void ReceiveRewardFromAndroid(std::string rewardIndex);

    void ADShowReward(std::string award);
    void ADShowNative(bool apply);
    void ADShowChaPing();
    void ADShowQuit();
    void ADShowKaiPing();
    void ADShowBanner();
    void ADShowNative_IntervalTime();
    void ADShowNative_IntervalNumber();
    void ADShowMoreExciting();
    void ADShowMobileType();
    void YinSiZhengCe();

    // The same host calls without any platform rule.
    static void ADShowKaiPing_Static();
    static void ADShowBanner_Static();
    static void ADShowNative_Static();
    static void ADShowNative_IntervalTime_Static();
    static void ADShowNative_IntervalNumber_Static();
    static void ADShowChaPing_Static();
    static void ADShowQuit_Static();
    static void ADShowMoreExciting_Static();
    static void ADShowMobileType_Static();
    static void YinSiZhengCe_Static();

    void Btn_Yes();
    void Btn_No();
    void Btn_YesLoop();
    void Btn_NoLoop();
    void Btn_DisableShowBanner();
    void Btn_EnableShowBanner();
    void Btn_CloseNativeAd();

    void Input(SceneObject* LoadingPanel);

    // Forgets the manager and the platform, as a fresh process would (tests, driver reloads).
    static void resetProcessState();

private:
    friend void registerAdEmpty();
    void ShowLoopDialog();
    SceneObject* findDialog(Ref<SceneObject>& kept, const char* path, void (AdEmpty::*no)(),
                            void (AdEmpty::*yes)());
    Routine ShowPanelForAWhile(Ref<SceneObject> panel);
    void setDialogText(const std::string& text);
    std::string dialogScene_; // the scene the dialogs were last seen in
};

} // namespace hunt

namespace platform {
template <> struct EnumNames<hunt::AdEmpty::platformName> {
    static constexpr std::array names{"VIVO", "MI", "OPPO"};
};
} // namespace platform

namespace hunt {

void registerAdEmpty();

} // namespace hunt
