#pragma once
// Marks bytes derived from a secret as public from here on. Under valgrind's
// memcheck, where the constant-time test marks the secret scalar undefined,
// this ends the tracking for values that are safe to branch on (the blinded
// value handed to the inversion, the final coordinates). Elsewhere it costs a
// few instructions and does nothing.
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define TOLVERN_DECLASSIFY(addr, len) ((void)VALGRIND_MAKE_MEM_DEFINED((addr), (len)))
#else
#define TOLVERN_DECLASSIFY(addr, len) ((void)(addr), (void)(len))
#endif
