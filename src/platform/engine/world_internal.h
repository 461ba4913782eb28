#pragma once
// Shared by the world's source files (objects, frame, scenes); not for use outside them.
#include <exception>
#include <string>

#include "platform/engine/frame_trace.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_data.h"
#include "platform/engine/world.h"

namespace platform {

// Runs a component moment; a fault in one component is reported, not fatal to the frame.
template <class F> void guarded(Component& c, const char* moment, F&& f) {
    frame_trace::Mark running(&c, moment);
    try {
        f();
    } catch (const std::exception& e) {
        reportError(c.typeName() + " on " + c.object().path() + " failed in " + moment + ": " +
                    e.what());
    }
}

struct AsyncJob {
    bool ready = false;
    Json doc;
    std::string error;
};

} // namespace platform
