/*
 * Ages each effect by the world's frame time and asks the world to destroy its object when the
 * lifetime is used up. spawn assembles such an object, with a sphere to draw and the Effect that
 * times it.
 */
#include "platform/render/effect.h"

#include <cmath>

#include "platform/render/render.h"

namespace platform {

float Effect::progress() const {
    // Written as a negation so that NaN also counts as finished, and zero is never divided by. An
    // age of 0.2 in a lifetime of 0.5 gives 0.4.
    if (!(lifetime > 0)) return 1;
    return std::clamp(age_ / lifetime, 0.f, 1.f);
}

void Effect::onUpdate() {
    if (removing_) return;
    age_ += world().deltaTime();
    // NaN compares false either way: treat it as no lifetime rather than forever.
    if (!(lifetime > 0) || age_ >= lifetime) {
        // Set first, so a further update neither ages the effect nor asks for a second destroy.
        removing_ = true;
        world().destroy(&object());
    }
}

SceneObject* Effect::spawn(World& world, std::string kind, Vec3 position, Color color,
                           float lifetime, float diameter, bool emissive, SceneObject* parent) {
    SceneObject* o = world.createObject("Effect " + kind, parent);
    o->setPosition(position);
    auto* r = o->add<Renderer>();
    r->shape = Shape::Sphere;
    r->color = color;
    r->size = Vec3(diameter);
    r->emissive = emissive;
    auto* e = o->add<Effect>();
    e->kind = std::move(kind);
    e->color = color;
    e->lifetime = lifetime;
    return o;
}

void registerEffectTypes() {
    reflectComponent<Effect>("Effect")
        .field("kind", &Effect::kind)
        .field("lifetime", &Effect::lifetime)
        .field("color", &Effect::color)
        .property("age", [](Effect& e) { return Value(e.age()); });
}

} // namespace platform
