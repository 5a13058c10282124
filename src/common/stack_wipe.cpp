#include "common/stack_wipe.hpp"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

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

// This thread's stack, as the C library knows it; both zero where it cannot
// tell.
struct StackBounds {
  std::uintptr_t low = 0;
  std::uintptr_t high = 0;
};

StackBounds thread_stack() noexcept {
  StackBounds bounds;
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return bounds;
  void* low = nullptr;
  std::size_t size = 0;
  if (pthread_attr_getstack(&attributes, &low, &size) == 0) {
    bounds.low = reinterpret_cast<std::uintptr_t>(low);
    bounds.high = bounds.low + size;
  }
  pthread_attr_destroy(&attributes);
  return bounds;
}

// Kept clear above the bottom of the stack, for the frames of the wipe itself.
constexpr std::size_t kStackFloorMargin = 4096;

}  // namespace

std::size_t signal_stack_depth() noexcept {
  static const std::size_t depth = kRedZone + signal_frame_size() + kSignalHandlerDepth;
  return depth;
}

[[gnu::noinline]] std::size_t secret_wipe_depth() noexcept {
  const std::size_t wanted = kSecretStackDepth + signal_stack_depth();
  // Looked up once per thread: for the main thread the C library reads the
  // process's memory map.
  thread_local const StackBounds stack = thread_stack();
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  // Elsewhere (a stack of the caller's own making) the bottom is not known.
  if (here <= stack.low || here > stack.high) return wanted;
  const std::uintptr_t room = here - stack.low;
  if (room <= kStackFloorMargin) return 0;
  return std::min<std::size_t>(wanted, room - kStackFloorMargin);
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
