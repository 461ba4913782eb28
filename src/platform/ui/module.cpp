#include "platform/ui/module.h"

#include "platform/ui/bound_call.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/widgets.h"

namespace platform::ui_module {

void registerTypes() {
    registerBoundCallTypes();
    // Widgets first: the layout's scroll area refers to the scrollbar type.
    registerWidgetTypes();
    registerLayoutTypes();
}

void install(World&) {}

} // namespace platform::ui_module
