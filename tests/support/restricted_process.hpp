#pragma once
// Runs a body in a forked child whose system calls are narrowed by a seccomp
// filter, so that tests can see how the library copes without its usual
// sources. The child ends by SIGALRM should the body spin. Fork from a
// single-threaded test only; the body's own assertions are lost with the
// child, so it hands its result back for the parent to check.
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace tolvern::testing {

// The syscalls to refuse, each with the error it fails with; an error of 0
// makes the call return 0 without doing anything. Where openat itself is
// refused, no refusal of a path comes into play.
struct Restrictions {
  struct Refusal {
    long number;
    int error;
  };
  struct PathRefusal {
    std::string path;
    int error;
  };
  std::vector<Refusal> refusals;
  std::vector<PathRefusal> path_refusals;
  std::optional<int> finite_poll_error;

  Restrictions& refuse(long number, int error);
  Restrictions& refuse_getrandom(int error);
  Restrictions& refuse_open(int error);  // open and openat
  // Opening exactly this path fails with the error, nonzero (ENOENT: as where
  // the file is absent); every other open goes through. openat traps into a handler
  // that decides.
  Restrictions& refuse_path(std::string path, int error);
  // poll and ppoll fail with the error unless they may wait for ever (poll's
  // timeout -1, ppoll's null timespec): a wait that must not give up early.
  Restrictions& refuse_finite_poll(int error);
};

struct ChildOutcome {
  enum class Ending { returned, panicked, signalled, failed };
  Ending ending = Ending::failed;
  std::vector<std::uint8_t> output;  // what the body returned, if it did
  std::string message;               // the Panic's message, or why the child failed
  int signal = 0;                    // when signalled
};

// For failure messages: how the child ended and what it said.
std::string describe(const ChildOutcome& outcome);
void PrintTo(ChildOutcome::Ending ending, std::ostream* os);

// False where the filter cannot be built (it knows x86-64 syscalls only).
bool restricted_process_supported();

ChildOutcome run_restricted_body(const Restrictions& restrictions,
                                 const std::function<std::vector<std::uint8_t>()>& body,
                                 unsigned alarm_seconds);

// body may return nothing or a range of bytes.
template <typename Body>
ChildOutcome run_restricted(const Restrictions& restrictions, Body&& body,
                            unsigned alarm_seconds = 10) {
  return run_restricted_body(
      restrictions,
      [&body]() -> std::vector<std::uint8_t> {
        if constexpr (std::is_void_v<std::invoke_result_t<Body&>>) {
          body();
          return {};
        } else {
          const auto& result = body();
          return std::vector<std::uint8_t>(std::begin(result), std::end(result));
        }
      },
      alarm_seconds);
}

}  // namespace tolvern::testing
