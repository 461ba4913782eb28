// Reads, writes, commits and flushes of the store on a real SQLite file.
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include "platform/engine/log.h"
#include "platform/store/store_service.h"
#include "store_fixture.h"

namespace hunt::test {
namespace {

using Type = Store::Entry::Type;

TEST_F(StoreTest, TypedReadsAndDefaults) {
    auto s = openStore();
    ASSERT_TRUE(s);
    // Missing keys: the given default, or 0 / 0.0 / "".
    EXPECT_EQ(s->getInt("ZL2"), 0);
    // The default differs from 0, which shows that the argument is used and not the built-in
    // fallback.
    EXPECT_EQ(s->getInt("ZL2", 7), 7);
    EXPECT_EQ(s->getFloat("CurVol", 1.0f), 1.0f);
    EXPECT_EQ(s->getFloat("CurVol"), 0.f);
    EXPECT_EQ(s->getText("Animal"), "");
    EXPECT_EQ(s->getText("Animal", "none"), "none");
    // Asking for a missing key with a default must not create it.
    EXPECT_FALSE(s->exists("ZL2"));

    s->setInt("G", 4);
    s->setFloat("Sensitivity", 2.5f);
    s->setText("Animal", "Velociraptor");
    // Visible at once, without a frame end.
    EXPECT_EQ(s->getInt("G"), 4);
    EXPECT_EQ(s->getFloat("Sensitivity"), 2.5f);
    EXPECT_EQ(s->getText("Animal"), "Velociraptor");

    // A read under another type yields the default, though the key exists.
    struct Case {
        const char* key;
        // The type the key was last written with. The getters of the other two types must miss it.
        Type held;
    } cases[] = {{"G", Type::Int}, {"Sensitivity", Type::Float}, {"Animal", Type::Text}};
    // The defaults -9 and "dflt" match no stored value, so a converted value could not pass for a
    // default.
    for (const Case& c : cases) {
        EXPECT_TRUE(s->exists(c.key));
        if (c.held != Type::Int) {
            EXPECT_EQ(s->getInt(c.key, -9), -9) << c.key;
        }
        if (c.held != Type::Float) {
            EXPECT_EQ(s->getFloat(c.key, -9.f), -9.f) << c.key;
        }
        if (c.held != Type::Text) {
            EXPECT_EQ(s->getText(c.key, "dflt"), "dflt") << c.key;
        }
    }

    // A write under another type replaces the type.
    s->setText("G", "4");
    // The text "4" is not parsed into a number: the key now holds text, and an integer read
    // misses.
    EXPECT_EQ(s->getInt("G", -1), -1);
    EXPECT_EQ(s->getText("G"), "4");
    s->setInt("Animal", 3);
    EXPECT_EQ(s->getText("Animal", "x"), "x");
    EXPECT_EQ(s->getInt("Animal"), 3);
    // Missing keys and reads under another type are ordinary answers, not failures, so nothing is
    // reported.
    EXPECT_TRUE(reports.empty());
}

TEST_F(StoreTest, ValuesSurviveReopenExactly) {
    // Values that a detour through decimal text or a comparison with == could lose: the sign of
    // zero, the smallest denormal, infinity and NaN.
    const float floats[] = {0.1f,
                            -0.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            1.0f / 3.0f};
    // The text with a NUL is built with its length, since a plain literal would stop at "a". The
    // empty text must come back as a stored value and not as a missing key, which the "?" default
    // below tells apart.
    const std::string texts[] = {"", "选择关卡", std::string("a\0b", 3), "it's \"quoted\"",
                                 std::string(100000, 'x')};
    // Key names that would break SQL built by pasting text.
    const std::string odd = "'; DROP TABLE kv; --";
    {
        // The scope destroys this store before the file is opened again, so the reads below come
        // from disk and not from memory.
        auto s = openStore();
        ASSERT_TRUE(s);
        for (size_t n = 0; n < std::size(floats); ++n)
            s->setFloat("f" + std::to_string(n), floats[n]);
        for (size_t n = 0; n < std::size(texts); ++n) s->setText("t" + std::to_string(n), texts[n]);
        s->setInt("min", std::numeric_limits<int>::min());
        s->setInt("max", std::numeric_limits<int>::max());
        s->setInt(odd, 5);
        // Four bytes with a NUL inside. A key cut at the NUL would be stored as "k", which is
        // looked for after reopening.
        s->setText(std::string("k\0ey", 4), "nul in key");
        s->close();
    }
    auto s = openStore();
    ASSERT_TRUE(s);
    for (size_t n = 0; n < std::size(floats); ++n) {
        // The default is none of the stored floats, so a lost key shows up as a mismatch.
        float got = s->getFloat("f" + std::to_string(n), 12345.f);
        uint32_t a, b;
        // Bits are compared rather than values: -0.0 == 0.0 would hide a lost sign, and NaN is not
        // equal even to itself.
        std::memcpy(&a, &got, 4);
        std::memcpy(&b, &floats[n], 4);
        EXPECT_EQ(a, b) << "float " << n;
    }
    for (size_t n = 0; n < std::size(texts); ++n)
        EXPECT_EQ(s->getText("t" + std::to_string(n), "?"), texts[n]) << "text " << n;
    EXPECT_EQ(s->getInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(s->getInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(s->getInt(odd), 5);
    EXPECT_EQ(s->getText(std::string("k\0ey", 4)), "nul in key");
    EXPECT_FALSE(s->exists("k"));
    EXPECT_TRUE(reports.empty());
}

TEST_F(StoreTest, EntriesAreSortedAndTyped) {
    auto s = openStore();
    ASSERT_TRUE(s);
    // Written in the order b, c, a, so neither insertion order nor its reverse would pass as
    // sorted.
    s->setText("b", "two");
    s->setFloat("c", 0.5f);
    s->setInt("a", 1);
    auto e = s->entries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].key, "a");
    EXPECT_EQ(e[0].type, Type::Int);
    EXPECT_EQ(e[0].i, 1);
    EXPECT_EQ(e[1].key, "b");
    EXPECT_EQ(e[1].type, Type::Text);
    EXPECT_EQ(e[1].s, "two");
    EXPECT_EQ(e[2].key, "c");
    EXPECT_EQ(e[2].type, Type::Float);
    // 0.5 has an exact binary form, so plain equality works whatever the precision of the field.
    EXPECT_EQ(e[2].f, 0.5);
}

TEST_F(StoreTest, UnchangedWritesCostNoDiskWork) {
    auto s = openStore();
    ASSERT_TRUE(s);
    s->setFloat("CurVol", 0.8f);
    s->setFloat("Sound", 1.0f);
    s->setText("GUN", "MP5");
    s->flush(); // the write-ahead log is emptied
    const std::string wal = path + "-wal";
    // The empty log is the baseline: any commit made in the loop would make it grow.
    ASSERT_EQ(fileSize(wal), 0);
    for (int frame = 0; frame < 100; ++frame) {
        s->setFloat("CurVol", 0.8f);
        s->setFloat("Sound", 1.0f);
        s->setText("GUN", "MP5");
        // A write equal to the value already held is dropped at once, before the frame ends, so
        // endFrame has nothing to commit.
        EXPECT_EQ(s->pendingCount(), 0u);
        s->endFrame();
    }
    EXPECT_EQ(fileSize(wal), 0);
    // The same loop with one changed value does reach the file.
    s->setFloat("Sound", 0.9f);
    // Only the changed key waits; the two unchanged ones are not written along with it.
    EXPECT_EQ(s->pendingCount(), 1u);
    s->endFrame();
    EXPECT_GT(fileSize(wal), 0);
}

// Reads the committed rows with a connection of its own, as another process would.
std::map<std::string, std::string> committedRows(const std::string& path) {
    // Each value reads as "type:value", so the integer 1 is "0:1" and the text Bear is "2:Bear".
    // Type 2 takes sval and every other type ival, so this suits integer and text keys only. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, type, ival, sval FROM kv", -1, &q, nullptr),
              SQLITE_OK);
    while (sqlite3_step(q) == SQLITE_ROW) {
        auto col = [&](int c) {
            const unsigned char* t = sqlite3_column_text(q, c);
            // SQLite gives a null pointer for an SQL NULL, and a std::string must not be built
            // from one. Text holding a NUL byte would be cut there.
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string("null");
        };
        rows[col(0)] = col(1) + ":" + (sqlite3_column_int(q, 1) == 2 ? col(3) : col(2));
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one
    // open.
    sqlite3_finalize(q);
    sqlite3_close(db);
    return rows;
}

TEST_F(StoreTest, EndFrameCommitsAndOnlyThen) {
    auto s = openStore();
    ASSERT_TRUE(s);
    s->setInt("ZL2", 1);
    s->setText("Animal", "Bear");
    // The store's own getters would answer already, so only a second connection can tell that
    // nothing is committed yet. The table itself exists from the opening on, or the query would
    // not prepare.
    EXPECT_TRUE(committedRows(path).empty());
    s->endFrame();
    EXPECT_EQ(committedRows(path),
              (std::map<std::string, std::string>{{"Animal", "2:Bear"}, {"ZL2", "0:1"}}));
    // A value changed and changed back within a frame still ends as the last write.
    s->setInt("ZL2", 5);
    // ZL2 is back at its committed value by the end of the frame, and neither the 5 nor a missing
    // row may remain.
    s->setInt("ZL2", 1);
    s->setText("Animal", "Stag");
    s->endFrame();
    EXPECT_EQ(committedRows(path),
              (std::map<std::string, std::string>{{"Animal", "2:Stag"}, {"ZL2", "0:1"}}));
}

TEST_F(StoreTest, FlushLeavesEverythingInTheMainFile) {
    auto s = openStore();
    ASSERT_TRUE(s);
    s->setInt("BRL3", 1);
    s->setFloat("Sensitivity", 7.5f);
    s->endFrame();
    s->setText("GUN", "AK47"); // not yet committed when flush is called
    // Flush has two jobs here: it commits GUN, which is still waiting, and then moves the log,
    // with the earlier commit in it, into the main file.
    s->flush();
    EXPECT_EQ(s->pendingCount(), 0u);
    EXPECT_EQ(fileSize(path + "-wal"), 0);
    // The main file alone, without its log, holds every value.
    const std::string copy = (dir / "copy.db").string();
    // Only the main file is copied, while the store is still open. Whatever had stayed in the log
    // would be missing from the copy.
    writeFile(copy, readFile(path));
    auto c = openStore(copy);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->getInt("BRL3"), 1);
    EXPECT_EQ(c->getFloat("Sensitivity"), 7.5f);
    EXPECT_EQ(c->getText("GUN"), "AK47");
}

TEST_F(StoreTest, CloseFlushesAndWritesAfterCloseAreReported) {
    auto s = openStore();
    ASSERT_TRUE(s);
    s->setInt("LastGunButton", 3);
    s->close();
    EXPECT_EQ(s->getInt("LastGunButton"), 3); // memory still answers
    // Memory takes the value, but there is no open file left to commit it to. The write and the
    // frame end together give one report.
    s->setInt("LastGunButton", 4);
    s->endFrame();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(path), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("closed"), std::string::npos) << reports[0];
    // Destroying the closed store must not slip the 4 into the file: the reopened save still holds
    // 3, the value at the time of close.
    s.reset();
    auto r = openStore();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->getInt("LastGunButton"), 3);
}

