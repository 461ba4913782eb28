// The settings panel's graphics page on a real store file: each button steps its setting round
// its choices, the labels say it in both languages, the keys are there for the next start, and
// what a damaged save holds reads as the defaults.
#include "settings/graphics_setting.h"

#include "core/keys.h"
#include "platform/ui/widgets.h"
#include "settings_fixture.h"

namespace hunt::test {
using namespace ::platform;
namespace {

class GraphicsSettingTest : public SettingsWorld {
protected:
    GraphicsSetting* build() {
        World& w = *world;
        page = w.createObject("GraphicsPage");
        page->setActive(false);
        auto text = [&](const char* name) { return w.createObject(name)->add<Text>(); };
        quality = text("Quality");
        shadows = text("Shadows");
        distance = text("Distance");
        SceneObject* o = w.createObject("Graphics");
        o->setActive(false);
        auto* g = o->add<GraphicsSetting>();
        g->page = page;
        g->qualityLabel = quality;
        g->shadowsLabel = shadows;
        g->distanceLabel = distance;
        o->setActive(true);
        return g;
    }
    SceneObject* page = nullptr;
    Text *quality = nullptr, *shadows = nullptr, *distance = nullptr;
};

TEST_F(GraphicsSettingTest, ButtonsStepRoundTheirChoicesAndTheStoreKeepsThem) {
    start();
    GraphicsSetting* g = build();
    // A first run: medium, shadows on, the farthest view; no quality stored yet.
    EXPECT_EQ(quality->text, "画质 Quality: 中 Medium");
    EXPECT_EQ(shadows->text, "阴影 Shadows: 开 On");
    EXPECT_EQ(distance->text, "视距 View distance: 450 m");
    EXPECT_FALSE(readGraphics(store()).qualityStored);
    g->Open();
    EXPECT_TRUE(page->activeSelf());

    g->NextQuality();
    EXPECT_EQ(quality->text, "画质 Quality: 高 High");
    g->NextQuality();
    EXPECT_EQ(quality->text, "画质 Quality: 低 Low");
    EXPECT_EQ(store().getInt(keys::GraphicsQuality, -1), 0);
    g->ToggleShadows();
    EXPECT_EQ(shadows->text, "阴影 Shadows: 关 Off");
    EXPECT_EQ(store().getInt(keys::Shadows, -1), 0);
    g->NextViewDistance();
    EXPECT_EQ(distance->text, "视距 View distance: 200 m");
    g->NextViewDistance();
    EXPECT_EQ(distance->text, "视距 View distance: 320 m");
    g->Close();
    EXPECT_FALSE(page->activeSelf());
    store().close();

    // The next start reads what was chosen.
    start();
    GraphicsChoice c = readGraphics(store());
    EXPECT_TRUE(c.qualityStored);
    EXPECT_EQ(c.quality, GraphicsQuality::Low);
    EXPECT_FALSE(c.shadows);
    EXPECT_EQ(c.viewDistance, 320.f);
    build();
    EXPECT_EQ(quality->text, "画质 Quality: 低 Low");
}

TEST_F(GraphicsSettingTest, ValuesOutOfRangeReadAsTheDefaultsOrTheNearestStep) {
    start();
    struct Case {
        int quality;
        float distance;
        GraphicsQuality wantQuality;
        bool stored;
        float wantDistance;
    } cases[] = {{7, 1e9f, GraphicsQuality::Medium, false, 450},
                 {-3, -50, GraphicsQuality::Medium, false, 200},
                 {2, 330, GraphicsQuality::High, true, 320},
                 {1, std::nanf(""), GraphicsQuality::Medium, true, 450}};
    for (const Case& k : cases) {
        store().setInt(keys::GraphicsQuality, k.quality);
        store().setFloat(keys::ViewDistance, k.distance);
        GraphicsChoice c = readGraphics(store());
        EXPECT_EQ(c.quality, k.wantQuality) << k.quality;
        EXPECT_EQ(c.qualityStored, k.stored) << k.quality;
        EXPECT_EQ(c.viewDistance, k.wantDistance) << k.distance;
    }
}

} // namespace
} // namespace hunt::test
