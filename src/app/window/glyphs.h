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

// Glyph ranges for the atlas: ASCII and Latin-1, then each code point as its own range, as
// ImGui wants them (pairs, ended by 0). Code points beyond 16 bits are left out.
std::vector<uint16_t> glyphRanges(const std::set<uint32_t>& codepoints);

} // namespace hunt::window
