#include "animals/module.h"

#include "animals/attacking_ai.h"
#include "animals/attacking_beast_ai.h"
#include "animals/audio_manager.h"
#include "animals/body/body_poser.h"
#include "animals/hit_routing.h"
#include "animals/other_animal_ai.h"
#include "animals/survival_ai.h"
#include "platform/kit/kit_layers.h"
#include "platform/physics/physics.h"

namespace hunt::animals_module {
using namespace ::platform;

void registerTypes() {
    registerAttackingAI();
    registerAttackingBeastAI();
    registerSurvivalAI();
    registerOtherAnimalAI();
    registerAudioManager();
}

void install(World& world) {
    installHitRouting(world);
    // Every creature is posed at the end of each frame, whether or not a window draws it: the
    // head a shot meets is the head that is drawn.
    creatures::BodyPoser::of(world);
    // Nothing listens to animals touching each other or the props their paths go round: such
    // pairs would only cost (thousands of animals make millions of them).
    const int animal = layers::byName("Animal");
    Physics& physics = Physics::of(world);
    physics.setLayersCollide(animal, animal, false);
    physics.setLayersCollide(animal, layers::byName("World Collision"), false);
    // The hunted and the bystanders to the kit: the aim assist finds them and a teleport keeps
    // clear of them; a bystander's layer wears down like the scenery, while the hunted fall by
    // the game's own hit routing.
    KitLayers& kit = KitLayers::of(world);
    const LayerMask creatures = LayerMask::of({"Animal", "NPCs"});
    kit.assist.bits |= creatures.bits;
    kit.damaged.bits |= LayerMask::of({"NPCs"}).bits;
    kit.occupied.bits |= creatures.bits;
    kit.creatures.bits |= creatures.bits;
}

} // namespace hunt::animals_module
