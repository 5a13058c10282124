// Lets a test run choose the kernels (kernel_choice.hpp). The library itself
// has no such setting: its own tolvern_cpu_features returns what CPUID says.
#include "kernel_choice.hpp"

#include <setjmp.h>
#include <signal.h>
#include <valgrind/valgrind.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/cpu.hpp"
#include "common/panic.hpp"
#include "curve/field.hpp"

namespace tolvern::test {

namespace {

// Shared by the probe and the signal handler, which cannot take arguments.
sigjmp_buf probe_exit;

// Turns a SIGILL from the probe into a jump back to `sigsetjmp`, which then returns 1, so `ran`
// stays false.
void on_illegal_instruction(int) { siglongjmp(probe_exit, 1); }

// Whether the MULX/ADX routines run here and agree with the portable product
// and square, tried on operands that carry in every limb.
bool mulx_runs() {
  if (!field::kMulxBuilt) return false;
  field::Fe a, b, product{}, square{};
  for (int i = 0; i < 8; ++i) {
    // a is near all ones and b uses odd multiples of a constant, so partial products carry through
    // every limb.
    a.v[i] = ~std::uint64_t{0} - static_cast<std::uint64_t>(i);
    b.v[i] = 0x9e3779b97f4a7c15u * static_cast<std::uint64_t>(2 * i + 1);
  }
  struct sigaction handler {}, previous{};
  handler.sa_handler = on_illegal_instruction;
  sigemptyset(&handler.sa_mask);
  sigaction(SIGILL, &handler, &previous);
  // Volatile keeps its value well defined after a `siglongjmp`.
  volatile bool ran = false;
  // A nonzero savemask restores the signal mask on the jump, so SIGILL is not left blocked.
  if (sigsetjmp(probe_exit, 1) == 0) {
    tolvern_mulmod512_adx(product.v, a.v, b.v);
    tolvern_sqrmod512_adx(square.v, a.v);
    ran = true;
  }
  // The previous SIGILL handler is restored whether or not the probe ran.
  sigaction(SIGILL, &previous, nullptr);
  const field::Fe expected_product = field::mul_portable(a, b);
  const field::Fe expected_square = field::sqr_portable(a);
  return ran && std::memcmp(product.v, expected_product.v, sizeof product.v) == 0 &&
         std::memcmp(square.v, expected_square.v, sizeof square.v) == 0;
}

unsigned feature_named(std::string_view name) {
  struct Name {
    std::string_view name;
    unsigned feature;
  };
  constexpr Name kNames[] = {{"avx2", cpu::kAvx2},
                             {"avx512f", cpu::kAvx512f},
                             {"bmi2_adx", cpu::kBmi2Adx},
                             {"avx512_vbmi_gfni", cpu::kAvx512VbmiGfni}};
  for (const Name& known : kNames) {
    if (name == known.name) return known.feature;
  }
  panic("TOLVERN_TEST_KERNELS: unknown feature '" + std::string(name) + "'");
}

}  // namespace

// A null choice keeps the detected features. Items are comma-separated; `portable` adds nothing,
// so the choice `portable` alone yields 0. An empty item, as in `avx2,,`, reaches `feature_named`
// and aborts. Example: with avx2 detected, `avx2,avx512f` returns only avx2.
unsigned choose_kernels(const char* choice, unsigned detected) {
  if (choice == nullptr) return detected;
  constexpr std::string_view kForce = "force:";
  unsigned allowed = 0, forced = 0;
  std::string_view rest = choice;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    if (item == "portable") continue;
    if (item.starts_with(kForce)) forced |= feature_named(item.substr(kForce.size()));
    else allowed |= feature_named(item);
  }
  if (forced & ~unsigned{cpu::kBmi2Adx})
    panic("TOLVERN_TEST_KERNELS: only bmi2_adx can be forced (for valgrind, whose CPUID hides ADX)");
  // A feature forced but not reported is accepted only under valgrind, and only when the routines
  // really run and match.
  if ((forced & ~detected) != 0) {
    if (!RUNNING_ON_VALGRIND)
      panic("TOLVERN_TEST_KERNELS: force:bmi2_adx, but the processor reports no MULX/ADX");
    if (!mulx_runs()) panic("TOLVERN_TEST_KERNELS: force:bmi2_adx, but the MULX/ADX routines do not run here");
  }
  // Allowed features are limited to those detected, while forced ones are added regardless.
  return (allowed & detected) | forced;
}

}  // namespace tolvern::test

// The library passes its CPUID result here, and the environment variable decides what is used.
extern "C" unsigned tolvern_cpu_features(unsigned detected) {
  return tolvern::test::choose_kernels(std::getenv("TOLVERN_TEST_KERNELS"), detected);
}
