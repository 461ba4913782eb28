/*
 * Decides which levels look open, which animal's level group is visible, and starts the chosen
 * level. LevelLocking runs at start and matches button and badge lists to the unlock keys in the
 * store. AnimalSelection calls one of the named selection methods whenever an animal is chosen.
 * SelectLevel switches to the loading panel, records the level number and keeps the background
 * load in currentLoad, from which LoadingProgress draws its bar and percentage each frame.
 */
#include "menu/level_selection.h"

#include <cmath>

#include "core/catalogue.h"
#include "core/keys.h"
#include "menu/animal_selection.h"
#include "menu/menu_manager.h"
#include "platform/engine/log.h"
#include "platform/store/store_service.h"
#include "platform/ui/widgets.h"
#include "services/google_analytics.h"

namespace hunt {
using namespace ::platform;

// Empty until a level is first started. Being static and shared, it lets LoadingProgress follow
// the load without a reference to the LevelSelection that began it.
std::shared_ptr<SceneLoad> LevelSelection::currentLoad;

void LevelSelection::LevelLocking() {
    Store& store = prefs(world());
    // The order has to follow catalogue::kAnimals, because the same index a selects the lists here
    // and the store keys there. Swapping two rows would show one animal's progress on another's
    // buttons.
    std::pair<Group*, Group*> groups[] = {
        {&ZebraLevel, &ZebraLock},
        {&BoarLevel, &BoarLock},
        {&BearLevel, &BearLock},
        {&StagLevel, &StagLock},
        {&TyrannosaurusLevel, &TyrannosaurusLock},
        {&TriceratopsLevel, &TriceratopsLock},
        {&VelociraptorLevel, &VelociraptorLock},
        {&ApatosaurusLevel, &ApatosaurusLock},
    };
    for (int a = 0; a < catalogue::kAnimalCount; ++a) {
        const catalogue::Animal& animal = catalogue::kAnimals[size_t(a)];
        Group& buttons = *groups[a].first;
        Group& locks = *groups[a].second;
        // There is one badge fewer than buttons, since level 1 has no lock. If either list is too
        // short, this animal is reported and skipped as a whole, which keeps the indexing below in
        // range while the other animals are still handled.
        if (buttons.size() < size_t(catalogue::kLevelCount) ||
            locks.size() < size_t(catalogue::kLevelCount - 1)) {
            reportError(object().path() + ": LevelSelection: " + std::string(animal.storedName) +
                        " needs ten level buttons and nine lock badges");
            continue;
        }
        // Level 1 is never touched here. The two offsets differ because the badges begin at level
        // 2: level 5 uses buttons[4] and locks[3].
        for (int k = 2; k <= catalogue::kLevelCount; ++k) {
            // Each level by its own key: an open level 5 does not need level 4.
            if (store.getInt(*catalogue::levelKey(animal, k)) == 1) {
                buttons[size_t(k - 1)]->setActive(true);
                locks[size_t(k - 2)]->setActive(false);
            } else {
                // Only the badge changes for a locked level; its button keeps the active state it
                // already has.
                locks[size_t(k - 2)]->setActive(true);
            }
        }
    }
}

// Shows one group and hides the other seven. The index follows the order of this array, and an
// index outside 0..7 would hide them all.
void LevelSelection::showGroup(int animalIndex) {
    Ref<SceneObject>* groups[] = {&ZebraLevels,        &BoarLevels,          &BearLevels,
                                  &StagLevels,         &TyrannosaurusLevels, &TriceratopsLevels,
                                  &VelociraptorLevels, &ApatosaurusLevels};
    for (int i = 0; i < 8; ++i) (*groups[i])->setActive(i == animalIndex);
}

// These methods take no argument so that AnimalRow can hold pointers to them and the registration
// can offer each by name. Each index must match its group's position in showGroup: Stag passes 3,
// the fourth entry.
void LevelSelection::ZebraLevelSelection() {
    showGroup(0);
}
void LevelSelection::BoarLevelSelection() {
    showGroup(1);
}
void LevelSelection::BearLevelSelection() {
    showGroup(2);
}
void LevelSelection::StagLevelSelection() {
    showGroup(3);
}
void LevelSelection::TyrannosaurusLevelSelection() {
    showGroup(4);
}
void LevelSelection::TriceratopsLevelSelection() {
    showGroup(5);
}
void LevelSelection::VelociraptorLevelSelection() {
    showGroup(6);
}
void LevelSelection::ApatosaurusLevelSelection() {
    showGroup(7);
}

// Expects an animal to have been selected already, since the scene to load comes from
// AnimalSelection::LoadScene and not from the level number.
void LevelSelection::SelectLevel(int LevelSelected) {
    DebugLog::write("选择关卡");
    Store& store = prefs(world());
    // The analytics service is optional: without an instance the level starts just the same.
    if (GoogleAnalytics::instance) GoogleAnalytics::instance->LogScreen(store.getText(keys::GUN));
    if (GoogleAnalytics::instance)
        GoogleAnalytics::instance->LogScreen(store.getText(keys::Animal));
    // MenuManager is looked up on this same object. The panel changes before the load is
    // requested, so the progress display is already up when the load begins; selecting this panel
    // also stops the menu's audio.
    object().get<MenuManager>()->PanelSelect("LoadingPanel");
    if (LevelSelected >= 1 && LevelSelected <= catalogue::kLevelCount) {
        // LevelNumber refers to shared static state, so it survives the change of scene. It is set
        // before the load is requested so that the new scene cannot start with the previous
        // number.
        LevelNumber = LevelSelected;
        currentLoad = world().loadSceneAsync(AnimalSelection::LoadScene);
    }
}

void LevelSelection::onStart() {
    LevelLocking();
}

// Without a load the progress counts as 0 and the label reads 0%. Rounding goes to the nearest
// whole percent: 0.347 becomes 34.7 and is shown as 35%. Bar and label are each optional.
void LoadingProgress::onUpdate() {
    float progress = LevelSelection::currentLoad ? LevelSelection::currentLoad->progress : 0.f;
    if (bar) bar->setFillAmount(progress);
    if (label) label->text = std::to_string(int(std::lround(progress * 100))) + "%";
}

// Some registered names differ from the C++ ones, such as "Levelno" for LevelNumber. Code or data
// that uses a registered name needs the string exactly as written here.
void registerLevelSelection() {
    auto t = reflectComponent<LevelSelection>("LevelSelection");
    t.field("ZebraLevels", &LevelSelection::ZebraLevels)
        .field("BoarLevels", &LevelSelection::BoarLevels)
        .field("BearLevels", &LevelSelection::BearLevels)
        .field("StagLevels", &LevelSelection::StagLevels)
        .field("TiranosaurusLevels", &LevelSelection::TyrannosaurusLevels)
        .field("TriceratopsLevels", &LevelSelection::TriceratopsLevels)
        .field("VelociraptorLevels", &LevelSelection::VelociraptorLevels)
        .field("ApatosaurusLevels", &LevelSelection::ApatosaurusLevels)
        .staticField("Levelno", &LevelSelection::LevelNumber)
        .field("ZebraLevel", &LevelSelection::ZebraLevel)
        .field("ZebraLock", &LevelSelection::ZebraLock)
        .field("BoarLevel", &LevelSelection::BoarLevel)
        .field("BoarLock", &LevelSelection::BoarLock)
        .field("BearLevel", &LevelSelection::BearLevel)
        .field("BearLock", &LevelSelection::BearLock)
        .field("StagLevel", &LevelSelection::StagLevel)
        .field("StagLock", &LevelSelection::StagLock)
        .field("TiranosaurusLevel", &LevelSelection::TyrannosaurusLevel)
        .field("TiranosaurusLock", &LevelSelection::TyrannosaurusLock)
        .field("TriceratopsLevel", &LevelSelection::TriceratopsLevel)
        .field("TriceratopsLock", &LevelSelection::TriceratopsLock)
        .field("VelociraptorLevel", &LevelSelection::VelociraptorLevel)
        .field("VelociraptorLock", &LevelSelection::VelociraptorLock)
        .field("ApatosaurusLevel", &LevelSelection::ApatosaurusLevel)
        .field("ApatosaurusLock", &LevelSelection::ApatosaurusLock)
        .op("LevelLocking", &LevelSelection::LevelLocking)
        .op("ZebraLevelSelection", &LevelSelection::ZebraLevelSelection)
        .op("BoarLevelSelection", &LevelSelection::BoarLevelSelection)
        .op("BearLevelSelection", &LevelSelection::BearLevelSelection)
        .op("StagLevelSelection", &LevelSelection::StagLevelSelection)
        .op("TiranosaurusLevelSelection", &LevelSelection::TyrannosaurusLevelSelection)
        .op("TriceratopsrLevelSelection", &LevelSelection::TriceratopsLevelSelection)
        .op("VelociraptorLevelSelection", &LevelSelection::VelociraptorLevelSelection)
        .op("ApatosaurusLevelSelection", &LevelSelection::ApatosaurusLevelSelection)
        .op("SelectLevel", &LevelSelection::SelectLevel);
    reflectComponent<LoadingProgress>("LoadingProgress")
        .field("bar", &LoadingProgress::bar)
        .field("label", &LoadingProgress::label);
}

} // namespace hunt
