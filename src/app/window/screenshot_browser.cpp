#include "app/window/screenshot.h"

// A page's picture is the browser's to take (the web tests ask headless Chromium for it).
namespace hunt::window {

std::string writeScreenshot(const std::string&, int, int) {
    return "a page in a browser writes no picture file; take it with the browser";
}

} // namespace hunt::window
