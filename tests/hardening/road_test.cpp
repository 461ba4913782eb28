// The leak check of a whole scripted road (road.hunt: start-up, menu, a won hunt, its result,
// the menu, a lost hunt, restart, pause, menu) run by `hunt run --script`. In the asan build the
// run ends with LeakSanitizer's check (detect_leaks=1), and any leak, address error or
// undefined behaviour fails it; in other builds the road itself must hold.
#include "tests/hardening/hardening_fixture.h"

#ifndef HARDENING_SOURCE_DIR
#define HARDENING_SOURCE_DIR ""
#endif

namespace hunt::hardening {
namespace {

class Road : public HardeningTest {};

TEST_F(Road, TheWholeRoadEndsWellAndLeavesNoLeak) {
    const fs::path road = fs::path(HARDENING_SOURCE_DIR) / "road.hunt";
    ASSERT_TRUE(fs::exists(road)) << road;
    ChildOptions o = runOptions(road, dir / "save.db");
    // exitcode: a leak found at exit must not pass for an expect that failed (exit 1).
    o.environment = {"ASAN_OPTIONS=detect_leaks=1:exitcode=23:abort_on_error=0",
                     "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"};
    ChildProcess child(o);
    int status = child.wait(std::chrono::seconds(600));
    EXPECT_TRUE(exitedWith(status, 0)) << describeStatus(status) << "\n" << child.err();
    for (const char* sign : {"LeakSanitizer", "AddressSanitizer", "runtime error"})
        EXPECT_EQ(child.err().find(sign), std::string::npos) << child.err();
#ifdef HUNT_SANITIZED
    std::printf("[ leaks    ] the road ran under the address sanitizer; the leak check at exit "
                "found nothing\n");
#endif
}

} // namespace
} // namespace hunt::hardening
