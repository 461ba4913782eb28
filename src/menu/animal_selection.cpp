/*
 * Turns an animal's name into everything the menu needs for it, through one table of rows.
 * SelectAnimal looks the name up, sets the stat bars, shows the one matching model, opens that
 * animal's level group on the LevelSelection of the same object, and records the hunt scene and
 * the stored name. MenuManager calls it on a button press, and onStart calls it once with the
 * stored animal or, on the first run, with Zebra. LevelSelection later reads the static LoadScene
 * when a level is started.
 */
#include "menu/animal_selection.h"

#include "core/keys.h"
#include "menu/level_selection.h"
#include "menu/menu_manager.h"
#include "platform/anim/animation.h"
#include "platform/store/store_service.h"
#include "platform/ui/widgets.h"

namespace hunt {
using namespace ::platform;

namespace {

// One animal's settings. SelectAnimal calls both member pointers: feature on this component,
// levels on the LevelSelection beside it. name is the lookup key as well as the text written to
// the store, so changing one makes choices already stored under the old name unknown.
struct AnimalRow {
    const char* name;
    bool forbidden;
    void (AnimalSelection::*feature)();
    void (LevelSelection::*levels)();
    const char* scene;
};

// Row order matters: a row's index also picks the model in SelectAnimal. Names are compared
// exactly, so the spelling "Tiranosaurus" has to match what callers pass, although the C++ members
// spell it differently.
const AnimalRow kAnimalRows[] = {
    {"Zebra", false, &AnimalSelection::ZebraFeature, &LevelSelection::ZebraLevelSelection,
     "Jungle"},
    {"Boar", true, &AnimalSelection::BoarFeature, &LevelSelection::BoarLevelSelection, "Jungle"},
    {"Bear", false, &AnimalSelection::BearFeature, &LevelSelection::BearLevelSelection, "Desert"},
    {"Stag", false, &AnimalSelection::StagFeature, &LevelSelection::StagLevelSelection, "Desert"},
    {"Tiranosaurus", true, &AnimalSelection::TyrannosaurusFeature,
     &LevelSelection::TyrannosaurusLevelSelection, "Desert"},
    {"Triceratops", true, &AnimalSelection::TriceratopsFeature,
     &LevelSelection::TriceratopsLevelSelection, "Desert"},
    {"Velociraptor", true, &AnimalSelection::VelociraptorFeature,
     &LevelSelection::VelociraptorLevelSelection, "Desert"},
    {"Apatosaurus", true, &AnimalSelection::ApatosaurusFeature,
     &LevelSelection::ApatosaurusLevelSelection, "Desert"},
};

} // namespace

void AnimalSelection::bars(float power, float speed, float weight, float complexity) {
    Power->setFillAmount(power);
    Speed->setFillAmount(speed);
    Weight->setFillAmount(weight);
    Complexity->setFillAmount(complexity);
}

void AnimalSelection::ZebraFeature() {
    bars(0.2f, 0.9f, 0.4f, 0.3f);
}
void AnimalSelection::BoarFeature() {
    bars(0.8f, 0.3f, 0.6f, 0.5f);
}
void AnimalSelection::BearFeature() {
    bars(0.7f, 0.6f, 0.7f, 0.9f);
}
void AnimalSelection::StagFeature() {
    bars(0.1f, 1.0f, 0.2f, 0.2f);
}
void AnimalSelection::TyrannosaurusFeature() {
    bars(1.0f, 0.8f, 0.7f, 0.9f);
}
void AnimalSelection::TriceratopsFeature() {
    bars(0.7f, 0.6f, 1.0f, 0.7f);
}
void AnimalSelection::VelociraptorFeature() {
    bars(1.0f, 0.2f, 1.0f, 0.8f);
}
void AnimalSelection::ApatosaurusFeature() {
    bars(0.5f, 0.6f, 0.4f, 0.5f);
}

// Accepts a row's exact name. Any other text returns before anything is touched, so the previous
// animal stays chosen on screen, in LoadScene and in the store.
void AnimalSelection::SelectAnimal(std::string Animal) {
    const AnimalRow* row = nullptr;
    int chosen = -1;
    for (int i = 0; i < int(std::size(kAnimalRows)); ++i)
        if (Animal == kAnimalRows[i].name) {
            row = &kAnimalRows[i];
            chosen = i;
        }
    if (!row) return;
    // This verdict comes from the animal alone. Opening the gun panel runs GunSelect, whose
    // keepChoice replaces it with one that takes the gun into account.
    MenuManager::Forbidden = row->forbidden;
    (this->*row->feature)();
    Anim->play("GunMov");
    // Same order as kAnimalRows: "Bear" is row 2, so models[2] is turned on and the other seven
    // off. A new animal needs a row, an entry here and a higher loop bound together.
    Ref<SceneObject>* models[] = {&Zebra,         &Boar,        &Bear,         &Stag,
                                  &Tyrannosaurus, &Triceratops, &Velociraptor, &Apatosaurus};
    for (int i = 0; i < 8; ++i) (*models[i])->setActive(i == chosen);
    // The menu controller may run its first-frame steps before this component runs its own.
    if (!_LevelSelection) _LevelSelection = object().get<LevelSelection>();
    (_LevelSelection.get()->*row->levels)();
    // LoadScene is static, so LevelSelection::SelectLevel reads it without a reference to this
    // component. It must be set before a level is started.
    LoadScene = row->scene;
    prefs(world()).setText(keys::Animal, row->name);
}

// A step is a whole unit, and MenuManager clamps the value to 0..1 when it saves the list. From
// 0.3, Next is therefore saved as 1 and Previous as 0.
void AnimalSelection::animalSlider(std::string Button) {
    if (Button == "Next")
        ButtonSlider->setValue(ButtonSlider->value + 1);
    else if (Button == "Previous")
        ButtonSlider->setValue(ButtonSlider->value - 1);
}

void AnimalSelection::GoForHunt() {
    world().loadScene("Jungle");
}

void AnimalSelection::onStart() {
    _LevelSelection = object().get<LevelSelection>();
    Store& store = prefs(world());
    // Zero means the first run, when no animal has been stored yet. SelectAnimal writes the name
    // itself, so later starts have one to read.
    if (store.getInt(keys::PlayCount1) != 0) {
        SelectAnimal(store.getText(keys::Animal));
    } else {
        SelectAnimal("Zebra");
        store.setInt(keys::PlayCount1, 1);
    }
}

// The strings are names of their own, apart from the C++ ones: "Tiranosaurus" stands for the
// member Tyrannosaurus. Renaming a member does not call for a new string.
void registerAnimalSelection() {
    reflectComponent<AnimalSelection>("AnimalSelection")
        .field("Anim", &AnimalSelection::Anim)
        .field("Zebra", &AnimalSelection::Zebra)
        .field("Boar", &AnimalSelection::Boar)
        .field("Bear", &AnimalSelection::Bear)
        .field("Stag", &AnimalSelection::Stag)
        .field("Tiranosaurus", &AnimalSelection::Tyrannosaurus)
        .field("Triceratops", &AnimalSelection::Triceratops)
        .field("Velociraptor", &AnimalSelection::Velociraptor)
        .field("Apatosaurus", &AnimalSelection::Apatosaurus)
        .field("Power", &AnimalSelection::Power)
        .field("Speed", &AnimalSelection::Speed)
        .field("Weight", &AnimalSelection::Weight)
        .field("Complexity", &AnimalSelection::Complexity)
        .field("ButtonSlider", &AnimalSelection::ButtonSlider)
        .field("_LevelSelection", &AnimalSelection::_LevelSelection)
        .staticField("LoadScene", &AnimalSelection::LoadScene)
        .op("SelectAnimal", &AnimalSelection::SelectAnimal)
        .op("ZebraFeature", &AnimalSelection::ZebraFeature)
        .op("BoarFeature", &AnimalSelection::BoarFeature)
        .op("BearFeature", &AnimalSelection::BearFeature)
        .op("StagFeature", &AnimalSelection::StagFeature)
        .op("TiranosaurusFeature", &AnimalSelection::TyrannosaurusFeature)
        .op("TriceratopsFeature", &AnimalSelection::TriceratopsFeature)
        .op("VelociraptorFeature", &AnimalSelection::VelociraptorFeature)
        .op("ApatosaurusFeature", &AnimalSelection::ApatosaurusFeature)
        .op("animalSlider", &AnimalSelection::animalSlider)
        .op("GoForHunt", &AnimalSelection::GoForHunt);
}

} // namespace hunt