TEST_F(StoreTest, CommitBlockedByAnotherWriterIsRetriedNextFrame) {
    auto s = openStore();
    ASSERT_TRUE(s);
    s->setInt("ZL2", 1);
    s->endFrame();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without writing anything. Readers carry on,
    // while another writer's commit is turned away as locked until this transaction ends.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    s->setInt("ZL3", 1);
    s->setText("Animal", "Boar");
    for (int frame = 0; frame < 5; ++frame) s->endFrame();
    // One message for the whole stretch, not one a frame; the values wait in memory.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(path), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("locked"), std::string::npos) << reports[0];
    // A failed commit takes nothing off the waiting list, so both values are still there for the
    // next try.
    EXPECT_EQ(s->pendingCount(), 2u);
    EXPECT_EQ(s->getInt("ZL3"), 1);
    EXPECT_EQ(s->getText("Animal"), "Boar");

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // No new write is needed: the frame end itself retries what is waiting.
    s->endFrame();
    EXPECT_EQ(s->pendingCount(), 0u);
    // The first report told of the failure, the second tells of the recovery.
    EXPECT_EQ(reports.size(), 2u); // saving works again
    EXPECT_EQ(committedRows(path), (std::map<std::string, std::string>{
                                       {"Animal", "2:Boar"}, {"ZL2", "0:1"}, {"ZL3", "0:1"}}));
}

