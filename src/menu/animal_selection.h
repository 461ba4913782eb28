#pragma once
// The animal choice of the menu: model, stat bars, gun verdict, level group, hunt scene and the
// stored choice.
#include <string>

#include "core/static_state.h"
#include "platform/engine/world.h"

namespace platform {
class ClipAnimation;
class Image;
class Scrollbar;
} // namespace platform

namespace hunt {
using namespace ::platform;
class LevelSelection;

class AnimalSelection : public Component {
public:
    Ref<ClipAnimation> Anim;
    Ref<SceneObject> Zebra, Boar, Bear, Stag, Tyrannosaurus, Triceratops, Velociraptor, Apatosaurus;
    Ref<Image> Power, Speed, Weight, Complexity;
    Ref<Scrollbar> ButtonSlider;
    Ref<LevelSelection> _LevelSelection;
    static inline std::string& LoadScene = statics.menu.LoadScene;

    void SelectAnimal(std::string Animal);
    void ZebraFeature();
    void BoarFeature();
    void BearFeature();
    void StagFeature();
    void TyrannosaurusFeature();
    void TriceratopsFeature();
    void VelociraptorFeature();
    void ApatosaurusFeature();
    void animalSlider(std::string Button);
    void GoForHunt();

    void onStart() override;

private:
    void bars(float power, float speed, float weight, float complexity);
};

void registerAnimalSelection();

} // namespace hunt
