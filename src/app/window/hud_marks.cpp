// The marks over the 3D view that tell a shooter what a shot can reach and where it went: the
// centre dot and the range mark, the distance while aiming, impacts and muzzle flashes drawn
// large enough to see at range, the arc towards a bite, the compass marks with distances.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "app/window/imgui_vec.h"
#include "app/window/ui_painter.h"
#include "platform/render/effect.h"
#include "platform/render/screen_feedback.h"

namespace hunt::window {
using namespace ::platform;

namespace {

constexpr float kPi = 3.14159265358979f;

// -180..180: how far `bearing` lies to the right of `heading`.
float relative(float bearing, float heading) {
    return std::fmod(bearing - heading + 540.f, 360.f) - 180.f;
}

// A small repeatable scatter per mark, so that its bits do not dance from frame to frame.
float scatter(const void* key, int i) {
    auto h = uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9e3779b97f4a7c15ull + uint64_t(i) * 77;
    h ^= h >> 29;
    return float(h % 1000) / 999.f;
}

} // namespace

float impactPixels(float diameter, float depth, float focal) {
    if (!(depth > 1e-3f) || !(diameter > 0)) return kMinImpactPixels;
    return std::max(diameter * focal / depth, kMinImpactPixels);
}

std::vector<float> spreadApart(std::vector<float> xs, float gap) {
    std::vector<size_t> order(xs.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return xs[a] < xs[b]; });
    // Pushed apart left to right, then each crowded group moved back so that it stays centred
    // on where its marks belong.
    std::vector<float> out = xs;
    size_t start = 0;
    while (start < order.size()) {
        size_t end = start + 1;
        float sum = xs[order[start]];
        out[order[start]] = xs[order[start]];
        while (end < order.size() && xs[order[end]] < out[order[end - 1]] + gap) {
            out[order[end]] = out[order[end - 1]] + gap;
            sum += xs[order[end]];
            ++end;
        }
        float placed = 0;
        for (size_t k = start; k < end; ++k) placed += out[order[k]];
        float shift = (sum - placed) / float(end - start);
        for (size_t k = start; k < end; ++k) out[order[k]] += shift;
        start = end;
    }
    return out;
}

std::string metresText(float metres) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d m", int(std::lround(std::max(0.f, metres))));
    return buf;
}

void UiPainter::aim(ImDrawList* dl, const ScreenFeedback& f, Vec2 c, bool scoped) {
    // The dot: where a single ray goes, small enough to lay on a zebra at 70 m.
    unsigned dot = f.aimOnAnimal ? IM_COL32(255, 60, 40, 255) : IM_COL32(255, 255, 255, 255);
    if (scoped) dot = f.aimOnAnimal ? IM_COL32(255, 40, 30, 255) : IM_COL32(220, 30, 30, 255);
    dl->AddCircleFilled(iv(c), 3.2f, IM_COL32(0, 0, 0, 200), 16);
    dl->AddCircleFilled(iv(c), 2.0f, dot, 16);
    // In range: a ring round the dot as well as the colour, for eyes that tell red poorly.
    if (f.aimOnAnimal)
        dl->AddCircle(iv(c), scoped ? 14.f : 26.f, IM_COL32(255, 60, 40, 230), 32, 2);
    if (!(f.aiming || scoped) || f.aimDistance < 0) return;
    Color col = f.aimOnAnimal ? Color{1, 0.3f, 0.22f, 1} : Color{1, 1, 1, 0.95f};
    Rect box{c + Vec2(30, 8), c + Vec2(170, 34)};
    text(dl, metresText(f.aimDistance), 22, box, box, col, TextAlignment::Left);
}

