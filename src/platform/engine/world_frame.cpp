// The frame loop: moments in order, waiting routines, delayed calls, the end of frame.
#include <algorithm>

#include "platform/engine/world_internal.h"

namespace platform {

// ---- frame -----------------------------------------------------------------------------------

void World::step(float realDt) {
    // After quit() a step changes nothing: the clocks, the frame count and the lists stay as they
    // were.
    if (quit_) return;
    inFrame_ = true;
    realDt_ = realDt;
    // Two clocks run side by side. With realDt 0.02 and timeScale_ 0.5, time_ moves by 0.01 and
    // realTime_ by 0.02. A scale of 0 holds time_ still while frame_ still counts, so routines
    // waiting for seconds stall and those waiting for the next frame go on.
    dt_ = realDt * timeScale_;
    time_ += dt_;
    realTime_ += realDt;
    ++frame_;

    for (size_t i = 0; i < services_.size(); ++i) {
        frame_trace::Mark running(services_[i].get(), "input");
        services_[i]->beginFrame(*this);
    }
    // Starts come before the physics and update stages, because both update loops skip a component
    // whose started_ is not set.
    runStarts();
    for (size_t i = 0; i < services_.size(); ++i) {
        frame_trace::Mark running(services_[i].get(), "physics step");
        services_[i]->physicsStep(*this, dt_);
    }

    // The count is taken before the loop, so a component appended by an update waits for the next
    // frame, and indexing still works if the vector reallocates.
    size_t n = updaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        if (c->started_ && c->enabledFired_ && !c->dying_)
            guarded(*c, "frame step", [&] { c->onUpdate(); });
    }
    // Routines and delayed calls run between the two update loops, so a late update sees what they
    // changed in this frame.
    runRoutines();
    for (size_t i = 0; i < services_.size(); ++i) {
        frame_trace::Mark running(services_[i].get(), "after-update stage");
        services_[i]->afterUpdate(*this);
    }
    n = lateUpdaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = lateUpdaters_[i];
        if (c->started_ && c->enabledFired_ && !c->dying_)
            guarded(*c, "after-update step", [&] { c->onLateUpdate(); });
    }
    runEndOfFrame();
    inFrame_ = false;
}

void World::runStarts() {
    // Components enabled by another's start get theirs in the same pass.
    for (int round = 0; round < 64 && !startQueue_.empty(); ++round) {
        std::vector<Component*> batch;
        // The swap leaves startQueue_ empty, so an onStart can queue more components while batch
        // is being walked.
        batch.swap(startQueue_);
        for (Component* c : batch) {
            if (!c->alive()) continue;
            c->startQueued_ = false;
            if (c->started_ || !c->enabledFired_ || c->object_->dying_) continue;
            // Set before the call, so an onStart that throws is reported once and not tried again
            // in the next frame.
            c->started_ = true;
            guarded(*c, "before-first-frame step", [&] { c->onStart(); });
        }
    }
}

// Takes the coroutine handle over from the caller and runs its first stretch at once, inside this
// call. Later stretches come from runRoutines.
void World::startRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    if (owner.object_->dying_ || !owner.object_->live_) {
        // The handle was released from the Routine above, so a routine refused here has to be
        // destroyed by hand.
        h.destroy();
        return;
    }
    routines_.push_back({h, Ref<Component>(&owner), owner.object_, 0, 0});
    resume(routines_.back());
}

void World::resume(RoutineSlot& slotRef) {
    // The reference is turned into an index before the coroutine runs, because a routine that
    // starts another one appends to routines_ and may move the slots.
    size_t index = size_t(&slotRef - routines_.data());
    Routine::Handle h = routines_[index].handle;
    // Cleared so that a wait left from the last suspension is not read as a new one. A routine
    // that suspends without setting a wait continues in the next frame.
    h.promise().wait = Routine::promise_type::Wait::None;
    h.resume();
    RoutineSlot& slot = routines_[index]; // the vector may have grown during the resume
    if (!slot.handle) return;             // torn down meanwhile
    if (h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& e) {
            reportError("a waiting routine on " + slot.ownerObject->path() +
                        " failed: " + e.what());
        } catch (...) {
            reportError("a waiting routine on " + slot.ownerObject->path() + " failed");
        }
        h.destroy();
        // The slot is only emptied here, not erased, since runRoutines may be walking the vector
        // by index. It erases empty slots after its loop.
        slot.handle = {};
        return;
    }
    if (h.done()) {
        h.destroy();
        slot.handle = {};
        return;
    }
    if (h.promise().wait == Routine::promise_type::Wait::Seconds) {
        // At time_ 10 a wait of 0.5 seconds ends in the first frame whose time_ is 10.5 or more.
        // The wakeFrame test keeps even a wait of 0 seconds from resuming twice in one frame.
        slot.wakeAt = time_ + h.promise().seconds;
        slot.wakeFrame = frame_ + 1;
    } else {
        slot.wakeAt = time_;
        slot.wakeFrame = frame_ + 1;
    }
}

