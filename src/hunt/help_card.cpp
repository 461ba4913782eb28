#include "hunt/help_card.h"

#include "core/keys.h"
#include "hunt/game_manager.h"
#include "platform/input/input.h"
#include "platform/store/store_service.h"

namespace hunt {
using namespace ::platform;

bool HelpCard::wanted(World& world) {
    auto* store = world.service<StoreService>();
    return !store || store->store().getInt(keys::ShowHelp, 1) != 0;
}

void HelpCard::setWanted(World& world, bool on) {
    if (auto* store = world.service<StoreService>())
        store->store().setInt(keys::ShowHelp, on ? 1 : 0);
}

void HelpCard::onStart() {
    shownFor_ = 0;
    if (SceneObject* c = card.get()) c->setActive(wanted(world()));
}

void HelpCard::hide() {
    if (SceneObject* c = card.get()) c->setActive(false);
}

void HelpCard::onUpdate() {
    // The first kill teaches what the card says: later hunts go without it.
    if (GameManager::AnimalKilled > 0 && wanted(world())) {
        setWanted(world(), false);
        hide();
        return;
    }
    SceneObject* c = card.get();
    if (!c || !c->activeSelf()) return;
    shownFor_ += world().unscaledDeltaTime();
    if (shownFor_ > keysIgnoredFor && Input::of(world()).anyKeyDown()) hide();
}

void registerHelpCard() {
    reflectComponent<HelpCard>("HelpCard")
        .field("card", &HelpCard::card)
        .field("keysIgnoredFor", &HelpCard::keysIgnoredFor);
}

} // namespace hunt
