/*
 * Moves, enlarges and finally removes a floating text, one step per frame, and registers the two
 * variants, which share that step and differ only in their starting speed.
 */
#include "hunt/floating_text.h"

#include "platform/ui/widgets.h"

namespace hunt {
using namespace ::platform;

void FloatingText::ScoreTextDeviate() {
    float dt = world().deltaTime();
    timer += dt;
    SceneObject& o = object();
    // Scaled by frame time, so at speed 50 a text climbs about 100 units in its 2 seconds.
    o.setPosition(o.position() + o.up() * (textSpeed * dt));
    // Per frame, not per second: a faster device ends with a larger text.
    if (auto* text = o.get<Text3D>()) text->size += kGrowthPerFrame;
    if (timer > kLifetime) world().destroy(&o);
}

void registerFloatingTexts() {
    reflectComponent<ScoreText>("ScoreText")
        .field("textspeed", &ScoreText::textSpeed)
        .field("timer", &ScoreText::timer)
        .op("ScoretextDeviate", &ScoreText::ScoreTextDeviate);
    reflectComponent<TextScript>("TextScript")
        .field("textspeed", &TextScript::textSpeed)
        .field("timer", &TextScript::timer)
        .op("ScoretextDeviate", &TextScript::ScoreTextDeviate);
}

} // namespace hunt
