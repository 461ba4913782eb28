/*
 * Turns widgets, floating 3D texts and the player's feedback state into ImGui draw commands, in
 * pixels with y growing downward. Commands appended later cover earlier ones, so the order of
 * calls is the order of layers. widgets() clips each item and hands its parts to the painters
 * below it, while text3D() projects world positions and feedback() reads the world's
 * ScreenFeedback. All three end in text() for their lettering, which wraps into the scratch list
 * lines_ and refills it on each call. What lasts between frames is floating_, the place, size and
 * time at which each 3D text was first met.
 */
#include "app/window/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app/window/fonts.h"
#include "app/window/glyphs.h"
#include "app/window/imgui_vec.h"
#include "platform/render/screen_feedback.h"

namespace hunt::window {
using namespace ::platform;

namespace {

constexpr float kPi = 3.14159265358979f;

Color scaled(Color c, float k) {
    return {std::clamp(c.r * k, 0.f, 1.f), std::clamp(c.g * k, 0.f, 1.f),
            std::clamp(c.b * k, 0.f, 1.f), c.a};
}

} // namespace

// Each channel is clamped before it is rounded to a byte, so values outside 0..1 cannot spill into
// a neighbouring channel; 0.5 becomes 128. The alpha is multiplied by alphaScale before that
// clamp.
unsigned packColor(Color c, float alphaScale) {
    auto byte = [](float v) { return unsigned(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alphaScale));
}

// Splits the text into lines first, because the vertical placement needs the total height, then
// draws each line twice, shadow below and colour above. The box decides wrapping and placement
// only; what is cut off is decided by the clip, so a text taller than its box runs out of it.
void UiPainter::text(ImDrawList* dl, const std::string& given, float size, const Rect& box,
                     const Rect& clip, Color color, TextAlignment alignment) {
    // Written as a negated comparison so that a NaN size is turned away too.
    if (given.empty() || !(size > 0.5f) || color.a <= 0) return;
    fonts_.check(given);
    // Characters beyond the font's 16-bit range may have a glyph of the game's own.
    std::string own;
    // The byte F0 opens a four-byte UTF-8 sequence, which lies beyond 16 bits. Text without it
    // skips the replacement and is used without a copy.
    if (given.find('\xf0') != std::string::npos) own = withOwnGlyphs(given);
    const std::string& s = own.empty() ? given : own;
    ImFont* font = fonts_.font();
    if (!font) return;
    float scale = size / font->FontSize;
    // At least one character size wide, so that a box of no width still yields readable lines.
    float width = std::max(box.width(), size);
    // Lines: the text's own breaks, then wrapped to the box.
    lines_.clear();
    size_t start = 0;
    // The comparison includes the end, so a text closing with a line break gets a last empty line:
    // "a\n" gives "a" and "", and both count towards the height.
    while (start <= s.size()) {
        size_t nl = s.find('\n', start);
        if (nl == std::string::npos) nl = s.size();
        const char* b = s.data() + start;
        const char* e = s.data() + nl;
        // An empty line is kept, as it takes up height like the others.
        if (b == e) lines_.emplace_back();
        while (b < e) {
            const char* cut = font->CalcWordWrapPositionA(scale, b, e, width);
            // The wrap position may be no further than b when not even one character fits. Taking
            // at least one byte keeps the loop moving, and the step over continuation bytes
            // (10xxxxxx) keeps a UTF-8 character whole.
            if (cut <= b) cut = b + 1;
            while (cut < e && (static_cast<unsigned char>(*cut) & 0xc0) == 0x80) ++cut;
            // Spaces at a wrap are dropped on both sides: at the end they would count in the
            // measured width and shift right-aligned or centred lines, at the start they would
            // indent the next one.
            std::string line(b, cut);
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines_.push_back(std::move(line));
            b = cut;
            while (b < e && *b == ' ') ++b;
        }
        start = nl + 1;
    }
    // text3D() sizes its boxes with the same 1.15, so the two must change together.
    float lineHeight = size * 1.15f;
    float total = lineHeight * float(lines_.size());
    Vec2 at = alignmentFraction(alignment);
    // The fraction shares out the free height: three lines of size 20 take 69 px, so in a box 100
    // px high a fraction of 0.5 starts them 15.5 px down. When the text is taller than the box the
    // free height is negative and 0.5 lets it overhang equally at both ends.
    float y = box.min.y + (box.height() - total) * at.y;
    ImVec4 clipRect(clip.min.x, clip.min.y, clip.max.x, clip.max.y);
    unsigned col = packColor(color);
    // A shadow keeps light text readable over the 3D view, bright sand included.
    unsigned shadow = IM_COL32(0, 0, 0, int(std::clamp(color.a, 0.f, 1.f) * 175));
    for (const std::string& line : lines_) {
        // Measured without a wrap limit, since the line is already cut to width.
        float w = font->CalcTextSizeA(size, FLT_MAX, 0, line.c_str()).x;
        float x = box.min.x + (box.width() - w) * at.x;
        float offset = std::max(1.f, size / 22);
        dl->AddText(font, size, ImVec2(x + offset, y + offset), shadow, line.c_str(), nullptr, 0,
                    &clipRect);
        dl->AddText(font, size, ImVec2(x, y), col, line.c_str(), nullptr, 0, &clipRect);
        y += lineHeight;
    }
}

// Needs item.image to be set, which widgets() checks. Linear fills become one rectangle cut to the
// filled part; a radial fill becomes a fan of triangles. The rounding reaches the flat rectangle
// alone, as ImGui's multi-colour rectangle has square corners.
void UiPainter::image(ImDrawList* dl, const UiItem& item, bool rounded) {
    const Image& img = *item.image;
    if (img.color.a <= 0 || img.fillAmount() <= 0) return;
    unsigned col = packColor(img.color);
    float rounding = rounded ? 6 * item.scale : 0;
    if (img.fillMethod != FillMethod::Radial) {
        Rect r = img.filledRect(item.rect);
        if (r.empty()) return;
        // The shade is for full images. A partly filled one is drawn flat, even with a sprite.
        if (!img.sprite.empty() && img.fillAmount() >= 1) {
            // A named sprite: a soft top-to-bottom shade of its colour.
            dl->AddRectFilledMultiColor(iv(r.min), iv(r.max), packColor(scaled(img.color, 1.12f)),
                                        packColor(scaled(img.color, 1.12f)),
                                        packColor(scaled(img.color, 0.82f)),
                                        packColor(scaled(img.color, 0.82f)));
        } else {
            dl->AddRectFilled(iv(r.min), iv(r.max), col, rounding);
        }
        return;
    }
    // Radial: clockwise from the top, within the rect.
    Rect clip = item.rect.intersect(item.clip);
    // The fan is a disc larger than the rect, so this clip gives it its rectangular outline. It
    // must be popped before returning, or the caller's clip would no longer match.
    dl->PushClipRect(iv(clip.min), iv(clip.max), true);
    Vec2 c = item.rect.center();
    // Half the diagonal plus a pixel, to reach the corners: a rect of 60 by 80 gives 51.
    float radius = glm::length(item.rect.size()) * 0.5f + 1;
    float sweep = 2 * kPi * img.fillAmount();
    // The number of triangles follows the filled share: half full takes 24 steps of 7.5 degrees.
    // At least four keep a thin slice from becoming a single coarse triangle.
    int steps = std::max(4, int(48 * img.fillAmount()));
    for (int i = 0; i < steps; ++i) {
        // With y downward, minus a quarter turn is the top and growing angles run clockwise.
        float a0 = -kPi / 2 + sweep * float(i) / float(steps);
        float a1 = -kPi / 2 + sweep * float(i + 1) / float(steps);
        dl->AddTriangleFilled(
            iv(c), ImVec2(c.x + std::cos(a0) * radius, c.y + std::sin(a0) * radius),
            ImVec2(c.x + std::cos(a1) * radius, c.y + std::sin(a1) * radius), col);
    }
    dl->PopClipRect();
}

void UiPainter::picture(ImDrawList* dl, const UiItem& item) {
    const Picture& p = *item.picture;
    if (p.picture.empty() || p.color.a <= 0) return;
    // No bitmaps ship with the game: a named picture is a shaded panel with its name.
    Color top = scaled(p.color, 0.55f), bottom = scaled(p.color, 0.25f);
    // Pulls the colour towards green and adds a fixed floor, so even a black picture shows. White
    // gives a top of (0.43, 0.58, 0.45) and a bottom of (0.18, 0.25, 0.2).
    top = {top.r * 0.6f + 0.1f, top.g * 0.6f + 0.25f, top.b * 0.6f + 0.12f, p.color.a};
    bottom = {bottom.r * 0.6f + 0.03f, bottom.g * 0.6f + 0.1f, bottom.b * 0.6f + 0.05f, p.color.a};
    dl->AddRectFilledMultiColor(iv(item.rect.min), iv(item.rect.max), packColor(top),
                                packColor(top), packColor(bottom), packColor(bottom));
    // A box of 250 by 34 reference pixels near the lower right corner; at scale 2 it is 500 by 68
    // and ends 20 px from the right edge.
    Rect label{item.rect.max - Vec2(260, 40) * item.scale,
               item.rect.max - Vec2(10, 6) * item.scale};
    text(dl, p.picture, 18 * item.scale, label, item.clip, Color{1, 1, 1, 0.35f * p.color.a},
         TextAlignment::BottomRight);
}

// Draws track, fill and knob in that order, so the knob covers the end of the fill. A slider that
// is not interactable goes to meter(); one that is interactable but not draggable keeps its knob
// with a grey fill.
void UiPainter::slider(ImDrawList* dl, const UiItem& item) {
    const Slider& s = *item.slider;
    const Rect& r = item.rect;
    float t = std::clamp(s.normalizedValue(), 0.f, 1.f);
    if (!s.interactable) {
        meter(dl, item, t);
        return;
    }
    bool live = s.draggable();
    unsigned track = IM_COL32(20, 20, 24, 170),
             fill = live ? IM_COL32(250, 200, 40, 235) : IM_COL32(150, 150, 150, 200);
    if (!s.vertical) {
        float h = std::max(4.f, r.height() * 0.3f), cy = r.center().y;
        dl->AddRectFilled(ImVec2(r.min.x, cy - h / 2), ImVec2(r.max.x, cy + h / 2), track, h / 2);
        float x = r.min.x + r.width() * t;
        dl->AddRectFilled(ImVec2(r.min.x, cy - h / 2), ImVec2(x, cy + h / 2), fill, h / 2);
        dl->AddCircleFilled(ImVec2(x, cy), std::max(6.f, r.height() * 0.42f),
                            IM_COL32(245, 245, 245, 255));
    } else {
        float w = std::max(4.f, r.width() * 0.3f), cx = r.center().x;
        dl->AddRectFilled(ImVec2(cx - w / 2, r.min.y), ImVec2(cx + w / 2, r.max.y), track, w / 2);
        // Measured up from the bottom edge, so a vertical slider fills upward although y grows
        // downward.
        float y = r.max.y - r.height() * t;
        dl->AddRectFilled(ImVec2(cx - w / 2, y), ImVec2(cx + w / 2, r.max.y), fill, w / 2);
        dl->AddCircleFilled(ImVec2(cx, y), std::max(6.f, r.width() * 0.42f),
                            IM_COL32(245, 245, 245, 255));
    }
}

// Expects t within 0..1, as slider() clamps it; a larger value would push the fill through the
// frame.
void UiPainter::meter(ImDrawList* dl, const UiItem& item, float t) {
    // A slider nobody can drag is a gauge: a framed bar filled to its value, with no knob to
    // suggest otherwise. The fill is inset by 2 reference pixels, where a coloured fill laid
    // over it (the health bar's) covers it exactly.
    const Rect& r = item.rect;
    const Slider& s = *item.slider;
    float inset = 2 * item.scale, rounding = 3 * item.scale;
    dl->AddRectFilled(iv(r.min), iv(r.max), IM_COL32(12, 12, 16, 190), rounding);
    // In a rect thinner than twice the inset nothing is left inside, and then only the background
    // and the frame are drawn.
    Rect inner{r.min + Vec2(inset), r.max - Vec2(inset)};
    if (!inner.empty() && t > 0) {
        Rect f = inner;
        if (s.vertical)
            f.min.y = inner.max.y - inner.height() * t;
        else
            f.max.x = inner.min.x + inner.width() * t;
        dl->AddRectFilled(iv(f.min), iv(f.max), IM_COL32(250, 200, 40, 235));
    }
    dl->AddRect(iv(r.min), iv(r.max), IM_COL32(255, 255, 255, 110), rounding, 0,
                std::max(1.f, item.scale * 1.5f));
}

void UiPainter::scrollbar(ImDrawList* dl, const UiItem& item) {
    const Scrollbar& b = *item.scrollbar;
    dl->AddRectFilled(iv(item.rect.min), iv(item.rect.max), IM_COL32(15, 15, 18, 140),
                      4 * item.scale);
    Rect h = b.handleRect(item.rect);
    dl->AddRectFilled(iv(h.min), iv(h.max),
                      b.draggable() ? IM_COL32(230, 230, 230, 220) : IM_COL32(140, 140, 140, 180),
                      4 * item.scale);
}

// Within one item the picture and image come first, then the button's tint, then slider and
// scrollbar, and the text last so that no tint dims it.
void UiPainter::widgets(ImDrawList* dl, const std::vector<UiItem>& items,
                        const PointerState& pointer) {
    for (const UiItem& item : items) {
        Rect clip = item.clip;
        // A text may have an empty rect, since text() gives it a width of its own; other items
        // without area are skipped.
        if (clip.empty() || (item.rect.empty() && !item.text)) continue;
        dl->PushClipRect(iv(clip.min), iv(clip.max), true);
        if (item.picture) picture(dl, item);
        if (item.image) image(dl, item, item.button != nullptr);
        if (item.button) {
            const Button& b = *item.button;
            float rounding = 6 * item.scale;
            if (!item.image && !item.picture) {
                // A button without a picture of its own still looks like one.
                dl->AddRectFilled(iv(item.rect.min), iv(item.rect.max), IM_COL32(30, 34, 40, 200),
                                  rounding);
                dl->AddRect(iv(item.rect.min), iv(item.rect.max), IM_COL32(255, 255, 255, 90),
                            rounding, 0, std::max(1.f, item.scale * 1.5f));
            }
            // The clip is tested as well, so the part of a button scrolled out of view does not
            // light up.
            bool hovered = pointer.overWindow && item.rect.contains(pointer.position) &&
                           item.clip.contains(pointer.position);
            // One tint at most, in order of weight: not pressable, held, hovered. The held button
            // is found by its address and stays dark even when the pointer has slid off it.
            if (!b.pressable())
                dl->AddRectFilled(iv(item.rect.min), iv(item.rect.max), IM_COL32(0, 0, 0, 90),
                                  rounding);
            else if (pointer.held == &b)
                dl->AddRectFilled(iv(item.rect.min), iv(item.rect.max), IM_COL32(0, 0, 0, 70),
                                  rounding);
            else if (hovered)
                dl->AddRectFilled(iv(item.rect.min), iv(item.rect.max), IM_COL32(255, 255, 255, 28),
                                  rounding);
        }
        if (item.slider) slider(dl, item);
        if (item.scrollbar) scrollbar(dl, item);
        if (item.text)
            text(dl, item.text->text, float(item.text->fontSize) * item.scale, item.rect, clip,
                 item.text->color, item.text->alignment);
        dl->PopClipRect();
    }
}

// Projects each text to a point, builds a box around it and draws it with text(). The anchors in
// floating_ are marked unseen, marked again as their texts are met, and swept at the end.
void UiPainter::text3D(ImDrawList* dl, World& world, const Camera& camera, Vec2 screen) {
    // The aspect ratio below divides by the height.
    if (screen.x <= 0 || screen.y <= 0) return;
    Mat4 view = camera.viewMatrix();
    Mat4 proj = camera.projectionMatrix(screen.x / screen.y);
    // Pixels per metre at a depth of one metre. A height of 1080 and a field of view of 60 degrees
    // give about 935, so a text one metre high at 10 m is about 94 px.
    float focal = screen.y / (2 * std::tan(glm::radians(camera.fieldOfView) * 0.5f));
    Rect whole{{0, 0}, screen};
    const double now = world.realTime();
    for (auto& [key, a] : floating_) a.seen = false;
    for (Text3D* t : world.components<Text3D>()) {
        if (!t->activeAndEnabled() || t->text.empty() || t->object().isTemplate()) continue;
        // A text that moves (the points and hit texts rise fast and grow every frame) is drawn
        // from where it appeared, rising a little on the screen, at the size it had then: it
        // stays readable for its whole life instead of flying off within a fraction of a second.
        FloatingAnchor& a = floating_[t];
        if (!a.placed) {
            a.placed = true;
            a.at = t->object().position();
            a.since = now;
            a.size = t->worldHeight() * t->object().localScale().y;
        }
        // Set before the tests that skip drawing, so a text out of view keeps its anchor and its
        // age.
        a.seen = true;
        // More than a millimetre from the anchor counts as moving. A text at rest takes its
        // present position and size, and never ages out.
        const bool moves = glm::distance(a.at, t->object().position()) > 1e-3f;
        const float age = float(now - a.since);
        Vec3 at = moves ? a.at : t->object().position();
        float height = moves ? a.size : t->worldHeight() * t->object().localScale().y;
        glm::vec4 v = view * glm::vec4(at, 1);
        float depth = -v.z;
        // The camera looks along negative z, so points behind it have a negative depth; the
        // division below would mirror them onto the screen.
        if (depth < camera.nearClip || depth > camera.farClip) continue;
        glm::vec4 clip = proj * v;
        Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
        // Maps -1..1 to pixels and flips y: (0, 0.5) on 1920 by 1080 lands at (960, 270).
        Vec2 p((ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y);
        float px = height * focal / depth;
        if (px > screen.y * 2) continue;
        // Legible at any distance: never smaller than 24 px on the screen.
        px = std::max(px, 24.f);
        Color color = t->color;
        if (moves) {
            // Both growth and rise stop after two seconds: a text capped at 56 px ends near 69 px
            // and 60 px higher.
            px = std::min(px, 56.f) * (1 + std::min(age, 2.f) * 0.12f);
            p.y -= std::min(age, 2.f) * 30;
            // Fades only towards the end of its life.
            color.a *= std::clamp((2.1f - age) / 0.6f, 0.f, 1.f);
            // The alpha is full up to 1.5 s, half at 1.8 s and zero from 2.1 s. The anchor stays
            // while the text exists, so it does not start again.
            if (color.a <= 0) continue;
        }
        // The text's box around its anchor, by alignment, as wide as the text can be.
        float w = px * float(t->text.size()) * 0.7f + px;
        Vec2 at2 = alignmentFraction(t->alignment);
        // The anchor point sits at the same fraction of the box as the alignment, so a centred
        // text is centred on it and a left-aligned one starts there.
        Rect box{Vec2(p.x - w * at2.x, p.y - px * 1.15f * at2.y),
                 Vec2(p.x + w * (1 - at2.x), p.y + px * 1.15f * (1 - at2.y))};
        // Never over the band of the clock and the compass: a text that would rise into it
        // stops below it.
        const float band = screen.y * 0.2f;
        if (box.min.y < band) {
            // A text at rest is dropped here, as moving it would part it from the thing it marks.
            if (!moves) continue;
            float down = band - box.min.y;
            box.min.y += down;
            box.max.y += down;
        }
        // Outlined, so that it reads over sky and grass alike.
        Color rim{0, 0, 0, color.a * 0.85f};
        const float o = std::max(1.5f, px / 16);
        // Four copies shifted by the rim's width come first, and the coloured text then covers
        // their middle.
        for (Vec2 d : {Vec2(-o, 0), Vec2(o, 0), Vec2(0, -o), Vec2(0, o)}) {
            Rect shifted{box.min + d, box.max + d};
            text(dl, t->text, px, shifted, whole, rim, t->alignment);
        }
        text(dl, t->text, px, box, whole, color, t->alignment);
    }
    // Besides keeping the table small, this gives a text that was hidden and is shown again a
    // fresh anchor. It also keeps an old anchor from lasting under the address of a text that is
    // gone.
    std::erase_if(floating_, [](const auto& kv) { return !kv.second.seen; });
}

// Layers from the bottom up: scope or crosshair, hit marker, compass, pain, hurt arc, fade.
// aimHidden takes away the aim, the hit marker and the hurt arc; the rest still shows.
void UiPainter::feedback(ImDrawList* dl, World& world, Vec2 screen) {
    ScreenFeedback& f = ScreenFeedback::of(world);
    Vec2 c = screen * 0.5f;
    if (f.aimHidden) {
        // A panel lies over the view: neither scope nor crosshair.
    } else if (f.zoom) {
        float r = std::min(screen.x, screen.y) * 0.46f;
        unsigned black = IM_COL32(0, 0, 0, 255);
        // The scope: black around a round view, with fine cross lines.
        dl->AddRectFilled(ImVec2(0, 0), ImVec2(c.x - r, screen.y), black);
        dl->AddRectFilled(ImVec2(c.x + r, 0), ImVec2(screen.x, screen.y), black);
        // A circle stroked this thick blackens from r - 1 to 1.6r - 1. On a wide screen the side
        // bars leave a strip whose corners lie about 1.48r from the centre, so the ring covers
        // them.
        float ring = r * 0.6f;
        dl->AddCircle(iv(c), r + ring * 0.5f - 1, black, 96, ring);
        dl->AddLine(ImVec2(c.x - r, c.y), ImVec2(c.x + r, c.y), IM_COL32(0, 0, 0, 220), 1.5f);
        dl->AddLine(ImVec2(c.x, c.y - r), ImVec2(c.x, c.y + r), IM_COL32(0, 0, 0, 220), 1.5f);
        dl->AddCircle(iv(c), r, IM_COL32(10, 10, 10, 255), 96, 4);
        aim(dl, f, c, true);
    } else if (f.crosshair) {
        // Opens while the player moves (and narrows at the sights); brighter and bolder than the
        // view behind, red while an animal within the gun's range is under it.
        float open = std::clamp(f.crosshairSpread, 0.f, 1.f) * (f.aiming ? 0.4f : 1.f);
        // At full spread the gap is 20 px from the hip and 9.6 px at the sights.
        float gap = (f.aiming ? 4 : 6) + 14 * open, len = f.aiming ? 9 : 12;
        unsigned col = f.aimOnAnimal ? IM_COL32(255, 60, 40, 250) : IM_COL32(255, 255, 255, 240),
                 dark = IM_COL32(0, 0, 0, 170);
        // The wide dark pass goes first and leaves a rim around the thinner coloured strokes.
        for (int pass = 0; pass < 2; ++pass) {
            unsigned k = pass == 0 ? dark : col;
            float th = pass == 0 ? 5.f : 2.5f;
            dl->AddLine(ImVec2(c.x - gap - len, c.y), ImVec2(c.x - gap, c.y), k, th);
            dl->AddLine(ImVec2(c.x + gap, c.y), ImVec2(c.x + gap + len, c.y), k, th);
            dl->AddLine(ImVec2(c.x, c.y - gap - len), ImVec2(c.x, c.y - gap), k, th);
            dl->AddLine(ImVec2(c.x, c.y + gap), ImVec2(c.x, c.y + gap + len), k, th);
        }
        aim(dl, f, c, false);
    }
    if (!f.aimHidden && f.hitMarker > 0) hitMarker(dl, c, f.hitMarker, f.hitMarkerHead);
    if (f.compass) compass(dl, f, screen);
    if (float pain = f.flash(); pain > 0) {
        // Red, strongest at the edges, all four of them.
        unsigned edge = IM_COL32(200, 0, 0, int(pain * 170)),
                 mid = IM_COL32(200, 0, 0, int(pain * 60));
        float band = screen.y * 0.25f;
        dl->AddRectFilled(ImVec2(0, 0), iv(screen), mid);
        // Corner colours go clockwise from the upper left, and 0 is fully transparent. Each band
        // fades inward from its own edge, and where two overlap in a corner the red is deepest.
        dl->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(screen.x, band), edge, edge, 0, 0);
        dl->AddRectFilledMultiColor(ImVec2(0, screen.y - band), iv(screen), 0, 0, edge, edge);
        dl->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(band, screen.y), edge, 0, 0, edge);
        dl->AddRectFilledMultiColor(ImVec2(screen.x - band, 0), iv(screen), 0, edge, edge, 0);
    }
    if (f.hurtArc > 0 && !f.aimHidden) {
        float heading = f.heading;
        if (const Camera* cam = Camera::current(world)) {
            Vec3 fw = cam->object().forward();
            // Zero degrees is along +z and 90 along +x. Without a current camera the heading kept
            // in the feedback state serves.
            heading = glm::degrees(std::atan2(fw.x, fw.z));
        }
        hurtArc(dl, f, heading, c, screen);
    }
    // Last, so that it darkens everything drawn above.
    if (float fade = f.fade(); fade > 0)
        dl->AddRectFilled(ImVec2(0, 0), iv(screen), IM_COL32(0, 0, 0, int(fade * 255)));
}

