#include "common/kernel_random.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/bytes.hpp"
#include "common/panic.hpp"
#include "support/restricted_process.hpp"

namespace tolvern {
namespace {

using testing::ChildOutcome;
using testing::describe;
using testing::Restrictions;
using testing::run_restricted;
using Ending = ChildOutcome::Ending;

// Two 64-byte draws, back to back.
Bytes two_draws() {
  Bytes out(128);
  fill_from_kernel(out.data(), 64);
  fill_from_kernel(out.data() + 64, 64);
  return out;
}

void expect_two_fresh_draws(const Bytes& out) {
  ASSERT_EQ(out.size(), 128u);
  const Bytes first(out.begin(), out.begin() + 64), second(out.begin() + 64, out.end());
  EXPECT_NE(first, second);
  EXPECT_NE(first, Bytes(64, 0));
  EXPECT_NE(second, Bytes(64, 0));
}

// Found without opening anything, so that it works where open is refused.
std::vector<int> open_descriptors() {
  std::vector<int> open;
  for (int fd = 0; fd < 4096; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) open.push_back(fd);
  }
  return open;
}

std::string as_text(const std::vector<int>& fds) {
  std::string text;
  for (int fd : fds) text += std::to_string(fd) + " ";
  return text;
}

TEST(KernelRandomTest, NormalPathGivesFreshBytes) {
  expect_two_fresh_draws(two_draws());
  fill_from_kernel(nullptr, 0);
}

struct Restricted {
  const char* name;
  Restrictions restrictions;
  std::string message;  // of the abort, when one is expected
};

void PrintTo(const Restricted& restricted, std::ostream* os) { *os << restricted.name; }

class KernelRandomRestrictedTest : public ::testing::TestWithParam<Restricted> {
 protected:
  void SetUp() override {
    if (!testing::restricted_process_supported()) {
      GTEST_SKIP() << "no seccomp filter for this architecture";
    }
  }
};

std::string case_name(const ::testing::TestParamInfo<Restricted>& info) { return info.param.name; }

// getrandom refused as old kernels and container profiles refuse it, or
// answering 0: the bytes come from the device instead, and nothing stays open.
// A system without /dev/random (minimal containers) has no pool to wait on.
// The wait on /dev/random may not give up while the pool is unseeded.
class FallbackTest : public KernelRandomRestrictedTest {};

TEST_P(FallbackTest, BytesStillCome) {
  const ChildOutcome outcome = run_restricted(GetParam().restrictions, [] {
    const std::vector<int> before = open_descriptors();
    Bytes out = two_draws();
    const std::vector<int> after = open_descriptors();
    if (after != before) panic("open before: " + as_text(before) + "after: " + as_text(after));
    return out;
  });
  ASSERT_EQ(outcome.ending, Ending::returned) << describe(outcome);
  expect_two_fresh_draws(outcome.output);
}

INSTANTIATE_TEST_SUITE_P(
    GetrandomUnavailable, FallbackTest,
    ::testing::Values(Restricted{"Enosys", Restrictions{}.refuse_getrandom(ENOSYS), ""},
                      Restricted{"Eperm", Restrictions{}.refuse_getrandom(EPERM), ""},
                      Restricted{"ReturnsZero", Restrictions{}.refuse_getrandom(0), ""},
                      Restricted{"NoDevRandom",
                                 Restrictions{}.refuse_getrandom(ENOSYS).refuse_path("/dev/random", ENOENT),
                                 ""},
                      Restricted{"PoolWaitHasNoTimeLimit",
                                 Restrictions{}.refuse_getrandom(ENOSYS).refuse_finite_poll(EPERM), ""}),
    case_name);

// With the fallback failing too, the call aborts with the failure's text and
// closes whatever it opened on the way; errors other than unavailability are
// not papered over by the fallback. A /dev/random that is there but withheld
// is not taken for an absent one.
class AbortTest : public KernelRandomRestrictedTest {};

TEST_P(AbortTest, AbortsWithTheErrorAndLeavesNothingOpen) {
  const ChildOutcome outcome = run_restricted(GetParam().restrictions, [] {
    const std::vector<int> before = open_descriptors();
    std::string message = "returned";
    try {
      Bytes out(64);
      fill_from_kernel(out.data(), out.size());
    } catch (const Panic& abort) {
      message = abort.message();
    }
    if (open_descriptors() != before) message += " with descriptors left open";
    return message;
  });
  ASSERT_EQ(outcome.ending, Ending::returned) << describe(outcome);
  EXPECT_EQ(std::string(outcome.output.begin(), outcome.output.end()), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    NoSource, AbortTest,
    ::testing::Values(
        Restricted{"OpenRefused", Restrictions{}.refuse_getrandom(ENOSYS).refuse_open(EACCES),
                   "could not initialize thread_rng: Permission denied"},
        Restricted{"NoDevUrandom",
                   Restrictions{}.refuse_getrandom(ENOSYS).refuse_path("/dev/urandom", ENOENT),
                   "could not initialize thread_rng: No such file or directory"},
        Restricted{"DevRandomWithheld",
                   Restrictions{}.refuse_getrandom(ENOSYS).refuse_path("/dev/random", EACCES),
                   "could not initialize thread_rng: Permission denied"},
        Restricted{"PollRefused",
                   Restrictions{}
                       .refuse_getrandom(ENOSYS)
                       .refuse(SYS_poll, ENOMEM)
                       .refuse(SYS_ppoll, ENOMEM),
                   "could not initialize thread_rng: Cannot allocate memory"},
        Restricted{"ReadRefused", Restrictions{}.refuse_getrandom(EPERM).refuse(SYS_read, EIO),
                   "could not initialize thread_rng: Input/output error"},
        Restricted{"ReadReturnsZero", Restrictions{}.refuse_getrandom(0).refuse(SYS_read, 0),
                   "could not initialize thread_rng: unexpected situation"},
        Restricted{"GetrandomFaults", Restrictions{}.refuse_getrandom(EFAULT),
                   "could not initialize thread_rng: Bad address"}),
    case_name);

}  // namespace
}  // namespace tolvern
