/*
 * Owns the OpenGL objects behind the grass, sky, water and sun shadows, and draws with them. The
 * constructor builds the fixed meshes and the detail texture, while shader programs are linked on
 * first request through variant() and kept until the destructor. A world draw picks its program,
 * hands it to useAir() for the frame's shared uniforms and textures, then sets its own uniforms
 * and issues the draw. renderShadowMap() fills the depth maps that useAir() binds for reading, so
 * they must exist before a state with shadows on is used. The context must be current from
 * construction to destruction.
 */
#include "app/window/world_look.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "app/window/gl_api.h"
#include "app/window/shaders.h"
#include "platform/physics/physics.h"

namespace hunt::window {
using namespace ::platform;

namespace {

constexpr int kDetailTexels = 256;
// Fixed texture units: useAir() both points the samplers at these and binds the textures there, so
// the two sides cannot drift apart.
constexpr int kDetailUnit = 0, kShadowUnit = 1, kStillUnit = 2;
// The grass is grown again once the player has walked this far from where it last was.
constexpr float kGrassRegrowAfter = 2.5f;

// A name the program does not use gives -1, which glUniform calls ignore. That is why useAir() can
// set one list of uniforms on programs that each use only some of them.
int loc(unsigned program, const char* name) {
    return glGetUniformLocation(program, name);
}

Vec3 rgb(Color c) {
    return {c.r, c.g, c.b};
}

// A tuft: five thin blades round its root, each a triangle from a base 4 cm wide to its tip,
// leaning outwards. x and z in metres at scale 1, y the share of the height (0..1); the
// shader scales by the tuft and a height of 0.45 m.
std::vector<Vec3> tuftBlades() {
    std::vector<Vec3> v;
    for (int i = 0; i < 5; ++i) {
        // 2.513 radians is about 144 degrees, so five steps make two full turns and the blades end
        // up 72 degrees apart.
        float a = float(i) * 2.513f + 0.3f, c = std::cos(a), s = std::sin(a);
        // The lean alternates between 6 and 9 cm, so neighbouring blades do not mirror each other.
        float lean = 0.06f + 0.03f * float(i % 2);
        // side lies at right angles to out and is half the base width: 2 cm each way gives the 4
        // cm blade.
        Vec3 side(-s * 0.02f, 0, c * 0.02f), out(c, 0, s);
        v.push_back(out * 0.02f - side);
        v.push_back(out * 0.02f + side);
        v.push_back(out * lean + Vec3(0, 1, 0));
    }
    return v;
}

} // namespace

// Starts from the defaults in QualityPlan, where the extras are off, and each case raises only
// what it needs; Low therefore sets nothing.
QualityPlan plan(const RenderOptions& o) {
    QualityPlan p;
    switch (o.quality) {
    case RenderOptions::Quality::Low:
        break;
    case RenderOptions::Quality::Medium:
        // A software renderer's budget: what stands still casts (looked up per vertex), the
        // nearest animals and the gun lay their outlines on the ground, farther ones stand
        // on soft patches.
        p.stillShadows = true;
        // shadowTexels stays 0 here, so bodies are shown by flattened outlines instead of a map.
        // High does the reverse: it has a map and leaves castBodies at 0.
        p.castBodies = 6;
        p.castReach = 30;
        p.trailReach = 70;
        p.grassReach = 10;
        p.grassDensity = 0.5f;
        p.cloudySky = p.mirroringWater = true;
        break;
    case RenderOptions::Quality::High:
        p.stillShadows = p.pixelGround = true;
        p.shadowTexels = 2048;
        p.shadowRadius = 40;
        p.softShadows = true;
        p.grassReach = 22;
        p.grassDensity = 1.2f;
        p.groundDetail = p.grassShadows = p.shapeShadows = p.cloudySky = p.mirroringWater = true;
        p.groundDetailReach = 50;
        p.terrainCoarseScale = 2;
        p.trailReach = 120;
        break;
    }
    // Runs after the switch so that it overrides whatever the quality chose. softShadows,
    // grassShadows and shapeShadows keep their values, so on their own they do not tell whether a
    // map exists.
    if (!o.shadows) {
        p.castBodies = 0;
        p.shadowTexels = 0;
        p.stillShadows = false;
    }
    return p;
}

WorldLook::WorldLook() {
    // The upload below reads 256 x 256 texels of four bytes, so this must hold at least 262144
    // bytes.
    std::vector<uint8_t> px = detailTexture(kDetailTexels);
    glGenTextures(1, &detail_);
    glBindTexture(GL_TEXTURE_2D, detail_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kDetailTexels, kDetailTexels, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, px.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // Shaders look this up by world position and run far outside 0..1. The ground uses a factor of
    // 0.125, so the texture repeats every 8 m there.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Nearest between mip levels: a software renderer pays dearly for the second level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    std::vector<Vec3> blades = tuftBlades();
    bladeVertices_ = int(blades.size());
    glGenVertexArrays(1, &grassVao_);
    glGenBuffers(1, &bladeVbo_);
    glGenBuffers(1, &tuftVbo_);
    glBindVertexArray(grassVao_);
    glBindBuffer(GL_ARRAY_BUFFER, bladeVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(blades.size() * sizeof(Vec3)), blades.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    // The vertex array remembers which buffer each attribute reads, so drawGrass() can refill or
    // enlarge tuftVbo_ later without setting the attributes again.
    glBindBuffer(GL_ARRAY_BUFFER, tuftVbo_);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Tuft), nullptr);
    // A divisor of 1 advances the attribute once per tuft rather than per vertex, so all the
    // blades of an instance share one root, scale and phase.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(Tuft),
                          reinterpret_cast<const void*>(offsetof(Tuft, phase)));
    glVertexAttribDivisor(2, 1);

