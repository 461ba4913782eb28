#pragma once
// The `hunt` command line: `hunt play` and `hunt run --script FILE` with the common options.
#include <functional>
#include <ostream>

#include "app/launch.h"

namespace hunt {

// The desktop window (window_entry.h); tests that run no window pass none.
using WindowEntry = std::function<int(World&, const AppOptions&)>;

// Parses the command line and runs; returns the process exit code. Output goes to `out` (get
// lines, dumps, the hunt panel) and `err` (messages).
int runApp(int argc, const char* const* argv, const ModuleHooks& hooks, const WindowEntry& window,
           std::ostream& out, std::ostream& err);

} // namespace hunt
