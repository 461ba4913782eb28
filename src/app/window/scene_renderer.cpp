#include "app/window/scene_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <string>

#include "platform/physics/physics.h"
#include "platform/render/effect.h"

namespace hunt::window {

namespace {

const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in float iEmissive;
layout(location = 9) in vec3 iNormal0;
layout(location = 10) in vec3 iNormal1;
layout(location = 11) in vec3 iNormal2;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out float vEmissive;
void main() {
    vec4 world = iModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    // The normal matrix comes with the instance: software renderers run this shader per
    // vertex on one thread, so nothing costly belongs here.
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vColor = vec4(aColor, 1.0) * iColor;
    vEmissive = iEmissive;
    gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in float vEmissive;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uEye;
out vec4 outColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(uEye - vWorld);
    float sun = max(dot(n, -uSunDir), 0.0);
    // A soft rim keeps shapes readable on their shaded side.
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.15;
    vec3 lit = vColor.rgb * (uAmbient + uSunColor * sun + rim);
    vec3 c = mix(lit, vColor.rgb, vEmissive);
    float fog = exp(-uFogDensity * length(uEye - vWorld));
    c = mix(uFogColor, c, clamp(fog, 0.0, 1.0));
    outColor = vec4(c, vColor.a);
}
)";

const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.999, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uEye;
uniform vec3 uSky;
uniform vec3 uFog;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 outColor;
void main() {
    vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    vec3 c = mix(uFog, uSky, smoothstep(-0.02, 0.35, dir.y));
    float sun = max(dot(dir, -uSunDir), 0.0);
    c += uSunColor * (pow(sun, 400.0) * 0.8 + pow(sun, 12.0) * 0.12);
    outColor = vec4(c, 1.0);
}
)";

unsigned compile(unsigned kind, const char* source) {
    unsigned s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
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

constexpr int kFirstInstanceAttribute = 3, kLastInstanceAttribute = 11;

// Instance attributes (locations 3..11) at an offset of the instance buffer.
void pointInstances(size_t firstInstance, size_t stride) {
    auto at = [&](size_t floats) {
        return reinterpret_cast<const void*>(firstInstance * stride + floats * sizeof(float));
    };
    const GLsizei st = GLsizei(stride);
    for (int col = 0; col < 4; ++col)
        glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, st, at(size_t(4 * col)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, st, at(16));
    glVertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, st, at(20));
    for (int col = 0; col < 3; ++col)
        glVertexAttribPointer(9 + col, 3, GL_FLOAT, GL_FALSE, st, at(size_t(21 + 3 * col)));
}

// Whether a sphere lies at least partly inside the view volume of `viewProj`.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]);
        glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
        for (auto& p : planes) p /= glm::length(Vec3(p));
    }
    bool sees(Vec3 c, float radius) const {
        for (const auto& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -radius) return false;
        return true;
    }
};

} // namespace

SceneRenderer::SceneRenderer() {
    litProgram_ = link(kLitVertex, kLitFragment);
    skyProgram_ = link(kSkyVertex, kSkyFragment);
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &instanceVbo_);
    // Few segments: with a software renderer the vertex count is much of the frame.
    for (int k = 0; k < int(MeshKind::Count); ++k) upload(meshes_[k], unitMesh(MeshKind(k), 12), true);
}

SceneRenderer::~SceneRenderer() {
    for (auto& m : meshes_) release(m);
    for (auto& t : terrains_) release(t.mesh);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteProgram(litProgram_);
    glDeleteProgram(skyProgram_);
}

void SceneRenderer::upload(GpuMesh& gpu, const MeshData& data, bool instanced) {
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
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
    if (instanced) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (int a = kFirstInstanceAttribute; a <= kLastInstanceAttribute; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        pointInstances(0, sizeof(Instance));
    }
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

void SceneRenderer::collect(const SceneView& view, const Mat4& viewProj) {
    for (auto& v : solid_) v.clear();
    for (auto& v : twoSided_) v.clear();
    for (auto& v : clear_) v.clear();
    Frustum frustum(viewProj);
    auto add = [&](MeshKind kind, const Mat4& model, Color c, bool emissive) {
        // A unit shape fits in a sphere of radius sqrt(3) / 2 around its centre.
        float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                                glm::length(Vec3(model[2]))});
        if (!frustum.sees(Vec3(model[3]), scale * 0.87f)) return;
        Instance in{};
        std::memcpy(in.model, glm::value_ptr(model), sizeof in.model);
        in.color[0] = c.r;
        in.color[1] = c.g;
        in.color[2] = c.b;
        in.color[3] = c.a;
        in.emissive = emissive ? 1.f : 0.f;
        glm::mat3 m3(model);
        float det = glm::determinant(m3);
        if (std::abs(det) < 1e-12f) return; // flattened to nothing
        glm::mat3 normal = glm::transpose(glm::inverse(m3));
        std::memcpy(in.normal, glm::value_ptr(normal), sizeof in.normal);
        // Closed shapes show only their front faces, unless mirrored (their winding flips)
        // or see-through.
        bool closed = kind != MeshKind::Plane;
        auto& group = c.a < 0.999f ? clear_ : (closed && det > 0 ? solid_ : twoSided_);
        group[int(kind)].push_back(in);
    };
    for (const DrawShape& s : view.shapes) {
        const Renderer& r = *s.renderer;
        const SceneObject& o = r.object();
        // A Renderer beside a Terrain only tints the ground.
        if (o.get<Terrain>()) continue;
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
}