    // The clouds' dome: rings from the horizon up, fine enough for the cover read per vertex.
    {
        const int around = 64, rings = 14;
        std::vector<Vec3> v;
        std::vector<uint32_t> idx;
        for (int r = 0; r <= rings; ++r) {
            float e = float(r) / float(rings);
            // Squaring bunches the rings near the horizon: with 14 rings the first step is about
            // 0.46 degrees and the last about 12.4.
            float elevation = e * e * 1.5707963f; // closer rings low down, where clouds crowd
            for (int a = 0; a < around; ++a) {
                float az = float(a) * 6.2831853f / float(around);
                v.push_back({std::cos(elevation) * std::cos(az), std::sin(elevation),
                             std::cos(elevation) * std::sin(az)});
            }
        }
        for (int r = 0; r < rings; ++r)
            for (int a = 0; a < around; ++a) {
                // The modulo closes the ring without doubling its first vertex. For r = 0 and a =
                // 63, i0 is 63 and i1 wraps to 0, while j0 is 127 and j1 is 64 on the ring above.
                uint32_t i0 = uint32_t(r * around + a),
                         i1 = uint32_t(r * around + (a + 1) % around);
                uint32_t j0 = i0 + uint32_t(around), j1 = i1 + uint32_t(around);
                idx.insert(idx.end(), {i0, i1, j1, i0, j1, j0});
            }
        cloudIndices_ = int(idx.size());
        glGenVertexArrays(1, &cloudVao_);
        glGenBuffers(1, &cloudVbo_);
        glGenBuffers(1, &cloudEbo_);
        glBindVertexArray(cloudVao_);
        glBindBuffer(GL_ARRAY_BUFFER, cloudVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(Vec3)), v.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
        // The element buffer binding is stored in the vertex array, so it must be made while
        // cloudVao_ is bound; drawing then needs only the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cloudEbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
    }

    // The sun's disc: a fan round its direction, opaque to 1.4 degrees and gone at 2 (the
    // vertex stage turns it towards the sun).
    {
        const int sides = 16;
        const float inner = 0.0244f, outer = 0.0349f;
        std::vector<Vec3> v;
        for (int i = 0; i < sides; ++i) {
            float a0 = float(i) * 6.2831853f / sides, a1 = float(i + 1) * 6.2831853f / sides;
            Vec3 i0(std::cos(a0) * inner, std::sin(a0) * inner, 1),
                i1(std::cos(a1) * inner, std::sin(a1) * inner, 1);
            Vec3 o0(std::cos(a0) * outer, std::sin(a0) * outer, 0),
                o1(std::cos(a1) * outer, std::sin(a1) * outer, 0);
            // One triangle of the opaque middle and two of the fading rim, so 16 sides give 144
            // vertices. The third coordinate is the vertex's alpha, not a position.
            v.insert(v.end(), {Vec3(0, 0, 1), i0, i1, i0, o0, o1, i0, o1, i1});
        }
        sunVertices_ = int(v.size());
        glGenVertexArrays(1, &sunVao_);
        glGenBuffers(1, &sunVbo_);
        glBindVertexArray(sunVao_);
        glBindBuffer(GL_ARRAY_BUFFER, sunVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(Vec3)), v.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    }

