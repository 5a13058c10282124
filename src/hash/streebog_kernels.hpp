#pragma once
// The compression kernels of Streebog512. The choice among them, with
// Streebog512::best_kernel and kernel_available, is in streebog_kernels.cpp.
#include "hash/streebog.hpp"
#include "hash/streebog_constants.hpp"

namespace tolvern::streebog {

// Compresses one block: h = g_N(h, m).
void compress_portable_vartime(Word512& h, const Word512& n, const Word512& m);
// The same on AVX-512 VBMI and GFNI; only call where the processor has them.
void compress_avx512(Word512& h, const Word512& n, const Word512& m);

// The compression on the given kernel, which the processor must run.
void compress_vartime(Streebog512::Kernel kernel, Word512& h, const Word512& n, const Word512& m);

}  // namespace tolvern::streebog
