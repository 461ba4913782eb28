#pragma once
// What the frame is running at this moment (a component's moment or a service's stage), kept
// cheaply on the main thread so that a watchdog on another thread can name the part of a frame
// that hangs.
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

// "Spinner on /Panel/Wheel (frame step)", "Navigation (physics step)", or "nothing marked";
// a mark inside another adds the outermost: "BoxCollider on /o12 (enable), within the scene load".
// Meant for a thread watching a main thread that is stuck: it reads the component's names.
std::string describe();

// Asks the main thread to run `end` at its next mark (a component's moment or a service's stage
// starting or ending), where the world sits between two steps of its own and can be touched; a
// watcher on another thread must not touch it itself. `end` should not return (it ends the
// process). `end` must live until it has run or been withdrawn.
void handOver(const std::function<void()>* end);
// Takes back a hand-over the main thread has not begun; false once it has begun (or none was
// made).
bool withdrawHandOver();

} // namespace frame_trace
} // namespace platform