    // The unit plane for water: two triangles, 1 by 1 at y = 0.
    const float plane[] = {-0.5f, 0, -0.5f, 0.5f, 0, -0.5f, 0.5f,  0, 0.5f,
                           -0.5f, 0, -0.5f, 0.5f, 0, 0.5f,  -0.5f, 0, 0.5f};
    glGenVertexArrays(1, &planeVao_);
    glGenBuffers(1, &planeVbo_);
    glBindVertexArray(planeVao_);
    glBindBuffer(GL_ARRAY_BUFFER, planeVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof plane, plane, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);
}

WorldLook::~WorldLook() {
    for (auto& [key, program] : programs_) glDeleteProgram(program);
    glDeleteTextures(1, &detail_);
    // The maps are made only when first rendered, so a quality without shadows leaves these names
    // at 0.
    for (DepthMap* m : {&near_[0], &near_[1], &still_}) {
        if (m->fbo) glDeleteFramebuffers(1, &m->fbo);
        if (m->depth) glDeleteTextures(1, &m->depth);
    }
    glDeleteBuffers(1, &bladeVbo_);
    glDeleteBuffers(1, &tuftVbo_);
    glDeleteVertexArrays(1, &grassVao_);
    glDeleteBuffers(1, &planeVbo_);
    glDeleteVertexArrays(1, &planeVao_);
    glDeleteBuffers(1, &cloudVbo_);
    glDeleteBuffers(1, &cloudEbo_);
    glDeleteVertexArrays(1, &cloudVao_);
    glDeleteBuffers(1, &sunVbo_);
    glDeleteVertexArrays(1, &sunVao_);
}

// Only the key is compared, never the sources or defines. Two different programs under one key
// would silently give whichever was linked first, so a new variant needs a number no other method
// uses. The cache owns the programs; callers must not delete them.
unsigned WorldLook::variant(int key, const char* vs, const char* fs, const char* defines) {
    for (auto& [k, program] : programs_)
        if (k == key) return program;
    unsigned p = linkProgram(vs, fs, defines);
    programs_.push_back({key, p});
    return p;
}

unsigned WorldLook::litProgram(bool shadowed) {
    return variant(shadowed ? 1 : 0, shaders::kLitVertex, shaders::kLitFragment,
                   shadowed ? "#define SHADOWS 1\n" : "");
}

unsigned WorldLook::plainSkyProgram() {
    return variant(10, shaders::kSkyVertex, shaders::kSkyFragment, "");
}

unsigned WorldLook::castProgram(bool shadowed) {
    return variant(shadowed ? 15 : 14, shaders::kCastVertex, shaders::kLitFragment,
                   shadowed ? "#define SHADOWS 1\n" : "");
}

unsigned WorldLook::groundProgram(bool shadowed, bool soft, bool detail) {
    // Soft edges mean nothing without a shadow map, so that request falls back to the unshadowed
    // program instead of linking a twin of it.
    soft = soft && shadowed;
    std::string defines;
    if (shadowed) defines += "#define SHADOWS 1\n";
    if (soft) defines += "#define SOFT_SHADOWS 1\n";
    if (detail) defines += "#define DETAIL 1\n";
    // One bit for each choice: shadowed with detail but not soft gives 20 + 1 + 4 = 25. The range
    // 20 to 27 is thus taken.
    return variant(20 + (shadowed ? 1 : 0) + (soft ? 2 : 0) + (detail ? 4 : 0),
                   shaders::kGroundVertex, shaders::kGroundFragment, defines.c_str());
}

