// Streebog-512 against nettle's streebog512: every kernel this processor has,
// fed in the chunks the input chooses (empty, short and many blocks long),
// read after every chunk without disturbing the state; the module's one-shot
// digest and its running digest, which reverse the bytes, against nettle on
// the reversed message.
#include <nettle/streebog.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/support/fuzz_check.hpp"
#include "fuzz/support/fuzz_input.hpp"
#include "scheme/digest.hpp"
#include "hash/streebog.hpp"

namespace tolvern::fuzz {
namespace {

// Sizes up to 199 bytes, or whole blocks give or take one byte.
std::vector<std::size_t> chunk_sizes(const Bytes& plan, std::size_t total) {
  std::vector<std::size_t> sizes;
  for (std::size_t i = 0, done = 0; done < total; ++i) {
    std::size_t size = total - done;
    if (!plan.empty()) {
      const std::uint8_t b = plan[i % plan.size()];
      size = b < 200 ? b : 64 * (b - 199) + (b % 3) - 1;
    }
    size = std::min(size, total - done);
    sizes.push_back(size);
    done += size;
    if (sizes.size() > 4 * total + 8) sizes.push_back(total - done), done = total;
  }
  return sizes;
}

Bytes nettle_digest(streebog512_ctx ctx) {
  Bytes out(STREEBOG512_DIGEST_SIZE);
  streebog512_digest(&ctx, out.size(), out.data());
  return out;
}

Bytes reversed(Bytes bytes) {
  std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

void check_kernel(Streebog512::Kernel kernel, const Bytes& message, const std::vector<std::size_t>& sizes) {
  Streebog512 hash(kernel);
  streebog512_ctx ctx;
  streebog512_init(&ctx);
  std::size_t done = 0;
  for (std::size_t size : sizes) {
    hash.update(message.data() + done, size);
    streebog512_update(&ctx, size, message.data() + done);
    done += size;
    const Streebog512::Digest digest = hash.finish();
    require_same(
        [&] {
          return "Streebog512 kernel " + std::to_string(static_cast<int>(kernel)) + " after " + std::to_string(done) +
                 " bytes of " + hex(message);
        },
        Bytes(digest.begin(), digest.end()), nettle_digest(ctx));
  }
}

void check(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const Bytes plan = in.field(16);
  const Bytes message = in.rest();
  const std::vector<std::size_t> sizes = chunk_sizes(plan, message.size());

  for (Streebog512::Kernel kernel : {Streebog512::Kernel::kPortable, Streebog512::Kernel::kAvx512}) {
    if (Streebog512::kernel_available(kernel)) check_kernel(kernel, message, sizes);
  }

  streebog512_ctx ctx;
  streebog512_init(&ctx);
  const Bytes backwards = reversed(message);
  streebog512_update(&ctx, backwards.size(), backwards.data());
  require_same([&] { return "_digest(" + hex(message) + ")"; }, _digest(message), reversed(nettle_digest(ctx)));

  // The running digest reads each chunk reversed, in the order given.
  digest_init();
  streebog512_init(&ctx);
  std::size_t done = 0;
  for (std::size_t chunk : sizes) {
    const Bytes piece(message.begin() + static_cast<std::ptrdiff_t>(done),
                      message.begin() + static_cast<std::ptrdiff_t>(done + chunk));
    digest_update(piece);
    const Bytes back = reversed(piece);
    streebog512_update(&ctx, back.size(), back.data());
    done += chunk;
  }
  require_same([&] { return "running digest of " + hex(message); }, digest_finalize(), reversed(nettle_digest(ctx)));
}

}  // namespace
}  // namespace tolvern::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolvern::fuzz::check(data, size);
  return 0;
}
