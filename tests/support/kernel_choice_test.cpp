// The test programs' kernel choice: it takes features away, forces only the
// MULX/ADX product, and refuses what cannot run. These tests run outside
// valgrind, where forcing needs the processor to report the feature.
#include "support/kernel_choice.hpp"

#include <gtest/gtest.h>

#include <string>

#include "common/cpu.hpp"
#include "common/panic.hpp"

namespace tolvern {
namespace {

// Every feature the choice knows, standing for a processor that reports them all.
constexpr unsigned kAll = cpu::kAvx2 | cpu::kAvx512f | cpu::kBmi2Adx | cpu::kAvx512VbmiGfni;

TEST(KernelChoiceTest, ChoosesOnlyWhatTheProcessorHasUnlessForced) {
  struct Case {
    const char* choice;
    unsigned detected;
    unsigned expected;
  };
  // An unset choice keeps what is detected, while "portable" and an empty text keep nothing. A
  // listed name counts only where detected, so "avx2,bmi2_adx" on an AVX2-only processor gives
  // AVX2 alone. A forced bmi2_adx joins any other names.
  const Case cases[] = {
      {nullptr, kAll, kAll},
      {nullptr, cpu::kAvx2, cpu::kAvx2},
      {"portable", kAll, 0},
      {"", kAll, 0},
      {"avx2", kAll, cpu::kAvx2},
      {"avx2,bmi2_adx", kAll, cpu::kAvx2 | cpu::kBmi2Adx},
      {"avx512f,avx512_vbmi_gfni", kAll, cpu::kAvx512f | cpu::kAvx512VbmiGfni},
      {"avx2,bmi2_adx", cpu::kAvx2, cpu::kAvx2},
      {"force:bmi2_adx", kAll, cpu::kBmi2Adx},
      {"force:bmi2_adx,avx2", kAll, cpu::kBmi2Adx | cpu::kAvx2},
  };
  for (const Case& c : cases) {
    // Names the failing case; a null choice is shown as "unset" rather than streamed.
    EXPECT_EQ(test::choose_kernels(c.choice, c.detected), c.expected) << (c.choice ? c.choice : "unset");
  }
}

TEST(KernelChoiceTest, RefusesUnknownNamesAndWhatCannotBeForced) {
  struct Case {
    const char* choice;
    unsigned detected;
    const char* message;
  };
  // An empty name after force: is unknown. Forcing bmi2_adx where only AVX2 is reported fails, as
  // these tests run outside valgrind.
  const Case cases[] = {
      {"avx3", kAll, "unknown feature 'avx3'"},
      {"force:", kAll, "unknown feature ''"},
      {"force:avx2", kAll, "only bmi2_adx can be forced"},
      {"force:avx512_vbmi_gfni", kAll, "only bmi2_adx can be forced"},
      {"force:bmi2_adx", cpu::kAvx2, "the processor reports no MULX/ADX"},
  };
  for (const Case& c : cases) {
    try {
      test::choose_kernels(c.choice, c.detected);
      ADD_FAILURE() << c.choice << ": accepted";
    } catch (const Panic& abort) {
      // find looks for the expected text anywhere in the message, so the message may carry more.
      EXPECT_NE(abort.message().find(c.message), std::string::npos) << c.choice << ": " << abort.message();
    }
  }
}

}  // namespace
}  // namespace tolvern