// The process may not grow files past a limit: a real full disk, as far as SQLite can tell.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // This comes before the limit is lowered, because SIGXFSZ kills the process by default.
        // Ignored, the oversized write fails with an error that SQLite can pass on.
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lim = old_;
        // Only the soft limit goes down. The hard one stays, so an ordinary user can raise the
        // soft limit again.
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() { lift(); }
    // May run twice, once by hand and once from the destructor; the second run sets the same saved
    // values again. The limit is raised before the signal handler returns, so at no point is the
    // low limit paired with the deadly default.
    void lift() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_{};
    sighandler_t old_handler_;
};

TEST_F(StoreTest, CommitOnAFullDiskKeepsValuesAndSucceedsLater) {
    auto s = openStore();
    ASSERT_TRUE(s);
    s->setInt("ZL2", 1);
    s->flush();
    // 1 MiB, sixteen times the 64 KiB that a file may grow to below.
    const std::string big(1 << 20, 'z');
    {
        FileSizeLimit limit(64 * 1024);
        s->setText("Big", big);
        s->setInt("ZL3", 1);
        s->endFrame();
        s->endFrame();
        // The limit holds for every file the process writes, test output included, so it ends
        // before the checks.
        limit.lift();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find(path), std::string::npos) << reports[0];
        // The small ZL3 waits as well: both values belong to one transaction, which fails or
        // succeeds as a whole.
        EXPECT_EQ(s->pendingCount(), 2u);
        EXPECT_EQ(s->getText("Big"), big);
    }
    // With room on the disk again, the ordinary frame end is enough to save both.
    s->endFrame();
    EXPECT_EQ(s->pendingCount(), 0u);
    s->close();
    auto r = openStore();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->getText("Big"), big);
    EXPECT_EQ(r->getInt("ZL3"), 1);
    EXPECT_EQ(r->getInt("ZL2"), 1);
}

