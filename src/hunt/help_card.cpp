/*
 * Shows the controls at the start of a hunt, labelled with the keys the player has bound, for as
 * long as the stored ShowHelp flag is not 0. Each frame looks first at the kill count, which
 * clears the flag for later hunts, and then at the keyboard, which hides the card for this hunt
 * alone.
 */
#include "hunt/help_card.h"

#include "core/keys.h"
#include "hunt/game_manager.h"
#include "platform/input/input.h"
#include "platform/store/store_service.h"
#include "platform/ui/widgets.h"

namespace hunt {
using namespace ::platform;

bool HelpCard::wanted(World& world) {
    auto* store = world.service<StoreService>();
    // With no store, or no value written yet, the card is wanted.
    return !store || store->store().getInt(keys::ShowHelp, 1) != 0;
}

void HelpCard::setWanted(World& world, bool on) {
    if (auto* store = world.service<StoreService>())
        store->store().setInt(keys::ShowHelp, on ? 1 : 0);
}

void HelpCard::showBindings() {
    // One line per row of the actions column: move, sprint, aim, fire, pause.
    const Bindings& b = Input::of(world()).bindings();
    auto key = [&](Action a) { return keyLabel(b.bound(a, Device::Keyboard)); };
    keys->text = key(Action::Forward) + " " + key(Action::Left) + " " + key(Action::Backward) +
                 " " + key(Action::Right) + "\n" + key(Action::Sprint) + "\n" + key(Action::Aim) +
                 "\n" + key(Action::Fire) + "\n" + key(Action::Pause);
}

void HelpCard::onStart() {
    shownFor_ = 0;
    if (keys) showBindings();
    if (SceneObject* c = card.get()) c->setActive(wanted(world()));
}

void HelpCard::hide() {
    if (SceneObject* c = card.get()) c->setActive(false);
}

void HelpCard::onUpdate() {
    // The first kill teaches what the card says: later hunts go without it.
    if (statics(world()).hunt.AnimalKilled > 0 && wanted(world())) {
        // Clearing the flag makes wanted() false, so with a store this branch runs once rather
        // than every frame after the kill.
        setWanted(world(), false);
        hide();
        return;
    }
    SceneObject* c = card.get();
    if (!c || !c->activeSelf()) return;
    // Unscaled time keeps counting while the pause panel holds the time scale at 0.
    shownFor_ += world().unscaledDeltaTime();
    // With the default 0.5, a key at 0.3 s is ignored and one at 0.6 s hides the card.
    if (shownFor_ > keysIgnoredFor && Input::of(world()).anyKeyDown()) hide();
}

void registerHelpCard() {
    reflectComponent<HelpCard>("HelpCard")
        .field("card", &HelpCard::card)
        .field("keys", &HelpCard::keys)
        .field("keysIgnoredFor", &HelpCard::keysIgnoredFor);
}

} // namespace hunt
