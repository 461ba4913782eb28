#pragma once
// What the frame is running at this moment (a component's moment or a service's stage), kept
// cheaply on the main thread so that a watchdog on another thread can name the part of a frame
// that hangs.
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

private:
    const Component* component_;
    const Service* service_;
    const char* moment_;
};

// "GunSelected on /Menu/Guns (frame step)", "Navigation (physics step)", or "nothing marked".
// Meant for a thread watching a main thread that is stuck: it reads the component's names.
std::string describe();

} // namespace frame_trace
} // namespace platform
