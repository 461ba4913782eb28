#include "app/window/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <string>

#include "app/window/frustum.h"
#include "app/window/gl_api.h"
#include "app/window/ground_look.h"
#include "platform/physics/physics.h"
#include "platform/render/effect.h"

namespace hunt::window {
using namespace ::platform;

namespace {

// A shadow frame that puts every point beyond its map's edge: nothing is looked up.
Mat4 outsideEveryMap() {
    Mat4 m(0);
    m[3] = glm::vec4(4, 4, 0, 1);
    return m;
}

Vec3 rgb(Color c) {
    return {c.r, c.g, c.b};
}

} // namespace

SceneRenderer::SceneRenderer() : look_(std::make_unique<WorldLook>()) {
    // The programs the default quality needs, built now: a shader that does not build stops
    // the window before its first frame.
    look_->litProgram(false);
    look_->litProgram(true);
    look_->plainSkyProgram();
    SkyDome dome = skyDome(24);
    upload(skyDome_, dome.mesh);
    skyRings_ = std::move(dome.ringElevation);
    skyBands_ = std::move(dome.bandFirst);
    // Few segments: with a software renderer the vertex count is much of the frame. Far shapes
    // take the coarser sets.
    const int segments[kLevels] = {12, 8, 5};
    for (int k = 0; k < kSlots; ++k)
        meshes_[k] = unitMesh(MeshKind(k % kKinds), segments[k / kKinds]);
    for (Batch* batch : {&batches_[0], &batches_[1], &batches_[2], &cast_, &trailBatch_}) {
        Batch& b = *batch;
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
        glGenBuffers(1, &b.ebo);
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ebo);
        const GLsizei stride = sizeof(WorldVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(WorldVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(WorldVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(WorldVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(WorldVertex, emissive)));
    }
    glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
    for (auto& t : terrains_) release(t.mesh);
    release(skyDome_);
    for (Batch* batch : {&batches_[0], &batches_[1], &batches_[2], &cast_, &trailBatch_}) {
        Batch& b = *batch;
        glDeleteVertexArrays(1, &b.vao);
        glDeleteBuffers(1, &b.vbo);
        glDeleteBuffers(1, &b.ebo);
    }
}

void SceneRenderer::upload(GpuMesh& gpu, const MeshData& data) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ebo);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    // Three colour components: the fourth (alpha) reads as 1; the glow (3) stays off.
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
    if (!data.layers.empty()) {
        glGenBuffers(1, &gpu.layers);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.layers);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.layers.size() * sizeof(Vec3)),
                     data.layers.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    }
    glBindVertexArray(0);
    gpu.indexCount = int(data.indices.size());
}

void SceneRenderer::release(GpuMesh& gpu) {
    if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
    if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
    if (gpu.ebo) glDeleteBuffers(1, &gpu.ebo);
    if (gpu.layers) glDeleteBuffers(1, &gpu.layers);
    gpu = {};
}

