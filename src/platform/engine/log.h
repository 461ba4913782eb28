#pragma once
// The game's debug log: one sink for the whole process that can be switched off. System
// messages (save-file trouble, bad scene data) are reported separately and always shown.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DebugLog {
public:
    static void write(std::string_view line);
    static void setEnabled(bool on);
    static bool enabled();
    // Last line written, and every line written since the last clear (for tests and the driver).
    static std::string last();
    static const std::vector<std::string>& lines();
    static void clear();
    // On, unechoed and empty, as the process starts (a test that reads what was written).
    static void restart();
    // Whether written lines are echoed to stderr (the headless runner turns this on).
    static void setEcho(bool on);
};

// Reports a problem to the player/maintainer (stderr plus any installed observer).
void reportError(std::string_view message);
void setErrorObserver(std::function<void(const std::string&)> observer);
// Tells the maintainer of something that is no fault (a feature the configuration leaves off):
// the observer hears it like an error, stderr only when notes are shown (`--verbose`).
void reportNote(std::string_view message);
void setNotesShown(bool on);

} // namespace platform
