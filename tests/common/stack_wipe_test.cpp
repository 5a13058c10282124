/*
 * Runs with_stack_wiped on a thread whose stack is smaller than the wipe depth, inside a child
 * process, so that a wipe running past the stack ends only the child and shows up in the reported
 * outcome.
 */
#include "common/stack_wipe.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "support/restricted_process.hpp"

namespace tolvern {
namespace {

using testing::ChildOutcome;
using testing::describe;
using testing::Restrictions;
using testing::run_restricted;

void* wipe_on_this_thread(void* ran) {
  with_stack_wiped([] {
    // volatile keeps the writes to this 4096-byte frame, and the odd values make every byte
    // nonzero.
    volatile std::uint8_t frame[4096];
    for (std::size_t i = 0; i < sizeof frame; ++i) frame[i] = static_cast<std::uint8_t>(i | 1);
  });
  *static_cast<bool*>(ran) = true;
  return nullptr;
}

// A thread may be given a stack smaller than the wipe's full depth: the wipe
// then stops short of the stack's bottom instead of running off it.
TEST(StackWipe, StaysWithinASmallThreadStack) {
  if (!testing::restricted_process_supported()) GTEST_SKIP() << "no child runner for this architecture";
  const ChildOutcome outcome = run_restricted(Restrictions{}, [] {
    // Uses 32 KiB or the platform's minimum thread stack, whichever is larger.
    const std::size_t small = std::max<std::size_t>(32 * 1024, static_cast<std::size_t>(sysconf(_SC_THREAD_STACK_MIN)));
    // When even that stack holds the full wipe, this text replaces "ran" and the final expectation
    // fails, naming the reason.
    if (small >= secret_wipe_depth()) return std::string("a thread's smallest stack holds the whole wipe here");
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, small);
    bool ran = false;
    pthread_t thread;
    if (pthread_create(&thread, &attributes, wipe_on_this_thread, &ran) != 0) return std::string("no thread");
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    return std::string(ran ? "ran" : "did not run");
  });
  ASSERT_EQ(outcome.ending, ChildOutcome::Ending::returned) << describe(outcome);
  EXPECT_EQ(std::string(outcome.output.begin(), outcome.output.end()), "ran");
}

}  // namespace
}  // namespace tolvern
