#pragma once
// Floating texts the animals spawn when one dies: they rise, grow and vanish after 2 seconds.
#include "platform/engine/world.h"

namespace hunt {
using namespace ::platform;

class FloatingText : public Component {
public:
    float textSpeed = 0.f; // units per second along the object's own up axis
    float timer = 0.f;     // seconds alive

    void onUpdate() override { ScoreTextDeviate(); }
    void ScoreTextDeviate();

    static constexpr float kLifetime = 2.f;
    static constexpr float kGrowthPerFrame = 3.f; // font size points per frame, not per second
};

// The points text.
class ScoreText : public FloatingText {
public:
    ScoreText() { textSpeed = 50.f; }
};

// The hit text: rises twice as fast.
class TextScript : public FloatingText {
public:
    TextScript() { textSpeed = 100.f; }
};

void registerFloatingTexts();

} // namespace hunt