void SceneRenderer::clear(int width, int height, Color color) {
    glViewport(0, 0, width, height);
    glClearColor(color.r, color.g, color.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SceneRenderer::collect(const SceneView& view, const Mat4& viewProj, Vec3 eye, float focal) {
    Frustum frustum(viewProj);
    pieces_.clear();
    auto add = [&](MeshKind kind, const Mat4& model, Color c, bool emissive) {
        // A unit shape fits in a sphere of radius sqrt(3) / 2 around its centre.
        float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                                glm::length(Vec3(model[2]))});
        float radius = scale * 0.87f;
        if (!frustum.sees(Vec3(model[3]), radius)) return;
        float distance = glm::distance(Vec3(model[3]), eye);
        if (distance - radius > options_.viewDistance) return; // faded into the air
        float pixels = distance > 1e-3f ? radius * focal / distance : 1e9f;
        if (pixels < 0.6f) return; // smaller than a pixel
        glm::mat3 m3(model);
        float det = glm::determinant(m3);
        if (std::abs(det) < 1e-12f) return; // flattened to nothing
        int level = pixels < kCoarseBelowPixels ? 2 : pixels < kFineAbovePixels ? 1 : 0;
        Piece p;
        p.slot = int(kind) + level * kKinds;
        p.model = model;
        p.color = c;
        p.emissive = emissive;
        p.distance = distance;
        // Closed shapes show only their front faces, unless mirrored (their winding flips)
        // or see-through.
        bool closed = kind != MeshKind::Plane;
        p.batch = c.a < 0.999f ? 2 : (closed && det > 0 ? 0 : 1);
        pieces_.push_back(p);
    };
    for (const DrawShape& s : view.shapes) {
        const Renderer& r = *s.renderer;
        const SceneObject& o = r.object();
        // A Renderer beside a Terrain only tints the ground.
        if (o.get<Terrain>()) continue;
        // Parts of a body drawn whole in their place.
        if ((poser_ && poser_->hides(o)) || guns_.hides(o)) continue;
        Color c = r.color;
        Mat4 model = s.model;
        if (const Effect* e = o.get<Effect>()) {
            // Effects swell and fade over their lifetime.
            float t = e->progress();
            c.a *= 1 - t * 0.85f;
            if (e->kind == "muzzleFlash") c.a *= 1 - t;
            model = model * glm::scale(Mat4(1), Vec3(1 + t * 0.8f));
        }
        parts_.clear();
        shapeParts(r.shape, model, r.size, parts_);
        for (const MeshPart& p : parts_) add(p.kind, p.model, c, r.emissive);
    }
    // Mirroring water is drawn on its own, after everything else.
    if (!plan(options_).mirroringWater)
        for (const Water* w : view.waters) add(MeshKind::Plane, w->modelMatrix(), w->color, false);
    // Near shapes first, so that the depth test spares the pixels they hide.
    std::sort(pieces_.begin(), pieces_.end(),
              [](const Piece& a, const Piece& b) { return a.distance < b.distance; });

    // Every shape moved into the world on the processor, one buffer per batch: a software
    // renderer pays for each draw and each instance, far more than for the vertices.
    for (Batch& b : batches_) {
        b.vertices.clear();
        b.indices.clear();
    }
    for (const Piece& p : pieces_) {
        const MeshData& mesh = meshes_[p.slot];
        Batch& b = batches_[p.batch];
        uint32_t base = uint32_t(b.vertices.size());
        glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(p.model)));
        for (const MeshVertex& v : mesh.vertices) {
            WorldVertex w;
            w.position = Vec3(p.model * glm::vec4(v.position, 1));
            w.normal = normal * v.normal;
            w.color = glm::vec4(v.color.x * p.color.r, v.color.y * p.color.g, v.color.z * p.color.b,
                                p.color.a);
            w.emissive = p.emissive ? 1.f : 0.f;
            b.vertices.push_back(w);
        }
        for (uint32_t i : mesh.indices) b.indices.push_back(base + i);
    }
    batches_[0].bodiesFirst = batches_[0].indices.size();
    collectBodies(viewProj, eye, focal);
}

void SceneRenderer::uploadBatch(Batch& b) {
    if (b.indices.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    size_t vbytes = b.vertices.size() * sizeof(WorldVertex);
    if (vbytes > b.vertexCapacity) {
        b.vertexCapacity = vbytes * 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.vertexCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), b.vertices.data());
    glBindVertexArray(b.vao);
    size_t ibytes = b.indices.size() * sizeof(uint32_t);
    if (ibytes > b.indexCapacity) {
        b.indexCapacity = ibytes * 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(b.indexCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ibytes), b.indices.data());
    lastTriangles_ += b.indices.size() / 3;
}

void SceneRenderer::drawBatch(const Batch& b) {
    if (b.indices.empty()) return;
    glBindVertexArray(b.vao);
    glDrawElements(GL_TRIANGLES, GLsizei(b.indices.size()), GL_UNSIGNED_INT, nullptr);
}

