#pragma once
// The fields that belong to a class rather than an object: they live as long as the world,
// start at zero, false or empty, and keep their values across scene loads. The menu writes the
// choices the hunt reads, the hunt writes what the menu reads when it loads again, and the hunt
// shares its counters with the animals. Each class that owns one reflects it under its own name
// (`LevelSelection.Levelno`, `GameManager.Timer`, ...); the value is the world's, kept here, so
// a folder that reads it needs this header only and two worlds never share one.
#include <string>

#include "platform/engine/world.h"

namespace hunt {

// Owned by the menu's classes.
struct MenuStatics {
    int LevelNumber = 0;    // LevelSelection.Levelno: the chosen level 1..10
    bool Next = false;      // MenuManager.Next: open the level panel instead of the main one
    bool Forbidden = false; // MenuManager.Forbidden: the gate from the gun panel to the levels
    std::string LoadScene;  // AnimalSelection.LoadScene: the chosen animal's hunt scene
};

// Owned by GameManager; the animals count into them.
struct HuntStatics {
    float Timer = 0.f; // seconds left
    int AnimalKilled = 0;
    int HeadShots = 0;
    int BodyShots = 0;
    bool OneDeath = false;
    bool PlayerDeath = false;
};

struct StaticState {
    MenuStatics menu;
    HuntStatics hunt;
};

// This world's values.
inline StaticState& statics(platform::World& world) {
    return world.session<StaticState>();
}

} // namespace hunt
