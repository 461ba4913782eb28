#pragma once
// The fields that belong to a class rather than an object: they live for the whole process,
// start at zero, false or empty, and keep their values across scene loads. The menu writes the
// choices the hunt reads, the hunt writes what the menu reads when it loads again, and the hunt
// shares its counters with the animals. Each class that owns one reflects it under its own name
// (`LevelSelection.Levelno`, `GameManager.Timer`, ...) and names it in code as a member of its
// own (`LevelSelection::LevelNumber`); the value is the one kept here, so a folder that reads it
// needs this header only.
#include <string>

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

inline StaticState statics;

// Every field back to its value at process start.
void resetStatics();

} // namespace hunt