void SceneRenderer::drawSky(const AirState& air, bool cloudy) {
    // At the far end of the depth range: drawn after the solid world, it shades only the
    // pixels that nothing covers.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    const Atmosphere& a = air.air;
    Vec3 sunColor = rgb(a.sunColor) * a.sunIntensity;
    Vec3 sunDir = glm::normalize(a.sunDirection);
    // Below the horizon the dome has the fog's colour, which the view was cleared to, save for
    // the sun's glow when the sun is low: the dome is drawn from the highest ring under which
    // the glow stays below half a colour step (so the ground hides most of what is drawn).
    float strength = std::max({sunColor.r, sunColor.g, sunColor.b, 1e-6f});
    float glowFades = std::acos(std::pow(std::min(0.5f / 255 / (0.15f * strength), 1.f), 1 / 16.f));
    float sunElevation = std::asin(std::clamp(-sunDir.y, -1.f, 1.f));
    float lowest = std::min(std::asin(-0.02f), sunElevation - glowFades);
    size_t band = 0;
    while (band + 1 < skyBands_.size() && skyRings_[band + 1] <= lowest) ++band;
    uint32_t first = skyBands_[band];
    if (cloudy) {
        // The clouds' dome begins at the horizon: the plain dome's bands below it.
        size_t horizon = band;
        while (horizon + 1 < skyRings_.size() && skyRings_[horizon] < 0) ++horizon;
        uint32_t upTo =
            horizon < skyBands_.size() ? skyBands_[horizon] : uint32_t(skyDome_.indexCount);
        look_->drawSkyAndClouds(skyDome_.vao, first, std::max(upTo, first), air);
        glDepthMask(GL_TRUE);
        return;
    }
    look_->useAir(look_->plainSkyProgram(), air);
    glBindVertexArray(skyDome_.vao);
    glDrawElements(GL_TRIANGLES, GLsizei(uint32_t(skyDome_.indexCount) - first), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(size_t(first) * sizeof(uint32_t)));
    glDepthMask(GL_TRUE);
}

