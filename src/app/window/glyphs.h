#pragma once
// Which characters the window's font atlas must hold. ImGui bakes glyphs ahead of drawing, so
// the window gathers every character beyond ASCII that the scene files (and the game's own
// fixed texts) use, and adds any it meets later while drawing.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace hunt::window {

// Code points above ASCII in UTF-8 text; malformed bytes are skipped.
void addCodepoints(std::string_view utf8, std::set<uint32_t>& out);

// The code points of every text in the JSON files beneath `dir` (escapes decoded). A file that
// is not valid JSON is read as plain text, so no scene text is missed.
std::set<uint32_t> sceneCodepoints(const std::filesystem::path& dir);

// Texts the game shows that are not in scene data (set by code at run time).
const std::vector<std::string_view>& fixedTexts();

// Characters the font has no glyph for that the game draws itself, baked into the atlas at a
// private-use code point: the padlock (U+1F512) of locked levels and guns.
inline constexpr uint32_t kPadlock = 0x1F512;
inline constexpr uint16_t kPadlockGlyph = 0xE000;

// `utf8` with each such character put on the game's own glyph; other text comes back as it is.
std::string withOwnGlyphs(std::string_view utf8);

// How much of the pixel at (x, y) (its centre at x + 0.5) the padlock covers, 0..1, in a glyph
// box of w x h pixels: a shackle over a body with a keyhole, smoothed at its edges.
float padlockCoverage(int x, int y, int w, int h);

// Glyph ranges for the atlas: ASCII and Latin-1, then each code point as its own range, as
// ImGui wants them (pairs, ended by 0). Code points beyond 16 bits are left out.
std::vector<uint16_t> glyphRanges(const std::set<uint32_t>& codepoints);

} // namespace hunt::window
