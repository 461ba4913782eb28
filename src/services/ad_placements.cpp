/*
 * Scene components that start the game, ask for ads and adapt to the store. Apart from the
 * start-up timer and AdShow, they depend on AdEmpty: they look up AdEmpty::Instance when they need
 * it and report its absence instead of failing. AdButton goes through the manager's reflected
 * operations, so scene data can choose one by name. OppoOnly settles its look once at start, while
 * ChangeBg applies its picture on every update.
 */
#include "services/ad_placements.h"

#include "platform/engine/log.h"
#include "platform/host/device.h"
#include "platform/ui/widgets.h"
#include "services/ad_empty.h"
#include "services/services_config.h"

namespace hunt {
using namespace ::platform;

// ---- AdInitialization --------------------------------------------------------------------------

void AdInitialization::onCreate() {
    // The settings service is optional, and an empty setting keeps the value the component already
    // has.
    if (const auto* config = world().service<ServicesConfig>()) {
        const ServiceSettings& s = config->settings;
        if (!s.bannerId.empty()) BannerId = s.bannerId;
        if (!s.interstitialId.empty()) InterstitialId = s.interstitialId;
        // One index walks both arrays, so the settings need at least as many entries as the four
        // in NetworkAppIds.
        for (size_t i = 0; i < NetworkAppIds.size(); ++i)
            if (!s.adNetworkAppIds[i].empty()) NetworkAppIds[i] = s.adNetworkAppIds[i];
        if (!s.adNetworkSignature.empty()) NetworkSignature = s.adNetworkSignature;
        if (!s.adSdkKey.empty()) SdkKey = s.adSdkKey;
    }
    // A scene left paused must not hold the start-up screen forever.
    world().setTimeScale(1);
    // With the default loadingTime of 6, ShowInterstitial is due after 4 seconds and the scene
    // change after 6. Any value below 2 makes this first delay negative.
    callLater(&AdInitialization::ShowInterstitial, loadingTime - 2);
    callLater(&AdInitialization::ShowNextLevel, loadingTime);
    if (auto* device = world().service<DeviceInfo>())
        device->sleepTimeout = DeviceInfo::kSleepNever;
}

void AdInitialization::ShowNextLevel() {
    // Relies on the scene order: the scene to enter must come directly after this one, as scene 1
    // does after scene 0.
    world().loadScene(world().activeSceneIndex() + 1);
}

// ---- GameOver ----------------------------------------------------------------------------------

void GameOver::onEnable() {
    DebugLog::write("游戏结束");
    // Uses the manager's own method and not the static form, so that the OPPO rule applies and a
    // native ad is requested there.
    if (AdEmpty::Instance)
        AdEmpty::Instance->ADShowChaPing();
    else
        reportError("GameOver on " + object().path() + ": there is no ad manager");
}

// ---- AdShow ------------------------------------------------------------------------------------

void AdShow::Splash() {
    world().loadScene(0);
}

// ---- AdButton ----------------------------------------------------------------------------------

namespace {
// Gives null for an unknown name and for an operation whose argument a button cannot supply.
// "ADShowChaPing" and "ADShowReward" pass, while "ADShowNative", which takes a bool, does not.
const OpInfo* managerOperation(const std::string& name) {
    const TypeInfo* t = typeOf<AdEmpty>();
    const OpInfo* op = t ? t->op(name) : nullptr;
    return op && (op->arg == ArgKind::None || op->arg == ArgKind::Text) ? op : nullptr;
}
} // namespace

void AdButton::onCreate() {
    // Said when the scene comes up, not first when the player presses it.
    if (!managerOperation(operation))
        reportError("AdButton on " + object().path() + ": the ad manager has no operation '" +
                    operation + "' without an argument or with a text");
}

void AdButton::Press() {
    // Looked up again on each press, since onCreate only checks the name and keeps nothing.
    const OpInfo* op = managerOperation(operation);
    if (!op) {
        reportError("AdButton on " + object().path() + ": no ad manager operation '" + operation +
                    "'");
        return;
    }
    AdEmpty* manager = AdEmpty::Instance.get();
    if (!manager) {
        reportError("AdButton on " + object().path() + ": there is no ad manager");
        return;
    }
    // The text is handed over only if the operation takes one. With "ADShowReward" the text field
    // becomes the award; with "ADShowChaPing" it is ignored.
    op->call(*manager, op->arg == ArgKind::Text ? Value(text) : Value());
}

// ---- OppoOnly ----------------------------------------------------------------------------------

void OppoOnly::onStart() {
    // Set before the checks, so the reflected field refers to this object even when the method
    // returns early.
    self.reset(&object());
    if (!AdEmpty::Instance) {
        reportError("plat on " + object().path() + ": there is no ad manager; left as it is");
        return;
    }
    // Decided once, so a platform that changes after this start is not noticed.
    if (AdEmpty::Instance->CurrentPlatform() == AdEmpty::platformName::OPPO) return;
    self->setActive(false);
    DebugLog::write("成功设置");
}

// ---- ChangeBg ----------------------------------------------------------------------------------

void ChangeBg::onStart() {
    VIVOBG = loadGamePicture("VIVOBG");
}

void ChangeBg::onUpdate() {
    if (!AdEmpty::Instance) {
        // This runs on every update, so told_ holds the component to one report in its lifetime,
        // whichever of the two faults comes first.
        if (!told_) reportError("ChangeBg on " + object().path() + ": there is no ad manager");
        told_ = true;
        return;
    }
    // On other stores the picture set in the scene stays untouched.
    if (AdEmpty::Instance->CurrentPlatform() != AdEmpty::platformName::VIVO) return;
    // A missing resource leaves VIVOBG empty: the image then shows no picture.
    const std::string& name = VIVOBG ? VIVOBG.name : std::string();
    // A Picture takes precedence if the object has both. Writing on each update also overrides a
    // picture set by other code in the meantime.
    if (auto* picture = object().get<Picture>())
        picture->picture = name;
    else if (auto* image = object().get<Image>())
        image->sprite = name;
    else if (!told_) {
        reportError("ChangeBg on " + object().path() + ": the object has no picture or image");
        told_ = true;
    }
}

// ---- reflection --------------------------------------------------------------------------------

void registerAdPlacements() {
    using I = AdInitialization;
    // Scene data knows these components by the quoted names, some of which differ from the C++
    // ones: "loadingtime" for loadingTime, "Shownative" for ShowNative.
    reflectComponent<I>("AdInitialization")
        .field("loadingtime", &I::loadingTime)
        .field("BannerId", &I::BannerId)
        .field("InterstitialId", &I::InterstitialId)
        .op("ShowInterstitial", &I::ShowInterstitial)
        .op("ShowNextLevel", &I::ShowNextLevel);
    reflectComponent<GameOver>("GameOver");
    using S = AdShow;
    reflectComponent<S>("AdShow")
        .op("Splash", &S::Splash)
        .op("ShowInterstitial", &S::ShowInterstitial)
        .op("LoadInterstitial", &S::LoadInterstitial)
        .op("ShowBanner", &S::ShowBanner)
        .op("HideBanner", &S::HideBanner)
        .op("Shownative", &S::ShowNative)
        .op("Shownativesmall", &S::ShowNativeSmall)
        .op("Shownativemedium", &S::ShowNativeMedium)
        .op("nativedestroy", &S::NativeDestroy)
        .op("AdNetworkA", &S::AdNetworkA)
        .op("AdNetworkB", &S::AdNetworkB)
        .op("AdNetworkC", &S::AdNetworkC)
        .op("AdNetworkD", &S::AdNetworkD);
    reflectComponent<AdButton>("AdButton")
        .field("operation", &AdButton::operation)
        .field("text", &AdButton::text)
        .op("Press", &AdButton::Press);
    // OppoOnly is registered as "plat", the name its error message uses as well.
    reflectComponent<OppoOnly>("plat").field("self", &OppoOnly::self);
    reflectComponent<ChangeBg>("ChangeBg").field("VIVOBG", &ChangeBg::VIVOBG);
}

} // namespace hunt