TEST_F(StoreTest, MissingFoldersAreMadeOnlyForTheGamesOwnPlace) {
    namespace fs = std::filesystem;
    // None of the three folders below dir exists yet.
    const fs::path deep = dir / "a" / "b" / "hunt" / "save.db";
    // A folder the player named must exist: refused, named, nothing made.
    std::string error;
    EXPECT_EQ(Store::open(deep.string(), &error, {}, Store::Folder::MustExist), nullptr);
    EXPECT_NE(error.find((dir / "a" / "b" / "hunt").string()), std::string::npos) << error;
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
    // The topmost missing folder is checked, so even a partly made path would be noticed.
    EXPECT_FALSE(fs::exists(dir / "a")) << "a folder was made";

    // The default place: made, every new folder private to the user.
    {
        auto s = Store::open(deep.string(), &error, {}, Store::Folder::Create);
        ASSERT_TRUE(s) << error;
        s->setInt("G", 2);
    }
    // The mask keeps the permission bits alone and drops others such as set-group-ID. What must be
    // left is 0700 on each new folder, not just on the last.
    for (const fs::path& p : {dir / "a", dir / "a" / "b", dir / "a" / "b" / "hunt"})
        EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_all) << p;
    auto s = openStore(deep.string());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getInt("G"), 2);
}

