// Stand-ins for the routines of field_mulx.S where it assembles to nothing:
// use_mulx() is then false and they are never called, but builds without
// optimisation still refer to them.
#include "curve/field.hpp"

#if !TOLVERN_MULX_BUILT

extern "C" void tolvern_mulmod512_adx(std::uint64_t*, const std::uint64_t*, const std::uint64_t*) {
  __builtin_trap();
}
extern "C" void tolvern_sqrmod512_adx(std::uint64_t*, const std::uint64_t*) { __builtin_trap(); }

#endif
