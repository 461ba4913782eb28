/*
 * Checks a save against what a scripted run planned and printed, comparing everything as text. A
 * run goes through plan, then confirm on its output, then checkAndCarry on the reopened store; the
 * map of watched keys links the three and keeps each key's saved value for the next run. Problems
 * found while reading the output wait in the ledger until the check returns them.
 */
#include "tests/hardening/save_ledger.h"

#include <algorithm>
#include <sstream>

#include "platform/engine/value.h"
#include "platform/store/store.h"

namespace hunt::hardening {
using namespace ::platform;

// Numbers go through formatValue because the ledger compares strings.
std::optional<std::string> storedText(const Store& store, const std::string& key) {
    if (!store.exists(key)) return std::nullopt;
    for (const Store::Entry& e : store.entries()) {
        if (e.key != key) continue;
        switch (e.type) {
        case Store::Entry::Type::Int:
            return formatValue(Value(int64_t(e.i)));
        case Store::Entry::Type::Float:
            return formatValue(Value(float(e.f)));
        case Store::Entry::Type::Text:
            return e.s;
        }
    }
    return std::nullopt;
}

// Leaves carried alone: until something is confirmed, the previous save's value is still
// acceptable.
void SaveLedger::plan(const std::string& key, std::vector<std::string> values) {
    Watch& w = keys_[key];
    w.planned = std::move(values);
    w.confirmed = -1;
}

void SaveLedger::confirm(const std::string& output) {
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("key ", 0) != 0) continue;
        // For "key Coins = 12" the separator is found at 9, so the key is the 5 characters from 4
        // and the value starts at 12.
        size_t eq = line.find(" = ", 4);
        if (eq == std::string::npos) continue;
        std::string key = line.substr(4, eq - 4);
        std::string value = line.substr(eq + 3);
        auto it = keys_.find(key);
        if (it == keys_.end() || value == "<missing>") continue;
        Watch& w = it->second;
        // The first planned occurrence at or after the last confirmation.
        int from = std::max(w.confirmed, 0);
        // Starting at the confirmed index itself lets a value be printed twice. With 1, 2, 1
        // planned and 2 confirmed, a printed 1 matches index 2, not index 0.
        auto found = std::find(w.planned.begin() + from, w.planned.end(), value);
        if (found == w.planned.end()) {
            problems_.push_back("the run printed " + key + " = " + value +
                                ", a value it was not to write at that point");
            continue;
        }
        w.confirmed = int(found - w.planned.begin());
        // Counts matching lines, so a repeated print counts again.
        ++confirmations_;
    }
}

std::vector<std::string> SaveLedger::checkAndCarry(const Store& store) {
    std::vector<std::string> problems = std::move(problems_);
    problems_.clear();
    for (auto& [key, w] : keys_) {
        std::optional<std::string> now = storedText(store, key);
        std::vector<std::optional<std::string>> sound;
        if (w.confirmed >= 0) {
            sound.push_back(w.planned[size_t(w.confirmed)]);
            if (size_t(w.confirmed) + 1 < w.planned.size())
                sound.push_back(w.planned[size_t(w.confirmed) + 1]);
        } else {
            // An empty optional here makes a missing key acceptable when the save lacked it
            // before.
            sound.push_back(w.carried);
            if (!w.planned.empty()) sound.push_back(w.planned.front());
        }
        if (std::find(sound.begin(), sound.end(), now) == sound.end()) {
            std::string want;
            for (auto& s : sound) want += (want.empty() ? "" : " or ") + s.value_or("<missing>");
            problems.push_back(key + " is " + now.value_or("<missing>") + " in the save; " +
                               (w.confirmed >= 0 ? "the run had committed " : "expected ") + want);
        }
        // Carried even after a mismatch, so the next run is judged from what the save really
        // holds.
        w.carried = now;
        w.planned.clear();
        w.confirmed = -1;
    }
    return problems;
}

std::optional<std::string> SaveLedger::carried(const std::string& key) const {
    auto it = keys_.find(key);
    return it == keys_.end() ? std::nullopt : it->second.carried;
}

} // namespace hunt::hardening
