/*
 * Bakes one font atlas holding just the characters the game needs, and grows it when new text
 * turns up. The known characters become glyph ranges, the first font file that loads is baked with
 * them, and a padlock is painted into the finished atlas. Text passed to check adds missing
 * characters to a waiting set, which rebuildIfNeeded bakes in. A rebake clears the atlas, so it
 * belongs between ImGui frames, and the font texture must be uploaded again afterwards.
 */
#include "app/window/fonts.h"

#include <imgui.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "app/window/glyphs.h"

namespace hunt::window {

std::vector<std::string> Fonts::candidatePaths() {
    std::vector<std::string> paths;
    if (const char* env = std::getenv("HUNT_FONT"); env && *env) paths.push_back(env);
    paths.push_back("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    paths.push_back("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");
    return paths;
}

bool Fonts::build(const std::set<uint32_t>& codepoints, std::string* why) {
    codepoints_ = codepoints;
    for (std::string_view t : fixedTexts()) addCodepoints(t, codepoints_);
    return bake(why);
}

// Returns false when no candidate file loaded, yet font_ is still set to ImGui's default font, so
// text can be drawn either way.
bool Fonts::bake(std::string* why) {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    // Kept in a member because ImGui stores only the pointer to the ranges and reads them during
    // Build.
    ranges_ = glyphRanges(codepoints_);
    font_ = nullptr;
    path_.clear();
    for (const std::string& p : candidatePaths()) {
        std::ifstream probe(p, std::ios::binary);
        // Skips missing files here, since ImGui may assert when asked to load one.
        if (!probe) continue;
        ImFontConfig config;
        config.OversampleH = 1; // thousands of CJK glyphs: keep the atlas small
        config.OversampleV = 1;
        config.PixelSnapH = true;
        font_ = io.Fonts->AddFontFromFileTTF(p.c_str(), kBakeSize, &config,
                                             reinterpret_cast<const ImWchar*>(ranges_.data()));
        if (font_) {
            path_ = p;
            break;
        }
    }
    if (!font_) {
        ImFontConfig config;
        config.SizePixels = kBakeSize;
        font_ = io.Fonts->AddFontDefault(&config);
        if (why)
            *why = "no font with CJK glyphs found (install fonts-wqy-microhei or set HUNT_FONT)";
    }
    // The game's own glyphs, drawn into the atlas once it is packed.
    const int lockW = int(std::lround(kBakeSize * 0.62f)),
              lockH = int(std::lround(kBakeSize * 0.78f));
    int lockRect = io.Fonts->AddCustomRectFontGlyph(font_, kPadlockGlyph, lockW, lockH,
                                                    float(lockW) + kBakeSize * 0.16f,
                                                    ImVec2(kBakeSize * 0.08f, 0));
    io.Fonts->Build();
    // Has to follow Build, which decides where the padlock's rectangle lies in the atlas.
    paintOwnGlyphs(lockRect);
    checked_.clear();
    return !path_.empty();
}

void Fonts::paintOwnGlyphs(int lockRect) {
    ImGuiIO& io = ImGui::GetIO();
    const ImFontAtlasCustomRect* r = io.Fonts->GetCustomRectByIndex(lockRect);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    if (!r || !r->IsPacked() || !pixels) return;
    for (int y = 0; y < r->Height; ++y)
        for (int x = 0; x < r->Width; ++x) {
            float a = padlockCoverage(x, y, r->Width, r->Height);
            auto* px =
                reinterpret_cast<ImU32*>(pixels) + size_t(r->Y + y) * size_t(width) + r->X + x;
            *px = IM_COL32(255, 255, 255, int(std::lround(a * 255)));
        }
    // Stand it on the baseline, as tall as a digit.
    const ImFontGlyph* digit = font_->FindGlyphNoFallback('0');
    for (ImFontGlyph& g : font_->Glyphs)
        if (g.Codepoint == kPadlockGlyph && digit) {
            float dy = digit->Y1 - g.Y1;
            g.Y0 += dy;
            g.Y1 += dy;
        }
}

void Fonts::check(const std::string& text) {
    if (!font_ || text.empty()) return;
    bool ascii = true;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return;
    // Bounds the memory spent on texts that keep changing; forgetting them only costs another
    // scan.
    if (checked_.size() > 4096) checked_.clear();
    if (!checked_.insert(text).second) return;
    std::set<uint32_t> cps;
    addCodepoints(text, cps);
    for (uint32_t cp : cps) {
        // Skips characters beyond 16 bits, those the font is known to lack and those already
        // requested.
        if (cp > 0xffff || unusable_.count(cp) || codepoints_.count(cp)) continue;
        if (!font_->FindGlyphNoFallback(ImWchar(cp))) wanted_.insert(cp);
    }
}

bool Fonts::rebuildIfNeeded() {
    if (wanted_.empty()) return false;
    std::set<uint32_t> asked = wanted_;
    codepoints_.insert(wanted_.begin(), wanted_.end());
    wanted_.clear();
    bake(nullptr);
    // Characters still missing after the bake are remembered, otherwise the same text would
    // trigger a rebuild again and again.
    for (uint32_t cp : asked)
        if (!font_->FindGlyphNoFallback(ImWchar(cp))) unusable_.insert(cp);
    return true;
}

} // namespace hunt::window
