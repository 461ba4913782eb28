// The engine's tests put creatures and characters on the game's layers ("Animal", "NPCs"), which
// the game names when it registers its types; these test programs name them the same way first.
#include <gtest/gtest.h>

#include "platform/engine/layers.h"

namespace {

struct GameLayers : ::testing::Environment {
    void SetUp() override {
        ASSERT_TRUE(platform::layers::define(8, "Animal"));
        ASSERT_TRUE(platform::layers::define(11, "NPCs"));
    }
};

[[maybe_unused]] ::testing::Environment* const kGameLayers =
    ::testing::AddGlobalTestEnvironment(new GameLayers);

} // namespace
