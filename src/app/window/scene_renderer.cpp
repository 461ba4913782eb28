#include "app/window/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <string>

#include "app/window/frustum.h"
#include "app/window/gl_api.h"
#include "platform/physics/physics.h"
#include "platform/render/effect.h"

namespace hunt::window {
using namespace ::platform;

namespace {

// Lighting and fog per vertex: a software renderer shades every pixel on the CPU, so the
// pixel stage only passes on the colour the vertices worked out, fog included.
const char* kLitVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aEmissive;
uniform mat4 uViewProj;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uFogDensity;
uniform vec3 uFogColor;
uniform vec3 uEye;
out vec4 vColor;
void main() {
    vec3 n = normalize(aNormal);
    vec3 toEye = uEye - aPos;
    float distance = length(toEye);
    // A soft rim keeps shapes readable on their shaded side.
    float rim = pow(1.0 - abs(dot(n, toEye / max(distance, 1e-4))), 3.0) * 0.15;
    vec3 lit = aColor.rgb * (uAmbient + uSunColor * max(dot(n, -uSunDir), 0.0) + rim);
    // platform::fogClearness: what the fair player's sight reads as the fog's visible range.
    float fog = clamp(exp(-uFogDensity * distance), 0.0, 1.0);
    vColor = vec4(mix(uFogColor, mix(lit, aColor.rgb, aEmissive), fog), aColor.a);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kLitFragment = R"(in vec4 vColor;
out vec4 outColor;
void main() {
    outColor = vColor;
}
)";

// The sky: a dome around the eye, coloured per vertex (horizon in the fog colour, the sky
// colour above, a glow towards the sun), kept at the far end of the depth range.
const char* kSkyVertex = R"(layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uSky;
uniform vec3 uFog;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec3 vColor;
void main() {
    vec3 dir = normalize(aPos);
    vec3 c = mix(uFog, uSky, smoothstep(-0.02, 0.35, dir.y));
    float sun = max(dot(dir, -uSunDir), 0.0);
    vColor = c + uSunColor * pow(sun, 16.0) * 0.15;
    vec4 p = uViewProj * vec4(uEye + dir * 10.0, 1.0);
    gl_Position = vec4(p.xy, p.w * 0.9999, p.w);
}
)";

const char* kSkyFragment = R"(in vec3 vColor;
out vec4 outColor;
void main() {
    outColor = vec4(vColor, 1.0);
}
)";

unsigned compile(unsigned kind, const char* source) {
    unsigned s = glCreateShader(kind);
    const char* parts[] = {kShaderPrefix, source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("a window shader does not compile: ") + log);
    }
    return s;
}

unsigned link(const char* vs, const char* fs) {
    unsigned v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    unsigned p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    int ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        glDeleteProgram(p);
        throw std::runtime_error(std::string("a window shader does not link: ") + log);
    }
    return p;
}

int loc(unsigned program, const char* name) {
    return glGetUniformLocation(program, name);
}

Vec3 rgb(Color c) {
    return {c.r, c.g, c.b};
}

} // namespace

SceneRenderer::SceneRenderer() {
    litProgram_ = link(kLitVertex, kLitFragment);
    skyProgram_ = link(kSkyVertex, kSkyFragment);
    SkyDome dome = skyDome(24);
    upload(skyDome_, dome.mesh);
    skyRings_ = std::move(dome.ringElevation);
    skyBands_ = std::move(dome.bandFirst);
    // Few segments: with a software renderer the vertex count is much of the frame. Far shapes
    // take the coarser sets.
    const int segments[kLevels] = {12, 8, 5};
    for (int k = 0; k < kSlots; ++k)
        meshes_[k] = unitMesh(MeshKind(k % kKinds), segments[k / kKinds]);
    for (Batch& b : batches_) {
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
    for (Batch& b : batches_) {
        glDeleteVertexArrays(1, &b.vao);
        glDeleteBuffers(1, &b.vbo);
        glDeleteBuffers(1, &b.ebo);
    }
    glDeleteProgram(litProgram_);
    glDeleteProgram(skyProgram_);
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
    glBindVertexArray(0);
    gpu.indexCount = int(data.indices.size());
}

void SceneRenderer::release(GpuMesh& gpu) {
    if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
    if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
    if (gpu.ebo) glDeleteBuffers(1, &gpu.ebo);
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
    collectBodies(viewProj, eye, focal);
}

void SceneRenderer::drawBatch(Batch& b) {
    if (b.indices.empty()) return;
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    size_t vbytes = b.vertices.size() * sizeof(WorldVertex);
    if (vbytes > b.vertexCapacity) {
        b.vertexCapacity = vbytes * 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.vertexCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), b.vertices.data());
    size_t ibytes = b.indices.size() * sizeof(uint32_t);
    if (ibytes > b.indexCapacity) {
        b.indexCapacity = ibytes * 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(b.indexCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ibytes), b.indices.data());
    lastTriangles_ += b.indices.size() / 3;
    glDrawElements(GL_TRIANGLES, GLsizei(b.indices.size()), GL_UNSIGNED_INT, nullptr);
}

