#pragma once
// Writes what the window shows to a PNG file.
#include <string>

namespace hunt::window {

// Reads the current framebuffer (width x height pixels, bottom row first as OpenGL keeps it)
// and writes it top row first. Empty on success, else why not.
std::string writeScreenshot(const std::string& path, int width, int height);

} // namespace hunt::window
