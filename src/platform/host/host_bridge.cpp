/*
 * Carries messages from the host into the scene and tracks the handles the game holds on host
 * entities. Messages queue under a mutex from whatever thread posts them; beginFrame empties the
 * queue and runs the named operation on the addressed object's components. Handles are ids in a
 * map under a second mutex: makeHandle adds one, designated looks it up, and HostHandle's release
 * erases it.
 */
#include "platform/host/host_bridge.h"

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace platform {
HostBridge::~HostBridge() = default;

HostBridge* HostBridge::install(World& world, std::unique_ptr<HostBridge> bridge) {
    return world.addService<HostBridge>(std::move(bridge));
}

// The whole batch leaves the queue before delivery starts, so a message posted by an operation
// that runs here waits for the next frame.
void HostBridge::beginFrame(World& world) {
    if (messages_.size() == 0) return;
    deliverHostMessages(world, messages_.takeAll());
}

size_t deliverHostMessages(World& world, std::vector<HostMessage> messages) {
    size_t ran = 0;
    for (const auto& m : messages) {
        const std::string where = "host message " + m.operation + " for '" + m.object + "'";
        SceneObject* target = world.find(m.object);
        if (!target) {
            reportError(where + ": no active object of that name; dropped");
            continue;
        }
        size_t before = ran;
        // A copy: the operation may add or remove components of its own object.
        std::vector<Ref<Component>> comps;
        // A ref that comes back null in the loop below is a component gone since the copy, and is
        // passed over.
        for (const auto& c : target->components()) comps.emplace_back(c.get());
        for (const auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            const OpInfo* op = c->type().op(m.operation);
            if (!op) continue;
            if (op->arg != ArgKind::None && op->arg != ArgKind::Text) {
                reportError(where + ": " + c->typeName() + "." + m.operation +
                            " does not take a text; skipped");
                continue;
            }
            try {
                op->call(*c, op->arg == ArgKind::Text ? Value(m.text) : Value());
            } catch (const std::exception& e) {
                reportError(where + ": " + c->typeName() + "." + m.operation +
                            " failed: " + e.what());
            }
            // Counted even when the call threw, so a failed operation is not reported a second
            // time as one nobody has.
            ++ran;
        }
        if (ran == before)
            reportError(where + ": no component of " + target->path() +
                        " has that operation; dropped");
    }
    return ran;
}

// Releases the handle held so far, or its id would stay in the owner's map. Without the self
// check, assigning a handle to itself would release it.
HostHandle& HostHandle::operator=(HostHandle&& o) noexcept {
    if (this != &o) {
        release();
        owner_ = o.owner_;
        id_ = o.id_;
        o.owner_ = nullptr;
    }
    return *this;
}

// Calls into the owner through a plain pointer, so a non-empty handle must not outlive its bridge.
void HostHandle::release() {
    if (!owner_) return;
    owner_->releaseHandle(id_);
    owner_ = nullptr;
}

void HostMessageQueue::post(HostMessage message) {
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(message));
}

std::vector<HostMessage> HostMessageQueue::takeAll() {
    std::lock_guard lock(mutex_);
    std::vector<HostMessage> out;
    out.swap(messages_);
    return out;
}

size_t HostMessageQueue::size() const {
    std::lock_guard lock(mutex_);
    return messages_.size();
}

std::optional<HostKind> parseHostKind(std::string_view name) {
    if (name == "none") return HostKind::None;
    if (name == "recording") return HostKind::Recording;
    if (name == "simulated") return HostKind::Simulated;
    return std::nullopt;
}

std::string_view hostKindName(HostKind kind) {
    switch (kind) {
    case HostKind::None:
        return "none";
    case HostKind::Recording:
        return "recording";
    case HostKind::Simulated:
        return "simulated";
    }
    return "none";
}

size_t HostBridge::openHandles() const {
    std::lock_guard lock(handleMutex_);
    return open_.size();
}

// Ids count up from 1 and are not reused, so a stale id cannot come to mean a later entity.
HostHandle HostBridge::makeHandle(uint64_t entity) {
    std::lock_guard lock(handleMutex_);
    uint64_t id = nextHandle_++;
    open_[id] = entity;
    return HostHandle(this, id);
}

uint64_t HostBridge::designated(const HostHandle& handle) const {
    std::lock_guard lock(handleMutex_);
    // Checked before the lookup because every bridge numbers from 1: another bridge's handle 1
    // would otherwise find this bridge's entity 1.
    if (handle.owner_ != this) throw HostError("host handle is empty or belongs to another host");
    auto it = open_.find(handle.id_);
    if (it == open_.end()) throw HostError("host handle was already released");
    return it->second;
}

void HostBridge::releaseHandle(uint64_t id) {
    std::lock_guard lock(handleMutex_);
    open_.erase(id);
}

std::string joinHostCalls(const std::vector<std::string>& calls) {
    std::string out;
    for (const auto& c : calls) {
        if (!out.empty()) out += ',';
        out += c;
    }
    return out;
}

} // namespace platform
