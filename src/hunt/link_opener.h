#pragma once
// Opening a web link outside the game. A front-end installs a handler in its world that hands
// real addresses to the desktop; without one a request is only remembered.
#include <functional>
#include <string>
#include <string_view>

namespace platform {
class World;
} // namespace platform

namespace hunt {

class LinkOpener {
public:
    // Only http and https addresses are handed on; anything else (the rating button passes
    // "null") is remembered and opens nothing.
    static void open(platform::World& world, std::string_view link);
    static bool opensAnything(std::string_view link);
    static void setHandler(platform::World& world, std::function<void(const std::string&)> handler);
    // The last link asked for in this world, opened or not; empty before.
    static const std::string& lastRequest(platform::World& world);
};

} // namespace hunt
