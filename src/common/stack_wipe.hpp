#pragma once
// Clearing the dead stack an operation on secrets leaves behind. Secrets are
// kept in wiping holders and passed through output parameters, but the
// compiler still spills registers, keeps temporaries and lays out frames of
// its own; after the operation returns, those bytes lie below the caller's
// frame until something overwrites them. with_stack_wiped runs the operation
// one call deeper and then zeroes the stack it could have used.
//
// Two things reach below an operation's own frames: the dynamic linker's
// resolver, which saves the whole vector register state where the first call
// of an import is made (a module loaded by Python binds its imports lazily),
// and a signal arriving at the deepest point, whose frame holds the
// interrupted registers. The range cleared covers both.
#include <signal.h>

#include <cstddef>
#include <type_traits>

namespace tolvern {

// How deep below the frame that wipes an operation on secrets may reach. The
// deepest measured writes under 9 KiB there (the process's first
// multiplication of g, which builds its table), and a stack pointer may go a
// few KiB deeper than anything written (GMP's partly filled stack buffers).
// The test of what secrets leave behind checks every operation against this.
inline constexpr std::size_t kSecretStackDepth = 24 * 1024;

// What a signal handler's first frames may take below the signal frame; their
// prologues save the interrupted registers there.
inline constexpr std::size_t kSignalHandlerDepth = 2 * 1024;

// What a signal arriving at an operation's deepest point writes below it on
// this processor: the red zone the kernel skips, the signal frame sized for
// the largest register state the processor may save (AT_MINSIGSTKSZ), and a
// handler's first frames.
std::size_t signal_stack_depth() noexcept;

// What with_stack_wiped clears below its caller's frame: the reach and a
// signal at its deepest point, but never past the bottom of the thread's own
// stack (a thread may be given as little as 16 KiB), where nothing an
// operation did can lie.
std::size_t secret_wipe_depth() noexcept;

// Zeroes bytes stack bytes below the caller's frame, by a call the compiler
// may not drop.
void wipe_stack(std::size_t bytes) noexcept;

// Holds back asynchronous signals while it lives: the wipe itself runs at the
// bottom of the range it clears, and a signal arriving then would lay its
// frame, the registers included, below that range. A signal held back arrives
// once the wipe is done, in the cleared range. Faults (SIGSEGV and the like)
// are not held back.
class AsyncSignalsHeld {
 public:
  AsyncSignalsHeld() noexcept;
  ~AsyncSignalsHeld();
  AsyncSignalsHeld(const AsyncSignalsHeld&) = delete;
  AsyncSignalsHeld& operator=(const AsyncSignalsHeld&) = delete;

 private:
  sigset_t previous_;
  bool held_;
};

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
  ~StackWipeOnExit() {
    const AsyncSignalsHeld held;
    wipe_stack(secret_wipe_depth());
  }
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
