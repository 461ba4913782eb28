#pragma once

namespace platform {
class World;
} // namespace platform

namespace hunt::animals_module {
// AttackingAI, AttackingBeastAI, SurvivalAI, OtherAnimalAI and AudioManager.
void registerTypes();
// Routes the kit's weapon and arrow hits through the animal tag table.
void install(platform::World& world);
} // namespace hunt::animals_module
