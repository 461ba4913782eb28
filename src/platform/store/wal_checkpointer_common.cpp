#include <sqlite3.h>

#include "platform/store/wal_checkpointer.h"

// The copy itself, the same on the desktop's thread and in a browser's single one.
namespace platform {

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

void WalCheckpointer::closeConnection() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

} // namespace platform
