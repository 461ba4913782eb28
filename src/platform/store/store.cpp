#include "platform/store/store.h"

#include "platform/store/save_file.h"
#include "platform/store/wal_checkpointer.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

// The mark tells a save file of this game from another SQLite file, so that --save pointed at
// some other database does not quietly write into it.
using save_file::kApplicationId;
constexpr int kSchemaVersion = 1;

// Floats keep their exact bit pattern in ival; fval holds the same value for people reading
// the file. The REAL column alone would lose NaN (stored as NULL) and the sign of zero.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS kv("
                                "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                                "ival INTEGER, fval REAL, sval TEXT) WITHOUT ROWID";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO kv(key, type, ival, fval, sval) "
                                "VALUES(?1, ?2, ?3, ?4, ?5)";

// How run() reacts to a load: Damaged moves the file aside and starts an empty one, while Fatal
// and Foreign leave it in place and make the open fail.
enum class Verdict { Ok, Damaged, Fatal, Foreign };

// Errors that mean the file's contents are bad, as opposed to the disk or the directory.
bool isDamage(int rc) {
    // Extended result codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267,
    // and 267 & 0xff is 11, SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string errnoText(int err) {
    return std::strerror(err);
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// path + ".damaged-<time>", with a counter when a file of that name is already there.
std::string asideName(const std::string& path) {
    std::string base = path + ".damaged-" + timestamp();
    std::string name = base;
    std::error_code ec;
    // The names tried are base, base-2, base-3 and so on. The log is moved to the same name plus
    // "-wal", so a leftover log there also rules a name out.
    for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

// A number outside 0..2 yields type 0 with *ok false, so the caller must look at *ok before it
// uses the type.
Store::Entry::Type typeFromColumn(long long t, bool* ok) {
    *ok = t >= 0 && t <= 2;
    return static_cast<Store::Entry::Type>(*ok ? t : 0);
}

// Finalizes its statement on every way out of a scope, early returns included; finalizing null
// does nothing, so a failed prepare needs no special case.
struct Statement {
    sqlite3_stmt* s = nullptr;
    ~Statement() { sqlite3_finalize(s); }
};

} // namespace

// The steps of opening: the directory, the lock, then the file itself, moved aside when bad.
class StoreOpener {
public:
    StoreOpener(Store& store, save_file::Folder folder, std::string* error)
        : st_(store), folder_(folder), error_(error) {}

    bool run() {
        const std::string& path = st_.path_;
        st_.lockFd_ = save_file::claim(path, folder_, error_);
        if (st_.lockFd_ < 0) return false;

        const save_file::Kind kind = save_file::identify(st_.lockFd_);
        if (kind == save_file::Kind::NotSqlite)
            return refuse(path + " is not a save file of this game; it is left as it is "
                                 "(choose another save file)");
        std::string why;
        Verdict v = load(&why);
        if (v == Verdict::Ok) return true;
        if (v == Verdict::Fatal) return fail(why);
        std::error_code ec;
        // Without the mark, only a log beside it says the file is ours (a save whose first
        // commits are still in the log): anything else unreadable is someone else's.
        if (v == Verdict::Damaged && kind == save_file::Kind::OtherSqlite &&
            !fs::exists(path + "-wal", ec))
            return refuse(path + " is not a save file of this game (" + why +
                          "); it is left as it is (choose another save file)");
        if (v == Verdict::Foreign) return refuse(why);

        // Damaged: keep the file (and its write-ahead log) under another name, start empty.
        st_.closeDb();
        st_.table_.clear();
        std::string aside = asideName(path);
        if (std::rename(path.c_str(), aside.c_str()) != 0)
            return fail("the save file " + path + " is damaged (" + why +
                        "), and it could not be moved aside to " + aside + ": " + errnoText(errno));
        if (fs::exists(path + "-wal", ec))
            std::rename((path + "-wal").c_str(), (aside + "-wal").c_str());
        fs::remove(path + "-shm", ec);
        // The lock held the file now kept aside; the new one is claimed afresh.
        save_file::release(st_.lockFd_);
        st_.lockFd_ = save_file::claim(path, save_file::Folder::MustExist, error_);
        if (st_.lockFd_ < 0) return false;
        st_.say("The save file " + path + " is damaged (" + why + "). It was kept as " + aside +
                "; the game starts with default settings and progress in a new " + path + ".");
        v = load(&why);
        if (v != Verdict::Ok) return fail("cannot start a new save file " + path + ": " + why);
        return true;
    }

private:
    // Returns false so that callers can write "return fail(...)". The caller of open may pass no
    // error string, hence the null check.
    bool fail(const std::string& message) {
        if (error_) *error_ = message;
        return false;
    }

    // Not ours: closed and left exactly as it was.
    bool refuse(const std::string& message) {
        st_.closeDb();
        st_.table_.clear();
        save_file::release(st_.lockFd_);
        st_.lockFd_ = -1;
        return fail(message);
    }

    // Sorts an SQLite error into Damaged or Fatal. A damage message is passed on bare, because
    // run() sets it inside its own sentence; others are prefixed with what was being done. Without
    // a connection only the generic text for the code is available.
    Verdict sqlFail(int rc, const std::string& doing, std::string* why) {
        std::string msg = st_.db_ ? sqlite3_errmsg(st_.db_) : sqlite3_errstr(rc);
        if (isDamage(rc)) {
            *why = msg;
            return Verdict::Damaged;
        }
        *why = doing + ": " + msg;
        return Verdict::Fatal;
    }

    Verdict exec(const char* sql, const std::string& doing, std::string* why) {
        int rc = sqlite3_exec(st_.db_, sql, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK ? Verdict::Ok : sqlFail(rc, doing, why);
    }

    // Runs a statement that yields one integer or text row.
    Verdict query(const char* sql, const std::string& doing, std::string* why, long long* num,
                  std::string* text = nullptr) {
        Statement q;
        int rc = sqlite3_prepare_v2(st_.db_, sql, -1, &q.s, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(q.s);
        // These queries must yield a row. Ending without one is treated as a plain SQLITE_ERROR,
        // which is Fatal and so does not get the file moved aside.
        if (rc != SQLITE_ROW) return sqlFail(rc == SQLITE_DONE ? SQLITE_ERROR : rc, doing, why);
        if (num) *num = sqlite3_column_int64(q.s, 0);
        if (text) {
            // The text belongs to the statement and dies with it at the end of this function, so
            // it is copied out.
            const unsigned char* t = sqlite3_column_text(q.s, 0);
            *text = t ? reinterpret_cast<const char*>(t) : "";
        }
        return Verdict::Ok;
    }

    Verdict load(std::string* why) {
        const std::string& path = st_.path_;
        // A failed open usually still hands back a connection. It is kept in db_ for its error
        // message, and closeDb() must release it.
        int rc = sqlite3_open_v2(path.c_str(), &st_.db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        if (rc != SQLITE_OK) return sqlFail(rc, "cannot open the save file " + path, why);
        sqlite3_extended_result_codes(st_.db_, 1);
        // SQLite quietly falls back to read-only access when it may not write the file, so a
        // successful open does not prove that saving will work.
        if (sqlite3_db_readonly(st_.db_, "main") == 1) {
            *why = "the save file " + path + " cannot be written";
            return Verdict::Fatal;
        }

        const std::string reading = "reading " + path;
        long long appId = 0, tables = 0;
        // Opening does not read the file yet, so contents that are no database at all first show
        // here, as SQLITE_NOTADB.
        Verdict v = query("PRAGMA application_id", reading, why, &appId);
        if (v == Verdict::Ok)
            v = query("SELECT count(*) FROM sqlite_schema", reading, why, &tables);
        if (v != Verdict::Ok) return v;
        // With no tables the file is new or empty and is taken over whatever its id. This check
        // precedes the journal mode change, which is stored in the file and would alter a foreign
        // database.
        if (tables > 0 && appId != kApplicationId) {
            // Another program's database, whole and readable: not ours to move or replace.
            *why = path + " is an SQLite database of another program, not a save file of this " +
                   "game; it is left as it is (choose another save file)";
            return Verdict::Foreign;
        }

        std::string check;
        // The check answers with the single row "ok" or with rows of problems; the first problem
        // is enough for the message.
        v = query("PRAGMA quick_check", reading, why, nullptr, &check);
        if (v != Verdict::Ok) return v;
        if (check != "ok") {
            *why = "integrity check: " + check;
            return Verdict::Damaged;
        }

        const std::string preparing = "preparing " + path;
        std::string mode;
        v = query("PRAGMA journal_mode=WAL", preparing, why, nullptr, &mode);
        if (v != Verdict::Ok) return v;
        if (mode != "wal") {
            *why = preparing + ": the write-ahead log could not be enabled (mode " + mode + ")";
            return Verdict::Fatal;
        }
        // Frame commits survive a crash of the game; flush() adds a sync for power loss.
        if ((v = exec("PRAGMA synchronous=NORMAL", preparing, why)) != Verdict::Ok) return v;
        // SQLite's own checkpoint would run inside whichever commit crosses its threshold,
        // holding that frame for milliseconds; the checkpoint thread does it instead.
        sqlite3_wal_autocheckpoint(st_.db_, 0);
        // Must follow the autocheckpoint call: both use the connection's single hook slot, and
        // setting the threshold to 0 empties it.
        sqlite3_wal_hook(st_.db_, &Store::onWalCommit, &st_);
        // One transaction creates the table and the mark together. After a crash the file has both
        // or neither; a table without the mark would be taken for Foreign at the next open.
        if (tables == 0) {
            std::string init = std::string("BEGIN IMMEDIATE;") + kSchema +
                               ";PRAGMA application_id=" + std::to_string(kApplicationId) +
                               ";PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT";
            v = exec(init.c_str(), "creating " + path, why);
            if (v != Verdict::Ok) return v;
        } else if ((v = exec(kSchema, preparing, why)) != Verdict::Ok) {
            return v;
        }

        // Reading comes before the upsert is prepared. With wrong columns that prepare would fail
        // as Fatal, whereas readRows() reports the same file as Damaged, and it is then replaced.
        if ((v = readRows(why)) != Verdict::Ok) return v;

        struct {
            const char* sql;
            sqlite3_stmt** into;
        } stmts[] = {{kUpsert, &st_.upsert_},
                     {"BEGIN IMMEDIATE", &st_.begin_},
                     {"COMMIT", &st_.commit_},
                     {"ROLLBACK", &st_.rollback_}};
        // Prepared once and reused by every commit. If one fails, the later ones stay null, which
        // closeDb() copes with.
        for (auto& s : stmts) {
            rc = sqlite3_prepare_v3(st_.db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.into, nullptr);
            if (rc != SQLITE_OK) return sqlFail(rc, preparing, why);
        }
        // Created last, when the file has passed its checks and is in write-ahead-log mode.
        st_.checkpointer_ = std::make_unique<WalCheckpointer>(path);
        return Verdict::Ok;
    }

    // Fills table_ from the file. A row with a bad value is skipped and reported, while an SQLite
    // error ends the whole load.
    Verdict readRows(std::string* why) {
        const std::string& path = st_.path_;
        Statement q;
        int rc = sqlite3_prepare_v2(st_.db_, "SELECT key, type, ival, fval, sval FROM kv", -1, &q.s,
                                    nullptr);
        if (rc == SQLITE_ERROR) { // our mark, but not our columns
            *why = std::string("its table has an unexpected layout: ") + sqlite3_errmsg(st_.db_);
            return Verdict::Damaged;
        }
        if (rc != SQLITE_OK) return sqlFail(rc, "reading " + path, why);
        std::vector<std::string> unreadable;
        while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
            const unsigned char* k = sqlite3_column_text(q.s, 0);
            // The byte count is passed along, so a key with a zero byte inside keeps its full
            // length.
            std::string key(k ? reinterpret_cast<const char*>(k) : "",
                            static_cast<size_t>(sqlite3_column_bytes(q.s, 0)));
            bool known = false;
            Store::Entry::Type type = typeFromColumn(sqlite3_column_int64(q.s, 1), &known);
            // SQLite does not enforce declared column types, so a type cell holding text would
            // read as 0; only a real integer is accepted.
            bool ok = k && known && sqlite3_column_type(q.s, 1) == SQLITE_INTEGER;
            Store::Slot slot;
            slot.type = type;
            int ivalType = sqlite3_column_type(q.s, 2);
            long long ival = sqlite3_column_int64(q.s, 2);
            if (ok && type == Store::Entry::Type::Int) {
                // A value such as 3000000000 does not fit an int; the row is reported as
                // unreadable rather than wrapped.
                ok = ivalType == SQLITE_INTEGER && ival >= INT_MIN && ival <= INT_MAX;
                slot.i = static_cast<int>(ival);
            } else if (ok && type == Store::Entry::Type::Float) {
                // The bit pattern wins: 1065353216 is 0x3f800000, so 1.0. The REAL column counts
                // only when ival is not a 32-bit integer, which means that editing fval alone by
                // hand changes nothing.
                if (ivalType == SQLITE_INTEGER && ival >= INT32_MIN && ival <= INT32_MAX)
                    slot.f = std::bit_cast<float>(static_cast<int32_t>(ival));
                else if (sqlite3_column_type(q.s, 3) == SQLITE_FLOAT)
                    slot.f = static_cast<float>(sqlite3_column_double(q.s, 3));
                else
                    ok = false;
            } else if (ok) {
                // What remains is Text. A NULL or a number in sval is refused rather than
                // converted.
                ok = sqlite3_column_type(q.s, 4) == SQLITE_TEXT;
                if (ok)
                    slot.s.assign(reinterpret_cast<const char*>(sqlite3_column_text(q.s, 4)),
                                  sqlite3_column_bytes(q.s, 4));
            }
            // Rows go straight into table_, past the setters, so loading leaves nothing in dirty_
            // to write back.
            if (ok)
                st_.table_.emplace(std::move(key), std::move(slot));
            else
                unreadable.push_back(std::move(key));
        }
        // Damage may surface only partway through the rows, so the loop's end is checked too.
        if (rc != SQLITE_DONE) return sqlFail(rc, "reading " + path, why);
        // Such rows stay in the file untouched until the game writes those keys again.
        for (const std::string& key : unreadable)
            st_.say("The save file " + path + " holds an unreadable value for the key \"" + key +
                    "\"; the game uses that key's default until it writes it again.");
        return Verdict::Ok;
    }

    Store& st_;
    save_file::Folder folder_;
    std::string* error_;
};

Store::Store(std::string path, Report report)
    : path_(std::move(path)), report_(std::move(report)) {}

Store::~Store() {
    close();
}

std::unique_ptr<Store> Store::open(const std::string& path, std::string* error, Report report,
                                   Folder folder) {
    std::unique_ptr<Store> store(new Store(path, std::move(report)));
    StoreOpener opener(*store, folder, error);
    if (!opener.run()) {
        store->closeDb();
        return nullptr; // the destructor drops the lock
    }
    return store;
}

// With XDG_DATA_HOME=/data/ the result is /data/hunt/save.db. Otherwise it is
// .local/share/hunt/save.db under HOME or the home directory of the user's account, and
// ./hunt/save.db when neither is known.
std::string Store::defaultPath() {
    // Relative or empty values of the variable are to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        base = home && *home ? std::string(home) + "/.local/share" : std::string(".");
    }
    if (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/hunt/save.db";
}

void Store::say(const std::string& message) const {
    if (report_)
        report_(message);
    else
        std::fprintf(stderr, "hunt: %s\n", message.c_str());
}

// A key stored with another type gives the default, with no conversion: after setFloat("k", 2),
// getInt("k", 5) is 5. The other getters follow the same rule.
int Store::getInt(std::string_view key, int def) const {
    auto it = table_.find(key);
    return it != table_.end() && it->second.type == Entry::Type::Int ? it->second.i : def;
}

float Store::getFloat(std::string_view key, float def) const {
    auto it = table_.find(key);
    return it != table_.end() && it->second.type == Entry::Type::Float ? it->second.f : def;
}

std::string Store::getText(std::string_view key, std::string_view def) const {
    auto it = table_.find(key);
    if (it != table_.end() && it->second.type == Entry::Type::Text) return it->second.s;
    return std::string(def);
}

// True for a key of whatever type, so a getter for another type can still return its default.
bool Store::exists(std::string_view key) const {
    return table_.find(key) != table_.end();
}

// The flag keeps an entry in dirty_ at most once, so ten writes to a key in one frame become one
// row with the last value. The list points into table_, so a listed entry must not move or be
// erased before it is saved.
void Store::markDirty(Table::value_type& entry) {
    if (entry.second.dirty) return;
    entry.second.dirty = true;
    dirty_.push_back(&entry);
}

// Each setter compares before it writes: an unchanged value leaves nothing to commit.
void Store::setInt(std::string_view key, int v) {
    auto it = table_.find(key);
    if (it == table_.end())
        it = table_.emplace(std::string(key), Slot{}).first;
    else if (it->second.type == Entry::Type::Int && it->second.i == v)
        return;
    // Reached for a new key, a new value or a new type. A new key is saved even when its value is
    // 0, since exists() tells it from a missing one.
    Slot& s = it->second;
    s.type = Entry::Type::Int;
    s.i = v;
    s.s.clear();
    markDirty(*it);
}

void Store::setFloat(std::string_view key, float v) {
    auto it = table_.find(key);
    if (it == table_.end()) it = table_.emplace(std::string(key), Slot{}).first;
    // Bitwise, so that NaN counts as unchanged and -0 as a change from 0.
    else if (it->second.type == Entry::Type::Float &&
             std::bit_cast<uint32_t>(it->second.f) == std::bit_cast<uint32_t>(v))
        return;
    Slot& s = it->second;
    s.type = Entry::Type::Float;
    s.f = v;
    s.s.clear();
    markDirty(*it);
}

void Store::setText(std::string_view key, std::string_view v) {
    auto it = table_.find(key);
    if (it == table_.end())
        it = table_.emplace(std::string(key), Slot{}).first;
    else if (it->second.type == Entry::Type::Text && it->second.s == v)
        return;
    Slot& s = it->second;
    s.type = Entry::Type::Text;
    s.s.assign(v);
    markDirty(*it);
}

// Writes the dirty entries as one transaction and returns whether none are left waiting. Nothing
// is struck off the list until COMMIT has succeeded.
bool Store::commit() {
    if (!db_) {
        if (!dirty_.empty() && !closedWarned_) {
            closedWarned_ = true;
            say("The save file " + path_ + " is closed; " + std::to_string(dirty_.size()) +
                " value(s) written afterwards are kept only until the game ends.");
        }
        return dirty_.empty();
    }
    if (dirty_.empty()) return true;

    // IMMEDIATE takes the write lock at once, so a busy database fails here before any row is
    // written. A step that succeeds without rows returns SQLITE_DONE, not SQLITE_OK.
    int rc = sqlite3_step(begin_);
    sqlite3_reset(begin_);
    for (size_t n = 0; rc == SQLITE_DONE && n < dirty_.size(); ++n) {
        const auto& [key, slot] = *dirty_[n];
        // SQLITE_STATIC means that SQLite keeps the pointer without copying; the key and text stay
        // unchanged in table_ until the step is done.
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(slot.type));
        // A reset keeps the old bindings, so every case binds all three value columns; a skipped
        // one would carry over the previous row's value.
        switch (slot.type) {
        case Entry::Type::Int:
            sqlite3_bind_int(upsert_, 3, slot.i);
            sqlite3_bind_null(upsert_, 4);
            sqlite3_bind_null(upsert_, 5);
            break;
        case Entry::Type::Float:
            sqlite3_bind_int(upsert_, 3, std::bit_cast<int32_t>(slot.f));
            sqlite3_bind_double(upsert_, 4, static_cast<double>(slot.f));
            sqlite3_bind_null(upsert_, 5);
            break;
        case Entry::Type::Text:
            sqlite3_bind_null(upsert_, 3);
            sqlite3_bind_null(upsert_, 4);
            sqlite3_bind_text(upsert_, 5, slot.s.data(), static_cast<int>(slot.s.size()),
                              SQLITE_STATIC);
            break;
        }
        rc = sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
    }
    // Drops the pointers into table_, whose strings may change before the next commit.
    sqlite3_clear_bindings(upsert_);
    if (rc == SQLITE_DONE) {
        rc = sqlite3_step(commit_);
        sqlite3_reset(commit_);
    }
    if (rc != SQLITE_DONE) {
        // Fetched before the rollback, which would replace the message.
        std::string what = sqlite3_errmsg(db_);
        // Autocommit is back on when BEGIN failed or SQLite rolled back by itself, and then there
        // is nothing to undo. A transaction left open would make the next BEGIN fail.
        if (!sqlite3_get_autocommit(db_)) {
            sqlite3_step(rollback_);
            sqlite3_reset(rollback_);
        }
        // Once per kind of failure, not once per frame.
        if (what != lastFailure_)
            say("Saving to " + path_ + " failed (" + what + "); " + std::to_string(dirty_.size()) +
                " changed value(s) are kept in memory and saving is retried every frame.");
        // dirty_ and its flags are untouched here, so the next commit writes the full list again;
        // the upsert makes repeating a row harmless.
        lastFailure_ = what;
        return false;
    }
    for (auto* e : dirty_) e->second.dirty = false;
    // First once the log reaches kCheckpointPages; then, while it has not started over (a commit
    // came while the copy ran), every further eighth of that, so that back-to-back commits do
    // not keep the checkpoint thread busy all the time and paced ones soon find the log copied.
    if (walPages_ < askedAtPages_) askedAtPages_ = 0; // the log started over
    // Were kCheckpointPages 800, requests would come at 800, 900 and 1000 pages. A later commit
    // that reports 5 pages shows that the log began again, and the next request waits for 800.
    int step = askedAtPages_ == 0 ? kCheckpointPages : kCheckpointPages / 8;
    if (walPages_ >= askedAtPages_ + step && checkpointer_) {
        askedAtPages_ = walPages_;
        checkpointer_->request();
    }
    if (!lastFailure_.empty()) {
        say("Saving to " + path_ + " works again; the values kept in memory are saved.");
        lastFailure_.clear();
    }
    dirty_.clear();
    return true;
}

// The result can be ignored: commit() reports failures itself and keeps the values for the next
// frame.
void Store::endFrame() {
    commit();
}

// Commits with a full sync and then empties the log into the file. It may block, so it suits
// quitting rather than every frame.
void Store::flush() {
    if (!db_) {
        // Without a connection this only gives the warning about values written after closing.
        commit();
        return;
    }
    // At quit a moment's wait for a lock is better than losing the values.
    sqlite3_busy_timeout(db_, 2000);
    // With NORMAL a commit in write-ahead-log mode does not sync the log; FULL does so before the
    // commit returns.
    sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    bool committed = commit();
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (committed) {
        // Two checkpoints cannot run at once, and the second would fail rather than wait.
        if (checkpointer_) checkpointer_->drain();
        // TRUNCATE copies the whole log into the file and cuts the log to zero length. If that
        // fails the values still sit in the log, so nothing needs to be marked dirty again.
        int rc =
            sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (rc != SQLITE_OK)
            say("Saving to " + path_ + ": the values are committed, but moving them from the " +
                "write-ahead log into the file failed (" + sqlite3_errmsg(db_) + ").");
    }
    // Back to no waiting: during play a locked database fails at once and is retried next frame
    // instead of stalling this one.
    sqlite3_busy_timeout(db_, 0);
}

// SQLite calls this within the COMMIT step, so walPages_ is up to date when commit() compares it.
// Another return value would make that commit report an error although the data was written.
int Store::onWalCommit(void* self, sqlite3*, const char*, int pages) {
    static_cast<Store*>(self)->walPages_ = pages;
    return SQLITE_OK;
}

// Asks for a copy of the log whatever its size, and with `wait` blocks until the checkpointer has
// drained. After closing it does nothing.
void Store::checkpoint(bool wait) {
    if (!checkpointer_) return;
    checkpointer_->request();
    if (wait) checkpointer_->drain();
}

void Store::close() {
    if (db_) {
        flush();
        if (!dirty_.empty())
            say("The save file " + path_ + " is closing with " + std::to_string(dirty_.size()) +
                " value(s) that could not be saved (" + lastFailure_ + ").");
        closeDb();
    }
    save_file::release(
        lockFd_); // after SQLite's own descriptors: closing ours drops no lock of theirs
    lockFd_ = -1;
}

// Releases the connection without saving and leaves table_ and the lock alone. It also works after
// a load that stopped halfway, when some of these pointers are still null.
void Store::closeDb() {
    checkpointer_.reset(); // its connection goes before ours
    for (sqlite3_stmt** s : {&upsert_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Copies all values, including those not committed yet. Only the field that matches the type is
// filled in; the others keep their defaults.
std::vector<Store::Entry> Store::entries() const {
    std::vector<Entry> out;
    out.reserve(table_.size());
    for (const auto& [key, slot] : table_) {
        Entry e;
        e.key = key;
        e.type = slot.type;
        if (slot.type == Entry::Type::Int) e.i = slot.i;
        if (slot.type == Entry::Type::Float) e.f = slot.f;
        if (slot.type == Entry::Type::Text) e.s = slot.s;
        out.push_back(std::move(e));
    }
    // Keys compare byte by byte, so "Z" comes before "a".
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

} // namespace platform
