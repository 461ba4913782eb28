#include <sqlite3.h>

#include "platform/store/wal_checkpointer.h"

// In a browser the game has one thread: a checkpoint asked for runs at once, through the copier's
// own connection, and is done before request() returns.
namespace platform {

WalCheckpointer::WalCheckpointer(std::string path) : path_(std::move(path)) {}

WalCheckpointer::~WalCheckpointer() {
    stop_ = true;
    if (db_) sqlite3_close_v2(db_);
}

void WalCheckpointer::request() {
    pending_ = false; // never left waiting: the copy runs now
    ++asked_;
    if (!checkpointOnce()) ++failed_;
    ran_ = asked_;
}

void WalCheckpointer::drain() {}

uint64_t WalCheckpointer::completed() const {
    return ran_ - failed_;
}

uint64_t WalCheckpointer::failed() const {
    return failed_;
}

void WalCheckpointer::run() {}

bool WalCheckpointer::checkpointOnce() {
    if (!db_) {
        if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db_);
            db_ = nullptr;
            return false;
        }
        sqlite3_wal_autocheckpoint(db_, 0);
    }
    sqlite3_exec(db_, "SELECT 1 FROM sqlite_schema LIMIT 1", nullptr, nullptr, nullptr);
    int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return rc == SQLITE_OK;
}

} // namespace platform