void WorldLook::useAir(unsigned p, const AirState& s) {
    // glUniform calls act on the program in use, so this comes first. The program stays in use on
    // return, which lets callers set their own uniforms straight away.
    glUseProgram(p);
    const Atmosphere& a = s.air;
    // sunDirection must not be zero, or normalizing yields NaN. It points the way the light
    // travels; the shaders negate it to face the sun.
    Vec3 sunDir = glm::normalize(a.sunDirection), sunColor = rgb(a.sunColor) * a.sunIntensity;
    Vec3 fog = rgb(a.fogColor), sky = rgb(a.skyColor), ambient = rgb(a.ambient);
    Vec3 air(a.fogDensity, a.fogStart, s.viewDistance);
    glUniformMatrix4fv(loc(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(s.viewProj));
    glUniform3fv(loc(p, "uEye"), 1, glm::value_ptr(s.eye));
    glUniform3fv(loc(p, "uSunDir"), 1, glm::value_ptr(sunDir));
    glUniform3fv(loc(p, "uSunColor"), 1, glm::value_ptr(sunColor));
    glUniform3fv(loc(p, "uFogColor"), 1, glm::value_ptr(fog));
    glUniform3fv(loc(p, "uSky"), 1, glm::value_ptr(sky));
    glUniform3fv(loc(p, "uAmbient"), 1, glm::value_ptr(ambient));
    glUniform3fv(loc(p, "uAir"), 1, glm::value_ptr(air));
    glUniform1i(loc(p, "uDetail"), kDetailUnit);
    glActiveTexture(GL_TEXTURE0 + kDetailUnit);
    glBindTexture(GL_TEXTURE_2D, detail_);
    // Without shadows the map uniforms and units are left untouched, so such a state belongs with
    // a program built without SHADOWS.
    if (s.shadows) {
        glUniformMatrix4fv(loc(p, "uShadowViewProj"), 1, GL_FALSE,
                           glm::value_ptr(s.shadowViewProj));
        glUniformMatrix4fv(loc(p, "uStillViewProj"), 1, GL_FALSE, glm::value_ptr(s.stillViewProj));
        glUniform1i(loc(p, "uShadowMap"), kShadowUnit);
        glUniform1i(loc(p, "uStillShadow"), kStillUnit);
        glUniform1f(loc(p, "uShadowTexel"), s.shadowTexel);
        glActiveTexture(GL_TEXTURE0 + kShadowUnit);
        // This is the map finished last, so s.shadowViewProj must be the matrix that map was drawn
        // with, not one for a map still to come.
        glBindTexture(GL_TEXTURE_2D, near_[nearRead_].depth);
        glActiveTexture(GL_TEXTURE0 + kStillUnit);
        glBindTexture(GL_TEXTURE_2D, still_.depth);
        // Back to unit 0, so that a later texture bind does not displace a shadow map.
        glActiveTexture(GL_TEXTURE0);
    }
}

void WorldLook::renderShadowMap(bool still, int texels, bool filtered, const Mat4& viewProj,
                                void (*drawCasters)(void*), void* context) {
    // The bodies' map is drawn into the one of the pair not being read. texels must be above 0: a
    // fresh map already records 0, so the block below would be skipped and no framebuffer made.
    DepthMap& map = still ? still_ : near_[1 - nearRead_];
    if (texels != map.texels || filtered != map.filtered) {
        if (!map.depth) glGenTextures(1, &map.depth);
        glBindTexture(GL_TEXTURE_2D, map.depth);
        // Calling this again on the same texture replaces its storage, so a change of size or
        // filter keeps the texture and framebuffer names.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, texels, texels, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // Four comparisons a look when filtered: only the finest quality pays for that.
        GLint filter = filtered ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Lookups return the result of a depth comparison rather than the depth: 1 where the point
        // is no farther from the sun than the stored surface.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindTexture(GL_TEXTURE_2D, 0);
        if (!map.fbo) glGenFramebuffers(1, &map.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.depth, 0);
        GLenum none = GL_NONE;
        // There is no colour attachment, so drawing and reading colour are both switched off for
        // this framebuffer.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        map.texels = texels;
        map.filtered = filtered;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
    // The viewport, depth test and culling are not restored afterwards; the caller must set what
    // its next pass needs. The clear below also relies on depth writes being on.
    glViewport(0, 0, texels, texels);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    // Pushed back a little, so that lit faces do not shade themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The first number scales with the face's slope as seen from the sun, the second is a constant
    // push, so steep faces move more.
    glPolygonOffset(1.5f, 2.f);
    unsigned p = variant(30, shaders::kDepthVertex, shaders::kDepthFragment, "");
    glUseProgram(p);
    glUniformMatrix4fv(loc(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    drawCasters(context);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Swapped only once the casters are drawn, so useAir() reads the new map from here on.
    if (!still) nearRead_ = 1 - nearRead_;
}

void WorldLook::setGround(unsigned p, const GroundPalette& g) {
    glUniform3fv(loc(p, "uLow"), 1, glm::value_ptr(g.low));
    glUniform3fv(loc(p, "uMid"), 1, glm::value_ptr(g.mid));
    glUniform3fv(loc(p, "uRock"), 1, glm::value_ptr(g.rock));
}

void WorldLook::drawGrass(const Terrain& terrain, const GroundPalette& palette,
                          const std::vector<const Water*>& waters, const AirState& state,
                          float reach, float density, bool shadowed, const Trails* trails) {
    // Height is dropped, so climbing or jumping alone does not regrow the grass.
    Vec3 center(state.eye.x, 0, state.eye.z);
    // grassCenter_ starts immensely far away, which makes the first call grow. Changes to palette,
    // waters or trails are not noticed here; regrowGrass() forces them in by clearing
    // grassTerrain_.
    bool moved = glm::distance(center, grassCenter_) > kGrassRegrowAfter;
    if (moved || grassTerrain_ != &terrain || grassRevision_ != terrain.revision() ||
        grassReach_ != reach || grassDensity_ != density) {
        // Grown a little beyond the reach, so that walking on shows no edge before it regrows.
        grassTufts(terrain, palette, waters, center, reach + kGrassRegrowAfter, density, tufts_,
                   trails);
        grassCenter_ = center;
        grassTerrain_ = &terrain;
        grassRevision_ = terrain.revision();
        grassReach_ = reach;
        grassDensity_ = density;
        glBindBuffer(GL_ARRAY_BUFFER, tuftVbo_);
        size_t bytes = tufts_.size() * sizeof(Tuft);
        if (bytes > tuftCapacity_) {
            // Half as much again plus one tuft, so that small increases reuse the buffer: 100
            // tufts reserve room for 151. Leftover bytes past the current tufts do no harm, as the
            // draw counts tufts_ and not the capacity.
            tuftCapacity_ = bytes * 3 / 2 + sizeof(Tuft);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(tuftCapacity_), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), tufts_.data());
    }
    if (tufts_.empty()) return;
    // Both the quality and the frame must allow shadows. The copied state below then carries the
    // same answer, keeping program and bound maps in step.
    shadowed = shadowed && state.shadows;
    unsigned p = variant(shadowed ? 41 : 40, shaders::kGrassVertex, shaders::kLitFragment,
                         shadowed ? "#define SHADOWS 1\n" : "");
    AirState air = state;
    air.shadows = shadowed;
    useAir(p, air);
    glUniform3fv(loc(p, "uGrass"), 1, glm::value_ptr(palette.grass));
    glUniform2f(loc(p, "uReach"), reach, state.time);
    // A blade is a single triangle seen from either side, so culling would make some vanish as the
    // eye moves.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(grassVao_);
    glDrawArraysInstanced(GL_TRIANGLES, 0, bladeVertices_, GLsizei(tufts_.size()));
    glBindVertexArray(0);
}

void WorldLook::drawSkyAndClouds(unsigned domeVao, uint32_t first, uint32_t horizon,
                                 const AirState& state) {
    AirState air = state;
    // Neither sky program is built with SHADOWS, so the maps need not be bound.
    air.shadows = false;
    unsigned sky = variant(12, shaders::kCloudVertex, shaders::kLitFragment, "");
    useAir(sky, air);
    glUniform2f(loc(sky, "uClouds"), state.air.cloudCover, state.time);
    // Below the horizon the plain dome's bands (no cloud is seen there), above it the finer
    // dome of the clouds.
    if (horizon > first) {
        glBindVertexArray(domeVao);
        glDrawElements(GL_TRIANGLES, GLsizei(horizon - first), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(size_t(first) * sizeof(uint32_t)));
    }
    glBindVertexArray(cloudVao_);
    glDrawElements(GL_TRIANGLES, cloudIndices_, GL_UNSIGNED_INT, nullptr);
    unsigned sun =
        variant(13, shaders::kCloudVertex, shaders::kLitFragment, "#define SUN_DISC 1\n");
    useAir(sun, air);
    glUniform2f(loc(sun, "uClouds"), state.air.cloudCover, state.time);
    // The sun must come after the opaque domes, since its rim and the clouds' cover in front of it
    // work by blending over them.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(sunVao_);
    glDrawArrays(GL_TRIANGLES, 0, sunVertices_);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Blending is not set here, though the shader writes an alpha; it stays as the caller left it.
void WorldLook::drawWaters(const std::vector<const Water*>& waters, const AirState& state) {
    if (waters.empty()) return;
    unsigned p = variant(50, shaders::kWaterVertex, shaders::kWaterFragment, "");
    useAir(p, state);
    glUniform1f(loc(p, "uTime"), state.time);
    glBindVertexArray(planeVao_);
    for (const Water* w : waters) {
        // The model matrix places and stretches the shared unit plane, so one mesh serves every
        // water.
        Mat4 model = w->modelMatrix();
        glUniformMatrix4fv(loc(p, "uModel"), 1, GL_FALSE, glm::value_ptr(model));
        glUniform4f(loc(p, "uWater"), w->color.r, w->color.g, w->color.b, w->color.a);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    glBindVertexArray(0);
}

} // namespace hunt::window
