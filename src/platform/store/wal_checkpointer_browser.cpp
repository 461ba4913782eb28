#include "platform/store/wal_checkpointer.h"

// In a browser the game has one thread: a checkpoint asked for runs at once, through the copier's
// own connection, and is done before request() returns.
namespace platform {

WalCheckpointer::WalCheckpointer(std::string path) : path_(std::move(path)) {}

WalCheckpointer::~WalCheckpointer() {
    stop_ = true;
    closeConnection();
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

} // namespace platform
