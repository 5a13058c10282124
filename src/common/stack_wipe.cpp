#include "common/stack_wipe.hpp"

#include "common/secret.hpp"

namespace tolvern {

// The region is allocated, not written below the stack pointer: a signal
// arriving meanwhile would put its frame there.
[[gnu::noinline]] void wipe_stack(std::size_t bytes) noexcept {
  void* region = __builtin_alloca(bytes);
  secure_wipe(region, bytes);
  // Keeps the frame, and the region in it, alive until the wipe is done.
  __asm__ volatile("" : : "r"(region) : "memory");
}

}  // namespace tolvern
