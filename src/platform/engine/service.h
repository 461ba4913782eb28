#pragma once
// Engine services (physics, navigation, input, audio, the store, the host bridge) plug into
// the frame through these hooks; the world calls them in the order they were added.

namespace platform {

class World;

class Service {
public:
    virtual ~Service() = default;
    virtual void beginFrame(World&) {}         // input
    virtual void physicsStep(World&, float) {} // after before-first-frame steps
    virtual void afterUpdate(World&) {}        // after updates and routines, before late updates
    virtual void endFrame(World&) {}           // after destructions and any scene switch
    virtual void sceneWillUnload(World&) {}
    virtual void sceneLoaded(World&) {}
    virtual void quit(World&) {} // after every component's quit moment
};

} // namespace platform
