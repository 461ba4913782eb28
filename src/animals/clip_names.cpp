/*
 * Tests each name in both directions and stops at the first match, so an earlier partial match
 * beats a later exact one.
 */
#include "animals/clip_names.h"

namespace hunt {

std::string matchClipName(const std::vector<std::string>& clips, std::string_view wanted) {
    for (const std::string& c : clips)
        if (c.find(wanted) != std::string::npos || wanted.find(c) != std::string_view::npos)
            return c;
    return std::string(wanted);
}

} // namespace hunt
