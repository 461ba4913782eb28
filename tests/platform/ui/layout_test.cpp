/*
 * Checks where widgets land on screen, what is drawn and in which order, and how the pointer acts
 * on them. Scenes are built from text and measured with screenRect, layoutFrame and collectUi,
 * each given the screen size, so one scene can be tried at several sizes without rebuilding. The
 * pointer tests feed positions in screen pixels to a UiPointer, which remembers what is held
 * between down, move and up. Their coordinates follow from the rectangles in the scene text, so a
 * change to one calls for a change to the other.
 */
#include "platform/ui/ui_view.h"
#include "ui_fixture.h"

namespace hunt::test {
using namespace ::platform;
namespace {

using LayoutTest = UiTest;

// Compares edge by edge with a small tolerance, since the scaled rectangles come out of float
// arithmetic, with factors such as √2.
void expectRect(const Rect& r, Rect want) {
    EXPECT_NEAR(r.min.x, want.min.x, 1e-3);
    EXPECT_NEAR(r.min.y, want.min.y, 1e-3);
    EXPECT_NEAR(r.max.x, want.max.x, 1e-3);
    EXPECT_NEAR(r.max.y, want.max.y, 1e-3);
}

// A full-screen panel, a 200x80 button in the bottom-right corner 20 px from the edges, and
// a centred 400x100 title.
const char* kHud = R"({"name": "Hud", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [{"type": "RectLayout", "fields": {
        "anchorMin": [0, 0, 0], "anchorMax": [1, 1, 0], "offsetMin": [0, 0, 0],
        "offsetMax": [0, 0, 0]}}, {"type": "Image"}], "children": [
        {"name": "Pause", "components": [{"type": "RectLayout", "fields": {
            "anchorMin": [1, 1, 0], "anchorMax": [1, 1, 0], "pivot": [1, 1, 0],
            "position": [-20, -20, 0], "size": [200, 80, 0]}}, {"type": "Image"},
            {"type": "Button"}], "children": [
            {"name": "Label", "components": [{"type": "Text", "fields": {"text": "||"}}]}]},
        {"name": "Title", "components": [{"type": "RectLayout", "fields": {
            "size": [400, 100, 0]}}, {"type": "Text", "fields": {"text": "Hunt"}}]}]}]})";

