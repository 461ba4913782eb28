#pragma once
// The bridge to the application that hosts the game (on Android, the store build's activity).
// The game reaches it the way a JNI caller would: a handle on a class, a static field read
// through it, a method called by name, every handle released. Any step may fail with a
// HostError; callers on the game side catch and discard those.
//
// The host talks back with host messages (object name, operation, text). They may be posted
// from any thread and are handed to the game on its main thread, once per frame.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/service.h"

namespace platform {

class World;

class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Names the game uses to reach its host activity.
inline constexpr std::string_view kHostPlayerClass = "hunt.host.PlayerActivity";
inline constexpr std::string_view kHostActivityField = "currentActivity";
inline constexpr std::string_view kHostPlatformField = "platformName";

class HostBridge;

// A handle on a host class or object. Move-only; released once, by release() or at scope end.
class HostHandle {
public:
    HostHandle() = default;
    HostHandle(HostHandle&& o) noexcept : owner_(o.owner_), id_(o.id_) { o.owner_ = nullptr; }
    HostHandle& operator=(HostHandle&& o) noexcept;
    HostHandle(const HostHandle&) = delete;
    HostHandle& operator=(const HostHandle&) = delete;
    ~HostHandle() { release(); }

    void release();
    bool valid() const { return owner_ != nullptr; }
    uint64_t id() const { return id_; }

private:
    friend class HostBridge;
    HostHandle(HostBridge* owner, uint64_t id) : owner_(owner), id_(id) {}
    HostBridge* owner_ = nullptr;
    uint64_t id_ = 0;
};

struct HostMessage {
    std::string object;    // name of the scene object addressed
    std::string operation; // reflected operation of one of its components
    std::string text;      // the single text argument
    bool operator==(const HostMessage&) const = default;
};

// Thread-safe mailbox from the host to the game's main thread.
class HostMessageQueue {
public:
    void post(HostMessage message);
    std::vector<HostMessage> takeAll();
    size_t size() const;

private:
    mutable std::mutex mutex_;
    std::vector<HostMessage> messages_;
};

enum class HostKind { None, Recording, Simulated };
std::optional<HostKind> parseHostKind(std::string_view name); // "none", "recording", "simulated"
std::string_view hostKindName(HostKind kind);

// Installed in the world as a service; it hands the host's messages over at the start of
// each frame (with the input). The game reaches it as its world's service<HostBridge>(), so two
// worlds never share one.
class HostBridge : public Service {
public:
    ~HostBridge() override;
    virtual HostKind kind() const = 0;

    // Adds the bridge to the world's services.
    static HostBridge* install(World& world, std::unique_ptr<HostBridge> bridge);

    void beginFrame(World& world) override;

    // Each throws HostError when the host lacks the class, field or method, or is absent.
    virtual HostHandle findClass(std::string_view className) = 0;
    virtual HostHandle staticObjectField(const HostHandle& cls, std::string_view field) = 0;
    virtual HostHandle classOf(const HostHandle& object) = 0;
    virtual std::string staticTextField(const HostHandle& cls, std::string_view field) = 0;
    virtual void callMethod(const HostHandle& object, std::string_view method) = 0;
    virtual void callMethod(const HostHandle& object, std::string_view method,
                            std::string_view text) = 0;

    // Method calls the host has seen, as "Method" or "Method(text)", oldest first. Only the
    // desktop hosts keep them; a real or absent host reports none.
    virtual std::vector<std::string> recordedCalls() const { return {}; }
    virtual void clearRecordedCalls() {}

    HostMessageQueue& messages() { return messages_; }
    // Handles made and not yet released.
    size_t openHandles() const;

protected:
    // A new handle on the host entity the bridge knows as `entity`.
    HostHandle makeHandle(uint64_t entity);
    // The entity a handle designates; throws HostError for an empty, released or foreign one.
    uint64_t designated(const HostHandle& handle) const;

private:
    friend class HostHandle;
    void releaseHandle(uint64_t id);

    mutable std::mutex handleMutex_;
    uint64_t nextHandle_ = 1;
    std::map<uint64_t, uint64_t> open_; // handle id -> entity
    HostMessageQueue messages_;
};

// Joins recorded calls the way the script driver prints them.
std::string joinHostCalls(const std::vector<std::string>& calls);

} // namespace platform

namespace platform {

// Delivers each message to the active object of that name: every component of it whose type
// has an operation of that name runs it, with the text when the operation takes one. A
// message nobody can take is reported and dropped. Returns the number of operations run.
size_t deliverHostMessages(World& world, std::vector<HostMessage> messages);

} // namespace platform
