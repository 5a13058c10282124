#pragma once
// nettle's streebog512, the independent reference for the hash and for the
// digests built on it.
#include <nettle/streebog.h>

#include "common/bytes.hpp"

namespace tolvern::testing {

inline Bytes nettle_hash(const Bytes& message) {
  streebog512_ctx ctx;
  streebog512_init(&ctx);
  streebog512_update(&ctx, message.size(), message.data());
  Bytes out(STREEBOG512_DIGEST_SIZE);
  streebog512_digest(&ctx, out.size(), out.data());
  return out;
}

}  // namespace tolvern::testing
