#pragma once
// The menu scene's controller: which of the seven panels shows, the slide-back of the animal and
// gun lists, the button highlights, the click sounds, Escape and the exit panel, and the gate
// from the gun panel to the levels.
#include <string>
#include <vector>

#include "core/static_state.h"
#include "platform/audio/audio.h"
#include "platform/engine/routine.h"
#include "platform/engine/world.h"

namespace platform {
class Scrollbar;
class Text;
} // namespace platform

namespace hunt {
using namespace ::platform;

class ADLock;
class AnimalSelection;
class GunSelection;

class MenuManager : public Component {
public:
    Ref<hunt::ADLock> ADLock;
    Ref<SceneObject> MenuPanel;
    Ref<SceneObject> AnimalSelectionPanel;
    Ref<SceneObject> GunSelectionPanel;
    Ref<SceneObject> LevelSelectionPanel;
    Ref<SceneObject> ExitPanel;
    Ref<SceneObject> SettingsPanel;
    Ref<SceneObject> LoadingPanel;
    Ref<SceneObject> MovingCam;
    Ref<SceneObject> AnimalModels;
    Ref<SceneObject> GunsModel;
    Ref<AudioSource> Audio;
    AssetRef<SoundClip> ButtonPress;
    AssetRef<SoundClip> BackPress;
    AssetRef<SoundClip> SlideSound;
    static inline bool& Forbidden = statics.menu.Forbidden;
    Ref<Text> WarningText;
    static inline bool& Next = statics.menu.Next;
    std::vector<Ref<SceneObject>> AnimalsButtons;
    std::vector<Ref<SceneObject>> GunsButton;
    float t1 = 0, t2 = 0;
    float ClampValueAnimalSlider = 0, ClampValueGunsSlider = 0;
    bool slideAnimalPanelNow = false, slideGunsPanelNow = false;
    int CurrentNum = 0, CurrentNumForGun = 0;
    Ref<GunSelection> gun;
    Ref<AnimalSelection> animal;
    int currentAnimalNum = 0;

    void PanelSelect(std::string Panel);
    void ButtonClickedAnimal(int ButtonNum);
    void ButtonClickedGun(int ButtonNum);
    void NextAnimal();
    void PreviousAnimal();
    void Permission();
    Routine Forbid();
    void SelectedButtonFn();
    void SelectedButtonFnForGuns();
    void ButtonNextSound();
    void ButtonBackSound();
    void SlideButtonSound();
    void escape();
    void no();
    void Exit();
    void MoreGames();
    void HandleNotificationOpened(std::string result);

    void onStart() override;
    void onUpdate() override;

private:
    Scrollbar& animalList();
    Scrollbar& gunList();
    void saveAnimalList();
    void saveGunList();
    void unlockGun(int n);
    // The stored keys of a gun bought with a watched ad ("GUN"+n, "LastGunButton", the choice).
    static void keepUnlock(World& world, int n);
};

void registerMenuManager();

} // namespace hunt
