#pragma once
// The two menu statics the hunt reads and writes: the chosen level (`LevelSelection.Levelno`)
// and the menu's "open on the level panel" flag (`MenuManager.Next`). They live on the menu's
// own classes; the hunt reaches them by their reflected names so that neither folder has to
// be built before the other.
namespace hunt::menu_link {

// The chosen level; 0 (its value at process start) when the menu's type is not in this build.
int levelNo();
// Sets `MenuManager.Next`; reports when the menu's type is not in this build.
void setNext(bool on);

} // namespace hunt::menu_link
