#include "common/kernel_random.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/panic.hpp"

namespace tolvern {

void fill_from_kernel(std::uint8_t* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = getrandom(out + done, count - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      panic("could not initialize thread_rng: " + std::string(std::strerror(errno)));
    }
    done += static_cast<std::size_t>(got);
  }
}

}  // namespace tolvern
