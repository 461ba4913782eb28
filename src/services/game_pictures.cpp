#include "services/game_pictures.h"

#include <memory>

namespace hunt {

void addGamePictures() {
    // A dusky green-to-blue backdrop behind the start-up screen.
    Assets<GamePicture>::add(
        "VIVOBG", std::make_shared<GamePicture>(
                      GamePicture{Color{0.16f, 0.42f, 0.72f, 1}, Color{0.09f, 0.27f, 0.16f, 1}}));
}

AssetRef<GamePicture> loadGamePicture(const std::string& name) {
    auto asset = Assets<GamePicture>::find(name);
    if (!asset) return {};
    return {name, std::move(asset)};
}

} // namespace hunt