void UiPainter::hurtArc(ImDrawList* dl, const ScreenFeedback& f, float heading, Vec2 c,
                        Vec2 screen) {
    // Straight ahead is up on the screen, behind is down.
    float d = glm::radians(relative(f.hurtBearing, heading));
    float r = std::min(screen.x, screen.y) * 0.2f, half = glm::radians(28.f);
    int a = int(230 * std::clamp(f.hurtArc, 0.f, 1.f));
    const int steps = 20;
    std::vector<ImVec2> pts;
    for (int i = 0; i <= steps; ++i) {
        float t = d - half + 2 * half * float(i) / float(steps) - kPi / 2;
        pts.push_back(ImVec2(c.x + std::cos(t) * r, c.y + std::sin(t) * r));
    }
    dl->AddPolyline(pts.data(), int(pts.size()), IM_COL32(0, 0, 0, a / 2), 0, 12);
    dl->AddPolyline(pts.data(), int(pts.size()), IM_COL32(235, 25, 20, a), 0, 8);
    // An arrowhead at its middle, pointing out towards the attacker.
    float t = d - kPi / 2;
    Vec2 out(std::cos(t), std::sin(t)), side(-out.y, out.x);
    Vec2 tip = c + out * (r + 22), base = c + out * (r + 6);
    dl->AddTriangleFilled(iv(tip), iv(base + side * 12.f), iv(base - side * 12.f),
                          IM_COL32(235, 25, 20, a));
}

void UiPainter::compassMarks(ImDrawList* dl, const ScreenFeedback& f, Vec2 lo, Vec2 hi,
                             float span) {
    const float w = hi.x - lo.x, h = hi.y - lo.y;
    const float y = lo.y + h * 0.5f, r = h * 0.3f;
    std::vector<float> xs;
    std::vector<bool> beyond;
    for (const ScreenFeedback::CompassMark& m : f.compassMarks) {
        float d = relative(m.bearing, f.heading);
        beyond.push_back(std::abs(d) > span);
        xs.push_back(lo.x + w * 0.5f + std::clamp(d, -span, span) / span * w * 0.5f);
    }
    // Two targets on one bearing stay two marks, each with its own distance.
    std::vector<float> at = spreadApart(xs, r * 2.2f);
    std::vector<float> labelEnds;
    for (size_t i = 0; i < f.compassMarks.size(); ++i) {
        const ScreenFeedback::CompassMark& m = f.compassMarks[i];
        float x = std::clamp(at[i], lo.x + r, hi.x - r);
        unsigned fill = m.alert ? IM_COL32(255, 150, 20, 255) : IM_COL32(235, 50, 40, 255);
        unsigned rim = m.alert ? IM_COL32(255, 255, 255, 230) : IM_COL32(0, 0, 0, 200);
        if (beyond[i]) {
            // Behind the strip's range: an arrow at its end.
            float s = xs[i] > lo.x + w * 0.5f ? 1.f : -1.f;
            ImVec2 tip(x + s * r, y), a(x - s * r * 0.4f, y - r), b(x - s * r * 0.4f, y + r);
            dl->AddTriangleFilled(tip, a, b, fill);
            dl->AddTriangle(tip, a, b, rim, 1.5f);
        } else {
            float k = m.alert ? 1.3f : 1.f;
            ImVec2 p[4] = {ImVec2(x, y - r * k), ImVec2(x + r * 0.8f * k, y), ImVec2(x, y + r * k),
                           ImVec2(x - r * 0.8f * k, y)};
            dl->AddConvexPolyFilled(p, 4, fill);
            dl->AddPolyline(p, 4, rim, ImDrawFlags_Closed, 1.5f);
        }
        // The distance under the strip; labels that would touch go on a second row.
        std::string label = metresText(m.distance);
        float size = std::max(13.f, h * 0.45f), half = size * 1.4f;
        int row = 0;
        while (size_t(row) < labelEnds.size() && labelEnds[size_t(row)] > x - half) ++row;
        if (size_t(row) >= labelEnds.size()) labelEnds.resize(size_t(row) + 1, -1e9f);
        labelEnds[size_t(row)] = x + half;
        float top = hi.y + 9 + float(row) * size * 1.1f;
        Rect box{Vec2(x - half, top), Vec2(x + half, top + size * 1.1f)};
        Color col = m.alert ? Color{1, 0.7f, 0.2f, 1} : Color{1, 1, 1, 0.95f};
        text(dl, label, size, box, box, col, TextAlignment::Center);
    }
}

