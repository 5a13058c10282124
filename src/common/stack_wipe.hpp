#pragma once
// Clearing the dead stack an operation on secrets leaves behind. Secrets are
// kept in wiping holders and passed through output parameters, but the
// compiler still spills registers, keeps temporaries and lays out frames of
// its own; after the operation returns, those bytes lie below the caller's
// frame until something overwrites them. with_stack_wiped runs the operation
// one call deeper and then zeroes the stack it could have used.
#include <cstddef>
#include <type_traits>

namespace tolvern {

// How deep below its caller an operation on secrets may reach: about three
// times what the deepest one uses in an optimised build (under 6 KiB), and
// the test of what secrets leave behind checks every operation against it.
inline constexpr std::size_t kSecretStackDepth = 16 * 1024;

// Zeroes the bytes stack bytes below the caller's frame, by a call the
// compiler may not drop.
void wipe_stack(std::size_t bytes = kSecretStackDepth) noexcept;

namespace detail {

// A frame of its own below the caller's, so that everything the operation
// keeps on the stack lies in the range wipe_stack clears afterwards.
template <typename Body>
[[gnu::noinline]] std::invoke_result_t<Body&> run_one_frame_down(Body& body) {
  return body();
}

struct StackWipeOnExit {
  StackWipeOnExit() = default;
  StackWipeOnExit(const StackWipeOnExit&) = delete;
  StackWipeOnExit& operator=(const StackWipeOnExit&) = delete;
  ~StackWipeOnExit() { wipe_stack(); }
};

}  // namespace detail

// body(), then the stack below this frame wiped: on return and, as an aborted
// call unwinds through here, on the way out as well.
template <typename Body>
std::invoke_result_t<Body&> with_stack_wiped(Body&& body) {
  const detail::StackWipeOnExit wipe;
  return detail::run_one_frame_down(body);
}

}  // namespace tolvern
