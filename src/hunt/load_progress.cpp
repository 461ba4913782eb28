/*
 * Follows one scene load per world and copies its progress to the bar and label whenever the panel
 * is enabled or updated. A new watch replaces the load followed before.
 */
#include "hunt/load_progress.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/widgets.h"

namespace hunt {
using namespace ::platform;
namespace {

struct WatchedLoad {
    std::weak_ptr<SceneLoad> load; // not kept alive by the panel
};

} // namespace

void LoadProgress::watch(World& world, const std::shared_ptr<SceneLoad>& load) {
    world.session<WatchedLoad>().load = load;
}

float LoadProgress::progress(World& world) {
    auto load = world.session<WatchedLoad>().load.lock();
    if (!load) return 0.f;
    // A finished load reads as full whatever its progress value; a failed one keeps its clamped
    // progress.
    return load->done && load->error.empty() ? 1.f : std::clamp(load->progress, 0.f, 1.f);
}

void LoadProgress::show() {
    float p = progress(world());
    if (bar) bar->setNormalizedValue(p);
    // Rounded to the nearest whole: 0.426 shows as 43%.
    if (label) label->text = std::to_string(int(std::lround(p * 100.f))) + "%";
}

void registerLoadProgress() {
    reflectComponent<LoadProgress>("LoadProgress")
        .field("bar", &LoadProgress::bar)
        .field("label", &LoadProgress::label);
}

} // namespace hunt
