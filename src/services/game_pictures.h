#pragma once
// The pictures the game ships, by name. A picture widget names the picture it shows; this
// table says which names are the game's own resources and what they look like (a vertical
// blend from top to bottom, which is all a flat background needs).
#include "platform/engine/assets.h"
#include "platform/engine/math.h"

namespace hunt {
using namespace ::platform;

struct GamePicture {
    Color top;
    Color bottom;
};

} // namespace hunt

namespace platform {
template <> struct AssetKind<hunt::GamePicture> { static constexpr const char* name = "picture"; };
} // namespace platform

namespace hunt {

// Adds the game's pictures to the named assets ("VIVOBG", the VIVO store's background).
void addGamePictures();

// The named picture of the game's resources; empty when there is none of that name.
AssetRef<GamePicture> loadGamePicture(const std::string& name);

} // namespace hunt
