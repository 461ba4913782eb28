/*
 * Runs passive checkpoints on a background thread. request() counts an ask in asked_ and wakes
 * run(), which copies with the mutex released and then moves ran_ forward for drain() to see. The
 * mutex guards the counters and flags, not the connection.
 */
#include "platform/store/wal_checkpointer.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

WalCheckpointer::WalCheckpointer(std::string path) : path_(std::move(path)) {
    thread_ = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    // Only after the join: until then the thread may still be copying through this connection.
    closeConnection();
}

void WalCheckpointer::request() {
    {
        std::lock_guard lock(mutex_);
        if (pending_) return;
        pending_ = true;
        ++asked_;
    }
    wake_.notify_one();
}

void WalCheckpointer::drain() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return ran_ >= asked_ || stop_; });
}

uint64_t WalCheckpointer::completed() const {
    std::lock_guard lock(mutex_);
    return ran_ - failed_;
}

uint64_t WalCheckpointer::failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

void WalCheckpointer::run() {
    // The copy is never urgent: on cores shared with the frame it yields to the main thread.
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 19);
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || pending_; });
        if (stop_) break;
        // Cleared before the copy, so a request made meanwhile counts anew: with target 1 it makes
        // asked_ 2 and the loop runs again.
        pending_ = false;
        uint64_t target = asked_;
        lock.unlock();
        bool ok = checkpointOnce();
        lock.lock();
        ran_ = target;
        if (!ok) ++failed_;
        done_.notify_all();
    }
    done_.notify_all();
}

} // namespace platform
