/*
 * Keeps the debug log and the reporting of problems and notes in one process-wide state. Log lines
 * are stored while logging is enabled and are echoed to stderr only on request. Errors and notes
 * bypass that switch and are not stored; both reach the same observer, if one is installed.
 */
#include "platform/engine/log.h"

#include "platform/engine/output.h"

namespace platform {
namespace {
struct LogState {
    bool enabled = true;
    bool echo = false;
    bool notes = false;
    std::vector<std::string> lines;
    std::function<void(const std::string&)> errorObserver;
};
LogState& state() {
    static LogState s;
    return s;
}
constexpr size_t kMaxLines = 10000;
} // namespace

void DebugLog::write(std::string_view line) {
    auto& s = state();
    if (!s.enabled) return;
    // At 10000 stored lines the oldest 5000 go at once, so the costly shift of the vector comes
    // once in 5000 writes instead of on each one.
    if (s.lines.size() >= kMaxLines)
        s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxLines / 2);
    s.lines.emplace_back(line);
    if (s.echo) output::write(2, "[log] " + std::string(line) + "\n");
}
void DebugLog::setEnabled(bool on) {
    state().enabled = on;
}
bool DebugLog::enabled() {
    return state().enabled;
}
// Returns a copy, empty when nothing is stored, so later writes cannot invalidate it.
std::string DebugLog::last() {
    return state().lines.empty() ? std::string() : state().lines.back();
}
const std::vector<std::string>& DebugLog::lines() {
    return state().lines;
}
void DebugLog::clear() {
    state().lines.clear();
}
void DebugLog::restart() {
    setEnabled(true);
    setEcho(false);
    clear();
}
void DebugLog::setEcho(bool on) {
    state().echo = on;
}

void reportError(std::string_view message) {
    output::write(2, "hunt: " + std::string(message) + "\n");
    if (state().errorObserver) state().errorObserver(std::string(message));
}
void reportNote(std::string_view message) {
    if (state().notes) std::fprintf(stderr, "hunt: %.*s\n", int(message.size()), message.data());
    if (state().errorObserver) state().errorObserver(std::string(message));
}
void setNotesShown(bool on) {
    state().notes = on;
}

void setErrorObserver(std::function<void(const std::string&)> observer) {
    state().errorObserver = std::move(observer);
}

} // namespace platform
