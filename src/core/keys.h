#pragma once
// Names, types and defaults of every key the game keeps in the persistent store.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hunt::keys {

inline constexpr std::string_view Animal = "Animal"; // text: the chosen animal's stored name
inline constexpr std::string_view PlayCount1 = "PlayCount1"; // int: 1 once the animal choice ran
inline constexpr std::string_view PlayCount = "PlayCount";   // int: 1 once the gun choice ran
inline constexpr std::string_view G = "G";                   // int: the gun number 0..6
inline constexpr std::string_view GUN = "GUN";               // text: the gun's stored text
inline constexpr std::string_view LastAnimalButton = "LastAnimalButton"; // int
inline constexpr std::string_view LastGunButton = "LastGunButton";       // int
inline constexpr std::string_view LastValue = "LastValue";         // float: animal scrollbar 0..1
inline constexpr std::string_view LastValueGuns = "LastValueGuns"; // float: gun scrollbar 0..1
inline constexpr std::string_view CurVol = "CurVol";               // float: volume
inline constexpr std::string_view Sound = "Sound";                 // float
inline constexpr std::string_view Sensitivity = "Sensitivity";     // float: look speed

// The game's own setting beside the ones above (not in all()): int, 1 (or absent) the hunt
// shows its compass strip, 0 it does not.
inline constexpr std::string_view ShowCompass = "ShowCompass";
// The graphics settings, also the game's own: int "GraphicsQuality" 0 low, 1 medium, 2 high
// (absent: the first run measures its frames and stores what it picked); int "Shadows" 1 (or
// absent) on, 0 off; float "ViewDistance" in metres (absent: the farthest step).
inline constexpr std::string_view GraphicsQuality = "GraphicsQuality";
inline constexpr std::string_view Shadows = "Shadows";
inline constexpr std::string_view ViewDistance = "ViewDistance";
// Also the game's own: int, 1 (or absent) hunts show the control card, 0 once the player has
// made a first kill.
inline constexpr std::string_view ShowHelp = "ShowHelp";

// The player's controls, view and display (not in all(); GameSettings reads them at start and
// writes each as it changes). Bindings are texts, one key per hunt action and device:
// "Key" / "Pad" followed by the action (KeyForward, PadFire, ...), holding a key name.
inline constexpr std::string_view KeyBindingPrefix = "Key";
inline constexpr std::string_view PadBindingPrefix = "Pad";
inline constexpr std::string_view PadLookSpeed = "PadLookSpeed"; // float 0..10, default 5
inline constexpr std::string_view InvertY = "InvertY";           // int: 1 up looks down
inline constexpr std::string_view FieldOfView = "FieldOfView";   // float: degrees 60..100
inline constexpr std::string_view Fullscreen = "Fullscreen";     // int: 1 desktop fullscreen
inline constexpr std::string_view Resolution = "Resolution";     // text: windowed "WxH"
inline constexpr std::string_view VSync = "VSync";               // int: 1 (or absent) on
inline constexpr std::string_view UiScale = "UiScale";           // float 0.8..1, default 1

// Gun unlock keys are this prefix + the gun number ("GUN2" .. "GUN6"), ints, 0 = locked.
inline constexpr std::string_view GunUnlockPrefix = "GUN";

inline constexpr float kCurVolDefault = 1.0f;
inline constexpr float kSoundDefault = 1.0f;
inline constexpr float kSensitivityDefault = 5.0f;

enum class Type { Int, Float, Text };

struct Spec {
    Type type;
    int intDefault = 0;
    float floatDefault = 0.f;
    std::string_view textDefault = "";
};

// The type and default of a key the game keeps: the fixed names, the level keys
// (prefix + 2..10) and the gun unlock keys "GUN2" .. "GUN6". Any other name has none.
std::optional<Spec> spec(std::string_view key);

// Every key the game may keep, fixed names first, then level keys by animal, then gun keys.
std::vector<std::string> all();

} // namespace hunt::keys
