#pragma once
// Why a hunt was lost, on the game-over panel in Chinese and English: the clock ran out, or an
// animal killed the player (named), and how many bystanders were shot on the way.
#include <string>
#include <string_view>

#include "platform/engine/world.h"

namespace platform {
class Text;
} // namespace platform

namespace hunt {
using namespace ::platform;
class GameManager;

class LossReason : public Component {
public:
    Ref<GameManager> manager; // the scene's own when not set
    Ref<Text> label;

    // Written each time the panel shows.
    void onEnable() override { show(); }

    struct Loss {
        bool playerKilled = false;
        std::string attacker; // the killer's object name; empty when not known
        int bystanders = 0;   // shot in this hunt
    };
    // The panel's text for a loss: one line for the cause, one more for any bystanders.
    static std::string describe(const Loss& loss);
    // An animal's shown name from its object's name ("Bear(Clone)" -> "熊 bear"); a name the
    // game does not know is shown as it is.
    static std::string animalName(std::string_view objectName);

private:
    void show();
};

void registerLossReason();

} // namespace hunt
