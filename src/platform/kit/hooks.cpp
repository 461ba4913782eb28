#include "platform/kit/hooks.h"

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace hunt {

std::function<void(World&)> KitHooks::deathFadeEnd = &KitHooks::startGameOver;

void KitHooks::startGameOver(World& world) {
    SceneObject* manager = world.find("GameManager");
    if (!manager) {
        reportError("death fade ended, but the scene has no active object named GameManager");
        return;
    }
    const TypeInfo* type = TypeRegistry::instance().find("GameManager");
    Component* c = type ? manager->getByType(*type) : nullptr;
    if (!c) {
        reportError("death fade ended, but " + manager->path() +
                    " carries no component of type GameManager");
        return;
    }
    c->startRoutine("GameOver"); // reports by itself when the type has no such routine
}

void KitHooks::reset() {
    weaponHit = nullptr;
    arrowHit = nullptr;
    deathFadeEnd = &KitHooks::startGameOver;
}

} // namespace hunt
