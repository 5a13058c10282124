/*
 * Zeroes memory through explicit_bzero, making no call for a size of zero.
 */
#include "common/secret.hpp"

#include <string.h>

namespace tolvern {

void secure_wipe(void* data, std::size_t size) noexcept {
  if (size != 0) explicit_bzero(data, size);
}

}  // namespace tolvern