void UiPainter::shotMarks(ImDrawList* dl, const World& world, const Camera& camera, Vec2 screen) {
    if (screen.x <= 0 || screen.y <= 0) return;
    Mat4 view = camera.viewMatrix();
    Mat4 proj = camera.projectionMatrix(screen.x / screen.y);
    float focal = screen.y / (2 * std::tan(glm::radians(camera.fieldOfView) * 0.5f));
    for (const Effect* e : world.components<Effect>()) {
        if (!e->activeAndEnabled() || e->object().isTemplate()) continue;
        const std::string& kind = e->kind;
        const bool flash = kind == "muzzleFlash";
        if (!flash && kind != "impact" && kind != "blood" && kind != "splinters" && kind != "chips")
            continue;
        glm::vec4 v = view * glm::vec4(e->object().position(), 1);
        float depth = -v.z;
        if (depth < camera.nearClip * 0.5f || depth > camera.farClip) continue;
        glm::vec4 clip = proj * v;
        Vec2 p((clip.x / clip.w * 0.5f + 0.5f) * screen.x,
               (0.5f - clip.y / clip.w * 0.5f) * screen.y);
        if (p.x < -50 || p.y < -50 || p.x > screen.x + 50 || p.y > screen.y + 50) continue;
        const Renderer* shape = e->object().get<Renderer>();
        float diameter = shape ? std::max({shape->size.x, shape->size.y, shape->size.z}) : 0.1f;
        float t = std::clamp(e->progress(), 0.f, 1.f);
        if (flash) {
            // A star of light: the first frame after the shot always shows it.
            float r = std::clamp(diameter * focal / depth * 0.9f, 14.f, 60.f);
            int a = int(255 * (1 - t * 0.6f));
            for (int k = 0; k < 6; ++k) {
                float ang = float(k) * kPi / 3 + 0.3f, len = r * (k % 2 ? 0.7f : 1.2f);
                Vec2 d(std::cos(ang), std::sin(ang));
                Vec2 s(-d.y, d.x);
                dl->AddTriangleFilled(iv(p + d * len), iv(p + s * r * 0.22f), iv(p - s * r * 0.22f),
                                      IM_COL32(255, 200, 70, a));
            }
            dl->AddCircleFilled(iv(p), r * 0.45f, IM_COL32(255, 240, 190, a), 20);
            continue;
        }
        float px = impactPixels(diameter * 2.5f, depth, focal), rad = px * 0.5f;
        // Full for most of its second, then fading.
        int a = int(255 * std::clamp((1 - t) / 0.35f, 0.f, 1.f));
        if (a <= 0) continue;
        unsigned dark = IM_COL32(0, 0, 0, a * 3 / 4);
        Color c = e->color;
        unsigned col = packColor(c, float(a) / 255);
        if (kind == "splinters") {
            // Pale wood flying out in strokes.
            for (int k = 0; k < 5; ++k) {
                float ang = float(k) * 2 * kPi / 5 + scatter(e, k) * 0.8f;
                Vec2 d(std::cos(ang), std::sin(ang));
                dl->AddLine(iv(p + d * rad * 0.2f), iv(p + d * rad * 1.3f), dark, 4);
                dl->AddLine(iv(p + d * rad * 0.2f), iv(p + d * rad * 1.3f), col, 2.2f);
            }
            dl->AddCircleFilled(iv(p), rad * 0.45f, IM_COL32(60, 40, 20, a), 10);
        } else if (kind == "chips") {
            // Grey chips of stone: small angular pieces around a dark pit.
            dl->AddCircleFilled(iv(p), rad * 0.55f, dark, 6);
            for (int k = 0; k < 5; ++k) {
                float ang = float(k) * 2 * kPi / 5 + scatter(e, k);
                Vec2 d(std::cos(ang), std::sin(ang)), s(-d.y, d.x);
                Vec2 m = p + d * rad * (0.8f + 0.4f * scatter(e, k + 9));
                float q = std::max(2.f, rad * 0.32f);
                dl->AddTriangleFilled(iv(m + d * q), iv(m + s * q), iv(m - s * q), col);
            }
        } else {
            // Dust or blood: a blot with a dark rim and a few drops or puffs around it.
            dl->AddCircleFilled(iv(p), rad + 1.5f, dark, 16);
            dl->AddCircleFilled(iv(p), rad, col, 16);
            for (int k = 0; k < 4; ++k) {
                float ang = float(k) * kPi / 2 + scatter(e, k) * 1.2f;
                Vec2 d(std::cos(ang), std::sin(ang));
                dl->AddCircleFilled(iv(p + d * rad * (1.1f + 0.4f * t)),
                                    std::max(1.5f, rad * 0.32f), col, 8);
            }
        }
    }
}

} // namespace hunt::window
