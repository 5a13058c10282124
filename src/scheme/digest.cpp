#include "scheme/digest.hpp"

#include <nettle/streebog.h>

#include <algorithm>
#include <optional>

#include "common/panic.hpp"

namespace tolvern {

namespace {

// nettle's Streebog reads the message least significant byte first and writes
// the hash the same way; the module speaks most significant byte first.
struct StreebogState {
  streebog512_ctx ctx;
  StreebogState() { streebog512_init(&ctx); }
  void absorb_reversed(const Bytes& chunk) {
    Bytes reversed(chunk.rbegin(), chunk.rend());
    streebog512_update(&ctx, reversed.size(), reversed.data());
  }
  // Finishes this state; callers that must keep going finish a copy.
  Bytes finish() {
    Bytes out(STREEBOG512_DIGEST_SIZE);
    streebog512_digest(&ctx, out.size(), out.data());
    std::reverse(out.begin(), out.end());
    return out;
  }
};

// The running digest of the whole process; serialised by the interpreter lock.
std::optional<StreebogState> HASHER;

}  // namespace

Bytes _digest(const Bytes& data) {
  StreebogState state;
  state.absorb_reversed(data);
  return state.finish();
}

Bytes digest(Bytes data) { return _digest(data); }

void digest_init() { HASHER.emplace(); }

void digest_update(Bytes bytes) {
  if (!HASHER) panic(kUnwrapNone);
  HASHER->absorb_reversed(bytes);
}

Bytes digest_finalize() {
  if (!HASHER) return {};
  StreebogState copy = *HASHER;
  return copy.finish();
}

}  // namespace tolvern
