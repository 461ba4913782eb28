/*
 * Checks how a weapon's hit mask is read from scene data and through reflection. The fixture wraps
 * a mask's JSON text in a scene of one object, feeds it to the world and hands back the error
 * text, so a test states just the mask and what it expects. Scene data may give a list of layer
 * names or an integer from 0 to 4294967295. A refused mask must name the file and the field and
 * leave no object behind.
 */
#include "kit_fixture.h"

namespace hunt::test {
namespace {

class LayerMaskTest : public KitTest {
protected:
    // Builds one weapon from scene data; returns the error text (empty on success).
    std::string load(const std::string& maskJson, Weapon** out = nullptr) {
        std::string doc = R"({"objects": [{"name": "Gun", "components": [{"type": "Weapon",
            "fields": {"hitMask": )" +
                          maskJson + "}}]}]}";
        std::string err;
        if (!world.addFromSceneData(doc, "guns.json", &err)) return err;
        // Looked up by name, so an earlier "Gun" has to be gone before the next load or this could
        // return the old one. The world keeps ownership of the weapon.
        if (out) *out = world.find("Gun")->get<Weapon>();
        return {};
    }
};

TEST_F(LayerMaskTest, NamesOrBitsInSceneData) {
    Weapon* w = nullptr;
    ASSERT_EQ(load(R"(["Animal", "World Collision"])", &w), "");
    EXPECT_EQ(w->hitMask.bits, (1u << 8) | (1u << 10));
    EXPECT_TRUE(w->hitMask.contains(layerOf("Animal")));
    EXPECT_FALSE(w->hitMask.contains(layerOf("Default")));
    // Layer 40 lies past the 32 bits of the mask and must read as not contained; shifting a 32-bit
    // value that far would be undefined.
    EXPECT_FALSE(w->hitMask.contains(40));
    world.destroy(world.find("Gun"));
    frames(1);
    ASSERT_EQ(load("4294967295", &w), "");
    EXPECT_EQ(w->hitMask.bits, 0xffffffffu);
    world.destroy(world.find("Gun"));
    frames(1);
    ASSERT_EQ(load("[]", &w), "");
    EXPECT_EQ(w->hitMask.bits, 0u);
}

TEST_F(LayerMaskTest, BadMasksAreRefusedWithWhatAndWhere) {
    struct Case {
        const char* json;
        const char* says;
    };
    // The two integers sit just outside the range: -1 below it, and 4294967296 = 2^32 one above
    // the full mask.
    const Case cases[] = {
        {R"(["Animal", "Animals"])", "no layer named 'Animals'"},
        {R"(["Animal", 3])", "expected layer names"},
        {"-1", "a layer mask must be 0.."},
        {"4294967296", "a layer mask must be 0.."},
        {R"("Animal")", "expected a list of layer names or an integer"},
        {"1.5", "expected a list of layer names or an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string err = load(c.json);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_NE(err.find("guns.json"), std::string::npos) << err;
        EXPECT_NE(err.find("hitMask"), std::string::npos) << err;
        EXPECT_EQ(world.find("Gun"), nullptr); // nothing half-built
    }
}

TEST_F(LayerMaskTest, TheDriverSetsAndReadsTheMaskThroughReflection) {
    Weapon* w = nullptr;
    ASSERT_EQ(load(R"(["Animal"])", &w), "");
    const FieldInfo* f = w->type().field("hitMask");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->get(w).as<int64_t>(), int64_t(1u << 8));
    EXPECT_EQ(f->set(w, Value(int64_t(1 << 10))), "");
    EXPECT_EQ(w->hitMask, LayerMask::of({"World Collision"}));
    // A lone string is taken here as one layer name, though scene data refuses the same string
    // outside a list.
    EXPECT_EQ(f->set(w, Value("NPCs")), "");
    EXPECT_EQ(w->hitMask, LayerMask::of({"NPCs"}));
    EXPECT_EQ(f->set(w, Value(ValueList{Value("Animal"), Value("Water")})), "");
    EXPECT_EQ(w->hitMask, LayerMask::of({"Animal", "Water"}));
    EXPECT_NE(f->set(w, Value("Nowhere")), "");
    EXPECT_EQ(w->hitMask, LayerMask::of({"Animal", "Water"})); // unchanged by a refused value
    EXPECT_NE(f->set(w, Value(2.5f)), "");
}

} // namespace
} // namespace hunt::test
