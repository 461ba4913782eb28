/*
 * Shows the chosen gun in the menu, stores it, and equips it in the hunt. GunSelect checks the
 * number, lets keepChoice write the store and the Forbidden verdict, then updates bars and model.
 * In a hunt scene GunSelected reads the same two keys, "GUN" and "G", and turns them into an entry
 * of the player's weapon list. ADLock draws the lock badges from the unlock keys that MenuManager
 * writes after a reward. The store is thus the only link between menu and hunt.
 */
#include "menu/gun_selection.h"

#include "core/catalogue.h"
#include "core/keys.h"
#include "menu/menu_manager.h"
#include "platform/anim/animation.h"
#include "platform/engine/log.h"
#include "platform/kit/weapon.h"
#include "platform/kit/weapon_holder.h"
#include "platform/store/store_service.h"
#include "platform/ui/widgets.h"

namespace hunt {
using namespace ::platform;

void GunSelection::bars(float damage, float force, float range, float fireRate) {
    Damage->setFillAmount(damage);
    Force->setFillAmount(force);
    Range->setFillAmount(range);
    FireRate->setFillAmount(fireRate);
}

void GunSelection::ShortGDes() {
    bars(0.9f, 0.6f, 0.2f, 0.3f);
}
void GunSelection::MPDes() {
    bars(0.6f, 0.4f, 0.7f, 1.0f);
}
void GunSelection::AK47Des() {
    bars(1.0f, 0.8f, 0.7f, 0.9f);
}
void GunSelection::M4Des() {
    bars(0.6f, 0.5f, 0.8f, 0.7f);
}
void GunSelection::SniperDes() {
    bars(0.9f, 0.7f, 1.0f, 0.3f);
}
void GunSelection::BowDes() {
    bars(0.4f, 0.3f, 0.2f, 0.4f);
}
void GunSelection::M1911Des() {
    bars(0.2f, 0.3f, 0.3f, 0.5f);
}

// Touches the store and a static flag but no scene object, so MenuManager can call it with just a
// World when the menu no longer exists. A number missing from the catalogue changes nothing.
void GunSelection::keepChoice(World& world, int Gun) {
    const catalogue::Gun* g = catalogue::gunByNumber(Gun);
    if (!g) return;
    Store& store = prefs(world);
    // Guns 0 and 6 are allowed for Zebra and Stag alone; the other guns are allowed for every
    // animal. With Boar stored, gun 6 sets Forbidden and gun 3 clears it, even if SelectAnimal had
    // set it before.
    if (Gun == 0 || Gun == 6) {
        std::string animal = store.getText(keys::Animal);
        MenuManager::Forbidden = !(animal == "Zebra" || animal == "Stag");
    } else {
        MenuManager::Forbidden = false;
    }
    store.setText(keys::GUN, g->storedText);
    store.setInt(keys::G, Gun);
}

// Checks the number before keepChoice does, because the code below would otherwise treat an
// unknown gun as the bow and index the models with it.
void GunSelection::GunSelect(int Gun) {
    if (!catalogue::gunByNumber(Gun)) return;
    keepChoice(world(), Gun);
    // Gun 0 looks like gun 1 in the menu: same model, same bars.
    switch (Gun) {
    case 0:
    case 1:
        ShortGDes();
        break;
    case 2:
        MPDes();
        break;
    case 3:
        AK47Des();
        break;
    case 4:
        M4Des();
        break;
    case 5:
        SniperDes();
        break;
    // Gun 6 arrives here; numbers outside the catalogue have already returned.
    default:
        BowDes();
        break;
    }
    Anim->play("GunMov");
    // Models start at gun 1, so gun 1 gives index 0 and gun 6 gives 5. Gun 0 needs its own case:
    // subtracting would give -1 and hide all six models.
    int model = Gun == 0 ? 0 : Gun - 1;
    Ref<SceneObject>* models[] = {&Shotgun, &MP5, &Ak47, &M4, &Sniper, &Bow};
    for (int i = 0; i < 6; ++i) (*models[i])->setActive(i == model);
}

void GunSelection::WeaponScrollButton(std::string Button) {
    if (Button == "Next")
        WeaponScroll->setValue(WeaponScroll->value + 1);
    else if (Button == "Previous")
        WeaponScroll->setValue(WeaponScroll->value - 1);
}

void GunSelection::GunSwaySound() {
    if (Audio) Audio->playOneShot(GunSway, 1.0f);
}

void GunSelection::GoForHunt() {
    world().loadScene("Jungle");
}

void GunSelection::onStart() {
    Audio = object().get<AudioSource>();
    Store& store = prefs(world());
    // Zero means the first run, which starts with gun 0. GunSelect stores that number under "G",
    // so later starts can restore it from there.
    if (store.getInt(keys::PlayCount) != 0) {
        GunSelect(store.getInt(keys::G));
    } else {
        GunSelect(0);
        store.setInt(keys::PlayCount, 1);
    }
}

// A badge is shown unless the gun's key exists and holds 1, so a gun that was never unlocked
// counts as locked. Gun 1 has no badge, which is why the index is n - 2: gun 2 uses badges[0] and
// gun 6 uses badges[4].
void ADLock::UpdateADImg() {
    Store& store = prefs(world());
    Ref<SceneObject>* badges[] = {&ADImg2, &ADImg3, &ADImg4, &ADImg5, &ADImg6};
    for (int n = 2; n <= 6; ++n) {
        std::string key = catalogue::gunUnlockKey(n);
        bool unlocked = store.exists(key) && store.getInt(key) == 1;
        (*badges[n - 2])->setActive(!unlocked);
    }
}

// Brings the badges up to date whenever the component is enabled. An unlock while it is already
// enabled does not pass here, so MenuManager::unlockGun calls UpdateADImg itself.
void ADLock::onEnable() {
    UpdateADImg();
}

void GunSelected::onStart() {
    Store& store = prefs(world());
    store.setText(keys::GUN, store.getText(keys::GUN));
}

void GunSelected::onUpdate() {
    Store& store = prefs(world());
    // -1 stands for no matching row; the weapons are then left as they are.
    int k = -1;
    // Row order matters: "G" = 0 wins over any text, and an earlier row over a later one.
    for (const catalogue::Gun& g : catalogue::kGuns) {
        // The text is compared with matchedText, while keepChoice writes storedText. Where the two
        // differ for a gun, the number under "G" still finds its row.
        if (store.getText(keys::GUN) == g.matchedText || store.getInt(keys::G) == g.number) {
            k = g.weaponOrderIndex;
            break;
        }
    }
    if (k < 0) return;
    WeaponHolder& holder = *_PlayerWeapon;
    // k is a position in the player's weapon list, not a gun number. The test for a negative k
    // above makes the cast to size_t valid, and an empty entry is handled like a missing one.
    if (size_t(k) >= holder.weaponOrder.size() || !holder.weaponOrder[size_t(k)]) {
        // A scene without that weapon: say so once instead of reading past the list.
        if (!reported_)
            reportError(object().path() + ": GunSelected: the player's weapon list has no entry " +
                        std::to_string(k));
        reported_ = true;
        return;
    }
    // Repeated every frame with the same result, so no flag has to remember that the gun was
    // handed over, and a changed choice in the store is picked up on the next frame.
    holder.firstWeaponIndex = k;
    SceneObject& weapon = *holder.weaponOrder[size_t(k)];
    weapon.setActive(true);
    weapon.get<Weapon>()->haveWeapon = true;
}

void registerGunSelection() {
    reflectComponent<GunSelection>("GunSelection")
        .field("Anim", &GunSelection::Anim)
        .field("ShortGun", &GunSelection::Shotgun)
        .field("MP5", &GunSelection::MP5)
        .field("Ak47", &GunSelection::Ak47)
        .field("M4", &GunSelection::M4)
        .field("Sniper", &GunSelection::Sniper)
        .field("Bow", &GunSelection::Bow)
        .field("WeaponScrol", &GunSelection::WeaponScroll)
        .field("GunSway", &GunSelection::GunSway)
        .field("Audio", &GunSelection::Audio)
        .field("Damage", &GunSelection::Damage)
        .field("Force", &GunSelection::Force)
        .field("Range", &GunSelection::Range)
        .field("FireRate", &GunSelection::FireRate)
        .op("GunSelect", &GunSelection::GunSelect)
        .op("ShortGDes", &GunSelection::ShortGDes)
        .op("MPDes", &GunSelection::MPDes)
        .op("AK47Des", &GunSelection::AK47Des)
        .op("M4Des", &GunSelection::M4Des)
        .op("SniperDes", &GunSelection::SniperDes)
        .op("BowDes", &GunSelection::BowDes)
        .op("M1911Des", &GunSelection::M1911Des)
        .op("WeaponScrolButton", &GunSelection::WeaponScrollButton)
        .op("GunSwaySound", &GunSelection::GunSwaySound)
        .op("GoForHunt", &GunSelection::GoForHunt);
    reflectComponent<ADLock>("ADLock")
        .field("ADImg2", &ADLock::ADImg2)
        .field("ADImg3", &ADLock::ADImg3)
        .field("ADImg4", &ADLock::ADImg4)
        .field("ADImg5", &ADLock::ADImg5)
        .field("ADImg6", &ADLock::ADImg6)
        .op("UpdateADImg", &ADLock::UpdateADImg);
    // onUpdate relies on _PlayerWeapon being set, hence the required mark.
    reflectComponent<GunSelected>("GunSelected")
        .field("_PlayerWeapon", &GunSelected::_PlayerWeapon)
        .required();
}

} // namespace hunt