TEST_F(StoreTest, TheSaveAndItsLogAreReadableByTheUserAlone) {
    namespace fs = std::filesystem;
    ::umask(0022);
    // Under the umask set above, a file created in the usual way would be readable by everyone
    // (0644), so the 0600 expected below has to come from the store.
    auto s = openStore();
    ASSERT_TRUE(s);
    s->setText("Animal", "Zebra");
    s->endFrame();
    // The log and the shared-memory file are looked at while the store is open, since SQLite
    // normally deletes both when the last connection closes.
    for (const std::string& p : {path, path + "-wal", path + "-shm"}) {
        ASSERT_TRUE(fs::exists(p)) << p;
        EXPECT_EQ(fs::status(p).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << p;
    }
}

TEST(StorePath, FollowsTheUsersDataDirectory) {
    // Remembers one environment variable and puts it back when the test ends, even after a failed
    // check.
    struct Env {
        const char* name;
        std::string old;
        // Tells a variable that was unset from one that was empty, so that each is restored as it
        // was.
        bool had;
        explicit Env(const char* n) : name(n), had(std::getenv(n)) {
            // Copied, because the pointer from getenv may no longer hold once setenv has run.
            if (had) old = std::getenv(n);
        }
        ~Env() { had ? setenv(name, old.c_str(), 1) : unsetenv(name); }
    } xdg("XDG_DATA_HOME"), home("HOME");

    struct Case {
        const char* xdg; // nullptr: unset
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data/me", "/home/me", "/data/me/hunt/save.db"},
        {"/data/me/", "/home/me", "/data/me/hunt/save.db"},
        {nullptr, "/home/me", "/home/me/.local/share/hunt/save.db"},
        {"", "/home/me", "/home/me/.local/share/hunt/save.db"},
        {"relative/dir", "/home/me", "/home/me/.local/share/hunt/save.db"}, // ignored
    };
    for (const Case& c : cases) {
        // Both variables are set again for each case, so nothing carries over from the case
        // before.
        c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(Store::defaultPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

// Reads a key when it starts, as the menus and settings do.
struct KeyReader : Component {
    // Stays at -1 if onStart does not get as far as the assignment. A store that answered would
    // give 7, the default for the missing key.
    int read = -1;
    void onStart() override { read = prefs(world()).getInt("Level", 7); }
};

TEST(StoreService, AWorldWithoutAStoreSaysSoInsteadOfFailingOnANullStore) {
    // The name given here is the one the error message is expected to use for the component.
    reflectComponent<KeyReader>("KeyReader");
    std::vector<std::string> errors;
    setErrorObserver([&](const std::string& m) { errors.push_back(m); });
    World world;
    auto* reader = world.createObject("Reader")->add<KeyReader>();
    world.step(1.f / 60);
    // The second step shows that a failed start is not tried again: there is still only one error.
    world.step(1.f / 60);
    // The observer holds a reference to the local errors vector, so it is removed before that goes
    // out of scope.
    setErrorObserver(nullptr);
    EXPECT_EQ(reader->read, -1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("KeyReader on /Reader failed in before-first-frame step"),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("this world has no store"), std::string::npos) << errors[0];

    EXPECT_THROW(StoreService(nullptr), std::invalid_argument);
}

} // namespace
} // namespace hunt::test
