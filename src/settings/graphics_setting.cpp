/*
 * Steps the graphics choices held in the store and writes the current ones on the page's labels.
 * The component keeps no copy of them: each button handler reads the choices through readGraphics,
 * writes one key and ends in show, which reads the store again. readGraphics puts bad values right
 * in its result but does not write them back, so reading leaves the store as it was.
 */
#include "settings/graphics_setting.h"

#include <cmath>
#include <string>

#include "core/keys.h"
#include "platform/store/store_service.h"
#include "platform/ui/widgets.h"

namespace hunt {
using namespace ::platform;

namespace {

const char* const kQualityNames[] = {"低 Low", "中 Medium", "高 High"};

// The step nearest a stored distance.
size_t distanceStep(float metres) {
    // The search starts at the last step and moves only to a strictly smaller gap. A stored 300
    // gives 320; the tie at 385 stays on 450, while the tie at 260 goes to 200, the first of the
    // two met.
    size_t best = std::size(kViewDistances) - 1;
    for (size_t i = 0; i < std::size(kViewDistances); ++i)
        if (std::abs(kViewDistances[i] - metres) < std::abs(kViewDistances[best] - metres))
            best = i;
    return best;
}

} // namespace

GraphicsChoice readGraphics(const Store& store) {
    GraphicsChoice c;
    // The fallback -1 lies outside 0..2, so a missing key is treated like a bad one: quality stays
    // Medium and qualityStored stays false.
    int q = store.getInt(keys::GraphicsQuality, -1);
    if (q >= 0 && q <= 2) {
        c.quality = GraphicsQuality(q);
        c.qualityStored = true;
    }
    c.shadows = store.getInt(keys::Shadows, 1) != 0;
    float d = store.getFloat(keys::ViewDistance, kViewDistances[2]);
    c.viewDistance = std::isfinite(d) ? kViewDistances[distanceStep(d)] : kViewDistances[2];
    return c;
}

void storeQuality(Store& store, GraphicsQuality quality) {
    store.setInt(keys::GraphicsQuality, int(quality));
}

void GraphicsSetting::Open() {
    if (page) page->setActive(true);
    show();
}

void GraphicsSetting::Close() {
    if (page) page->setActive(false);
}

void GraphicsSetting::NextQuality() {
    Store& store = prefs(world());
    GraphicsChoice c = readGraphics(store);
    // High (2) wraps to Low: (2 + 1) % 3 = 0. With nothing stored, the first press goes from the
    // default Medium to High.
    storeQuality(store, GraphicsQuality((int(c.quality) + 1) % 3));
    show();
}

void GraphicsSetting::ToggleShadows() {
    Store& store = prefs(world());
    store.setInt(keys::Shadows, readGraphics(store).shadows ? 0 : 1);
    show();
}

void GraphicsSetting::NextViewDistance() {
    Store& store = prefs(world());
    // From 450 (index 2) the next index is 3 % 3 = 0, so the view distance returns to 200.
    size_t next = (distanceStep(readGraphics(store).viewDistance) + 1) % std::size(kViewDistances);
    store.setFloat(keys::ViewDistance, kViewDistances[next]);
    show();
}

void GraphicsSetting::onEnable() {
    show();
}

void GraphicsSetting::show() {
    GraphicsChoice c = readGraphics(prefs(world()));
    if (qualityLabel)
        qualityLabel->text = std::string("画质 Quality: ") + kQualityNames[int(c.quality)];
    if (shadowsLabel)
        shadowsLabel->text = c.shadows ? "阴影 Shadows: 开 On" : "阴影 Shadows: 关 Off";
    if (distanceLabel)
        distanceLabel->text = "视距 View distance: " + std::to_string(int(c.viewDistance)) + " m";
}

void registerGraphicsSetting() {
    reflectComponent<GraphicsSetting>("GraphicsSetting")
        .field("page", &GraphicsSetting::page)
        .field("qualityLabel", &GraphicsSetting::qualityLabel)
        .field("shadowsLabel", &GraphicsSetting::shadowsLabel)
        .field("distanceLabel", &GraphicsSetting::distanceLabel)
        .op("Open", &GraphicsSetting::Open)
        .op("Close", &GraphicsSetting::Close)
        .op("NextQuality", &GraphicsSetting::NextQuality)
        .op("ToggleShadows", &GraphicsSetting::ToggleShadows)
        .op("NextViewDistance", &GraphicsSetting::NextViewDistance);
}

} // namespace hunt