void World::runRoutines() {
    // Routines started during this loop lie beyond n. They have already run their first stretch
    // and are not due before the next frame.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineSlot& s = routines_[i];
        if (!s.handle) continue;
        if (s.ownerObject->dying_) continue; // ended when the object goes at the end of frame
        if (frame_ < s.wakeFrame || time_ < s.wakeAt) continue;
        resume(routines_[i]);
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const RoutineSlot& s) { return !s.handle; }),
                    routines_.end());

    // Delayed calls due, in the order they were arranged.
    std::vector<DelayedCall> due;
    for (auto it = delayedCalls_.begin(); it != delayedCalls_.end();) {
        if (time_ >= it->due) {
            due.push_back(std::move(*it));
            it = delayedCalls_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& d : due) {
        Component* c = d.target.get();
        // A call whose target is gone or being destroyed is dropped without a report.
        if (!c || c->object_->dying_) continue;
        if (d.call) {
            guarded(*c, "delayed call", [&] { d.call(*c); });
            continue;
        }
        // An operation is looked up by name only now, so a wrong name is reported when the call
        // falls due and not when callLater is made.
        const OpInfo* op = c->type_->op(d.op);
        if (!op) {
            reportError(c->typeName() + " has no operation named '" + d.op + "'");
            continue;
        }
        guarded(*c, "delayed call", [&] { op->call(*c, Value()); });
    }
}

// Counts filled slots instead of taking the size, because finished routines leave empty slots
// until runRoutines erases them.
size_t World::pendingRoutines() const {
    size_t n = 0;
    for (auto& r : routines_)
        if (r.handle) ++n;
    return n;
}

// The delay is measured on the scaled clock. With 0 seconds, a call arranged in onUpdate runs
// later in the same frame, and one arranged in onLateUpdate runs in the next.
void World::callLater(Component& owner, std::string op, float seconds) {
    delayedCalls_.push_back({Ref<Component>(&owner), std::move(op), {}, time_ + seconds});
}

void World::callLater(Component& owner, std::function<void(Component&)> call, float seconds) {
    delayedCalls_.push_back({Ref<Component>(&owner), {}, std::move(call), time_ + seconds});
}

// The end of a frame: the objects whose delayed destruction is due are destroyed, every
// destroyed object and component is torn down, a background load moves on a stage (or a pending
// scene switch happens), the lists drop what died, and the services end their frame.
void World::runEndOfFrame() {
    destroyObjectsDue();
    tearDownDestroyed();
    advanceBackgroundLoad();
    switchToPendingScene();
    // Comes after both scene steps, so entries that died in a scene switch can go in this same
    // frame.
    dropDeadEntries();
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->endFrame(*this);
}

void World::destroyObjectsDue() {
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        if (!it->object) {
            it = delayedDestroys_.erase(it);
        } else if (time_ >= it->due) {
            SceneObject* o = it->object.get();
            it = delayedDestroys_.erase(it);
            if (!o->dying_) {
                bool was = inFrame_;
                // destroy() sees the frame flag set, whatever its value was on entry, and the old
                // value is put back afterwards. The teardown step that follows empties the destroy
                // queues.
                inFrame_ = true;
                destroy(o);
                inFrame_ = was;
            }
        } else {
            ++it;
        }
    }
}

// A teardown may destroy more (an object's destruction moment destroying another): the queues
// are emptied until they stay empty.
void World::tearDownDestroyed() {
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<SceneObject*> objs;
        objs.swap(destroyQueue_);
        for (auto* o : objs) teardown(o);
        // Taken after the object teardowns, so components queued by them are handled in this
        // round. Those that already died are skipped below.
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) {
            if (!c->alive()) continue;
            if (c->enabledFired_) {
                // Cleared before the call, so the component already counts as disabled while its
                // onDisable runs.
                c->enabledFired_ = false;
                guarded(*c, "disable", [&] { c->onDisable(); });
            }
            if (c->created_) guarded(*c, "destruction", [&] { c->onDestroy(); });
            leave(*c);
            compactNeeded_ = true;
        }
    }
}

