#pragma once
// Opening a web link outside the game. The window front-end installs a handler that hands
// real addresses to the desktop; without one a request is only remembered.
#include <functional>
#include <string>
#include <string_view>

namespace hunt {

class LinkOpener {
public:
    // Only http and https addresses are handed on; anything else (the rating button passes
    // "null") is remembered and opens nothing.
    static void open(std::string_view link);
    static bool opensAnything(std::string_view link);
    static void setHandler(std::function<void(const std::string&)> handler);
    // The last link asked for, opened or not.
    static const std::string& lastRequest();
    // No handler and nothing asked for, as at process start.
    static void reset();
};

} // namespace hunt
