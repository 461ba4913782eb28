#pragma once
// What the frame is running at this moment (a component's moment or a service's stage), kept
// cheaply on the main thread so that a watchdog on another thread can name the part of a frame
// that hangs. The main thread publishes, for each open mark, only words that live as long as
// the process (the registered type's name, the moment); a watcher reads those and never a
// component or an object, which the main thread may be changing or destroying meanwhile.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class Component;
class Service;

namespace frame_trace {

// Marks a component's moment (or a service's stage) as running until it goes out of scope; the
// mark it replaced comes back then.
class Mark {
public:
    Mark(const Component* component, const char* moment);
    Mark(const Service* service, const char* moment);
    ~Mark();
    Mark(const Mark&) = delete;
    Mark& operator=(const Mark&) = delete;
};

// One open mark as published: every pointer is to text that outlives the run.
struct Published {
    uint64_t serial = 0;          // tells this mark from any other opened at the same depth
    const char* type = nullptr;   // the component's registered type or the service's own name
    bool service = false;         // `type` is a compiler's type name, read demangled
    const char* moment = nullptr; // null: nothing marked
};
// The innermost and the outermost open mark, read consistently; safe on any thread.
struct Snapshot {
    int depth = 0;
    Published inner, outer;
};
Snapshot published();

// What a snapshot names, in words only: "Spinner (frame step)", "Navigation (physics step)",
// "nothing marked"; with an outer mark, "BoxCollider (enable), within the scene load".
// Safe on any thread.
std::string describe(const Snapshot& seen);

// On the main thread: the same, each mark that is still open named with its object's path
// ("Spinner on /Panel/Wheel (frame step)"): while a mark is open its component lives.
std::string describeOnMain(const Snapshot& seen);
// On the main thread: the marks open now, in full.
std::string describe();

// Asks the main thread to run `end` at its next mark (a component's moment or a service's stage
// starting or ending), where the world sits between two steps of its own and can be touched; a
// watcher on another thread must not touch it itself. At a mark's end `end` runs while that mark
// still counts as open. `end` should not return (it ends the process). `end` must live until it
// has run or been withdrawn.
void handOver(const std::function<void()>* end);
// Takes back a hand-over the main thread has not begun; false once it has begun (or none was
// made).
bool withdrawHandOver();

} // namespace frame_trace
} // namespace platform
