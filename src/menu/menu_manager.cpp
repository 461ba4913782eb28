/*
 * Runs the main menu: which panel is visible, what the animal and gun buttons do, and whether the
 * player may go on to the levels. PanelSelect is the centre; it saves the list position of the
 * panel being left, then switches ten objects from one table row. Button presses go through the
 * store: the number is written first, then the highlight reads it back and AnimalSelection or
 * GunSelection applies the choice. Locked guns take a detour through a rewarded ad. onUpdate
 * handles the back key and slides a reopened list to its saved position.
 */
#include "menu/menu_manager.h"

#include <algorithm>

#include "core/catalogue.h"
#include "core/keys.h"
#include "menu/animal_selection.h"
#include "menu/gun_selection.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/store/store_service.h"
#include "platform/ui/widgets.h"
#include "services/ad_empty.h"
#include "services/google_analytics.h"
#include "services/push_startup.h"

namespace hunt {
using namespace ::platform;

namespace {

// The flags are filled by position, so their order here, in the rows of kPanels and in the
// setActive calls of PanelSelect belongs together. Inserting a flag in the middle shifts the
// meaning of every row.
struct PanelRow {
    const char* name;
    // Which of the ten objects are active afterwards, in the fixed order of the switch.
    bool menu, animal, gun, level, exit, setting, animalModels, gunsModel, movingCam, loading;
};

// Names are matched exactly, including "GunSlectionPanel" and "Settingpanel", so callers have to
// use these spellings. The moving camera is on for the animal and gun panels alone, each together
// with its own models.
constexpr PanelRow kPanels[] = {
    {"MenuPanel", true, false, false, false, false, false, false, false, false, false},
    {"AnimalSelectionPanel", false, true, false, false, false, false, true, false, true, false},
    {"GunSlectionPanel", false, false, true, false, false, false, false, true, true, false},
    {"LevelSelectionPanel", false, false, false, true, false, false, false, false, false, false},
    {"ExitPanel", false, false, false, false, true, false, false, false, false, false},
    {"Settingpanel", false, false, false, false, false, true, false, false, false, false},
    {"LoadingPanel", false, false, false, false, false, false, false, false, false, true},
};

// Asks for the state in the hierarchy, so a panel under an inactive parent does not count as open.
// An unset reference counts as closed.
bool activeInScene(const Ref<SceneObject>& o) {
    return o && o->activeInHierarchy();
}

// current is a button number counted from 1, so 3 enlarges buttons[2]. Zero or a number past the
// end leaves every button at the small scale.
void highlight(const std::vector<Ref<SceneObject>>& buttons, int current) {
    for (size_t i = 0; i < buttons.size(); ++i) {
        bool chosen = int(i) == current - 1;
        // Depth scale 0 for the others, as the menu has always drawn them.
        buttons[i]->setLocalScale(chosen ? Vec3(1.15f, 1.15f, 1) : Vec3(0.9f, 0.9f, 0));
    }
}

} // namespace

// The list belongs to the AnimalSelection on this same object. Both that component and its
// ButtonSlider have to be present, since a reference is returned.
Scrollbar& MenuManager::animalList() {
    return *object().get<AnimalSelection>()->ButtonSlider;
}
Scrollbar& MenuManager::gunList() {
    return *object().get<GunSelection>()->WeaponScroll;
}

// Remembers where the animal list stood, in the member and in the store, then sets it back to 0 so
// that the next opening can slide from the start. The value is read before the reset, and one
// pushed past the end, such as 1.3, is saved as 1.
void MenuManager::saveAnimalList() {
    Scrollbar& list = animalList();
    ClampValueAnimalSlider = std::clamp(list.value, 0.f, 1.f);
    prefs(world()).setFloat(keys::LastValue, ClampValueAnimalSlider);
    list.setValue(0);
}

// Does for the gun list what saveAnimalList does for animals, with a key and a member of its own,
// so the two positions do not overwrite each other.
void MenuManager::saveGunList() {
    Scrollbar& list = gunList();
    ClampValueGunsSlider = std::clamp(list.value, 0.f, 1.f);
    prefs(world()).setFloat(keys::LastValueGuns, ClampValueGunsSlider);
    list.setValue(0);
}

void MenuManager::PanelSelect(std::string Panel) {
    const PanelRow* row = nullptr;
    for (const PanelRow& r : kPanels)
        if (Panel == r.name) row = &r;
    // An unknown name returns before any list is saved or any object switched, so the current
    // panel stays up.
    if (!row) return;

    std::string_view name = row->name;
    // The saving has to come before the setActive calls below, because activeInScene tells which
    // panel the player is leaving. Afterwards the old panel would already be off and its position
    // would be lost.
    if (name == "MenuPanel") {
        if (activeInScene(AnimalSelectionPanel)) saveAnimalList();
    } else if (name == "AnimalSelectionPanel") {
        // Only asks for the slide; onUpdate moves the list over the following frames.
        slideAnimalPanelNow = true;
        if (activeInScene(GunSelectionPanel)) saveGunList();
    } else if (name == "GunSlectionPanel") {
        slideGunsPanelNow = true;
        if (activeInScene(AnimalSelectionPanel)) saveAnimalList();
        // Applies the stored gun again because the animal may have changed since: this recomputes
        // Forbidden for the present pair and brings the gun's bars and model back in step.
        object().get<GunSelection>()->GunSelect(prefs(world()).getInt(keys::G));
    } else if (name == "LevelSelectionPanel") {
        if (activeInScene(GunSelectionPanel)) saveGunList();
    }

    MenuPanel->setActive(row->menu);
    AnimalSelectionPanel->setActive(row->animal);
    GunSelectionPanel->setActive(row->gun);
    LevelSelectionPanel->setActive(row->level);
    ExitPanel->setActive(row->exit);
    SettingsPanel->setActive(row->setting);
    AnimalModels->setActive(row->animalModels);
    GunsModel->setActive(row->gunsModel);
    MovingCam->setActive(row->movingCam);
    LoadingPanel->setActive(row->loading);

    if (name == "LoadingPanel") Audio->stop();
}

// The number is stored first because SelectedButtonFn takes it from the store, not from an
// argument. A number without a catalogue entry still moves the highlight, but the chosen animal
// stays.
void MenuManager::ButtonClickedAnimal(int ButtonNum) {
    prefs(world()).setInt(keys::LastAnimalButton, ButtonNum);
    SelectedButtonFn();
    if (const catalogue::Animal* a = catalogue::animalByNumber(ButtonNum))
        object().get<AnimalSelection>()->SelectAnimal(std::string(a->storedName));
}

// An open gun is chosen at once. A locked one changes nothing yet: the reward panel opens, and the
// choice is completed by the callback.
void MenuManager::ButtonClickedGun(int ButtonNum) {
    int n = ButtonNum;
    DebugLog::write(std::to_string(n));
    Store& store = prefs(world());
    // The free gun is tested first, so it needs no unlock key. For the other guns a missing key
    // reads as 0, which means locked.
    if (n != catalogue::kFreeGunButton && store.getInt(catalogue::gunUnlockKey(n), 0) == 0) {
        DebugLog::write("使用别的武器需要观看奖励解锁");
        // The unlock runs later, from a host message, possibly after this scene is gone.
        if (!AdEmpty::Instance) {
            // Only when the menu runs without the start-up scene (tests, tools).
            reportError("MenuManager: no ad manager is running; gun " + std::to_string(n) +
                        " stays locked");
            return;
        }
        // self becomes empty when this component is gone, which the callback uses to choose
        // between the full update and storing alone. The world is captured separately, since it
        // could not be reached through an empty reference; it has to be alive still when the
        // callback runs.
        Ref<MenuManager> self(this);
        World* w = &world();
        AdEmpty::Instance->ShowRewardPanel("观看广告解锁", [self, w, n] {
            if (self)
                self->unlockGun(n);
            else
                keepUnlock(*w, n); // the menu has gone: the watched ad still buys the gun
        });
        return;
    }
    // Stored before the highlight is drawn, because SelectedButtonFnForGuns reads this key.
    store.setInt(keys::LastGunButton, n);
    SelectedButtonFnForGuns();
    object().get<GunSelection>()->GunSelect(n);
}

// The part of an unlock that must last: the last button, the gun's unlock key and the choice
// itself. It uses no menu object, so it works with or without a menu. The value 1 is what ADLock
// tests for and what lets ButtonClickedGun pass next time.
void MenuManager::keepUnlock(World& world, int n) {
    Store& store = prefs(world);
    store.setInt(keys::LastGunButton, n);
    store.setInt(catalogue::gunUnlockKey(n), 1);
    GunSelection::keepChoice(world, n);
}

// Stores first, then redraws, since the highlight and the badges are both read from the store.
// GunSelect writes the same choice once more, which does no harm, and adds the bars and the model.
void MenuManager::unlockGun(int n) {
    keepUnlock(world(), n);
    SelectedButtonFnForGuns();
    object().get<GunSelection>()->GunSelect(n);
    ADLock->UpdateADImg();
}

// Stepping covers animals 1 to 3 and stops at the ends instead of wrapping: at 3, Next selects 3
// again.
void MenuManager::NextAnimal() {
    currentAnimalNum = std::min(currentAnimalNum + 1, 3);
    ButtonClickedAnimal(currentAnimalNum);
}

void MenuManager::PreviousAnimal() {
    currentAnimalNum = std::max(currentAnimalNum - 1, 1);
    ButtonClickedAnimal(currentAnimalNum);
}

// Forbidden holds the verdict of whichever ran last, SelectAnimal or GunSelection::keepChoice. A
// forbidden pair shows the warning and leaves the player on the current panel.
void MenuManager::Permission() {
    if (Forbidden)
        startRoutine(Forbid());
    else
        PanelSelect("LevelSelectionPanel");
}

// A routine, so the two seconds pass while the menu goes on updating; the text is switched off
// when it resumes.
Routine MenuManager::Forbid() {
    WarningText->text = "你不能拿这个武器打这个小火车 ";
    WarningText->setEnabled(true);
    co_await waitSeconds(2);
    WarningText->setEnabled(false);
}

// Reads the number from the store so that onUpdate can call it as well, without knowing which
// button was pressed last.
void MenuManager::SelectedButtonFn() {
    CurrentNum = prefs(world()).getInt(keys::LastAnimalButton);
    highlight(AnimalsButtons, CurrentNum);
}

void MenuManager::SelectedButtonFnForGuns() {
    CurrentNumForGun = prefs(world()).getInt(keys::LastGunButton);
    highlight(GunsButton, CurrentNumForGun);
}

void MenuManager::ButtonNextSound() {
    if (Audio) Audio->playOneShot(ButtonPress);
}
void MenuManager::ButtonBackSound() {
    if (Audio) Audio->playOneShot(BackPress);
}
void MenuManager::SlideButtonSound() {
    if (Audio) Audio->playOneShot(SlideSound);
}

void MenuManager::escape() {
    PanelSelect("ExitPanel");
}
void MenuManager::no() {
    PanelSelect("MenuPanel");
}

// Does not end the program itself; the quit step is handed to the ad manager.
void MenuManager::Exit() {
    DebugLog::write("退出");
    if (AdEmpty::Instance)
        AdEmpty::Instance->ADShowQuit();
    else
        reportError("MenuManager: no ad manager is running to hand the exit to");
}

void MenuManager::MoreGames() {}
void MenuManager::HandleNotificationOpened(std::string) {}

// Chooses animal 1 and gun button 1 before a panel is shown, so bars, models and highlights are
// set when the player first sees them. The static Next decides between the level panel and the
// main panel.
void MenuManager::onStart() {
    animal = object().get<AnimalSelection>();
    currentAnimalNum = 1;
    ButtonClickedAnimal(1);
    gun = object().get<GunSelection>();
    ButtonClickedGun(1);
    Ref<MenuManager> self(this);
    // A notification may be opened after this menu is gone, so the callback holds a reference it
    // can test instead of a bare this.
    startPushNotifications(world(), [self](const OpenedNotification& result) {
        if (self) self->HandleNotificationOpened(result.payload);
    });
    Store& store = prefs(world());
    // The saved positions are the targets for the slides in onUpdate, so they have to be loaded
    // before a list panel is opened.
    ClampValueAnimalSlider = store.getFloat(keys::LastValue);
    ClampValueGunsSlider = store.getFloat(keys::LastValueGuns);
    PanelSelect(Next ? "LevelSelectionPanel" : "MenuPanel");
    world().setTimeScale(1);
    if (GoogleAnalytics::instance) GoogleAnalytics::instance->LogScreen("Main Menu");
}

// Each frame answers the back key, then advances the list slides that PanelSelect asked for. While
// the key is held the exit panel is selected again every frame, which gives the same state each
// time.
void MenuManager::onUpdate() {
    // A dialog over the menu answers the back key itself.
    if (!AdEmpty::dialogOpen() && Input::of(world()).keyHeld(Input::kBack))
        PanelSelect("ExitPanel");

    float dt = world().deltaTime();
    // The step is a share of the target, so a slide from 0 takes about 1 / 1.4 = 0.71 seconds
    // whatever the distance. With a target of 0.5 and frames of 0.02 seconds, each step is 0.5 *
    // 0.028 = 0.014, and the target is passed after 36 frames.
    if (slideAnimalPanelNow && activeInScene(AnimalSelectionPanel)) {
        SelectedButtonFn();
        t1 = dt * 1.4f;
        Scrollbar& list = animalList();
        list.setValue(list.value + ClampValueAnimalSlider * t1);
    }
    // Ends the slide once the target is reached or passed. A saved position of 0 is met at once,
    // so a list left at its start does not move.
    if (animalList().value >= ClampValueAnimalSlider) {
        slideAnimalPanelNow = false;
        t1 = 0;
    }
    // The gun list slides by the same rule, with its own flag, target and step.
    if (slideGunsPanelNow && activeInScene(GunSelectionPanel)) {
        SelectedButtonFnForGuns();
        t2 = dt * 1.4f;
        Scrollbar& list = gunList();
        list.setValue(list.value + ClampValueGunsSlider * t2);
    }
    if (gunList().value >= ClampValueGunsSlider) {
        slideGunsPanelNow = false;
        t2 = 0;
    }
}

// Registered names do not always follow the C++ ones: "escap" is escape and "slidenowAnimalPanel"
// is slideAnimalPanelNow. The panel names used by PanelSelect come from kPanels and not from here,
// so a change to one does not reach the other.
void registerMenuManager() {
    reflectComponent<MenuManager>("MenuManager")
        .field("ADLock", &MenuManager::ADLock)
        .field("Menupanel", &MenuManager::MenuPanel)
        .field("AnimalSelectionPanel", &MenuManager::AnimalSelectionPanel)
        .field("GunSlectionPanel", &MenuManager::GunSelectionPanel)
        .field("LevelSelectionPanel", &MenuManager::LevelSelectionPanel)
        .field("ExitPanel", &MenuManager::ExitPanel)
        .field("Settingpanel", &MenuManager::SettingsPanel)
        .field("LoadingPanel", &MenuManager::LoadingPanel)
        .field("MovingCam", &MenuManager::MovingCam)
        .field("AnimalModels", &MenuManager::AnimalModels)
        .field("GunsModel", &MenuManager::GunsModel)
        .field("Audio", &MenuManager::Audio)
        .field("ButtonPress", &MenuManager::ButtonPress)
        .field("BackPress", &MenuManager::BackPress)
        .field("SlideSound", &MenuManager::SlideSound)
        .staticField("Forbidden", &MenuManager::Forbidden)
        .field("WarningText", &MenuManager::WarningText)
        .staticField("Next", &MenuManager::Next)
        .field("AnimalsButtons", &MenuManager::AnimalsButtons)
        .field("GunsButton", &MenuManager::GunsButton)
        .field("t1", &MenuManager::t1)
        .field("t2", &MenuManager::t2)
        .field("ClampValueAnimalSlider", &MenuManager::ClampValueAnimalSlider)
        .field("ClampValueGunsSlider", &MenuManager::ClampValueGunsSlider)
        .field("slidenowAnimalPanel", &MenuManager::slideAnimalPanelNow)
        .field("slidenowGunsPanel", &MenuManager::slideGunsPanelNow)
        .field("CurrentNum", &MenuManager::CurrentNum)
        .field("CurrentNumForGun", &MenuManager::CurrentNumForGun)
        .field("gun", &MenuManager::gun)
        .field("animal", &MenuManager::animal)
        .field("currentAnimalNum", &MenuManager::currentAnimalNum)
        .op("PanelSelect", &MenuManager::PanelSelect)
        .op("ButtonClickedAnimal", &MenuManager::ButtonClickedAnimal)
        .op("ButtonClickedGun", &MenuManager::ButtonClickedGun)
        .op("NextAnimal", &MenuManager::NextAnimal)
        .op("PreviousAnimal", &MenuManager::PreviousAnimal)
        .op("Permission", &MenuManager::Permission)
        .routine("Forbid", &MenuManager::Forbid)
        .op("SelectedButtonFn", &MenuManager::SelectedButtonFn)
        .op("SelectedButtonfnForGuns", &MenuManager::SelectedButtonFnForGuns)
        .op("ButtonNextSound", &MenuManager::ButtonNextSound)
        .op("ButtonBackSound", &MenuManager::ButtonBackSound)
        .op("SlideButtonSound", &MenuManager::SlideButtonSound)
        .op("escap", &MenuManager::escape)
        .op("no", &MenuManager::no)
        .op("Exit", &MenuManager::Exit)
        .op("MoreGames", &MenuManager::MoreGames)
        .op("HandleNotificationOpened", &MenuManager::HandleNotificationOpened);
}

} // namespace hunt
