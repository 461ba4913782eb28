#pragma once
// State that outlives every world: statics, hooks, the debug log. Each module that keeps some
// registers, when its types are registered, how to put its part back to a new process's values;
// resetProcessState() runs them all (the debug log's first), so that a test starts as a fresh
// process would without knowing which globals each module keeps.
#include <functional>
#include <string>

namespace platform {

// Registers (or replaces) the reset of `owner`'s process-wide state.
void addProcessReset(const std::string& owner, std::function<void()> reset);

// The debug log on, unechoed and empty, then every registered reset in registration order.
void resetProcessState();

} // namespace platform
