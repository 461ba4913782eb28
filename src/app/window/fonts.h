#pragma once
// The window's font: WenQuanYi Micro Hei (it has the CJK glyphs), baked by ImGui with every
// character the scenes use. Characters met later while drawing are noted and baked between
// frames, so a text that the game makes at run time still shows.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

struct ImFont;

namespace hunt::window {

class Fonts {
public:
    // Size of the baked glyphs in pixels; texts of other sizes are scaled from it.
    static constexpr float kBakeSize = 40;

    // Reads the font file and bakes ASCII, Latin-1, the fixed texts and `codepoints`. False
    // with *why when no font file could be read (ImGui's own Latin font is used then).
    bool build(const std::set<uint32_t>& codepoints, std::string* why);
    ImFont* font() const { return font_; }

    // Notes the characters of a text that the baked font lacks.
    void check(const std::string& text);
    // Bakes the noted characters; call outside an ImGui frame. True when the atlas changed
    // (the renderer's font texture must be made anew).
    bool rebuildIfNeeded();

    // The font file used (empty: ImGui's default).
    const std::string& path() const { return path_; }
    static std::vector<std::string> candidatePaths();

private:
    bool bake(std::string* why);
    // Draws the glyphs the game makes itself into the packed atlas (see glyphs.h).
    void paintOwnGlyphs(int lockRect);

    ImFont* font_ = nullptr;
    std::string path_;
    std::set<uint32_t> codepoints_;
    std::set<uint32_t> wanted_;   // noted while drawing, not yet baked
    std::set<uint32_t> unusable_; // baked once and still missing: not in the font
    std::unordered_set<std::string> checked_;
    std::vector<uint16_t> ranges_; // must outlive the atlas build
};

} // namespace hunt::window
