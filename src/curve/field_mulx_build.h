/* Whether field_mulx.S assembles the MULX/ADX routines: on every x86-64
   build, the sanitizer and fuzzing ones included, so that their tests and
   fuzz targets run the routines too. The sanitizers do not see inside them;
   the routines touch only the caller's eight-limb arrays and their own red
   zone. Plain preprocessor, for the assembler file and for C++ alike. */
#ifndef TOLVERN_CURVE_FIELD_MULX_BUILD_H
#define TOLVERN_CURVE_FIELD_MULX_BUILD_H

#if defined(__x86_64__)
#define TOLVERN_MULX_BUILT 1
#else
#define TOLVERN_MULX_BUILT 0
#endif

#endif
