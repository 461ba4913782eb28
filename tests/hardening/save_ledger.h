#pragma once
// What a scripted session committed, checked against the save after the session died.
//
// Before a run, each watched key gets the values the script will write, in order. The script
// prints `key NAME = VALUE` (a `get key` after the frame that committed it); those lines
// confirm a value. After the kill the save must hold, for every watched key, the last value
// confirmed, or the next one planned (committed at the end of a frame whose line the kill
// cut off) — never an older one, never nothing. Before any confirmation the value the save held
// before the run, or the first planned, are both sound.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Store;
} // namespace platform

namespace hunt::hardening {
using namespace ::platform;

class SaveLedger {
public:
    // The values one run will write to `key`, in order, as the driver prints them.
    void plan(const std::string& key, std::vector<std::string> values);
    // Reads `key NAME = VALUE` lines of the run's output; a value the plan lacks is a problem.
    void confirm(const std::string& output);
    // Opens nothing itself: checks an open store, then takes its values as the starting point
    // of the next run. One line per problem.
    std::vector<std::string> checkAndCarry(const Store& store);

    // Keys confirmed by any run so far.
    size_t confirmations() const { return confirmations_; }
    // The value a key holds after the last check (nullopt: missing).
    std::optional<std::string> carried(const std::string& key) const;

private:
    struct Watch {
        std::vector<std::string> planned;
        int confirmed = -1;
        std::optional<std::string> carried; // in the save before this run
    };
    std::map<std::string, Watch> keys_;
    std::vector<std::string> problems_;
    size_t confirmations_ = 0;
};

// The store's value of a key as the driver prints it; nullopt when missing.
std::optional<std::string> storedText(const Store& store, const std::string& key);

} // namespace hunt::hardening
