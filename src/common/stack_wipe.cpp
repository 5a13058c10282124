#include "common/stack_wipe.hpp"

#include <pthread.h>
#include <unistd.h>

#include "common/secret.hpp"

namespace tolvern {

namespace {

// The part of the stack below the stack pointer that the x86-64 ABI leaves to
// the running function and a signal skips.
constexpr std::size_t kRedZone = 128;

// Where neither the kernel (before 5.14) nor the C library says how large a
// signal frame is: more than the AVX-512 register state takes.
constexpr std::size_t kSignalFrameFallback = 16 * 1024;

std::size_t signal_frame_size() noexcept {
  const long size = sysconf(_SC_MINSIGSTKSZ);
  return size > 0 ? static_cast<std::size_t>(size) : kSignalFrameFallback;
}

sigset_t asynchronous_signals() noexcept {
  sigset_t set;
  sigfillset(&set);
  for (const int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS}) sigdelset(&set, fault);
  return set;
}

}  // namespace

std::size_t signal_stack_depth() noexcept {
  static const std::size_t depth = kRedZone + signal_frame_size() + kSignalHandlerDepth;
  return depth;
}

AsyncSignalsHeld::AsyncSignalsHeld() noexcept {
  static const sigset_t held = asynchronous_signals();
  held_ = pthread_sigmask(SIG_BLOCK, &held, &previous_) == 0;
}

AsyncSignalsHeld::~AsyncSignalsHeld() {
  if (held_) pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

// The region is allocated, not written below the stack pointer: a signal
// arriving meanwhile would put its frame there.
[[gnu::noinline]] void wipe_stack(std::size_t bytes) noexcept {
  void* region = __builtin_alloca(bytes);
  secure_wipe(region, bytes);
  // Keeps the frame, and the region in it, alive until the wipe is done.
  __asm__ volatile("" : : "r"(region) : "memory");
}

}  // namespace tolvern