void SceneRenderer::drawBatch(MeshKind kind, size_t first, size_t count) {
    const GpuMesh& m = meshes_[int(kind)];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    pointInstances(first, sizeof(Instance));
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(count));
}

void SceneRenderer::drawSky(const Mat4& viewProj, Vec3 eye, const Atmosphere& a) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram_);
    Mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(loc(skyProgram_, "uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(loc(skyProgram_, "uEye"), 1, glm::value_ptr(eye));
    Vec3 sky = rgb(a.skyColor), fog = rgb(a.fogColor), sunColor = rgb(a.sunColor) * a.sunIntensity;
    glUniform3fv(loc(skyProgram_, "uSky"), 1, glm::value_ptr(sky));
    glUniform3fv(loc(skyProgram_, "uFog"), 1, glm::value_ptr(fog));
    glUniform3fv(loc(skyProgram_, "uSunDir"), 1, glm::value_ptr(a.sunDirection));
    glUniform3fv(loc(skyProgram_, "uSunColor"), 1, glm::value_ptr(sunColor));
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

void SceneRenderer::drawTerrains(World& world) {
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
            upload(entry->mesh, terrainMesh(*terrain, tint), false);
        }
        entry->used = true;
        glBindVertexArray(entry->mesh.vao);
        // Fixed instance attributes: the identity model, white, not emissive.
        glVertexAttrib4f(3, 1, 0, 0, 0);
        glVertexAttrib4f(4, 0, 1, 0, 0);
        glVertexAttrib4f(5, 0, 0, 1, 0);
        glVertexAttrib4f(6, 0, 0, 0, 1);
        glVertexAttrib4f(7, 1, 1, 1, 1);
        glVertexAttrib1f(8, 0);
        glVertexAttrib3f(9, 1, 0, 0);
        glVertexAttrib3f(10, 0, 1, 0);
        glVertexAttrib3f(11, 0, 0, 1);
        glDrawElements(GL_TRIANGLES, entry->mesh.indexCount, GL_UNSIGNED_INT, nullptr);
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

Camera* SceneRenderer::draw(World& world, int width, int height) {
    SceneView view = collectScene(world);
    const Atmosphere& a = view.atmosphere;
    glViewport(0, 0, width, height);
    glClearColor(a.skyColor.r, a.skyColor.g, a.skyColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    lastShapes_ = 0;
    if (!view.camera || width <= 0 || height <= 0) return nullptr;

    float aspect = float(width) / float(height);
    Mat4 viewProj = view.camera->viewProjection(aspect);
    Vec3 eye = view.camera->object().position();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    drawSky(viewProj, eye, a);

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

    // The ground is seen from above: its back faces need not be drawn.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    drawTerrains(world);

    collect(view, viewProj);
    staging_.clear();
    std::vector<Instance>* groups[3] = {solid_, twoSided_, clear_};
    size_t offsets[3][int(MeshKind::Count)];
    for (int g = 0; g < 3; ++g)
        for (int k = 0; k < int(MeshKind::Count); ++k) {
            offsets[g][k] = staging_.size();
            staging_.insert(staging_.end(), groups[g][k].begin(), groups[g][k].end());
        }
    lastShapes_ = staging_.size();
    if (staging_.empty()) {
        glDisable(GL_CULL_FACE);
        return view.camera;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    size_t bytes = staging_.size() * sizeof(Instance);
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), staging_.data());

    for (int g = 0; g < 3; ++g) {
        if (g == 1) glDisable(GL_CULL_FACE);
        if (g == 2) {
            // See-through shapes and water: blended, without writing depth.
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        for (int k = 0; k < int(MeshKind::Count); ++k)
            if (!groups[g][k].empty()) drawBatch(MeshKind(k), offsets[g][k], groups[g][k].size());
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    glUseProgram(0);
    return view.camera;
}

} // namespace hunt::window
