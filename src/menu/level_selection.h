#pragma once
// The level panel: the level locks of all eight animals, the chosen animal's level group, and
// the start of a level (the chosen level number and the background load of its hunt scene).
#include <memory>
#include <vector>

#include "core/static_state.h"
#include "platform/engine/world.h"

namespace platform {
class Image;
class Text;
} // namespace platform

namespace hunt {
using namespace ::platform;

class LevelSelection : public Component {
public:
    Ref<SceneObject> ZebraLevels, BoarLevels, BearLevels, StagLevels, TyrannosaurusLevels,
        TriceratopsLevels, VelociraptorLevels, ApatosaurusLevels;
    static inline int& LevelNumber = statics.menu.LevelNumber;
    using Group = std::vector<Ref<SceneObject>>;
    Group ZebraLevel, ZebraLock, BoarLevel, BoarLock, BearLevel, BearLock, StagLevel, StagLock,
        TyrannosaurusLevel, TyrannosaurusLock, TriceratopsLevel, TriceratopsLock, VelociraptorLevel,
        VelociraptorLock, ApatosaurusLevel, ApatosaurusLock;

    void LevelLocking();
    void ZebraLevelSelection();
    void BoarLevelSelection();
    void BearLevelSelection();
    void StagLevelSelection();
    void TyrannosaurusLevelSelection();
    void TriceratopsLevelSelection();
    void VelociraptorLevelSelection();
    void ApatosaurusLevelSelection();
    void SelectLevel(int LevelSelected);

    void onStart() override;

    // The hunt scene load that the last SelectLevel started, for the loading panel.
    static std::shared_ptr<SceneLoad> currentLoad;

private:
    void showGroup(int animalIndex);
};

// On the loading panel: shows the progress of the hunt scene's background load.
class LoadingProgress : public Component {
public:
    Ref<Image> bar;
    Ref<Text> label;
    void onUpdate() override;
};

void registerLevelSelection();

} // namespace hunt
