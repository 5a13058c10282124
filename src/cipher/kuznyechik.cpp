/*
 * Picks a cipher kernel at construction and sends every call to it. The constructor falls back to
 * the portable kernel when the requested one cannot run here, then expands the key into
 * round_keys_ in that kernel's representation, so the keys and kernel_ must stay paired. encrypt
 * goes through encrypt_blocks with one block. The destructor wipes the round keys.
 */
#include "cipher/kuznyechik.hpp"

#include "cipher/kuznyechik_kernels.hpp"
#include "common/cpu.hpp"
#include "common/secret.hpp"

namespace tolvern {

bool Kuznyechik::kernel_available(Kernel kernel) {
  // The portable kernel always runs; the vector one needs the processor features checked by
  // cpu::has.
  return kernel == Kernel::kPortable || cpu::has(cpu::kAvx512VbmiGfni);
}

Kuznyechik::Kernel Kuznyechik::best_kernel() {
  return kernel_available(Kernel::kAvx512) ? Kernel::kAvx512 : Kernel::kPortable;
}

Kuznyechik::Kuznyechik(std::span<const std::uint8_t, 32> key, Kernel kernel)
    : kernel_(kernel_available(kernel) ? kernel : Kernel::kPortable) {
  if (kernel_ == Kernel::kAvx512) {
    kuznyechik::expand_key_avx512(key, round_keys_);
  } else {
    kuznyechik::expand_key_portable(key, round_keys_);
  }
}

// The whole array is wiped, whichever kernel's layout it holds.
Kuznyechik::~Kuznyechik() { secure_wipe(round_keys_.data(), sizeof round_keys_); }

Block Kuznyechik::encrypt(const Block& block) const {
  Block out;
  encrypt_blocks(&block, &out, 1);
  return out;
}

void Kuznyechik::encrypt_blocks(const Block* in, Block* out, std::size_t count) const {
  // The round keys are in the layout of kernel_, so dispatch must follow the constructor's choice.
  if (kernel_ == Kernel::kAvx512) {
    kuznyechik::encrypt_avx512(round_keys_, in, out, count);
  } else {
    kuznyechik::encrypt_portable(round_keys_, in, out, count);
  }
}

}  // namespace tolvern
