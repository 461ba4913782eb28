#include "platform/store/wal_checkpointer.h"

#include <sqlite3.h>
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
    if (db_) sqlite3_close_v2(db_);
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

bool WalCheckpointer::checkpointOnce() {
    if (!db_) {
        // Never creates the file: the store has made it, and a file gone missing is not ours
        // to bring back.
        if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db_);
            db_ = nullptr;
            return false;
        }
        // This connection only copies; its own autocheckpoint would do nothing more.
        sqlite3_wal_autocheckpoint(db_, 0);
    }
    // Reading the schema opens the log on this connection; a checkpoint before any read may
    // find no log to copy.
    sqlite3_exec(db_, "SELECT 1 FROM sqlite_schema LIMIT 1", nullptr, nullptr, nullptr);
    int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return rc == SQLITE_OK;
}

} // namespace platform
