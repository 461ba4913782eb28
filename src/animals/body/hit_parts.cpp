#include "animals/body/hit_parts.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>

#include "animals/body/body_mesh.h"
#include "animals/body/body_poser.h"

namespace hunt::creatures {

namespace {

using Part = ShapeGroup::Part;

// A part is fitted to the drawn vertices it holds up: its surface moved out or in until this
// share of them lie inside it; fewer than kFewest vertices leave it as its shape is.
constexpr float kInsideShare = 0.98f;
constexpr size_t kFewest = 6;
constexpr float kFurthestFit = 0.06f;
// The stretch at each end of a capsule (a share of its length) whose vertices its end follows.
constexpr float kEndReach = 0.25f;

bool carriedByHead(const BodyPlan& plan, int bone) {
    const int head = plan.headBone();
    for (int b = bone; b >= 0 && size_t(b) < plan.bones.size(); b = plan.bones[size_t(b)].parent)
        if (b == head) return true;
    return false;
}

// Where along a capsule's axis a point lies, 0 at `a` to 1 at `b`.
float along(const Part& p, Vec3 at) {
    Vec3 ab = p.b - p.a;
    float len2 = glm::dot(ab, ab);
    return len2 > 1e-12f ? std::clamp(glm::dot(at - p.a, ab) / len2, 0.f, 1.f) : 0.f;
}

// The share `kInsideShare` of the distances, moved by no more than kFurthestFit.
float fitOf(std::vector<float>& d) {
    auto at = d.begin() + std::ptrdiff_t(float(d.size() - 1) * kInsideShare);
    std::nth_element(d.begin(), at, d.end());
    return std::clamp(*at, -kFurthestFit, kFurthestFit);
}

// The drawn surface is not quite the shapes': where they melt together it swells beyond
// them, and a coarse grid draws curves a little inside. Each part takes the vertices of the
// rest mesh it is the outermost surface for and moves its own surface towards them (a
// capsule each end on its own, by the vertices nearer that end).
void fitToMesh(std::vector<HitPart>& parts, const BodyMesh& mesh, size_t boneCount) {
    std::vector<std::vector<float>> nearA(parts.size()), nearB(parts.size());
    // The bones the vertices near each end follow, summed: the end follows them as they do.
    std::vector<std::vector<float>> pullA(parts.size(), std::vector<float>(boneCount, 0.f));
    std::vector<std::vector<float>> pullB = pullA;
    std::vector<int> countA(parts.size(), 0), countB(parts.size(), 0);
    for (const SkinVertex& v : mesh.vertices) {
        size_t nearest = 0;
        float best = 1e30f;
        for (size_t i = 0; i < parts.size(); ++i)
            if (float d = partDistance(parts[i].rest, v.position); d < best) {
                best = d;
                nearest = i;
            }
        if (parts.empty()) break;
        const Part& p = parts[nearest].rest;
        const float t = p.kind == Part::Kind::Capsule ? along(p, v.position) : 0.f;
        (t > 0.5f ? nearB : nearA)[nearest].push_back(best);
        if (p.kind == Part::Kind::Capsule && t > kEndReach && t < 1 - kEndReach) continue;
        auto& pull = p.kind == Part::Kind::Capsule && t >= 1 - kEndReach ? pullB : pullA;
        auto& count = p.kind == Part::Kind::Capsule && t >= 1 - kEndReach ? countB : countA;
        for (int k = 0; k < 3; ++k)
            if (v.bones[k] < boneCount) pull[nearest][v.bones[k]] += v.weights[k];
        ++count[nearest];
    }
    auto follow = [](const std::vector<float>& pull, HitPart::Follow& f) {
        std::array<std::pair<float, int>, 3> top{{{0.f, 0}, {0.f, 0}, {0.f, 0}}};
        for (size_t b = 0; b < pull.size(); ++b) {
            if (pull[b] <= top[2].first) continue;
            top[2] = {pull[b], int(b)};
            std::sort(top.begin(), top.end(), [](auto& x, auto& y) { return x.first > y.first; });
        }
        float total = top[0].first + top[1].first + top[2].first;
        if (!(total > 0)) return;
        for (int k = 0; k < 3; ++k) {
            f.bones[k] = uint8_t(top[size_t(k)].second);
            f.weights[k] = top[size_t(k)].first / total;
        }
    };
    constexpr float kThinnest = 1e-3f;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (countA[i] >= int(kFewest)) follow(pullA[i], parts[i].atA);
        if (countB[i] >= int(kFewest)) follow(pullB[i], parts[i].atB);
        Part& p = parts[i].rest;
        if (p.kind == Part::Kind::Capsule) {
            if (nearA[i].size() >= kFewest) p.ra = std::max(p.ra + fitOf(nearA[i]), kThinnest);
            if (nearB[i].size() >= kFewest) p.rb = std::max(p.rb + fitOf(nearB[i]), kThinnest);
        } else if (nearA[i].size() >= kFewest) {
            p.half = glm::max(p.half + Vec3(fitOf(nearA[i])), Vec3(kThinnest));
            p.ra = std::min({p.ra, p.half.x, p.half.y, p.half.z});
        }
    }
}

std::vector<HitPart> buildHitParts(const BodyPlan& plan, int level) {
    // The same thickening the mesh of this level gets.
    const float cell = meshCell(plan, detailCells(plan, level));
    const float thick = thickenedRadius(cell);
    std::vector<HitPart> out;
    out.reserve(plan.blobs.size());
    SkinWeighing weighing;
    for (const Blob& s : plan.blobs) {
        HitPart h;
        h.head = carriedByHead(plan, std::max(s.bone, 0));
        Part& p = h.rest;
        p.a = s.a;
        p.b = s.b;
        switch (s.kind) {
        case Blob::Kind::Capsule:
            p.kind = Part::Kind::Capsule;
            p.ra = std::max(s.ra, thick);
            p.rb = std::max(s.rb, thick);
            break;
        case Blob::Kind::Ellipsoid:
            p.kind = Part::Kind::Ellipsoid;
            p.half = glm::max(s.radii, Vec3(thick));
            p.b = p.a;
            break;
        case Blob::Kind::Box:
            p.kind = Part::Kind::Box;
            p.half = glm::max(s.radii, Vec3(thick));
            // Rounded as the mesh rounds it: by no more than the box's own thinnest side.
            p.ra = std::min({s.ra, s.radii.x, s.radii.y, s.radii.z});
            p.turn = s.turn;
            p.b = p.a;
            break;
        }
        weighing.weigh(plan, p.a, cell, h.atA.bones, h.atA.weights);
        weighing.weigh(plan, p.b, cell, h.atB.bones, h.atB.weights);
        out.push_back(h);
    }
    fitToMesh(out, speciesMesh(plan, level), plan.bones.size());
    return out;
}

const Mat4& boneOf(const HitPart::Follow& f, int k, const std::vector<Mat4>& bones) {
    return bones[std::min(size_t(f.bones[k]), bones.size() - 1)];
}

// A rest point moved as the bones of `f` move it: each bone's place of it, blended (as the
// skin blends, without building the blended matrix).
Vec3 followed(const HitPart::Follow& f, Vec3 rest, const std::vector<Mat4>& bones) {
    const glm::vec4 r(rest, 1);
    Vec3 at = Vec3(boneOf(f, 0, bones) * r) * f.weights[0];
    for (int k = 1; k < 3; ++k)
        if (f.weights[k] > 0) at += Vec3(boneOf(f, k, bones) * r) * f.weights[k];
    return at;
}

Quat followedTurn(const HitPart::Follow& f, const std::vector<Mat4>& bones) {
    glm::mat3 m = glm::mat3(boneOf(f, 0, bones)) * f.weights[0];
    for (int k = 1; k < 3; ++k)
        if (f.weights[k] > 0) m += glm::mat3(boneOf(f, k, bones)) * f.weights[k];
    return glm::normalize(glm::quat_cast(m));
}

} // namespace