void UiPainter::hitMarker(ImDrawList* dl, Vec2 c, float strength, bool head) {
    // Four short strokes on the diagonals around the crosshair: white for a body, red for a
    // head, fading out.
    int a = int(255 * std::clamp(strength, 0.f, 1.f));
    unsigned col = head ? IM_COL32(255, 40, 30, a) : IM_COL32(255, 255, 255, a);
    unsigned dark = IM_COL32(0, 0, 0, a * 3 / 5);
    float in = 9, out = 21;
    // The dark pass finishes all four strokes before the coloured one begins.
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 0; k < 4; ++k) {
            // The low bit of k picks left or right, the high bit up or down. Scaling by 0.7071
            // makes the diagonal one unit long, so strokes run from 9 to 21 px out.
            Vec2 d(k % 2 ? 1.f : -1.f, k / 2 ? 1.f : -1.f);
            d *= 0.7071f;
            dl->AddLine(iv(c + d * in), iv(c + d * out), pass ? col : dark, pass ? 3.f : 6.f);
        }
}

void UiPainter::compass(ImDrawList* dl, const ScreenFeedback& f, Vec2 screen) {
    // A strip along the top centre showing 90 degrees either side of the view's heading.
    const float span = 90;
    // On 1920 by 1080 this is 720 wide and 48.6 high. The strip ends at 18% of the height there,
    // inside the top fifth that text3D() keeps clear.
    float w = std::min(screen.x * 0.5f, 720.f), h = std::max(26.f, screen.y * 0.045f);
    // Below the clock, which holds the top centre.
    Vec2 lo(screen.x * 0.5f - w * 0.5f, screen.y * 0.135f), hi(lo.x + w, lo.y + h);
    dl->AddRectFilled(iv(lo), iv(hi), IM_COL32(10, 14, 20, 150), 6);
    dl->AddRect(iv(lo), iv(hi), IM_COL32(255, 255, 255, 90), 6, 0, 1.5f);
    auto offset = [&](float bearing) {
        // The shortest signed turn from the heading. Bearing 0 seen from heading 350 gives 190 -
        // 180 = 10, to the right. The added 540 keeps the dividend positive, because fmod takes
        // its sign.
        float d = std::fmod(bearing - f.heading + 540.f, 360.f) - 180.f; // -180..180
        return d;
    };
    // The span maps to half the width: on a strip of 720 px, 10 degrees is 40 px from the centre.
    auto xOf = [&](float d) { return lo.x + w * 0.5f + d / span * w * 0.5f; };
    dl->PushClipRect(iv(lo), iv(hi), true);
    const char* names[] = {"N", "E", "S", "W"};
    float size = h * 0.62f;
    for (int deg = 0; deg < 360; deg += 15) {
        float d = offset(float(deg));
        // Ten degrees beyond the ends, so that a letter slides in under the clip instead of
        // popping up whole.
        if (std::abs(d) > span + 10) continue;
        float x = xOf(d);
        bool major = deg % 90 == 0;
        if (major) {
            std::string label = names[deg / 90];
            Rect box{Vec2(x - size, lo.y), Vec2(x + size, hi.y)};
            text(dl, label, size, box, Rect{lo, hi}, Color{1, 0.92f, 0.6f, 1},
                 TextAlignment::Center);
        } else {
            float len = deg % 45 == 0 ? h * 0.4f : h * 0.22f;
            dl->AddLine(ImVec2(x, hi.y - len), ImVec2(x, hi.y - 2), IM_COL32(255, 255, 255, 150),
                        1.5f);
        }
    }
    dl->PopClipRect();
    // Where the view faces.
    float cx = lo.x + w * 0.5f;
    // Drawn after the clip is popped, since the pointer hangs below the strip.
    dl->AddTriangleFilled(ImVec2(cx - 6, hi.y + 7), ImVec2(cx + 6, hi.y + 7), ImVec2(cx, hi.y),
                          IM_COL32(255, 255, 255, 220));
    // Gets the strip's own corners and span, so that marks can share the scale of the ticks.
    compassMarks(dl, f, lo, hi, span);
}

} // namespace hunt::window
