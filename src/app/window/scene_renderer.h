#pragma once
// The 3D view in OpenGL 3.3 core: the sky, the ground in its materials, every shown Renderer
// lit by the sun (through its shadow map around the player) with the scene's ambient light and
// fog, grass near the player, water surfaces and effects. Shapes are moved into the world on
// the processor and drawn in three calls (solid, two-sided, see-through).
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "animals/body/body_poser.h"
#include "app/window/gun_dressing.h"
#include "app/window/meshes.h"
#include "app/window/world_look.h"
#include "platform/render/render.h"

namespace platform {
class Terrain;
}

namespace hunt::window {
using namespace ::platform;

struct GpuMesh {
    unsigned vao = 0, vbo = 0, ebo = 0, layers = 0;
    int indexCount = 0;
};

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws the world's view into the current framebuffer of that size (pixels). Returns the
    // camera used (none: only the sky colour was painted). The world is only read: its
    // creatures are drawn as the frame posed them.
    Camera* draw(const World& world, int width, int height);
    // Clears to a colour without drawing a scene (the empty frame of the benchmark).
    void clear(int width, int height, Color color);

    void setOptions(const RenderOptions& options) { options_ = options; }
    const RenderOptions& options() const { return options_; }

    // Shapes drawn in the last frame, instanced parts included.
    size_t lastShapeCount() const { return lastShapes_; }
    // Triangles sent in the last frame (ground and shapes).
    size_t lastTriangleCount() const { return lastTriangles_; }

private:
    // A vertex already in the world, with its shape's colour and glow.
    struct WorldVertex {
        Vec3 position;
        Vec3 normal;
        glm::vec4 color;
        float emissive;
    };
    // One mesh to draw with a model matrix, in a batch: 0 solid (back faces culled), 1 seen
    // from both sides, 2 see-through.
    struct Piece {
        int slot = 0;
        int batch = 0;
        Mat4 model{1};
        Color color;
        bool emissive = false;
        float distance = 0;
    };
    struct Batch {
        unsigned vao = 0, vbo = 0, ebo = 0;
        size_t vertexCapacity = 0, indexCapacity = 0;
        std::vector<WorldVertex> vertices;
        std::vector<uint32_t> indices;
        // Where the bodies begin (the solid batch; the others have none).
        size_t bodiesFirst = SIZE_MAX;
    };
    struct TerrainMesh {
        const void* terrain = nullptr;
        uint64_t revision = 0;
        Vec3 tint{0};
        GroundPalette palette;
        GpuMesh mesh;
        std::vector<MeshTile> tiles;
        uint64_t trails = 0; // the trails its colours wear
        bool used = false;
    };

    void upload(GpuMesh& gpu, const MeshData& data);
    void release(GpuMesh& gpu);
    void drawSky(const AirState& air, bool cloudy);
    void drawTerrains(const World& world, const AirState& air, const QualityPlan& quality);
    void uploadBatch(Batch& batch);
    void drawBatch(const Batch& batch);
    // Dark soft patches on the ground under the bodies the shadow map does not reach, and
    // under those whose cast outline fades out (`cast_`).
    void addGroundPatches(Vec3 eye, float from);
    // The outlines the sun lays on the ground of the nearest bodies and the gun, into the
    // cast batch: each body's middle mesh skinned again and flattened along the sun's rays
    // onto the ground beneath it.
    void castBodyShadows(const Atmosphere& air, const Mat4& viewProj, Vec3 eye,
                         const QualityPlan& quality);
    void drawCastShadows(const AirState& air);
    // The trodden paths and clearings round the places animals walk to (scene_renderer_trails).
    static std::vector<Vec3> trailPlaces(const World& world);
    void buildTrails(const Terrain& terrain, const GroundPalette& palette,
                     const std::vector<Vec3>& places);
    void drawTrails(const AirState& air, float reach);
    // `focal`: pixels per unit of size at a distance of one metre.
    void collect(const SceneView& view, const Mat4& viewProj, Vec3 eye, float focal);
    // The dressed bodies (creatures), skinned on the processor into the solid batch.
    void collectBodies(const Mat4& viewProj, Vec3 eye, float focal);

    // Mesh slots: every kind in three levels of detail, by the shape's radius on screen: fine
    // above kFineAbovePixels, coarse below kCoarseBelowPixels, between the two in between.
    static constexpr int kKinds = int(MeshKind::Count);
    static constexpr int kLevels = 3;
    static constexpr int kSlots = kLevels * kKinds;
    static constexpr float kFineAbovePixels = 90;
    static constexpr float kCoarseBelowPixels = 25;
    // Ground blocks farther than these (metres, from their nearest point) use every second,
    // then every fourth sample.
    static constexpr float kTerrainCoarseBeyond[MeshTile::kCoarseLevels] = {30, 60};
    // Cells a side of a ground block: small enough that the per-pixel ground near the player
    // stays near.
    static constexpr int kTerrainBlockCells = 8;

    RenderOptions options_;
    std::unique_ptr<WorldLook> look_;
    const Terrain* ground_ = nullptr; // the first shown terrain this frame
    // The map of what stands still: drawn again when the ground, the count of shapes, the
    // sun or the filtering changes.
    struct StillKey {
        const void* terrain = nullptr;
        uint64_t revision = 0;
        size_t shapes = 0;
        bool filtered = false;
        Vec3 sun{0};
        bool operator==(const StillKey&) const = default;
    };
    static constexpr int kStillTexels = 2048;
    StillKey stillKey_;
    Mat4 stillViewProj_{1};
    Mat4 nearViewProj_{0}; // the frame of the bodies' map the next frame reads
    void bakeStillShadows(const SceneView& view, const QualityPlan& quality);
    GroundPalette groundPalette_;
    GpuMesh skyDome_;
    MeshData meshes_[kSlots];
    Batch batches_[3];
    // The trails' skin, built with the ground it lies on; drawn in pieces seen.
    struct TrailPiece {
        uint32_t first = 0, count = 0;
        Vec3 center{0};
        float radius = 0;
    };
    struct TrailKey {
        const void* terrain = nullptr;
        uint64_t revision = 0;
    };
    TrailKey trailKey_;
    uint64_t trailsBuilt_ = 0; // counts the trails built, so that the ground takes them up
    Trails trails_;
    Batch trailBatch_;
    std::vector<TrailPiece> trailPieces_;
    Batch cast_; // the bodies' outlines on the ground: black, their darkness in alpha
    // The bodies cast this frame, each with the share of its outline (1 near, falling to 0
    // at the reach where its patch has taken over).
    std::vector<std::pair<const creatures::PosedBody*, float>> casting_;
    std::vector<const creatures::PosedBody*> castOrder_;
    std::vector<TerrainMesh> terrains_;
    std::vector<float> skyRings_;
    std::vector<uint32_t> skyBands_;
    std::vector<Piece> pieces_;
    // Per frame, for the ground: every block's level (0 fine), the seen ones by distance, the
    // index ranges drawn.
    std::vector<char> tileLevel_;
    std::vector<std::pair<float, size_t>> tileOrder_;
    std::vector<int> drawCounts_;
    std::vector<const void*> drawOffsets_;
    std::vector<MeshPart> parts_;
    size_t lastShapes_ = 0, lastTriangles_ = 0;
    const creatures::BodyPoser* poser_ = nullptr; // the drawn world's, during a draw
    GunDressing guns_;
    std::vector<Mat4> bones_; // a body's bones in the world, while it is skinned
};

} // namespace hunt::window
