#pragma once
// The parts of the 3D view beyond plain lit shapes: the sun's shadow map around the player,
// the ground's materials, the grass near the player, the sky with its sun and clouds, and
// water that mirrors it. The scene renderer calls these in its frame; quality decides which
// of them run (see RenderOptions).
#include <vector>

#include "app/window/ground_look.h"
#include "app/window/meshes.h"
#include "platform/render/render.h"

namespace platform {
class Terrain;
}

namespace hunt::window {
using namespace ::platform;

// How much the window draws: chosen in the settings panel (and by the first run's own frames).
struct RenderOptions {
    enum class Quality { Low, Medium, High };
    Quality quality = Quality::Medium;
    bool shadows = true;      // the sun's shadow map (low quality: a dark patch under animals)
    float viewDistance = 450; // metres: farther, everything has faded into the air
};

// The sizes each quality draws with.
struct QualityPlan {
    bool stillShadows = false; // the map of what stands still (trees, rocks) over the ground
    int shadowTexels = 0;      // the bodies' map around the player; 0: a patch under each
    float shadowRadius = 0;    // metres around the player
    bool softShadows = false;  // four looks into the map a pixel
    float grassReach = 0;      // metres; 0: no grass
    float grassDensity = 0;    // share of the scene's own
    bool groundDetail = false; // the ground's materials with their fine detail
    bool grassShadows = false; // grass in the shadows too
    bool shapeShadows = false; // shapes in the shadows (per vertex); else only the ground
    bool cloudySky = false, mirroringWater = false;
    bool pixelGround = false;     // the ground near the player shaded per pixel
    float groundDetailReach = 0;  // metres of ground drawn per pixel (detail and shadows)
    float terrainCoarseScale = 1; // ground blocks keep their finer forms this much farther
    // The nearest bodies (and the gun) whose outline the sun lays on the ground, without a
    // map: their meshes flattened along its rays. Beyond `castReach` metres, a patch.
    int castBodies = 0;
    float castReach = 0;
    // Metres within which the trails are laid crisp over the ground; beyond (and at low
    // quality everywhere) only the ground's colours show them.
    float trailReach = 0;
};
QualityPlan plan(const RenderOptions& options);

// The uniforms every world program shares, for one frame.
struct AirState {
    Atmosphere air;
    Vec3 eye{0};
    Mat4 viewProj{1};
    Mat4 shadowViewProj{1}; // the bodies' map around the player
    Mat4 stillViewProj{1};  // the map of what stands still, over the whole ground
    float viewDistance = 450;
    float time = 0;
    float shadowTexel = 0;
    bool shadows = false;
};

class WorldLook {
public:
    WorldLook();
    ~WorldLook();
    WorldLook(const WorldLook&) = delete;
    WorldLook& operator=(const WorldLook&) = delete;

    // Program variants, built when first used: `shadowed` reads the shadow map.
    unsigned litProgram(bool shadowed);
    unsigned plainSkyProgram();
    // The bodies' cast outlines (`shadowed`: they give way to the shadows already there).
    unsigned castProgram(bool shadowed);
    // Puts the frame's air (and the shadow map and detail texture) into a program in use.
    void useAir(unsigned program, const AirState& state);

    // The sun's depth into the bodies' map (`still`: the map of what stands still) from
    // `viewProj`: `drawCasters` draws with the depth program bound (its uniform already set).
    // Leaves the map's framebuffer unbound.
    // `filtered`: each look compares four texels (softer edges, four times the work).
    void renderShadowMap(bool still, int texels, bool filtered, const Mat4& viewProj,
                         void (*drawCasters)(void*), void* context);
    bool hasStillMap() const { return still_.depth != 0; }
    bool hasNearMap() const { return near_[nearRead_].depth != 0; }

    // The ground of `mesh` (a vertex array with its layers at attribute 4) in the detailed
    // form: the caller issues the draws after this binds its program.
    unsigned groundProgram(bool shadowed, bool soft, bool detail);
    void setGround(unsigned program, const GroundPalette& palette);

    // Grass around the eye on `terrain`, rebuilt as the player moves.
    void drawGrass(const Terrain& terrain, const GroundPalette& palette,
                   const std::vector<const Water*>& waters, const AirState& state, float reach,
                   float density, bool shadowed, const Trails* trails = nullptr);
    // The grass grows anew at its next drawing (the trails it avoids have changed).
    void regrowGrass() { grassTerrain_ = nullptr; }
    size_t grassCount() const { return tufts_.size(); }

    // The sky with its clouds and the sun's disc: the plain dome's triangles from `first` to
    // `horizon` (below the horizon), then the clouds' dome above it.
    void drawSkyAndClouds(unsigned domeVao, uint32_t first, uint32_t horizon,
                          const AirState& state);
    void drawWaters(const std::vector<const Water*>& waters, const AirState& state);

private:
    unsigned variant(int key, const char* vs, const char* fs, const char* defines);
    std::vector<std::pair<int, unsigned>> programs_;
    unsigned detail_ = 0;
    struct DepthMap {
        unsigned fbo = 0, depth = 0;
        int texels = 0;
        bool filtered = false;
    };
    // The bodies' map is drawn at the end of a frame and read in the next, two in turn, so
    // that no frame waits for its own map to be drawn before it can shade.
    DepthMap near_[2], still_;
    int nearRead_ = 0;
    unsigned bladeVbo_ = 0, tuftVbo_ = 0, grassVao_ = 0;
    int bladeVertices_ = 0;
    size_t tuftCapacity_ = 0;
    std::vector<Tuft> tufts_;
    Vec3 grassCenter_{1e9f};
    const void* grassTerrain_ = nullptr;
    uint64_t grassRevision_ = 0;
    float grassReach_ = 0, grassDensity_ = 0;
    unsigned planeVao_ = 0, planeVbo_ = 0;
    unsigned cloudVao_ = 0, cloudVbo_ = 0, cloudEbo_ = 0;
    int cloudIndices_ = 0;
    unsigned sunVao_ = 0, sunVbo_ = 0;
    int sunVertices_ = 0;
};

} // namespace hunt::window
