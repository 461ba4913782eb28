#pragma once
// What the window works out on the processor for the ground and the air around the player: the
// blend of the ground's materials, the tiling detail the shaders read, where grass grows, and
// the frame the sun's shadow map covers. No graphics API here, so all of it is tested alone.
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/render.h"

namespace platform {
class Terrain;
} // namespace platform

namespace hunt::window {
using namespace ::platform;

// A scene's ground materials as the window uses them.
struct GroundPalette {
    Vec3 low{0.24f, 0.4f, 0.17f}, mid{0.37f, 0.29f, 0.19f}, rock{0.44f, 0.42f, 0.4f};
    Vec3 grass{0.3f, 0.5f, 0.16f};
    float grassDensity = 1;
    float midFrom = 0.55f;
    float rockSlope = 0.45f;
};
GroundPalette palette(const GroundLook& look);
// A ground that names no materials of its own: its lowland tint, earth and stone beside it.
GroundPalette paletteFromTint(Vec3 tint);

// How much of each material (low, mid, rock; they sum to 1) lies at a point: `height` is 0 at
// the terrain's lowest point and 1 at its highest, `slope` 1 minus the normal's height,
// `variation` a slow noise in -1..1 that keeps the borders from following contour lines.
Vec3 groundWeights(const GroundPalette& p, float height, float slope, float variation);

// Smooth value noise in -1..1, tiling nowhere, about `scale` metres across a bump.
float groundNoise(float x, float z, float scale);

// A tiling square of detail for the ground and the sky, `size` texels a side, RGBA: red a fine
// grain, green a middle one, blue a coarse one, alpha soft clouds; each channel tiles on its
// own so that several scales read it without a seam.
std::vector<uint8_t> detailTexture(int size);

// The trodden paths between the places animals walk to, and the clearings worn round those
// places: only a look (nothing of them collides or hides anything). Legs join the places as
// a tree of the shortest links, so every place is reached and no path doubles another.
struct Trails {
    // Centre lines on the ground, a point every `kStep` metres, wandering a little between
    // their ends.
    std::vector<std::vector<Vec3>> lines;
    std::vector<Vec3> clearings;
    static constexpr float kStep = 1.5f;
    static constexpr float kHalfWidth = 0.7f;      // worn bare
    static constexpr float kEdge = 0.7f;           // then fading into the ground round it
    static constexpr float kClearingRadius = 3.0f; // worn bare round each place
    // How worn the ground is at (x, z): 1 on a path or in a clearing, 0 away from them.
    float wornAt(float x, float z) const;

    // The worn share on a grid of `cell` metres over the terrain (what wornAt reads).
    float x0 = 0, z0 = 0, cell = 0.5f;
    int nx = 0, nz = 0;
    std::vector<uint8_t> worn;
};
// The colour of trodden ground in these materials: their bare earth, darker.
inline Vec3 trodden(const GroundPalette& p) {
    return p.mid * 0.75f;
}
// How worn the ground looks from afar at (x, z): the trails spread over a few metres, as the
// ground's own vertices (metres apart) carry them.
float wornFromAfar(const Trails& trails, float x, float z);

// The legs (pairs of indices into `places`) of the tree of shortest links on the ground.
std::vector<std::pair<int, int>> trailLegs(const std::vector<Vec3>& places);
// The trails on `terrain` between `places` (those off the terrain left out).
Trails makeTrails(const Terrain& terrain, const std::vector<Vec3>& places);

// One grass tuft: its root on the ground, its size, and where its sway starts.
struct Tuft {
    Vec3 root;
    float scale;
    float phase;
};
// Tufts on `terrain` within `radius` metres of `center` (x and z), on the low material as
// thick as the palette says, none on rock, bare earth or under water. Each tuft belongs to a
// cell of the world's grid and lands where that cell's own draw puts it, so the same ground
// grows the same grass whatever the centre.
// None grows where `trails` (when given) wear the ground.
void grassTufts(const Terrain& terrain, const GroundPalette& p,
                const std::vector<const Water*>& waters, Vec3 center, float radius, float density,
                std::vector<Tuft>& out, const Trails* trails = nullptr);

// The sun's view for the shadow map: an orthographic box along `sunDirection` that holds the
// circle of `radius` metres around `focus` and everything `height` metres above and below it,
// to clip space. The box moves in whole texels of a map `texels` wide, so that shadows do not
// crawl while the player walks.
Mat4 shadowFrame(Vec3 focus, Vec3 sunDirection, float radius, float height, int texels);

} // namespace hunt::window
