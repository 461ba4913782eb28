#pragma once
// The save file as a file: its folder, the lock that keeps a second copy of the game away from
// it, and a look at its first bytes to tell a save of this game from someone else's file. The
// store's values and its SQLite side live in store.cpp; this part is the desktop's file system.
#include <string>

namespace platform::save_file {

// Marks a database as a save file of this game (SQLite's application id, "Hunt").
inline constexpr int kApplicationId = 0x48756e74;

enum class Folder {
    MustExist, // a path the player gave: a missing folder is a mistake to report, not to make
    Create,    // the game's own default place: missing folders are made, private to the user
};

// Opens the file (created empty and private when missing) and locks it for this process. The
// lock is on the file itself, so it holds whatever name reaches the file (a symlink, a hard
// link, a path through ".."), and the kernel drops it when the holder exits or dies. Returns
// the descriptor that holds the lock, or -1 and a message in *error.
int claim(const std::string& path, Folder folder, std::string* error);

// Drops a claim.
void release(int fd);

enum class Kind {
    Empty,       // no bytes yet: a new save
    Ours,        // an SQLite file bearing this game's mark (whole or damaged)
    OtherSqlite, // an SQLite file without the mark: empty, or another program's
    NotSqlite,   // some other file
};
// What the claimed file holds, from its header.
Kind identify(int fd);

} // namespace platform::save_file