void SceneRenderer::drawTerrains(const World& world, const AirState& air,
                                 const QualityPlan& quality) {
    Frustum frustum(air.viewProj);
    const Vec3 eye = air.eye;
    for (auto& t : terrains_) t.used = false;
    unsigned program = 0;
    if (quality.groundDetail || (air.shadows && quality.pixelGround))
        program = look_->groundProgram(air.shadows, quality.softShadows, quality.groundDetail);
    for (Terrain* terrain : world.components<Terrain>()) {
        if (!terrain->activeAndEnabled()) continue;
        Vec3 tint(0.30f, 0.45f, 0.20f);
        if (const Renderer* r = terrain->object().get<Renderer>()) tint = rgb(r->color);
        GroundPalette colours = paletteFromTint(tint);
        if (const GroundLook* look = terrain->object().get<GroundLook>()) colours = palette(*look);
        uint64_t revision = terrain->revision();
        TerrainMesh* entry = nullptr;
        for (auto& t : terrains_)
            if (t.terrain == terrain && !t.used) entry = &t;
        auto samePalette = [&](const GroundPalette& p) {
            return p.low == colours.low && p.mid == colours.mid && p.rock == colours.rock &&
                   p.midFrom == colours.midFrom && p.rockSlope == colours.rockSlope;
        };
        if (entry &&
            (entry->revision != revision || entry->tint != tint || !samePalette(entry->palette) ||
             (terrain == ground_ && entry->trails != trailsBuilt_))) {
            release(entry->mesh);
            entry->terrain = nullptr;
        }
        if (!entry || !entry->terrain) {
            if (!entry) entry = &terrains_.emplace_back();
            entry->terrain = terrain;
            entry->revision = revision;
            entry->tint = tint;
            entry->palette = colours;
            entry->tiles.clear();
            entry->trails = trailsBuilt_;
            upload(entry->mesh, terrainMesh(*terrain, colours, &entry->tiles, kTerrainBlockCells,
                                            terrain == ground_ ? &trails_ : nullptr));
        }
        entry->used = true;
        // Every block's level by its distance, seen or not: a seen block's skirts depend on
        // its neighbours'.
        const std::vector<MeshTile>& tiles = entry->tiles;
        tileLevel_.assign(tiles.size(), 0);
        tileOrder_.clear();
        for (size_t i = 0; i < tiles.size(); ++i) {
            float near = glm::distance(tiles[i].center, eye) - tiles[i].radius;
            for (int level = 0; level < MeshTile::kCoarseLevels; ++level)
                if (near > kTerrainCoarseBeyond[level] * quality.terrainCoarseScale &&
                    tiles[i].coarse[level].count > 0)
                    tileLevel_[i] = char(level + 1);
            if (near < air.viewDistance && frustum.sees(tiles[i].center, tiles[i].radius))
                tileOrder_.push_back({near, i});
        }
        // Near blocks first, so that hills hide what lies behind them before it is drawn.
        std::sort(tileOrder_.begin(), tileOrder_.end());
        drawCounts_.clear();
        drawOffsets_.clear();
        auto range = [&](uint32_t first, uint32_t count) {
            if (count == 0) return;
            drawCounts_.push_back(GLsizei(count));
            drawOffsets_.push_back(reinterpret_cast<const void*>(size_t(first) * sizeof(uint32_t)));
            lastTriangles_ += count / 3;
        };
        // The blocks near enough for the detailed ground come first; beyond them the vertex
        // colours alone, where a pixel covers more ground than the detail shows.
        size_t detailed = 0;
        for (const auto& [near, i] : tileOrder_) {
            if (program && near < quality.groundDetailReach) detailed = drawCounts_.size() + 1;
            const MeshTile& tile = tiles[i];
            const int level = tileLevel_[i];
            if (level == 0) {
                range(tile.firstIndex, tile.indexCount);
                continue;
            }
            const MeshTile::Coarse& form = tile.coarse[level - 1];
            range(form.first, form.count);
            for (int side = 0; side < 4; ++side) {
                int next = tile.neighbour[side];
                if (next >= 0 && size_t(next) < tiles.size() && tileLevel_[size_t(next)] < level)
                    range(form.skirtFirst[side], form.skirtCount[side]);
            }
        }
        if (drawCounts_.empty()) continue;
        detailed = std::min(detailed, drawCounts_.size());
        glBindVertexArray(entry->mesh.vao);
        glVertexAttrib1f(3, 0); // the ground does not glow
        if (detailed > 0) {
            look_->useAir(program, air);
            look_->setGround(program, colours);
            drawIndexRanges(drawCounts_.data(), drawOffsets_.data(), GLsizei(detailed));
        }
        if (detailed < drawCounts_.size()) {
            // Far ground: the shadows of what stands still, per vertex.
            look_->useAir(look_->litProgram(air.shadows), air);
            glBindVertexArray(entry->mesh.vao);
            drawIndexRanges(drawCounts_.data() + detailed, drawOffsets_.data() + detailed,
                            GLsizei(drawCounts_.size() - detailed));
        }
    }
    for (auto it = terrains_.begin(); it != terrains_.end();) {
        if (it->used) {
            ++it;
            continue;
        }
        release(it->mesh);
        it = terrains_.erase(it);
    }
}

