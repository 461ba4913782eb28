#pragma once
// The small components around the ad manager: the start-up scene's timer, the game-over
// panel's interstitial, the hooks scene controls may call, and the two store-dependent looks.
#include <array>
#include <string>

#include "platform/engine/world.h"
#include "services/game_pictures.h"

namespace hunt {
using namespace ::platform;

// Start-up scene: moves on to the next scene after `loadingTime` seconds of game time.
class AdInitialization : public Component {
public:
    float loadingTime = 6;
    std::string BannerId;
    std::string InterstitialId;
    // Ad network identifiers and key; read by nothing, filled from the service settings.
    std::array<std::string, 4> NetworkAppIds;
    std::string NetworkSignature;
    std::string SdkKey;

    void onCreate() override;
    void ShowInterstitial() {}
    void ShowNextLevel();
};

// On the hunt's game-over panel: an interstitial each time the panel shows.
class GameOver : public Component {
public:
    void onEnable() override;
};

// Ad hooks for scene controls.
class AdShow : public Component {
public:
    void Splash();
    // Kept for scene controls; the host does the real ad work, so these have nothing to do.
    void ShowInterstitial() {}
    void LoadInterstitial() {}
    void ShowBanner() {}
    void HideBanner() {}
    void ShowNative() {}
    void ShowNativeSmall() {}
    void ShowNativeMedium() {}
    void NativeDestroy() {}
    void AdNetworkA() {}
    void AdNetworkB() {}
    void AdNetworkC() {}
    void AdNetworkD() {}
};

// A scene control's way to the ad manager: scene data binds a button to Press, which runs the
// named operation of the live manager (with `text` when the operation takes one). Binding a
// button to the manager's object itself would break whenever the scene is loaded again: the
// copy it would point at removes itself at once, and the survivor is not in the scene file.
class AdButton : public Component {
public:
    std::string operation;
    std::string text;

    void onCreate() override;
    void Press();
};

// Keeps its object visible on the OPPO store only.
class OppoOnly : public Component {
public:
    Ref<SceneObject> self;
    void onStart() override;
};

// Gives the picture (or image) on its object the VIVO background, every frame, on the VIVO
// store.
class ChangeBg : public Component {
public:
    AssetRef<GamePicture> VIVOBG;
    void onStart() override;
    void onUpdate() override;

private:
    bool told_ = false;
};

void registerAdPlacements();

} // namespace hunt
