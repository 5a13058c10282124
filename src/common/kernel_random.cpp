#include "common/kernel_random.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "common/panic.hpp"

namespace tolvern {

namespace {

// Old kernels lack getrandom and container profiles may refuse it; once it
// has been seen to be unavailable, later calls go straight to the device.
std::atomic<bool> g_getrandom_unavailable{false};
std::atomic<bool> g_pool_ready{false};

[[noreturn]] void fail(const char* reason) {
  panic(std::string("could not initialize thread_rng: ") + reason);
}

[[noreturn]] void fail_with_errno() { fail(std::strerror(errno)); }

// Closed on every way out, the aborting ones included.
class Descriptor {
 public:
  // Holds nothing, errno telling why, when the path cannot be opened.
  explicit Descriptor(const char* path) {
    do {
      fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
  }
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  bool is_open() const { return fd_ >= 0; }
  int get() const { return fd_; }

 private:
  int fd_;
};

// False when getrandom is unavailable; other errors abort.
bool fill_from_getrandom(std::uint8_t* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::getrandom(out + done, count - done, 0);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got == 0 || errno == ENOSYS || errno == EPERM) {
      return false;
    } else if (errno != EINTR) {
      fail_with_errno();
    }
  }
  return true;
}

// /dev/urandom serves bytes before the pool is seeded; /dev/random turns
// readable only once it is. Where there is no /dev/random at all (minimal
// containers) there is nothing to wait on, and /dev/urandom serves as it does
// every other reader there. A /dev/random that exists but cannot be opened
// (EACCES and the like) still aborts: skipping the wait would drop the
// seeding guarantee without a word.
void wait_for_pool() {
  if (g_pool_ready.load(std::memory_order_acquire)) return;
  const Descriptor random("/dev/random");
  if (!random.is_open()) {
    if (errno == ENOENT) return;
    fail_with_errno();
  }
  pollfd ready{random.get(), POLLIN, 0};
  while (::poll(&ready, 1, -1) < 0) {
    if (errno != EINTR) fail_with_errno();
  }
  g_pool_ready.store(true, std::memory_order_release);
}

void fill_from_device(std::uint8_t* out, std::size_t count) {
  wait_for_pool();
  const Descriptor urandom("/dev/urandom");
  if (!urandom.is_open()) fail_with_errno();
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::read(urandom.get(), out + done, count - done);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got == 0) {
      // The device never ends, so this has no errno of its own.
      fail("unexpected situation");
    } else if (errno != EINTR) {
      fail_with_errno();
    }
  }
}

}  // namespace

void fill_from_kernel(std::uint8_t* out, std::size_t count) {
  if (count == 0) return;
  if (!g_getrandom_unavailable.load(std::memory_order_relaxed)) {
    if (fill_from_getrandom(out, count)) return;
    g_getrandom_unavailable.store(true, std::memory_order_relaxed);
  }
  fill_from_device(out, count);
}

}  // namespace tolvern
