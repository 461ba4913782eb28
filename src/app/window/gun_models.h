#pragma once
// The guns as the window draws them: each a rigid model built like the creatures' bodies
// (rounded boxes and capsules, meshed once), origin at the grip, barrel along +z. The bow has
// a string and an arrow that its pose draws back and lets go.
#include <string>
#include <string_view>
#include <vector>

#include "animals/body/body_plan.h"

namespace hunt::window {
using namespace ::platform;

// The seven guns, by the names the gallery uses.
const std::vector<std::string>& gunNames();
// The model for a gun object's name, whichever spelling the scenes use ("SHORTGUN", "Ak47",
// "SNIPER"); null when the name is no gun's.
const creatures::BodyPlan* gunPlan(std::string_view objectName);
void gunBounds(std::string_view gun, Vec3& min, Vec3& max);
// A second model that moves on a gun (the bow's string and arrow), posed with the same bones;
// null for most guns.
const creatures::BodyPlan* gunParts(const creatures::BodyPlan& gun);

// The gun's bones, rest model space to posed: `draw` 0..1 pulls a bow's string and arrow back
// (other guns have one bone and ignore it).
void gunBones(const creatures::BodyPlan& plan, float draw, std::vector<Mat4>& out);

// The backdrop of the gallery's pictures (linear 0..1), which its test tells subjects from.
inline constexpr float kGalleryBackdrop[3] = {0.62f, 0.7f, 0.78f};

} // namespace hunt::window
