#pragma once
// Marks a value computed from secrets as public from here on: whether a drawn
// nonce is in range, whether a scalar gives no point, a signature, a verifying
// key. Under valgrind's memcheck, where the constant-time check marks secrets
// undefined, this ends their tracking, so that only what is declared public
// here may meet a branch or a memory index. Elsewhere it costs a few
// instructions and does nothing.
#include <cstddef>

#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define TOLVERN_MAKE_MEM_DEFINED(data, size) ((void)VALGRIND_MAKE_MEM_DEFINED((data), (size)))
#else
#define TOLVERN_MAKE_MEM_DEFINED(data, size) ((void)(data), (void)(size))
#endif

namespace tolvern {

inline void declassify(const void* data, std::size_t size) { TOLVERN_MAKE_MEM_DEFINED(data, size); }

// The value itself, declared public.
template <typename T>
T declassified(T value) {
  declassify(&value, sizeof value);
  return value;
}

}  // namespace tolvern
