/*
 * Copies the back buffer's colours into memory, reverses the order of the rows and hands them to
 * stb_image_write as a PNG; each failure comes back as text.
 */
#include "app/window/screenshot.h"

#include <stb_image_write.h>

#include <algorithm>
#include <vector>

#include "app/window/gl_api.h"

namespace hunt::window {

std::string writeScreenshot(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) return "the window has no size";
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 3);
    // Rows must come without padding: at the default alignment of 4, a picture 5 pixels wide would
    // take 16 bytes a row, not 15, and run past the end of `pixels`.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    if (GLenum e = glGetError(); e != GL_NO_ERROR)
        return "reading the framebuffer failed (GL error " + std::to_string(e) + ")";
    const size_t row = size_t(width) * 3;
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.begin() + long(size_t(height - 1 - y) * row), row,
                    flipped.begin() + long(size_t(y) * row));
    if (!stbi_write_png(path.c_str(), width, height, 3, flipped.data(), int(row)))
        return "cannot write " + path;
    return {};
}

} // namespace hunt::window
