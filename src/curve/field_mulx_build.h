/* Whether field_mulx.S assembles the MULX/ADX routines: on x86-64, except
   under the address sanitizer, whose checks the hand-written loads would
   bypass. Plain preprocessor, for the assembler file and for C++ alike. */
#ifndef TOLVERN_CURVE_FIELD_MULX_BUILD_H
#define TOLVERN_CURVE_FIELD_MULX_BUILD_H

#if defined(__SANITIZE_ADDRESS__)
#define TOLVERN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVERN_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__x86_64__) && !defined(TOLVERN_ADDRESS_SANITIZER)
#define TOLVERN_MULX_BUILT 1
#else
#define TOLVERN_MULX_BUILT 0
#endif

#endif