const std::vector<HitPart>& hitParts(const BodyPlan& plan, int level) {
    static std::mutex lock;
    static std::map<std::pair<const BodyPlan*, int>, std::unique_ptr<std::vector<HitPart>>> built;
    level = std::clamp(level, 0, kDetailLevels - 1);
    std::lock_guard<std::mutex> hold(lock);
    // Every level of a plan at once, as its meshes are made (speciesMesh).
    if (!built[{&plan, level}])
        for (int l = 0; l < kDetailLevels; ++l)
            built[{&plan, l}] = std::make_unique<std::vector<HitPart>>(buildHitParts(plan, l));
    return *built[{&plan, level}];
}

void placeHitParts(const std::vector<HitPart>& parts, const std::vector<Mat4>& bones, int body,
                   int head, std::vector<Part>& out) {
    out.resize(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        const HitPart& h = parts[i];
        Part& p = out[i];
        p = h.rest;
        p.answersFor = h.head ? head : body;
        if (bones.empty()) continue;
        p.a = followed(h.atA, h.rest.a, bones);
        if (h.rest.kind == Part::Kind::Capsule) {
            p.b = followed(h.atB, h.rest.b, bones);
        } else {
            p.b = p.a;
            p.turn = glm::normalize(followedTurn(h.atA, bones) * h.rest.turn);
        }
    }
}

} // namespace hunt::creatures
