#pragma once
// The store as an engine service: every write of a frame is committed when the frame ends, and
// quitting closes (and so flushes) it. A scene load is a quiet moment: the log is copied into the
// file then. Components reach it with prefs(world()).
#include <memory>

#include "platform/engine/service.h"
#include "platform/engine/world.h"
#include "platform/store/store.h"

namespace platform {

class StoreService : public Service {
public:
    explicit StoreService(std::unique_ptr<Store> store) : store_(std::move(store)) {}
    Store& store() { return *store_; }
    void endFrame(World&) override {
        if (store_) store_->endFrame();
    }
    void sceneLoaded(World&) override {
        if (store_) store_->checkpoint();
    }
    void quit(World&) override {
        if (store_) store_->close();
    }

private:
    std::unique_ptr<Store> store_;
};

// The game's persistent key-value store.
inline Store& prefs(World& world) {
    return world.service<StoreService>()->store();
}

} // namespace platform
