#pragma once
// Draws Dear ImGui's draw lists (the HUD, the menus' widgets, the text) with the window's own
// OpenGL: one program, one vertex array, the font atlas as the only texture. The game feeds
// ImGui no input (its widgets are its own), so no platform glue is needed beyond the frame's
// size and time.
#include <imgui.h>

namespace hunt::window {

class DrawListRenderer {
public:
    // Needs a current GL context; throws std::runtime_error when the program does not build.
    DrawListRenderer();
    ~DrawListRenderer();
    DrawListRenderer(const DrawListRenderer&) = delete;
    DrawListRenderer& operator=(const DrawListRenderer&) = delete;

    // (Re)uploads ImGui's font atlas; call after the atlas is baked again.
    void uploadFonts();
    // The frame's window size in points, drawable size in pixels and time since the last.
    static void beginFrame(int width, int height, int pixelWidth, int pixelHeight, float dt);
    void render(const ImDrawData* data);

private:
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0, font_ = 0;
    int projection_ = -1, texture_ = -1;
};

} // namespace hunt::window
