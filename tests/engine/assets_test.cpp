/*
 * Checks that a per-type asset registry asks its maker for a missing name, keeps what was made and
 * accepts a refusal.
 */
#include <gtest/gtest.h>

#include "platform/engine/assets.h"

namespace hunt {
using namespace ::platform;
namespace {

struct Tone {
    std::string made;
};

TEST(AssetsTest, MakerMakesMissingNamesOnceAndMayRefuse) {
    EXPECT_EQ(Assets<Tone>::find("beep"), nullptr) << "no maker yet";
    int calls = 0;
    Assets<Tone>::setMaker([&](const std::string& name) -> std::shared_ptr<const Tone> {
        ++calls;
        if (name == "nothing") return nullptr;
        return std::make_shared<Tone>(Tone{name});
    });
    auto a = Assets<Tone>::find("beep");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->made, "beep");
    EXPECT_EQ(Assets<Tone>::find("beep"), a) << "kept under its name";
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Assets<Tone>::find("nothing"), nullptr);
    EXPECT_EQ(Assets<Tone>::all().count("nothing"), 0u);
    // Added assets win over made ones.
    auto own = std::make_shared<Tone>(Tone{"own"});
    Assets<Tone>::add("boop", own);
    EXPECT_EQ(Assets<Tone>::find("boop"), own);
    // "beep" and "nothing" reached the maker; "boop" was found without it.
    EXPECT_EQ(calls, 2);
    // The maker refers to the local counter, so it has to go before this test returns.
    Assets<Tone>::setMaker(nullptr);
    EXPECT_EQ(Assets<Tone>::find("other"), nullptr);
}

} // namespace
} // namespace hunt
