/*
 * Paints the icon by asking, for points of a unit square, which colour lies there. The inside and
 * distance tests feed sample, which lays shapes over one another in a fixed order, and drawIcon
 * averages its answers over a grid of points in each pixel. Shapes are given as fractions of the
 * icon's side, so the size only decides how densely the points fall.
 */
#include "app/window/icon_art.h"

#include <algorithm>
#include <cmath>

namespace hunt::window {
namespace {

struct Rgba {
    float r, g, b, a;
};

Rgba mix(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}

float len(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// Distance from (x, y) to the segment a-b.
float segment(float x, float y, float ax, float ay, float bx, float by) {
    float dx = bx - ax, dy = by - ay;
    // How far along a-b the nearest point lies. The clamp makes points beyond an end measure to
    // that end, which rounds the ends of strokes. The two ends must differ, or this divides by
    // zero.
    float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
    return len(x - ax - t * dx, y - ay - t * dy);
}

bool ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    float u = (x - cx) / rx, v = (y - cy) / ry;
    return u * u + v * v <= 1;
}

bool roundedSquare(float x, float y, float half, float radius) {
    // Measures from an inner square shrunk by the radius. With 0.47 and 0.17 that square reaches
    // 0.30 from the centre: (0.95, 0.5) is 0.15 outside it and counts as inside, while (0.95,
    // 0.95) is 0.21 away and is cut off by the corner.
    float qx = std::max(std::abs(x - 0.5f) - (half - radius), 0.f);
    float qy = std::max(std::abs(y - 0.5f) - (half - radius), 0.f);
    return len(qx, qy) <= radius;
}

// Height of the hill line at x (y grows downwards, the icon spans 0..1).
float hill(float x) {
    return 0.74f - 0.07f * std::sin(x * 5.2f + 0.4f) - 0.03f * std::sin(x * 13.f);
}

bool stag(float x, float y) {
    struct Limb {
        float ax, ay, bx, by, r;
    };
    // Each limb covers the points within r of the line a-b, so r is half its thickness.
    static const Limb limbs[] = {
        // legs
        {0.40f, 0.60f, 0.39f, 0.71f, 0.018f},
        {0.45f, 0.61f, 0.46f, 0.71f, 0.018f},
        {0.56f, 0.61f, 0.55f, 0.71f, 0.018f},
        {0.61f, 0.60f, 0.63f, 0.71f, 0.018f},
        // neck and tail
        {0.58f, 0.56f, 0.64f, 0.45f, 0.035f},
        {0.37f, 0.54f, 0.35f, 0.57f, 0.012f},
        // antlers: two beams with tines
        {0.645f, 0.41f, 0.61f, 0.32f, 0.010f},
        {0.61f, 0.32f, 0.63f, 0.26f, 0.009f},
        {0.62f, 0.36f, 0.58f, 0.33f, 0.008f},
        {0.615f, 0.33f, 0.57f, 0.29f, 0.008f},
        {0.665f, 0.41f, 0.70f, 0.33f, 0.010f},
        {0.70f, 0.33f, 0.69f, 0.27f, 0.009f},
        {0.69f, 0.36f, 0.73f, 0.34f, 0.008f},
        {0.70f, 0.32f, 0.74f, 0.29f, 0.008f},
    };
    if (ellipse(x, y, 0.50f, 0.57f, 0.14f, 0.055f)) return true;           // body
    if (ellipse(x, y, 0.665f, 0.435f, 0.035f, 0.028f)) return true;        // head
    if (segment(x, y, 0.67f, 0.44f, 0.71f, 0.465f) <= 0.017f) return true; // muzzle
    for (const Limb& l : limbs)
        if (segment(x, y, l.ax, l.ay, l.bx, l.by) <= l.r) return true;
    return false;
}

Rgba sample(float x, float y) {
    if (!roundedSquare(x, y, 0.47f, 0.17f)) return {0, 0, 0, 0};
    const Rgba skyTop{0.16f, 0.20f, 0.38f, 1}, skyLow{0.98f, 0.56f, 0.22f, 1};
    const Rgba sun{1.0f, 0.86f, 0.52f, 1}, ground{0.10f, 0.17f, 0.10f, 1};
    const Rgba shade{0.05f, 0.07f, 0.05f, 1}, reticle{0.96f, 0.96f, 0.92f, 1};
    const Rgba red{0.89f, 0.12f, 0.10f, 1};
    // Pure skyTop down to y = 0.05, pure skyLow from 0.75, and an even mix at 0.4.
    Rgba c = mix(skyTop, skyLow, std::clamp((y - 0.05f) / 0.7f, 0.f, 1.f));
    // From here on a later shape replaces an earlier one, so the order is the depth: the hill
    // hides the sun's lower part, and the reticle stays on top of the stag.
    if (len(x - 0.5f, y - 0.62f) <= 0.22f) c = sun;
    if (y >= hill(x)) c = ground;
    if (stag(x, y)) c = shade;
    // The reticle: a ring, four posts that stop short of the centre, a red dot.
    float d = len(x - 0.5f, y - 0.5f);
    if (std::abs(d - 0.36f) <= 0.022f) c = reticle;
    const float postHalf = 0.014f;
    // The posts run from 0.12 to 0.40 off the centre, just past the ring's outer edge at 0.382.
    bool post = (std::abs(x - 0.5f) <= postHalf && std::abs(y - 0.5f) >= 0.12f && d <= 0.40f) ||
                (std::abs(y - 0.5f) <= postHalf && std::abs(x - 0.5f) >= 0.12f && d <= 0.40f);
    if (post) c = reticle;
    if (d <= 0.035f) c = red;
    return c;
}

} // namespace

std::vector<unsigned char> drawIcon(int size) {
    const int ss = 8;
    std::vector<unsigned char> px(size_t(size) * size * 4);
    for (int py = 0; py < size; ++py)
        for (int pxl = 0; pxl < size; ++pxl) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    Rgba s =
                        sample((pxl + (sx + 0.5f) / ss) / size, (py + (sy + 0.5f) / ss) / size);
                    // Average premultiplied, so the transparent corners do not darken the edge.
                    r += s.r * s.a, g += s.g * s.a, b += s.b * s.a, a += s.a;
                }
            unsigned char* out = &px[(size_t(py) * size + pxl) * 4];
            auto byte = [](float v) {
                return (unsigned char)std::lround(std::clamp(v, 0.f, 1.f) * 255);
            };
            // Dividing by the summed alpha undoes the weighting. A pixel with 32 of its 64 samples
            // inside keeps its full colour and gets alpha 128; one with none inside becomes all
            // zeros instead of dividing by zero.
            out[0] = byte(a > 0 ? r / a : 0);
            out[1] = byte(a > 0 ? g / a : 0);
            out[2] = byte(a > 0 ? b / a : 0);
            out[3] = byte(a / (ss * ss));
        }
    return px;
}

} // namespace hunt::window
