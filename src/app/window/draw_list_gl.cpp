/*
 * Replays the triangles ImGui has laid out through one small GL program. The constructor makes the
 * GL objects and uploads the font atlas, beginFrame gives ImGui its sizes and time before the
 * frame is built, and render draws the finished data. The texture id stored by uploadFonts travels
 * through ImGui and returns in the draw commands, which is how render finds the atlas. Calls that
 * touch GL need the context that was current at construction.
 */
#include "app/window/draw_list_gl.h"

#include <cstddef>
#include <cstdint>

#include "app/window/gl_api.h"
#include "app/window/shaders.h"

namespace hunt::window {

namespace {

// The three locations are the attribute numbers used in pointAttributesAt, so they must change
// together.
constexpr const char* kVertex = R"(
uniform mat4 projection;
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
out vec2 fragUv;
out vec4 fragColor;
void main() {
    fragUv = uv;
    fragColor = color;
    gl_Position = projection * vec4(position, 0.0, 1.0);
}
)";

// Solid shapes go through the same path as text: ImGui points their uv at a white spot of the
// atlas, so the product is the plain vertex colour.
constexpr const char* kFragment = R"(
uniform sampler2D atlas;
in vec2 fragUv;
in vec4 fragColor;
out vec4 outColor;
void main() {
    outColor = fragColor * texture(atlas, fragUv);
}
)";

// The vertex layout, starting `first` vertices into the bound buffer: a list longer than 16-bit
// indices reach is drawn in pieces, each from its own first vertex (WebGL 2 has no draw call
// with a base vertex, so the pointers move instead).
void pointAttributesAt(unsigned first) {
    const GLsizei stride = sizeof(ImDrawVert);
    // An offset in bytes from the start of the vertex buffer. With ImGui's default 20-byte vertex,
    // a first vertex of 65000 gives 1300000. The attribute calls below remember the buffer bound
    // at that moment, so the vertex buffer must be bound before this runs.
    const std::uintptr_t base = std::uintptr_t(first) * sizeof(ImDrawVert);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // Normalised, so a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(base + offsetof(ImDrawVert, col)));
}

} // namespace

DrawListRenderer::DrawListRenderer() {
    program_ = linkProgram(kVertex, kFragment);
    projection_ = glGetUniformLocation(program_, "projection");
    texture_ = glGetUniformLocation(program_, "atlas");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The index buffer binding belongs to the vertex array, so it is made while vao_ is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    pointAttributesAt(0);
    glBindVertexArray(0);
    // Tells ImGui it may use vertex offsets in its commands, which lets one list hold more
    // vertices than 16-bit indices can number. render has to honour VtxOffset for as long as this
    // flag is set.
    ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    uploadFonts();
}

DrawListRenderer::~DrawListRenderer() {
    if (font_) glDeleteTextures(1, &font_);
    glDeleteBuffers(1, &ebo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

void DrawListRenderer::uploadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    // The texture name is made once and refilled on later calls, so the id ImGui holds stays valid
    // after the atlas is baked again.
    if (!font_) glGenTextures(1, &font_);
    glBindTexture(GL_TEXTURE_2D, font_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(font_)));
}

// Call it before ImGui starts the frame, which reads these values then. The scale is pixels per
// point: 960 points on 1920 pixels give 2. A window with no size keeps the last scale instead of
// dividing by zero.
void DrawListRenderer::beginFrame(int width, int height, int pixelWidth, int pixelHeight,
                                  float dt) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(width), float(height));
    if (width > 0 && height > 0)
        io.DisplayFramebufferScale =
            ImVec2(float(pixelWidth) / float(width), float(pixelHeight) / float(height));
    // ImGui refuses a frame of no time; a repeated timestamp still moves it on.
    io.DeltaTime = dt > 0 ? dt : 1.0f / 1000.0f;
}

void DrawListRenderer::render(const ImDrawData* data) {
    const ImVec2 scale = data->FramebufferScale;
    const int fbWidth = int(data->DisplaySize.x * scale.x);
    const int fbHeight = int(data->DisplaySize.y * scale.y);
    // A minimised window has no pixels, and leaving here also avoids a division by zero in the
    // projection.
    if (fbWidth <= 0 || fbHeight <= 0 || data->CmdListsCount == 0) return;

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that an opaque target stays opaque: a source alpha of 0.5 over
    // 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // ImGui's triangles may wind either way and rely on being drawn in list order, so neither
    // culling nor depth may drop them.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, fbWidth, fbHeight);

    // Points to clip space, y down as ImGui lays out.
    const float l = data->DisplayPos.x, r = data->DisplayPos.x + data->DisplaySize.x;
    const float t = data->DisplayPos.y, b = data->DisplayPos.y + data->DisplaySize.y;
    // Stored by columns. For a 960 by 540 display at the origin, x 0 and 960 map to -1 and 1,
    // while y 0 and 540 map to 1 and -1; t - b is negative, which turns y over.
    const float projection[16] = {
        2.0f / (r - l),    0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r),
        (t + b) / (b - t), 0, 1};
    glUseProgram(program_);
    glUniformMatrix4fv(projection_, 1, GL_FALSE, projection);
    glUniform1i(texture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);

    constexpr GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list->IdxBuffer.Size) * sizeof(ImDrawIdx),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        unsigned first = 0;
        // Back to vertex zero for each list, since the previous one may have left the pointers
        // further on.
        pointAttributesAt(first);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                // ImGui's own marker to reset state; the game adds no callbacks of its own.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState)
                    cmd.UserCallback(list, &cmd);
                continue;
            }
            const float x0 = (cmd.ClipRect.x - l) * scale.x, y0 = (cmd.ClipRect.y - t) * scale.y;
            const float x1 = (cmd.ClipRect.z - l) * scale.x, y1 = (cmd.ClipRect.w - t) * scale.y;
            if (x1 <= x0 || y1 <= y0) continue;
            // The scissor box counts from the bottom of the framebuffer and ImGui from the top. In
            // 1080 pixels, a clip bottom at 200 becomes a lower edge of 880.
            glScissor(int(x0), int(float(fbHeight) - y1), int(x1 - x0), int(y1 - y0));
            glBindTexture(GL_TEXTURE_2D, GLuint(reinterpret_cast<std::uintptr_t>(cmd.GetTexID())));
            if (cmd.VtxOffset != first) pointAttributesAt(first = cmd.VtxOffset);
            glDrawElements(
                GL_TRIANGLES, GLsizei(cmd.ElemCount), indexType,
                reinterpret_cast<void*>(std::uintptr_t(cmd.IdxOffset * sizeof(ImDrawIdx))));
        }
    }
    glBindVertexArray(0);
    // A scissor left on would also cut the next glClear to the last clip rectangle.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

} // namespace hunt::window