// Background loads advance one stage per frame (read, then build and switch), so a scripted run
// sees the same frames every time.
void World::advanceBackgroundLoad() {
    // Two loads requested in frame 5 are both read at its end. The first switches at the end of
    // frame 6 and the second at the end of frame 7.
    for (auto it = asyncLoads_.begin(); it != asyncLoads_.end();) {
        auto& job = *it->job;
        if (!job.ready) {
            try {
                job.doc = readSceneFile(scenePath(it->index));
            } catch (const SceneDataError& e) {
                job.error = e.what();
            }
            job.ready = true;
            it->status->progress = 0.9f;
            // A good read waits for the next frame to be built. A failed one falls through and is
            // finished in this frame.
            if (job.error.empty()) {
                ++it;
                continue;
            }
        }
        if (!job.error.empty()) {
            it->status->error = job.error;
            it->status->done = true;
            reportError(job.error);
        } else {
            try {
                buildSceneFromDoc(*this, it->index, job.doc);
                it->status->progress = 1;
            } catch (const SceneDataError& e) {
                it->status->error = e.what();
                reportError(e.what());
            }
            // Set after a failed build too, so done alone does not mean success: the error text
            // tells, and progress stays at 0.9.
            it->status->done = true;
        }
        asyncLoads_.erase(it);
        break; // one switch per frame; later loads wait
    }
}

void World::switchToPendingScene() {
    if (pendingScene_ < 0) return;
    int index = pendingScene_;
    // Cleared before loading, so a scene requested while this one loads is kept for a later frame.
    pendingScene_ = -1;
    std::string err;
    if (!loadSceneNow(std::to_string(index), &err)) reportError(err);
}

// Only after something died this frame: the frame lists lose their dead entries, and dead
// objects are freed (swap-remove keeps the slot table small).
void World::dropDeadEntries() {
    if (!compactNeeded_) return;
    compactNeeded_ = false;
    auto dead = [](Component* c) { return !c->alive(); };
    // These lists hold plain pointers, so they are cleaned before the loop below frees the objects
    // that own the components.
    all_.erase(std::remove_if(all_.begin(), all_.end(), dead), all_.end());
    updaters_.erase(std::remove_if(updaters_.begin(), updaters_.end(), dead), updaters_.end());
    lateUpdaters_.erase(std::remove_if(lateUpdaters_.begin(), lateUpdaters_.end(), dead),
                        lateUpdaters_.end());
    startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), dead),
                      startQueue_.end());
    delayedCalls_.erase(std::remove_if(delayedCalls_.begin(), delayedCalls_.end(),
                                       [](const DelayedCall& d) { return !d.target; }),
                        delayedCalls_.end());
    compactLists();
    for (size_t i = 0; i < objects_.size();) {
        if (!objects_[i]->alive()) {
            objectSlot_.erase(objects_[i].get());
            // With four objects and slot 1 dead, the object in slot 3 moves to slot 1 and its
            // entry in objectSlot_ follows. The index does not advance, so the moved object is
            // checked as well. A dead object in the last slot is just popped.
            if (i != objects_.size() - 1) {
                objects_[i] = std::move(objects_.back());
                objectSlot_[objects_[i].get()] = i;
            }
            objects_.pop_back();
        } else {
            ++i;
        }
    }
}

void World::quit() {
    if (quit_) return;
    // Set before the moments run, so a quit() made from an onQuit returns at once.
    quit_ = true;
    // Walks a copy, because an onQuit may change all_.
    std::vector<Component*> comps = all_;
    for (Component* c : comps)
        if (c->alive() && c->created_) guarded(*c, "quit", [&] { c->onQuit(); });
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->quit(*this);
}

// Contacts reach created components even if they are not enabled, unlike taps. The active test is
// repeated for each component, so a handler that deactivates the object ends the delivery to the
// rest.
void World::sendContact(SceneObject& o, const Contact& contact, bool begin) {
    if (!o.live_ || o.dying_) return;
    size_t n = o.components_.size();
    for (size_t i = 0; i < n && i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (!c->alive() || !c->created_ || !o.activeInHierarchy_) continue;
        if (begin)
            guarded(*c, "contact begin", [&] { c->onContactBegin(contact); });
        else
            guarded(*c, "contact end", [&] { c->onContactEnd(contact); });
    }
}

void World::sendTap(SceneObject& o) {
    if (!o.live_ || o.dying_) return;
    size_t n = o.components_.size();
    // The first bound leaves out components added by a handler, and the second guards against the
    // list having shrunk.
    for (size_t i = 0; i < n && i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (c->alive() && c->enabledFired_) guarded(*c, "tap", [&] { c->onTap(); });
    }
}

} // namespace platform
