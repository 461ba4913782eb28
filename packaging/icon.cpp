// Writes the game's icon at the sizes the desktop asks for, so no bitmap needs to live in the
// repository.
//   hunt_icon OUTDIR NAME SIZE...   writes OUTDIR/SIZExSIZE/apps/NAME.png
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "app/window/icon_art.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: hunt_icon OUTDIR NAME SIZE...\n");
        return 2;
    }
    namespace fs = std::filesystem;
    for (int i = 3; i < argc; ++i) {
        char* end = nullptr;
        long size = std::strtol(argv[i], &end, 10);
        if (*end != '\0' || size < 8 || size > 1024) {
            std::fprintf(stderr, "hunt_icon: '%s' is not a size from 8 to 1024\n", argv[i]);
            return 2;
        }
        std::string dim = std::to_string(size) + "x" + std::to_string(size);
        fs::path dir = fs::path(argv[1]) / dim / "apps";
        std::error_code ec;
        fs::create_directories(dir, ec);
        std::string file = (dir / (std::string(argv[2]) + ".png")).string();
        std::vector<unsigned char> px = hunt::window::drawIcon(int(size));
        if (ec ||
            !stbi_write_png(file.c_str(), int(size), int(size), 4, px.data(), int(size) * 4)) {
            std::fprintf(stderr, "hunt_icon: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
