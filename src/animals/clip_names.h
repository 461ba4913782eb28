#pragma once
// Matching a wanted animation name against the clip names an animator offers.
#include <string>
#include <string_view>
#include <vector>

namespace hunt {

// The first clip whose name contains `wanted` or is contained in it (exact letters, case
// counts), in the list's order; `wanted` itself when none matches. So a clip "Zebra_Walk"
// serves for "Walk" and a clip "Idle" for "Idle1".
std::string matchClipName(const std::vector<std::string>& clips, std::string_view wanted);

} // namespace hunt
