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

    // What the world keeps of its ad managers, reflected as the statics "Instance" and
    // "platform": the live manager, set by the first one created and never cleared (it reads
    // empty only once that manager's object is gone), and the store platform, VIVO until the
    // first manager learns otherwise.
    struct Shared {
        Ref<AdEmpty> Instance;
        platformName platform = platformName::VIVO;
    };
    static Shared& shared(World& world);
    // The world's live manager, or nullptr.
    static AdEmpty* instance(World& world) { return shared(world).Instance.get(); }

    Ref<SceneObject> loopDialog;
    Ref<SceneObject> rewardDialog;
    std::function<void()> onReward;
    // Declared timings of the loop dialog; nothing reads them.
    float delayShowTime = 300;
    float loopShowTime = 30;

    platformName CurrentPlatform() const { return shared(world()).platform; }
    SceneObject* LoopDialog();
    SceneObject* RewardDialog();
    Text* DialogText();
    // The reward or loop dialog of the world's live manager is up.
    static bool dialogOpen(World& world);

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
    static void ADShowKaiPing_Static(World& world);
    static void ADShowBanner_Static(World& world);
    static void ADShowNative_Static(World& world);
    static void ADShowNative_IntervalTime_Static(World& world);
    static void ADShowNative_IntervalNumber_Static(World& world);
    static void ADShowChaPing_Static(World& world);
    static void ADShowQuit_Static(World& world);
    static void ADShowMoreExciting_Static(World& world);
    static void ADShowMobileType_Static(World& world);
    static void YinSiZhengCe_Static(World& world);

    void Btn_Yes();
    void Btn_No();
    void Btn_YesLoop();
    void Btn_NoLoop();
    void Btn_DisableShowBanner();
    void Btn_EnableShowBanner();
    void Btn_CloseNativeAd();

    void Input(SceneObject* LoadingPanel);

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