// At the reference size of 1280x720 Pause hangs from the corner: its right and bottom edges are at
// 1280 - 20 and 720 - 20, its left and top ones 200 and 80 further in, giving 1060..1260 by
// 620..700. Title sits around the centre (640, 360), so it spans 440..840 by 310..410.
TEST_F(LayoutTest, RectsFollowTheScreenSize) {
    build(kHud);
    // Expected rectangles in pixels for one screen size.
    struct Case {
        Vec2 screen;
        Rect panel, pause, title;
    };
    // In the wide case the scale also applies to the distance from the corner: Pause's left edge
    // is 200 + 20 = 220 units from the right side of the screen, and its top 80 + 20 = 100 units
    // from the bottom, each times √2.
    const Case cases[] = {
        // the reference canvas itself
        {{1280, 720}, {{0, 0}, {1280, 720}}, {{1060, 620}, {1260, 700}}, {{440, 310}, {840, 410}}},
        // the same shape, larger: everything scales by 1.5
        {{1920, 1080},
         {{0, 0}, {1920, 1080}},
         {{1590, 930}, {1890, 1050}},
         {{660, 465}, {1260, 615}}},
        // twice as wide: the scale is the geometric mean of 2 and 1 (√2); corners stay
        // anchored to the corners and the stretched panel fills the screen
        {{2560, 720},
         {{0, 0}, {2560, 720}},
         {{2560 - 220 * 1.41421356f, 720 - 100 * 1.41421356f},
          {2560 - 20 * 1.41421356f, 720 - 20 * 1.41421356f}},
         {{1280 - 200 * 1.41421356f, 360 - 50 * 1.41421356f},
          {1280 + 200 * 1.41421356f, 360 + 50 * 1.41421356f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        expectRect(screenRect(at("/Hud/Panel"), c.screen), c.panel);
        expectRect(screenRect(at("/Hud/Panel/Pause"), c.screen), c.pause);
        // Label has no RectLayout of its own, so it takes the whole rectangle of its parent.
        expectRect(screenRect(at("/Hud/Panel/Pause/Label"), c.screen), c.pause); // fills it
        expectRect(screenRect(at("/Hud/Panel/Title"), c.screen), c.title);
    }
}

// The layout keeps the offsets of its edges from the anchors; position and size are worked out
// from those and the pivot. Both anchors lie at the parent's origin here, so offsets and edges are
// the same numbers.
TEST_F(LayoutTest, PositionAndSizeAreAnotherViewOfTheOffsets) {
    RectLayout r;
    r.anchorMin = r.anchorMax = {0, 0, 0};
    r.pivot = {0, 0, 0};
    r.setSize({300, 50});
    r.setPosition({10, 20});
    // With the pivot at the top left, position (10, 20) is the minimum corner, and size (300, 50)
    // puts the maximum at (310, 70).
    EXPECT_EQ(Vec3(r.offsetMin), Vec3(10, 20, 0));
    EXPECT_EQ(Vec3(r.offsetMax), Vec3(310, 70, 0));
    r.pivot = {0.5f, 0.5f, 0}; // moving the pivot keeps the edges
    // The edges are still 10..310 and 20..70, so a centred pivot reads 10 + 150 = 160 and 20 + 25
    // = 45.
    EXPECT_EQ(r.position(), Vec2(160, 45));
    r.setSize({100, 10}); // resizing keeps the pivot in place
    // Half of the new size lies on each side of the pivot (160, 45): 50 across and 5 down, hence
    // 110..210 by 40..50.
    expectRect(r.localRect(Rect{{0, 0}, {1280, 720}}), Rect{{110, 40}, {210, 50}});
}

TEST_F(LayoutTest, ScaleShrinksAboutThePivotAndChildrenFollow) {
    // The menu's highlight shrinks the other buttons to 0.9 (depth 0 changes nothing on screen).
    build(R"({"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "B", "scale": [0.9, 0.9, 0], "components": [{"type": "RectLayout", "fields": {
            "anchorMin": [0, 0, 0], "anchorMax": [0, 0, 0], "pivot": [0.5, 0.5, 0],
            "position": [200, 100, 0], "size": [100, 40, 0]}}], "children": [
            {"name": "Icon", "components": [{"type": "RectLayout", "fields": {
                "anchorMin": [0, 0, 0], "anchorMax": [0, 0, 0], "pivot": [0, 0, 0],
                "position": [0, 0, 0], "size": [20, 20, 0]}}]}]}]})");
    // Unscaled, B spans 150..250 by 80..120 around its pivot (200, 100). At 0.9 the half size
    // drops from 50x20 to 45x18. Icon starts at B's scaled corner (155, 82), and its 20 units
    // become 18.
    expectRect(screenRect(at("/C/B"), {1280, 720}), Rect{{155, 82}, {245, 118}});
    expectRect(screenRect(at("/C/B/Icon"), {1280, 720}), Rect{{155, 82}, {173, 100}});
    // and at twice the reference size every figure doubles
    expectRect(screenRect(at("/C/B/Icon"), {2560, 1440}), Rect{{310, 164}, {346, 200}});
}

// A view 400 wide showing content 1000 wide, which leaves 600 to scroll; the bar's size of 0.4 is
// that same 400 / 1000. Content is named relative to the view's object, the scrollbar by its full
// path.
const char* kList = R"({"name": "C", "components": [{"type": "Canvas"}], "children": [
    {"name": "View", "components": [{"type": "RectLayout", "fields": {
        "anchorMin": [0, 0, 0], "anchorMax": [0, 0, 0], "pivot": [0, 0, 0],
        "position": [100, 100, 0], "size": [400, 100, 0]}},
        {"type": "ScrollArea", "fields": {"content": "./Content", "scrollbar": "/C/Bar"}},
        {"type": "Image"}], "children": [
        {"name": "Content", "components": [{"type": "RectLayout", "fields": {
            "anchorMin": [0, 0, 0], "anchorMax": [0, 0, 0], "pivot": [0, 0, 0],
            "position": [0, 0, 0], "size": [1000, 100, 0]}}], "children": [
            {"name": "Zebra", "components": [{"type": "RectLayout", "fields": {
                "anchorMin": [0, 0, 0], "anchorMax": [0, 0, 0], "pivot": [0, 0, 0],
                "position": [0, 0, 0], "size": [100, 100, 0]}}, {"type": "Image"},
                {"type": "Button"}]}]}]},
    {"name": "Bar", "components": [{"type": "RectLayout", "fields": {
        "anchorMin": [0, 0, 0], "anchorMax": [0, 0, 0], "pivot": [0, 0, 0],
        "position": [100, 210, 0], "size": [400, 20, 0]}},
        {"type": "Image"}, {"type": "Scrollbar", "fields": {"size": 0.4}}]}]})";

