/*
 * Ties rendering to a world; install relies on ScreenFeedback::of creating the service when it is
 * absent.
 */
#include "platform/render/module.h"

#include "platform/render/effect.h"
#include "platform/render/render.h"
#include "platform/render/screen_feedback.h"

namespace platform::render_module {

void registerTypes() {
    registerRenderTypes();
    registerEffectTypes();
}

void install(World& world) {
    ScreenFeedback::of(world);
}

} // namespace platform::render_module
