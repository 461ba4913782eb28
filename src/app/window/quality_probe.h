#pragma once
// The first run's choice of graphics quality: it draws its first frames at the middle quality,
// times them, and keeps the quality the machine can carry.
#include <vector>

#include "app/window/world_look.h"

namespace hunt::window {

// The quality for frames drawn at the middle quality taking `frameMs` each: low when their
// median leaves no room under 60 frames a second, high when it leaves three quarters.
RenderOptions::Quality pickQuality(const std::vector<double>& frameMs);

class QualityProbe {
public:
    static constexpr int kSkipFrames = 30;    // shader building and loading
    static constexpr int kMeasureFrames = 90; // then this many, in a scene with a 3D view

    // Told of a drawn 3D frame; true once the choice is made (then `choice()`).
    bool afterFrame(double ms);
    RenderOptions::Quality choice() const { return choice_; }

private:
    int seen_ = 0;
    std::vector<double> ms_;
    RenderOptions::Quality choice_ = RenderOptions::Quality::Medium;
};

} // namespace hunt::window
