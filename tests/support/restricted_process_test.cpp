/*
 * Checks the restricted child end to end: how a body's return, panic or endless wait is reported,
 * and what each kind of refused call gives back inside the child. Each call's result is compared
 * as text the child returns. Every test skips where restricted_process_supported is false.
 */
#include "restricted_process.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "common/panic.hpp"

namespace tolvern::testing {
namespace {

using Ending = ChildOutcome::Ending;

class RestrictedProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!restricted_process_supported()) GTEST_SKIP() << "no seccomp filter for this architecture";
  }
};

TEST_F(RestrictedProcessTest, ReportsHowTheBodyEnded) {
  // The string's bytes are copied into output, so "out" comes back as three bytes.
  const ChildOutcome returned = run_restricted(Restrictions{}, [] { return std::string("out"); });
  EXPECT_EQ(returned.ending, Ending::returned) << describe(returned);
  EXPECT_EQ(std::string(returned.output.begin(), returned.output.end()), "out");

  const ChildOutcome panicked = run_restricted(Restrictions{}, [] { panic("stopped here"); });
  EXPECT_EQ(panicked.ending, Ending::panicked) << describe(panicked);
  EXPECT_EQ(panicked.message, "stopped here");

  // pause never returns here, so only the one-second alarm ends the child, by SIGALRM's default
  // action.
  const ChildOutcome spun = run_restricted(
      Restrictions{},
      [] {
        for (;;) ::pause();
      },
      1);
  EXPECT_EQ(spun.ending, Ending::signalled) << describe(spun);
  EXPECT_EQ(spun.signal, SIGALRM);
}

// /dev/null is always readable: a poll that is let through returns 1 at once.
long poll_dev_null(int timeout) {
  pollfd ready{::open("/dev/null", O_RDONLY | O_CLOEXEC), POLLIN, 0};
  const long result = ::poll(&ready, 1, timeout);
  ::close(ready.fd);
  return result;
}

// A null timeout lets ppoll wait for ever; a pointer to a zero timespec asks it not to wait at
// all.
long ppoll_dev_null(const timespec* timeout) {
  pollfd ready{::open("/dev/null", O_RDONLY | O_CLOEXEC), POLLIN, 0};
  const long result = ::ppoll(&ready, 1, timeout, nullptr);
  ::close(ready.fd);
  return result;
}

// What a refused call gives back, as "result errno"; getrandom's error 0 must
// be a return of 0 with errno untouched.
TEST_F(RestrictedProcessTest, RefusedCallsFailAsAsked) {
  struct Case {
    const char* name;
    Restrictions restrictions;
    // A plain function pointer, so each case's call must be a lambda that captures nothing.
    long (*call)();
    std::string expected;
  };
  // getrandom with error 0 returns 0 and leaves errno at the 0 the body set. fopen opens through
  // openat, so it reaches the trap handler. The zero-timespec ppoll is refused because the filter
  // checks the timespec pointer, not what it points to.
  const Case cases[] = {
      {"getrandom ENOSYS", Restrictions{}.refuse_getrandom(ENOSYS),
       [] {
         unsigned char byte;
         return static_cast<long>(::getrandom(&byte, 1, 0));
       },
       "-1 " + std::to_string(ENOSYS)},
      {"getrandom 0", Restrictions{}.refuse_getrandom(0),
       [] {
         unsigned char byte;
         return static_cast<long>(::getrandom(&byte, 1, 0));
       },
       "0 0"},
      {"openat EACCES", Restrictions{}.refuse_open(EACCES),
       [] { return static_cast<long>(::open("/dev/null", O_RDONLY | O_CLOEXEC)); },
       "-1 " + std::to_string(EACCES)},
      {"path ENOENT", Restrictions{}.refuse_path("/dev/null", ENOENT),
       [] { return static_cast<long>(::open("/dev/null", O_RDONLY | O_CLOEXEC)); },
       "-1 " + std::to_string(ENOENT)},
      {"path EACCES through fopen", Restrictions{}.refuse_path("/dev/null", EACCES),
       [] { return ::fopen("/dev/null", "r") == nullptr ? -1L : 0L; },
       "-1 " + std::to_string(EACCES)},
      {"other paths open", Restrictions{}.refuse_path("/dev/null", ENOENT),
       [] {
         const int fd = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
         char byte = 1;
         // read gives 1 and /dev/zero sets byte to 0, so 1 + 0 = 1; a failed open gives -1.
         const long got = fd < 0 ? -1 : ::read(fd, &byte, 1) + byte;
         if (fd >= 0) ::close(fd);
         return got;
       },
       "1 0"},
      {"finite poll refused", Restrictions{}.refuse_finite_poll(EPERM), [] { return poll_dev_null(0); },
       "-1 " + std::to_string(EPERM)},
      {"finite ppoll refused", Restrictions{}.refuse_finite_poll(EPERM),
       [] {
         const timespec no_wait{};
         return ppoll_dev_null(&no_wait);
       },
       "-1 " + std::to_string(EPERM)},
      {"endless poll allowed", Restrictions{}.refuse_finite_poll(EPERM), [] { return poll_dev_null(-1); }, "1 0"},
      {"endless ppoll allowed", Restrictions{}.refuse_finite_poll(EPERM), [] { return ppoll_dev_null(nullptr); },
       "1 0"},
#ifdef SYS_open
      {"open EACCES", Restrictions{}.refuse_open(EACCES),
       [] { return ::syscall(SYS_open, "/dev/null", O_RDONLY | O_CLOEXEC); },
       "-1 " + std::to_string(EACCES)},
#endif
  };
  for (const Case& c : cases) {
    const ChildOutcome outcome = run_restricted(c.restrictions, [&c] {
      // Cleared so that a call which leaves errno alone reports 0 rather than an earlier error.
      errno = 0;
      const long result = c.call();
      return std::to_string(result) + " " + std::to_string(errno);
    });
    // ASSERT ends the loop at the first child that did not return, as its output would mean
    // nothing.
    ASSERT_EQ(outcome.ending, Ending::returned) << c.name << ": " << describe(outcome);
    EXPECT_EQ(std::string(outcome.output.begin(), outcome.output.end()), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace tolvern::testing
