// Lets a test run choose the kernels: TOLVERN_TEST_KERNELS names the features
// the dispatched routines may use ("portable" for none, or a comma-separated
// list of avx2, avx512f, bmi2_adx, avx512_vbmi_gfni); unset allows every
// feature the processor has. The library itself has no such setting.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/cpu.hpp"

extern "C" unsigned tolvern_cpu_feature_mask() {
  const char* choice = std::getenv("TOLVERN_TEST_KERNELS");
  if (choice == nullptr) return ~0u;
  struct Name {
    std::string_view name;
    unsigned feature;
  };
  constexpr Name kNames[] = {{"avx2", tolvern::cpu::kAvx2},
                             {"avx512f", tolvern::cpu::kAvx512f},
                             {"bmi2_adx", tolvern::cpu::kBmi2Adx},
                             {"avx512_vbmi_gfni", tolvern::cpu::kAvx512VbmiGfni}};
  unsigned mask = 0;
  std::string_view rest = choice;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    if (item == "portable") continue;
    bool known = false;
    for (const Name& name : kNames) {
      if (item == name.name) {
        mask |= name.feature;
        known = true;
      }
    }
    if (!known) {
      std::fprintf(stderr, "TOLVERN_TEST_KERNELS: unknown feature '%.*s'\n", static_cast<int>(item.size()),
                   item.data());
      std::abort();
    }
  }
  return mask;
}
