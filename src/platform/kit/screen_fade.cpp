#include "platform/kit/screen_fade.h"

#include <algorithm>

#include "platform/kit/hooks.h"
#include "platform/kit/screen.h"

namespace platform {

void ScreenFade::onCreate() {
    texture_ = std::make_shared<FadeTexture>();
    texture_->color = color;
    texture_->color.a = 0;
}

Routine ScreenFade::FadeOut() {
    if (!texture_) texture_ = std::make_shared<FadeTexture>();
    texture_->color = color;
    texture_->color.a = 0;
    elapsed_ = 0;
    kit_screen::fade(world(), 0);
    const float len = length;
    while (elapsed_ < len) {
        elapsed_ += world().deltaTime();
        texture_->color.a = std::clamp(elapsed_ / len, 0.f, 1.f);
        kit_screen::fade(world(), texture_->color.a);
        co_await nextFrame();
    }
    if (len <= 0) {
        texture_->color.a = 1;
        kit_screen::fade(world(), 1);
    }
    if (const auto& hook = KitHooks::of(world()).deathFadeEnd) hook(world());
    co_await waitSeconds(1);
    world().destroy(&object());
    if (destroyTexture) texture_.reset();
}

void ScreenFade::onLateUpdate() {
    // Keep the screen in step with the texture, also when something else touched the feedback.
    kit_screen::fade(world(), alpha());
}

void ScreenFade::onDestroy() {
    // The fade object is what darkens the view; without it the view is clear again.
    kit_screen::fade(world(), 0);
    texture_.reset();
}

} // namespace platform
