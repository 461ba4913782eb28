#pragma once
// The store as an engine service: every write of a frame is committed when the frame ends, and
// quitting closes (and so flushes) it. A scene load is a quiet moment: the log is copied into the
// file then. Components reach it with prefs(world()).
#include <memory>
#include <stdexcept>

#include "platform/engine/service.h"
#include "platform/engine/world.h"
#include "platform/store/store.h"

namespace platform {

class StoreService : public Service {
public:
    // The service always holds an open store, so store() is never empty.
    explicit StoreService(std::unique_ptr<Store> store) : store_(std::move(store)) {
        if (!store_) throw std::invalid_argument("the store service needs an open store");
    }
    Store& store() { return *store_; }
    void endFrame(World&) override { store_->endFrame(); }
    void sceneLoaded(World&) override { store_->checkpoint(); }
    void quit(World&) override { store_->close(); }

private:
    std::unique_ptr<Store> store_;
};

// The game's persistent key-value store. The game adds it as it builds its world; a world
// without one (a test's, a tool's) is told so in a failure of the moment that asked, caught and
// reported as any failing moment is, instead of a null dereference.
inline Store& prefs(World& world) {
    auto* service = world.service<StoreService>();
    if (!service) throw std::logic_error("this world has no store: no key can be read or kept");
    return service->store();
}

} // namespace platform
