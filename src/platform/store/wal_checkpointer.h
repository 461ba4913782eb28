#pragma once
// Moves the write-ahead log into the save file on a thread of its own, through a connection of
// its own, so that no frame's commit ever waits for the copy and its syncs. SQLite lets a
// passive checkpoint run beside a writer: the writer keeps appending to the log while the pages
// already in it are copied.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace platform {

class WalCheckpointer {
public:
    explicit WalCheckpointer(std::string path);
    ~WalCheckpointer(); // stops the thread; a checkpoint under way finishes first
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Asks for a passive checkpoint soon; returns at once. Asking again before the thread has
    // started on it asks for nothing more; asking while one runs asks for another after it, so
    // that commits made meanwhile are copied too.
    void request();
    // Waits until the checkpoints asked for so far have run.
    void drain();

    uint64_t completed() const;
    uint64_t failed() const;

private:
    void run();
    bool checkpointOnce(); // wal_checkpointer_common.cpp, for both
    void closeConnection();

    std::string path_;
    sqlite3* db_ = nullptr; // the thread's own connection, opened on first use
    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    uint64_t asked_ = 0, ran_ = 0, failed_ = 0;
    bool pending_ = false; // asked for and not yet started
    bool stop_ = false;
    std::thread thread_;
};

} // namespace platform
