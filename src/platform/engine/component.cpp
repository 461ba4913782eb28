/*
 * Passes a component's requests on to its world, which does the switching, scheduling and delayed
 * calls; they all go through the owning object, so object_ must be set first.
 */
#include "platform/engine/component.h"

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace platform {

World& Component::world() const {
    return object_->world();
}

void Component::setEnabled(bool on) {
    object_->world().setEnabled(*this, on);
}

bool Component::activeAndEnabled() const {
    return enabled_ && object_->activeInHierarchy() && !object_->dying();
}

void Component::startRoutine(Routine routine) {
    world().startRoutine(*this, std::move(routine));
}

bool Component::startRoutine(std::string_view name) {
    const RoutineInfo* r = type_->routine(name);
    if (!r) {
        // An unknown name is reported here and never reaches the world.
        reportError(typeName() + " has no routine named '" + std::string(name) + "'");
        return false;
    }
    world().startRoutine(*this, r->start(*this));
    return true;
}

void Component::callLaterTyped(std::function<void(Component&)> call, float seconds) {
    world().callLater(*this, std::move(call), seconds);
}

void Component::callLater(std::string_view op, float seconds) {
    // Copied into a string, since the viewed text may be gone when the delay ends.
    world().callLater(*this, std::string(op), seconds);
}

} // namespace platform
