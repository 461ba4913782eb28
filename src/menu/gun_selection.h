#pragma once
// The gun from the menu to the hunt: the menu's gun choice, the lock badges of the guns that
// still need a rewarded ad, and the hunt's per-frame equip of the stored gun.
#include <string>

#include "platform/audio/audio.h"
#include "platform/engine/world.h"

namespace platform {
class ClipAnimation;
class Image;
class Scrollbar;
class WeaponHolder;
} // namespace platform

namespace hunt {
using namespace ::platform;

class GunSelection : public Component {
public:
    Ref<ClipAnimation> Anim;
    Ref<SceneObject> Shotgun, MP5, Ak47, M4, Sniper, Bow;
    Ref<Scrollbar> WeaponScroll;
    AssetRef<SoundClip> GunSway;
    Ref<AudioSource> Audio;
    Ref<Image> Damage, Force, Range, FireRate;

    void GunSelect(int Gun);
    // The stored part of a gun choice ("GUN", "G", and who may be hunted with it), also for a
    // choice that arrives after the menu has gone.
    static void keepChoice(World& world, int Gun);
    void ShortGDes();
    void MPDes();
    void AK47Des();
    void M4Des();
    void SniperDes();
    void BowDes();
    void M1911Des();
    void WeaponScrollButton(std::string Button);
    void GunSwaySound();
    void GoForHunt();

    void onStart() override;

private:
    void bars(float damage, float force, float range, float fireRate);
};

class ADLock : public Component {
public:
    Ref<SceneObject> ADImg2, ADImg3, ADImg4, ADImg5, ADImg6;
    void UpdateADImg();
    void onEnable() override;
};

// Hunt scenes: hands the stored gun to the player's weapons every frame.
class GunSelected : public Component {
public:
    Ref<WeaponHolder> _PlayerWeapon;
    void onStart() override;
    void onUpdate() override;

private:
    bool reported_ = false;
};

void registerGunSelection();

} // namespace hunt
