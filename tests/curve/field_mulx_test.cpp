// The MULX/ADX routines as debuggers, profilers and crash reports see them:
// from a fault inside either routine the call stack walks through it to its
// caller, which needs the routine's unwind information to match its pushes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#include <unwind.h>

#include <cstdint>
#include <string_view>

#include "curve/field.hpp"

namespace tolvern {
namespace {

using u64 = std::uint64_t;

// Callers that stay on the stack: nothing after the call would let it become a jump.
[[gnu::noinline]] void call_mul(u64* r, const u64* a, const u64* b) {
  tolvern_mulmod512_adx(r, a, b);
  asm volatile("" ::: "memory");
}

[[gnu::noinline]] void call_sqr(u64* r, const u64* a, const u64*) {
  tolvern_sqrmod512_adx(r, a);
  asm volatile("" ::: "memory");
}

// What the fault handler looks for: the routine's frame right above its caller's.
const void* expected_routine = nullptr;
const void* expected_caller = nullptr;

struct Walk {
  static constexpr int kMost = 64;
  const void* functions[kMost];  // where each frame's function starts, outermost last
  int count = 0;
};

_Unwind_Reason_Code note_frame(_Unwind_Context* context, void* walk_pointer) {
  auto& walk = *static_cast<Walk*>(walk_pointer);
  if (walk.count == Walk::kMost) return _URC_END_OF_STACK;
  int before_instruction = 0;
  const std::uintptr_t ip = _Unwind_GetIPInfo(context, &before_instruction);
  // The lookup takes a return address, one past the call; the faulting frame
  // gives the instruction itself.
  walk.functions[walk.count++] = _Unwind_FindEnclosingFunction(reinterpret_cast<void*>(ip + before_instruction));
  return _URC_NO_REASON;
}

void say(std::string_view text) { [[maybe_unused]] auto written = write(STDERR_FILENO, text.data(), text.size()); }

[[noreturn]] void on_fault(int) {
  Walk walk;
  _Unwind_Backtrace(note_frame, &walk);
  for (int i = 0; i + 1 < walk.count; ++i) {
    if (walk.functions[i] == expected_routine) {
      if (walk.functions[i + 1] == expected_caller) _exit(0);
      say("the walk left the routine for the wrong caller\n");
      _exit(1);
    }
  }
  say("the walk never reached the routine, or stopped in it\n");
  _exit(1);
}

// In a child: one argument on a page that cannot be read or written, so that
// the routine faults at its first load from it or its first store to it.
void fault_inside(bool square, int faulty_argument) {
  auto* page = static_cast<u64*>(mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  if (page == MAP_FAILED) _exit(2);
  u64 r[8] = {}, a[8], b[8];
  for (int i = 0; i < 8; ++i) a[i] = b[i] = ~u64{0} - static_cast<u64>(i);
  u64* arguments[3] = {r, a, b};
  arguments[faulty_argument] = page;
  const auto caller = square ? call_sqr : call_mul;
  expected_caller = reinterpret_cast<const void*>(caller);
  expected_routine = square ? reinterpret_cast<const void*>(&tolvern_sqrmod512_adx)
                            : reinterpret_cast<const void*>(&tolvern_mulmod512_adx);
  signal(SIGSEGV, on_fault);
  caller(arguments[0], arguments[1], arguments[2]);
  say("no fault\n");
  _exit(3);
}

TEST(FieldMulxDeathTest, UnwindersWalkFromAFaultInsideToTheCaller) {
  if (!field::use_mulx()) GTEST_SKIP() << "the MULX/ADX routines are not in use";
  struct Case {
    const char* name;
    bool square;
    int faulty_argument;  // 0 = r (the stores at the end), 1 = a, 2 = b
  };
  const Case cases[] = {
      {"product, r", false, 0}, {"product, a", false, 1}, {"product, b", false, 2},
      {"square, r", true, 0},   {"square, a", true, 1},
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(fault_inside(c.square, c.faulty_argument), testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace tolvern