Camera* SceneRenderer::draw(const World& world, int width, int height) {
    SceneView view = collectScene(world);
    const Atmosphere& a = view.atmosphere;
    glViewport(0, 0, width, height);
    // With a camera, the fog's colour: the dome leaves out most of what lies below the horizon,
    // where the sky has that colour.
    Color clearTo = view.camera ? a.fogColor : a.skyColor;
    glClearColor(clearTo.r, clearTo.g, clearTo.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    lastShapes_ = lastTriangles_ = 0;
    if (!view.camera || width <= 0 || height <= 0) return nullptr;

    const QualityPlan quality = plan(options_);
    float aspect = float(width) / float(height);
    AirState air;
    air.air = a;
    air.viewProj = view.camera->viewProjection(aspect);
    air.eye = view.camera->object().position();
    air.viewDistance = std::max(options_.viewDistance, 10.f);
    air.time = float(std::fmod(world.time(), 3600.0));
    ground_ = nullptr;
    for (Terrain* terrain : world.components<Terrain>()) {
        if (!terrain->activeAndEnabled()) continue;
        ground_ = terrain;
        Vec3 tint(0.30f, 0.45f, 0.20f);
        if (const Renderer* r = terrain->object().get<Renderer>()) tint = rgb(r->color);
        groundPalette_ = paletteFromTint(tint);
        if (const GroundLook* look = terrain->object().get<GroundLook>())
            groundPalette_ = palette(*look);
        break;
    }

    // The places stand still: looked for again only on a new ground.
    if (ground_ && (trailKey_.terrain != ground_ || trailKey_.revision != ground_->revision())) {
        trailKey_ = {ground_, ground_->revision()};
        buildTrails(*ground_, groundPalette_, trailPlaces(world));
    }

    // The creatures were posed at the end of the world's frame; the guns only show.
    poser_ = creatures::BodyPoser::in(world);
    guns_.update(world);
    collect(view, air.viewProj, air.eye,
            float(height) / (2 * std::tan(glm::radians(view.camera->fieldOfView) * 0.5f)));
    lastShapes_ += pieces_.size();

    // The sun's view of the area around the player, centred a little ahead of them where
    // they look; bodies beyond it get a soft patch instead.
    const bool mapped = quality.stillShadows || quality.shadowTexels > 0;
    const bool bodiesMapped = quality.shadowTexels > 0;
    Vec3 ahead = view.camera->object().forward();
    ahead.y = 0;
    if (glm::length(ahead) > 1e-3f) ahead = glm::normalize(ahead);
    Vec3 focus = air.eye + ahead * (quality.shadowRadius * 0.4f);
    float patchesFrom = bodiesMapped ? quality.shadowRadius * 0.75f : 0.f;
    castBodyShadows(a, air.viewProj, air.eye, quality);
    if (options_.shadows) addGroundPatches(air.eye, patchesFrom);
    for (Batch& b : batches_) uploadBatch(b);
    uploadBatch(cast_);
    if (mapped) {
        // What stands still is drawn into its map once per ground; the bodies around the
        // player every frame.
        air.stillViewProj = outsideEveryMap();
        if (ground_) {
            bakeStillShadows(view, quality);
            air.stillViewProj = stillViewProj_;
        }
        // The bodies' map drawn at the end of the last frame, with the frame it was drawn in.
        air.shadowViewProj =
            bodiesMapped && look_->hasNearMap() ? nearViewProj_ : outsideEveryMap();
        air.shadowTexel = 1.f / float(bodiesMapped ? quality.shadowTexels : kStillTexels);
        air.shadows = true;
        glViewport(0, 0, width, height);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    unsigned lit = look_->litProgram(mapped && quality.shapeShadows);
    look_->useAir(lit, air);
    // Closed shapes and the ground (seen from above) show only their front faces.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind counter-clockwise around their outward normals (right-handed); a view that
    // mirrors the world (x right, y up, z forward seen down -z) shows them clockwise.
    glFrontFace(viewMirrors(view.camera->viewMatrix()) ? GL_CW : GL_CCW);
    // Solid shapes, nearest first, before the ground: what they cover of it is only tested,
    // not shaded.
    drawBatch(batches_[0]);
    drawTerrains(world, air, quality);
    glDisable(GL_CULL_FACE);
    if (quality.trailReach > 0) drawTrails(air, quality.trailReach);
    drawCastShadows(air);
    look_->useAir(lit, air);
    drawBatch(batches_[1]);
    if (ground_ && quality.grassReach > 0 && groundPalette_.grassDensity > 0)
        look_->drawGrass(*ground_, groundPalette_, view.waters, air, quality.grassReach,
                         quality.grassDensity, quality.grassShadows, &trails_);
    // The sky fills only what the solid world left open.
    drawSky(air, quality.cloudySky);
    // See-through shapes and water: blended, without writing depth.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (quality.mirroringWater) look_->drawWaters(view.waters, air);
    look_->useAir(lit, air);
    drawBatch(batches_[2]);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    if (bodiesMapped) {
        // The bodies as they stand now, for the next frame's shadows.
        nearViewProj_ =
            shadowFrame(focus, a.sunDirection, quality.shadowRadius, 40, quality.shadowTexels);
        look_->renderShadowMap(
            false, quality.shadowTexels, quality.softShadows, nearViewProj_,
            [](void* c) {
                const Batch& b = static_cast<SceneRenderer*>(c)->batches_[0];
                if (b.bodiesFirst >= b.indices.size()) return;
                glBindVertexArray(b.vao);
                glDrawElements(GL_TRIANGLES, GLsizei(b.indices.size() - b.bodiesFirst),
                               GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(b.bodiesFirst * sizeof(uint32_t)));
            },
            this);
        glViewport(0, 0, width, height);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    return view.camera;
}

} // namespace hunt::window

namespace hunt::window {

void SceneRenderer::bakeStillShadows(const SceneView& view, const QualityPlan& quality) {
    const Terrain& t = *ground_;
    // Every shape that is neither a body, an effect nor see-through or glowing.
    auto casts = [&](const Renderer& r) {
        const SceneObject& o = r.object();
        return !r.emissive && r.color.a >= 0.999f && !o.get<Terrain>() && !o.get<Effect>() &&
               !(poser_ && poser_->hides(o)) && !guns_.hides(o);
    };
    size_t count = 0;
    for (const DrawShape& s : view.shapes) count += casts(*s.renderer) ? 1 : 0;
    StillKey key{ground_, t.revision(), count, quality.softShadows,
                 glm::normalize(view.atmosphere.sunDirection)};
    if (key == stillKey_ && look_->hasStillMap()) return;
    stillKey_ = key;
    // At the middle level of detail, moved into the world.
    std::vector<Vec3> positions;
    std::vector<uint32_t> indices;
    for (const DrawShape& s : view.shapes) {
        const Renderer& r = *s.renderer;
        if (!casts(r)) continue;
        parts_.clear();
        shapeParts(r.shape, s.model, r.size, parts_);
        for (const MeshPart& part : parts_) {
            const MeshData& mesh = meshes_[int(part.kind) + kKinds];
            uint32_t base = uint32_t(positions.size());
            for (const MeshVertex& v : mesh.vertices)
                positions.push_back(Vec3(part.model * glm::vec4(v.position, 1)));
            for (uint32_t i : mesh.indices) indices.push_back(base + i);
        }
    }
    Vec3 o = t.origin();
    Vec3 centre(o.x + t.size.x * 0.5f, o.y + t.size.y * 0.5f, o.z + t.size.z * 0.5f);
    float radius = 0.5f * std::sqrt(t.size.x * t.size.x + t.size.z * t.size.z);
    stillViewProj_ = shadowFrame(centre, view.atmosphere.sunDirection, radius, 60, kStillTexels);
    GpuMesh gpu;
    MeshData data;
    data.vertices.reserve(positions.size());
    for (Vec3 p : positions) data.vertices.push_back({p, Vec3(0, 1, 0), Vec3(1)});
    data.indices = std::move(indices);
    upload(gpu, data);
    struct Draw {
        const GpuMesh* mesh;
    } draw{&gpu};
    look_->renderShadowMap(
        true, kStillTexels, quality.softShadows, stillViewProj_,
        [](void* c) {
            const GpuMesh& m = *static_cast<Draw*>(c)->mesh;
            if (m.indexCount == 0) return;
            glBindVertexArray(m.vao);
            glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
        },
        &draw);
    release(gpu);
}

} // namespace hunt::window