// The bar's value is the share of the 600 hidden pixels that has been scrolled past. At 1 the
// content moves left by 600, from 100..1100 to -500..500; at 0.5 it moves by 300, which takes
// Zebra from 100..200 to -200..-100.
TEST_F(LayoutTest, AScrollAreaMovesItsContentByTheScrollbarAndClipsIt) {
    build(kList);
    auto* bar = at("/C/Bar").get<Scrollbar>();
    const Vec2 screen{1280, 720};
    expectRect(screenRect(at("/C/View/Content"), screen), Rect{{100, 100}, {1100, 200}});
    bar->setValue(1); // the end: the content's right edge meets the view's
    expectRect(screenRect(at("/C/View/Content"), screen), Rect{{-500, 100}, {500, 200}});
    bar->setValue(0.5f);
    expectRect(screenRect(at("/C/View/Content/Zebra"), screen), Rect{{-200, 100}, {-100, 200}});
    // Zebra now lies entirely outside the view, yet its clip is still the view's rectangle: the
    // clip comes from the scroll area above it and does not move with the content.
    expectRect(layoutFrame(at("/C/View/Content/Zebra"), screen).clip, Rect{{100, 100}, {500, 200}});
}

TEST_F(LayoutTest, TheDrawListHoldsOnlyShownWidgetsInOrder) {
    build(std::string(kHud) + R"(,
        {"name": "Front", "components": [{"type": "Canvas", "fields": {"sortOrder": 5}}],
         "children": [{"name": "Warning", "components": [{"type": "Text", "enabled": false}]},
                      {"name": "Fade", "components": [{"type": "Image"}]}]},
        {"name": "Back", "components": [{"type": "Canvas", "fields": {"sortOrder": -1}}],
         "children": [{"name": "Sky", "components": [{"type": "Picture",
             "fields": {"picture": "VIVOBG"}}]}]},
        {"name": "Hidden", "active": false, "components": [{"type": "Canvas"}],
         "children": [{"name": "T", "components": [{"type": "Text"}]}]})");
    // Collects anew on every call, so each check sees the scene as it is at that moment.
    auto names = [&] {
        std::vector<std::string> out;
        for (const UiItem& i : collectUi(world, {1280, 720})) out.push_back(i.object->path());
        return out;
    };
    // Canvases come in sortOrder, Back at -1 before Hud before Front at 5, and within a canvas a
    // parent precedes its children, so labels are drawn over their buttons. The disabled Warning
    // and everything under the inactive Hidden are left out.
    EXPECT_EQ(names(), (std::vector<std::string>{"/Back/Sky", "/Hud/Panel", "/Hud/Panel/Pause",
                                                 "/Hud/Panel/Pause/Label", "/Hud/Panel/Title",
                                                 "/Front/Fade"}));
    // Once enabled, Warning takes its place before Fade, following the order of the siblings.
    // Switching off Panel removes its whole subtree, and with it all that Hud had to draw.
    at("/Front/Warning").get<Text>()->setEnabled(true);
    at("/Hud/Panel").setActive(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"/Back/Sky", "/Front/Warning", "/Front/Fade"}));
    auto items = collectUi(world, {2560, 1440});
    // Index 1 is /Front/Warning, as in the list above; 2560x1440 is twice the reference size both
    // ways.
    EXPECT_FLOAT_EQ(items[1].scale, 2); // fonts grow with the screen
}

// down() returns whether the UI took the press, and up() whether the release clicked a button. The
// two can differ, as for a press on the bare panel.
TEST_F(LayoutTest, ThePointerPressesButtonsThroughTheirLabels) {
    build(kHud);
    int clicks = 0;
    at("/Hud/Panel/Pause").get<Button>()->addListener([&] { ++clicks; });
    UiPointer pointer;
    // At this size the scale is 1.5 and Pause spans 1590..1890 by 930..1050, so the point (1700,
    // 1000) falls inside it.
    const Vec2 screen{1920, 1080};
    const Vec2 onPause{1700, 1000}; // over the label, which lets the pointer through to the button
    EXPECT_TRUE(pointer.down(world, onPause, screen));
    // The held widget is the button and not the label, although the label is drawn on top at this
    // point.
    EXPECT_EQ(pointer.heldButton(), at("/Hud/Panel/Pause").get<Button>());
    EXPECT_TRUE(pointer.up(world, onPause, screen));
    EXPECT_EQ(clicks, 1);

    // Sliding off before release is no click; a press on the panel is the UI's, not the game's.
    EXPECT_TRUE(pointer.down(world, onPause, screen));
    EXPECT_FALSE(pointer.up(world, {100, 100}, screen));
    EXPECT_TRUE(pointer.down(world, {100, 100}, screen));
    EXPECT_FALSE(pointer.up(world, {100, 100}, screen));
    EXPECT_EQ(clicks, 1);

    // A hidden panel lets the press through to the game.
    at("/Hud/Panel").setActive(false);
    EXPECT_FALSE(pointer.down(world, onPause, screen));
    EXPECT_FALSE(pointer.up(world, onPause, screen));
    EXPECT_EQ(clicks, 1);
}

