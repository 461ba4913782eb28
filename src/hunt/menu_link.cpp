/*
 * Looks up the menu's two statics by type and field name on each call, and reports a failed lookup
 * instead of stopping the hunt.
 */
#include "hunt/menu_link.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/engine/reflect.h"

namespace hunt::menu_link {
namespace {

// Null for an unknown type as well as an unknown field, so one check in the callers covers both.
const StaticInfo* findStatic(const char* type, const char* field) {
    const TypeInfo* t = TypeRegistry::instance().find(type);
    return t ? t->staticField(field) : nullptr;
}

} // namespace

int levelNo() {
    const StaticInfo* s = findStatic("LevelSelection", "Levelno");
    if (!s) {
        reportError("hunt: LevelSelection.Levelno is not registered; no level is chosen");
        return 0;
    }
    Value v = s->get();
    // A fraction is cut off, and a value that is not a number gives 0, for which the level table
    // has no entry.
    return v.isNumber() ? int(v.number()) : 0;
}

void setNext(bool on) {
    const StaticInfo* s = findStatic("MenuManager", "Next");
    if (!s) {
        reportError(std::string("hunt: MenuManager.Next is not registered; it stays as it was (") +
                    (on ? "true" : "false") + " was asked)");
        return;
    }
    // The setter answers with an error text; empty means the value was taken.
    std::string error = s->set(Value(on));
    if (!error.empty()) reportError("hunt: MenuManager.Next: " + error);
}

} // namespace hunt::menu_link
