#pragma once
// The card that tells a new player the controls (move, sprint, aim, fire, pause, compass) over
// the hunt. It shows at the start of every hunt until the player's first kill, which the
// store keeps (keys::ShowHelp); any key puts it away for the rest of that hunt.
#include "platform/engine/world.h"

namespace platform {
class Text;
} // namespace platform

namespace hunt {
using namespace ::platform;

class HelpCard : public Component {
public:
    Ref<SceneObject> card;       // the panel shown
    Ref<Text> keys;              // the keys column: filled from the player's bindings
    float keysIgnoredFor = 0.5f; // seconds after the start: a key still held from the menu

    void onStart() override;
    void onUpdate() override;

    // Whether hunts still show the card (no kill made yet), and writing that.
    static bool wanted(World& world);
    static void setWanted(World& world, bool on);

private:
    void hide();
    void showBindings();
    float shownFor_ = 0;
};

void registerHelpCard();

} // namespace hunt
