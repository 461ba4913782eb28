/*
 * Resets the shared statics by assigning a freshly built StaticState.
 */
#include "core/static_state.h"

namespace hunt {

void resetStatics() {
    statics = StaticState{};
}

} // namespace hunt
