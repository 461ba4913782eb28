#include "platform/engine/process_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/log.h"

namespace hunt::test {
using namespace ::platform;
namespace {

TEST(ProcessState, EachOwnerHasOneResetRunInRegistrationOrderAfterTheLog) {
    std::vector<std::string> ran;
    addProcessReset("test.first", [&] { ran.push_back("first, stale"); });
    addProcessReset("test.second", [&] {
        // The log is already back on and empty when the modules' resets run.
        ran.push_back("second" + std::string(DebugLog::enabled() ? " on" : " off") +
                      (DebugLog::last().empty() ? " empty" : " written"));
    });
    // A module registering again replaces its reset and keeps its place.
    addProcessReset("test.first", [&] { ran.push_back("first"); });

    DebugLog::write("before");
    DebugLog::setEnabled(false);
    resetProcessState();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second on empty"}));
    EXPECT_TRUE(DebugLog::enabled());
    EXPECT_TRUE(DebugLog::lines().empty());

    ran.clear();
    resetProcessState();
    EXPECT_EQ(ran.size(), 2u);
    // Leave no reset pointing at this test's locals.
    addProcessReset("test.first", {});
    addProcessReset("test.second", {});
    resetProcessState();
    EXPECT_EQ(ran.size(), 2u);
}

} // namespace
} // namespace hunt::test
