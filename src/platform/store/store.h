#pragma once
// The persistent key-value store: typed values kept in memory and saved to an SQLite file.
//
// Reads and writes go to the in-memory table, so a write is visible to the next read at once.
// The file is brought up to date at the end of every frame, in one transaction holding only the
// keys whose value changed during that frame; rewriting a key with the value it already holds
// costs no disk work. flush() makes everything durable before it returns.
//
// The log those commits append to is copied into the file on a thread of its own (never inside
// a frame's commit): whenever it has grown past a few hundred kilobytes, and whenever the game
// calls checkpoint() at a quiet moment (a loading or result panel). Durability does not depend
// on it: a commit is safe once it is in the log.
//
// All operations run on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/store/save_file.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class WalCheckpointer;

class Store {
public:
    using Report = std::function<void(const std::string&)>;

    // Where the file's folder comes from: given by the player (it must exist) or the game's
    // default place (made when missing, private to the user).
    using Folder = save_file::Folder;

    // Opens the store file, creating it (readable by the user alone) when missing. A damaged
    // save of this game is kept: it is renamed beside the original (path +
    // ".damaged-YYYYmmdd-HHMMSS"), `report` gets a message naming both paths, and the store
    // starts empty. A file that is not a save of this game is refused and left untouched. A
    // missing or unwritable folder, or another running copy of the game holding the same file
    // by any name, yields nullptr and a message in *error. Later problems (a commit that
    // fails) go to `report` too; without one they go to standard error.
    static std::unique_ptr<Store> open(const std::string& path, std::string* error,
                                       Report report = {}, Folder folder = Folder::MustExist);

    // $XDG_DATA_HOME/hunt/save.db, or ~/.local/share/hunt/save.db.
    static std::string defaultPath();

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // A missing key, or one holding another type, reads as the default.
    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0.f) const;
    std::string getText(std::string_view key, std::string_view def = "") const;
    bool exists(std::string_view key) const;

    // A write replaces the key's value and type.
    void setInt(std::string_view key, int v);
    void setFloat(std::string_view key, float v);
    void setText(std::string_view key, std::string_view v);

    // Commits this frame's changed keys in one transaction. When the commit fails (disk full,
    // file locked) the values stay in memory, a message is reported, and the next call retries.
    void endFrame();
    // endFrame, then a synchronous commit and a checkpoint into the main file.
    void flush();
    // Flushes and closes the file; reads still answer from memory. The destructor closes too.
    void close();
    // A quiet moment: copy the log into the file soon, on the checkpoint thread. Returns at
    // once; with `wait`, only when that copy has run.
    void checkpoint(bool wait = false);
    // Pages in the write-ahead log after the last commit (0 once a copy has reset it).
    int logPages() const { return walPages_; }
    // Log pages past which a commit asks for a copy by itself (and again each time an eighth as
    // many more have been added while the log has not started over).
    static constexpr int kCheckpointPages = 128;

    const std::string& path() const { return path_; }
    // Number of keys written in memory but not yet committed to the file.
    size_t pendingCount() const { return dirty_.size(); }

    struct Entry {
        enum class Type { Int, Float, Text };
        std::string key;
        Type type;
        long long i = 0;
        double f = 0;
        std::string s;
    };
    std::vector<Entry> entries() const; // sorted by key, for state dumps

private:
    struct Slot {
        Entry::Type type = Entry::Type::Int;
        int i = 0;
        float f = 0;
        std::string s;
        bool dirty = false;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view k) const { return std::hash<std::string_view>{}(k); }
    };
    using Table = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;

    Store(std::string path, Report report);
    void markDirty(Table::value_type& entry);
    bool commit();
    void say(const std::string& message) const;
    void closeDb(); // the SQLite side only; the lock stays
    static int onWalCommit(void* self, sqlite3* db, const char* name, int pages);

    std::string path_;
    Report report_;
    Table table_;
    std::vector<Table::value_type*> dirty_; // entries whose value differs from the file
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    int lockFd_ = -1;
    int walPages_ = 0;
    int askedAtPages_ = 0; // log pages when the last copy was asked for by a commit
    std::unique_ptr<WalCheckpointer> checkpointer_;
    std::string lastFailure_;   // the last commit's error; empty once a commit works again
    bool closedWarned_ = false; // a write after close() was reported

    friend class StoreOpener;
};

} // namespace platform