void SceneRenderer::drawSky(const Mat4& viewProj, Vec3 eye, const Atmosphere& a) {
    // At the far end of the depth range: drawn after the solid world, it shades only the
    // pixels that nothing covers.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram_);
    glUniformMatrix4fv(loc(skyProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(loc(skyProgram_, "uEye"), 1, glm::value_ptr(eye));
    Vec3 sky = rgb(a.skyColor), fog = rgb(a.fogColor), sunColor = rgb(a.sunColor) * a.sunIntensity;
    Vec3 sunDir = glm::normalize(a.sunDirection);
    glUniform3fv(loc(skyProgram_, "uSky"), 1, glm::value_ptr(sky));
    glUniform3fv(loc(skyProgram_, "uFog"), 1, glm::value_ptr(fog));
    glUniform3fv(loc(skyProgram_, "uSunDir"), 1, glm::value_ptr(sunDir));
    glUniform3fv(loc(skyProgram_, "uSunColor"), 1, glm::value_ptr(sunColor));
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
    glBindVertexArray(skyDome_.vao);
    glDrawElements(GL_TRIANGLES, GLsizei(uint32_t(skyDome_.indexCount) - first), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(size_t(first) * sizeof(uint32_t)));
    glDepthMask(GL_TRUE);
}

void SceneRenderer::drawTerrains(const World& world, const Mat4& viewProj, Vec3 eye) {
    Frustum frustum(viewProj);
    for (auto& t : terrains_) t.used = false;
    for (Terrain* terrain : world.components<Terrain>()) {
        if (!terrain->activeAndEnabled()) continue;
        Vec3 tint(0.30f, 0.45f, 0.20f);
        if (const Renderer* r = terrain->object().get<Renderer>()) tint = rgb(r->color);
        uint64_t revision = terrain->revision();
        Terrainmesh* entry = nullptr;
        for (auto& t : terrains_)
            if (t.terrain == terrain && !t.used) entry = &t;
        if (entry && (entry->revision != revision || entry->tint != tint)) {
            release(entry->mesh);
            entry->terrain = nullptr;
        }
        if (!entry || !entry->terrain) {
            if (!entry) entry = &terrains_.emplace_back();
            entry->terrain = terrain;
            entry->revision = revision;
            entry->tint = tint;
            entry->tiles.clear();
            upload(entry->mesh, terrainMesh(*terrain, tint, &entry->tiles));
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
                if (near > kTerrainCoarseBeyond[level] && tiles[i].coarse[level].count > 0)
                    tileLevel_[i] = char(level + 1);
            if (frustum.sees(tiles[i].center, tiles[i].radius)) tileOrder_.push_back({near, i});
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
        for (const auto& [near, i] : tileOrder_) {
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
        glBindVertexArray(entry->mesh.vao);
        glVertexAttrib1f(3, 0); // the ground does not glow
        drawIndexRanges(drawCounts_.data(), drawOffsets_.data(), GLsizei(drawCounts_.size()));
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
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    lastShapes_ = lastTriangles_ = 0;
    if (!view.camera || width <= 0 || height <= 0) return nullptr;

    float aspect = float(width) / float(height);
    Mat4 viewProj = view.camera->viewProjection(aspect);
    Vec3 eye = view.camera->object().position();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(litProgram_);
    glUniformMatrix4fv(loc(litProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    Vec3 sunDir = glm::normalize(a.sunDirection), sunColor = rgb(a.sunColor) * a.sunIntensity;
    Vec3 ambient = rgb(a.ambient), fog = rgb(a.fogColor);
    glUniform3fv(loc(litProgram_, "uSunDir"), 1, glm::value_ptr(sunDir));
    glUniform3fv(loc(litProgram_, "uSunColor"), 1, glm::value_ptr(sunColor));
    glUniform3fv(loc(litProgram_, "uAmbient"), 1, glm::value_ptr(ambient));
    glUniform3fv(loc(litProgram_, "uFogColor"), 1, glm::value_ptr(fog));
    glUniform1f(loc(litProgram_, "uFogDensity"), a.fogDensity);
    glUniform3fv(loc(litProgram_, "uEye"), 1, glm::value_ptr(eye));

    // Closed shapes and the ground (seen from above) show only their front faces.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind counter-clockwise around their outward normals (right-handed); a view that
    // mirrors the world (x right, y up, z forward seen down -z) shows them clockwise.
    glFrontFace(viewMirrors(view.camera->viewMatrix()) ? GL_CW : GL_CCW);
    // The creatures were posed at the end of the world's frame; the guns only show.
    poser_ = creatures::BodyPoser::in(world);
    guns_.update(world);
    collect(view, viewProj, eye,
            float(height) / (2 * std::tan(glm::radians(view.camera->fieldOfView) * 0.5f)));
    lastShapes_ += pieces_.size();
    // Solid shapes, nearest first, before the ground: what they cover of it is only tested,
    // not shaded.
    drawBatch(batches_[0]);
    drawTerrains(world, viewProj, eye);
    glDisable(GL_CULL_FACE);
    drawBatch(batches_[1]);
    // The sky fills only what the solid world left open.
    drawSky(viewProj, eye, a);
    glUseProgram(litProgram_);
    // See-through shapes and water: blended, without writing depth.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawBatch(batches_[2]);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    glUseProgram(0);
    return view.camera;
}

} // namespace hunt::window
