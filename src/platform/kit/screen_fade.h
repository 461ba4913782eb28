#pragma once
// A full-screen colour over the view. The player's death puts a black one up and fades it in;
// the window draws it through the screen feedback.
#include <memory>

#include "platform/engine/world.h"

namespace platform {

// The colour the fade covers the screen with; owned by the fade object.
struct FadeTexture {
    Color color{0, 0, 0, 0};
};

class ScreenFade : public Component {
public:
    Color color{0, 0, 0, 1}; // the texture's colour; the routine drives its alpha
    float length = 2;        // seconds of game time
    bool destroyTexture = true;

    // Fades the texture in over `length`, then hands over to the game through the end-of-fade
    // hook, waits a second and removes the fade object (and its texture, when asked).
    Routine FadeOut();

    float elapsed() const { return elapsed_; }
    // The texture's current alpha; 0 once the texture is gone.
    float alpha() const { return texture_ ? texture_->color.a : 0.f; }

    void onCreate() override;
    void onLateUpdate() override;
    void onDestroy() override;

private:
    std::shared_ptr<FadeTexture> texture_;
    float elapsed_ = 0;
};

} // namespace platform