TEST_F(LayoutTest, ThePointerDragsSlidersAndScrollbars) {
    build(std::string(kList) + R"(,
        {"name": "S", "components": [{"type": "Canvas"}], "children": [
            {"name": "Volume", "components": [{"type": "RectLayout", "fields": {
                "anchorMin": [0, 0, 0], "anchorMax": [0, 0, 0], "pivot": [0, 0, 0],
                "position": [100, 400, 0], "size": [200, 20, 0]}},
                {"type": "Slider", "fields": {"maxValue": 10, "wholeNumbers": true}}]},
            {"name": "Health", "components": [{"type": "RectLayout", "fields": {
                "anchorMin": [0, 0, 0], "anchorMax": [0, 0, 0], "pivot": [0, 0, 0],
                "position": [100, 500, 0], "size": [200, 20, 0]}},
                {"type": "Slider", "fields": {"maxValue": 100, "value": 100,
                                             "interactable": false}}]}]})");
    // The reference size, so the scale is 1 and pointer positions can be read straight off the
    // scene's numbers.
    const Vec2 screen{1280, 720};
    UiPointer p;
    auto* volume = at("/S/Volume").get<Slider>();
    // An ASSERT, since the moves that follow only make sense with the slider held. Its track is
    // 100..300 for values 0..10, which makes 20 pixels a unit: 160 gives 3 and 260 gives 8.
    ASSERT_TRUE(p.down(world, {160, 410}, screen));
    EXPECT_FLOAT_EQ(volume->value, 3);
    p.move(world, {260, 410}, screen);
    EXPECT_FLOAT_EQ(volume->value, 8);
    p.move(world, {900, 410}, screen); // past the end while held
    EXPECT_FLOAT_EQ(volume->value, 10);
    p.up(world, {900, 410}, screen);
    p.move(world, {100, 410}, screen); // released: no longer follows
    EXPECT_FLOAT_EQ(volume->value, 10);

    auto* health = at("/S/Health").get<Slider>();
    p.down(world, {150, 510}, screen);
    p.up(world, {150, 510}, screen);
    // On a track of 100..300 for 0..100, the press at 150 would have set 25 had the slider
    // accepted it.
    EXPECT_FLOAT_EQ(health->value, 100); // a display, not a control

    // Scrollbar: track 100..500, handle 160 wide; grabbing the handle keeps the grab point.
    auto* bar = at("/C/Bar").get<Scrollbar>();
    // With value 0 the handle covers 100..260, so 150 grabs it and the value must not jump. The
    // handle has 400 - 160 = 240 pixels to travel, and moving by 120 is half of that.
    ASSERT_TRUE(p.down(world, {150, 220}, screen));
    EXPECT_FLOAT_EQ(bar->value, 0);
    p.move(world, {270, 220}, screen); // 120 px of 240 free
    EXPECT_NEAR(bar->value, 0.5, 1e-5);
    p.up(world, {270, 220}, screen);
    // At 0.5 the handle covers 220..380, so 480 misses it. Centring the handle there would ask for
    // (480 - 100 - 80) / 240 = 1.25, which is held to 1.
    EXPECT_TRUE(p.down(world, {480, 220}, screen)); // off the handle: it jumps there
    EXPECT_NEAR(bar->value, 1, 1e-5);
    p.up(world, {480, 220}, screen);

    // The wheel over the list scrolls its scrollbar towards the start.
    EXPECT_TRUE(p.wheel(world, {300, 150}, 2, screen));
    EXPECT_NEAR(bar->value, 0.8, 1e-5);
    EXPECT_FALSE(p.wheel(world, {900, 150}, 2, screen));
}

} // namespace
} // namespace hunt::test
