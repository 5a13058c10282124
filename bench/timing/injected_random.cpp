/*
 * Defines getrandom with C linkage, so the process's calls land here. Before the first offer it
 * forwards to the system call. Afterwards it returns exactly the bytes that offer_random armed,
 * once each.
 */
#include "timing/injected_random.hpp"

#include <sys/random.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "common/panic.hpp"

namespace {
std::span<const std::uint8_t> g_offered;
bool g_offering = false;  // from the first offer on
bool g_armed = false;     // an offer waits
}  // namespace

extern "C" ssize_t getrandom(void* buffer, std::size_t size, unsigned int flags) {
  // Uses the raw system call, not the library function this definition takes the place of.
  if (!g_offering) return syscall(SYS_getrandom, buffer, size, flags);
  if (!g_armed) tolvern::panic("getrandom called with no bytes prepared");
  g_armed = false;
  if (size != g_offered.size())
    tolvern::panic("getrandom asked for " + std::to_string(size) + " bytes, " +
                   std::to_string(g_offered.size()) + " prepared");
  // offer_random keeps only a view of the caller's bytes, so they must stay alive until this copy.
  std::memcpy(buffer, g_offered.data(), size);
  return static_cast<ssize_t>(size);
}

namespace tolvern::timing {

void offer_random(std::span<const std::uint8_t> bytes) {
  if (g_armed) panic("the prepared random bytes were not taken");
  g_offered = bytes;
  g_offering = true;
  g_armed = true;
}

}  // namespace tolvern::timing
