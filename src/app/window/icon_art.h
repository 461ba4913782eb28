#pragma once
// The game's icon (a rifle scope's reticle over a stag on a hill at sunset), drawn by code at any
// size: the desktop's icon files are made from it at build time, and the window shows it too.
#include <vector>

namespace hunt::window {

// RGBA, 8 bits a channel, rows top first; every size drawn from the same shapes with 8x8 samples
// a pixel, so small sizes stay sharp instead of being scaled down.
std::vector<unsigned char> drawIcon(int size);

} // namespace hunt::window
