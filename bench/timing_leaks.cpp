// Times the production paths in the manner of dudect: for each case, two
// classes of secret inputs, the class of each measurement drawn at random and
// its inputs prepared before the clock starts, the time-stamp counter read
// around each call on one pinned core, then Welch's t between the classes on
// the raw counts, on cropped counts and on centred squares. It backs by
// measurement the kernels that valgrind cannot run (the AVX-512 table scan,
// the AVX-512 VBMI/GFNI Kuznyechik kernel) and the rest of the production
// path; TOLVERN_TEST_KERNELS=portable measures the portable kernels.
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/kuznyechik.hpp"
#include "curve/field.hpp"
#include "curve/table_select.hpp"
#include "timing/cycle_clock.hpp"
#include "timing/leak_case.hpp"
#include "timing/leak_statistics.hpp"
#include "timing/leak_verdict.hpp"
#include "timing/rng.hpp"

namespace {

using namespace tolvern::timing;

// Command-line settings; parse fills them and rejects fewer than 1000 measurements.
struct Options {
  std::size_t measurements = 200000;
  std::vector<std::string> filters;  // substrings of case names; none: every case
  std::uint64_t seed = 1;
  int cpu = -1;  // -1: the highest-numbered core the process may use
  bool list = false;
};

void usage(std::FILE* out) {
  std::fprintf(out,
               "usage: timing_leaks [-n COUNT] [--filter NAME[,NAME...]] [--seed SEED] [--cpu CORE] [--list]\n"
               "  -n COUNT      measurements per case (default 200000)\n"
               "  --filter      run the cases whose names contain one of these substrings\n"
               "  --seed SEED   the classes and inputs of a run (default 1)\n"
               "  --cpu CORE    the core to pin to (default: the last one allowed, see taskset)\n"
               "  --list        name the cases and their classes\n"
               "TOLVERN_TEST_KERNELS=portable measures the portable kernels.\n");
}

// Splits at each comma: "sign,talon" gives "sign" and "talon", and ",x" gives "" and "x". An empty
// part matches every name in selected, while a trailing comma adds no part.
std::vector<std::string> split(std::string_view text) {
  std::vector<std::string> parts;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    parts.emplace_back(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
  }
  return parts;
}

// Base 0, so "0x10" reads as 16 and "010" as 8. The whole text must be a number, so "12k" fails.
bool parse_number(const char* text, unsigned long long& value) {
  char* end = nullptr;
  value = std::strtoull(text, &end, 0);
  return end != text && *end == '\0';
}

// False with a message on standard error when the command line is wrong.
bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Options that consume the next argument. This is checked first so that a value missing at the
    // end is reported rather than read past argv.
    const bool takes_value = arg == "-n" || arg == "--filter" || arg == "--seed" || arg == "--cpu";
    if (takes_value && i + 1 == argc) {
      std::fprintf(stderr, "timing_leaks: %s needs a value\n", argv[i]);
      return false;
    }
    unsigned long long number = 0;
    if (arg == "--list") {
      options.list = true;
    } else if (arg == "--filter") {
      options.filters = split(argv[++i]);
    } else if (takes_value && parse_number(argv[i + 1], number)) {
      ++i;
      if (arg == "-n") options.measurements = number;
      if (arg == "--seed") options.seed = number;
      if (arg == "--cpu") options.cpu = static_cast<int>(number);
    } else {
      std::fprintf(stderr, "timing_leaks: cannot read %s%s%s\n", argv[i], takes_value ? " " : "",
                   takes_value ? argv[i + 1] : "");
      return false;
    }
  }
  if (options.measurements < 1000) {
    std::fprintf(stderr, "timing_leaks: at least 1000 measurements\n");
    return false;
  }
  return true;
}

// True when no filter is set, or when any filter part is a substring of the case name.
bool selected(const LeakCase& leak_case, const Options& options) {
  if (options.filters.empty()) return true;
  const std::string_view name = leak_case.name;
  return std::any_of(options.filters.begin(), options.filters.end(),
                     [&](const std::string& part) { return name.find(part) != std::string_view::npos; });
}

// The core, or -1 with a message.
int pin_to_one_core(int wanted) {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
    std::perror("timing_leaks: sched_getaffinity");
    return -1;
  }
  // A negative request takes the highest-numbered core in the allowed set: the scan runs down from
  // CPU_SETSIZE - 1 and stops at the first hit.
  int core = wanted;
  for (int c = CPU_SETSIZE - 1; core < 0 && c >= 0; --c)
    if (CPU_ISSET(c, &allowed)) core = c;
  // Narrows the affinity to that single core, so every measurement of the run reads the counter on
  // the same core.
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(core, &one);
  if (sched_setaffinity(0, sizeof one, &one) != 0) {
    std::perror("timing_leaks: sched_setaffinity");
    return -1;
  }
  return core;
}

// Labels for the kernel each primitive dispatches to on this machine, used in the header line and
// the kernels column.
const char* field_product_kernel() { return tolvern::field::use_mulx() ? "adx" : "portable"; }
const char* table_scan_kernel() {
  return tolvern::fast::has_avx512() ? "avx512" : tolvern::fast::has_avx2() ? "avx2" : "portable";
}
const char* kuznyechik_kernel() {
  return tolvern::Kuznyechik::best_kernel() == tolvern::Kuznyechik::Kernel::kAvx512 ? "gfni" : "portable";
}

// The kernels a case runs on, "portable" when none is a vector or MULX one.
std::string kernels_of(unsigned uses) {
  std::vector<std::string_view> names;
  if (uses & kUsesFieldProduct) names.push_back(field_product_kernel());
  if (uses & kUsesTableScan) names.push_back(table_scan_kernel());
  if (uses & kUsesKuznyechik) names.push_back(kuznyechik_kernel());
  // Gives "-" when the case uses none of the three flagged primitives. Otherwise the labels are
  // joined: adx for the field product with a portable table scan gives "adx,portable", while an
  // all-portable list collapses to "portable".
  if (names.empty()) return "-";
  if (std::all_of(names.begin(), names.end(), [](std::string_view n) { return n == "portable"; })) return "portable";
  std::string text;
  for (std::string_view name : names) {
    if (!text.empty()) text += ',';
    text += name;
  }
  return text;
}

// Slots per Measured object. Each batch prepares at most this many inputs and then times them, so
// a case's rows are sized by it.
constexpr std::size_t kBatch = 1000;

// Cycle counts of measurements [from, from + count) into cycles; classes drawn here.
void measure_batch(Measured& measured, Rng& rng, std::size_t count, std::uint64_t* cycles, std::uint8_t* classes) {
  for (std::size_t i = 0; i < count; ++i) {
    // The top bit of one draw picks the class, so each measurement is 0 or 1 and the sequence
    // repeats for a given seed.
    classes[i] = static_cast<std::uint8_t>(rng.next() >> 63);
    // All inputs of the batch are prepared before any is timed, so preparation never falls between
    // counter reads.
    measured.prepare(i, classes[i], rng);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t start = count_before();
    measured.run(i);
    cycles[i] = count_after() - start;
  }
}

// Builds the case once, then fills cycles and classes batch by batch. The last batch is shorter
// when measurements is not a multiple of kBatch: 2500 gives 1000, 1000 and 500.
LeakFigures measure(const LeakCase& leak_case, std::size_t measurements, Rng& rng) {
  // rng is shared with every earlier case of the run, so a case's classes and inputs depend on
  // which cases ran before it, not on the seed alone.
  const std::unique_ptr<Measured> measured = leak_case.make(kBatch, rng);
  std::vector<std::uint64_t> cycles(measurements);
  std::vector<std::uint8_t> classes(measurements);
  // One batch unrecorded: the tables that first calls build, the caches, the
  // branch predictors.
  measure_batch(*measured, rng, std::min(kBatch, measurements), cycles.data(), classes.data());
  // The warm-up wrote into the first slots of cycles and classes; this loop overwrites them,
  // starting again at 0.
  for (std::size_t done = 0; done < measurements; done += kBatch) {
    const std::size_t count = std::min(kBatch, measurements - done);
    measure_batch(*measured, rng, count, cycles.data() + done, classes.data() + done);
  }
  return leak_figures(cycles, classes);
}

// The planted case is expected to exceed the threshold and every other case to stay below it. The
// capitals mark the outcomes that break that expectation.
const char* verdict(const LeakCase& leak_case, const LeakFigures& figures) {
  const bool seen = figures.max_t() > kLeakThreshold;
  if (leak_case.planted) return seen ? "leak seen (planted)" : "PLANTED LEAK MISSED";
  return seen ? "LEAK" : "no evidence";
}

void print_legend() {
  std::printf(
      "\n|t|: Welch's t between the classes; raw: every count; cropped: the largest over dudect's 100\n"
      "crops (counts below a percentile of all counts, the percentile in brackets); 2nd: centred squares,\n"
      "raw and cropped. |t| < %.1f: no evidence of a leak at this n (a smaller leak needs more\n"
      "measurements: 'sees' is the difference of means, in cycles, that would reach %.1f in the\n"
      "tightest crop). |t| > %.1f: the timing depends on the class - evidence of a leak (dudect's\n"
      "threshold; chance alone passes it about once in 150000 tests). Cycles are time-stamp counts.\n",
      kLeakThreshold, kLeakThreshold, kLeakThreshold);
}

}  // namespace

// Exit status is 2 for a bad command line, an empty selection or a failed pin; 1 when any case's
// outcome differs from its expectation; 0 otherwise.
int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    usage(stderr);
    return 2;
  }
  // Listing needs no core and no measurement, so it returns before pinning.
  if (options.list) {
    for (const LeakCase& leak_case : leak_cases()) std::printf("%-16s %s\n", leak_case.name, leak_case.classes);
    return 0;
  }
  // Checked before pinning and before the header, so a filter that matches nothing fails with
  // nothing printed on standard output.
  if (std::none_of(leak_cases().begin(), leak_cases().end(),
                   [&](const LeakCase& leak_case) { return selected(leak_case, options); })) {
    std::fprintf(stderr, "timing_leaks: no case matches the filter (see --list)\n");
    return 2;
  }
  const int core = pin_to_one_core(options.cpu);
  if (core < 0) return 2;
  std::printf("core %d, seed %llu; field product: %s, table scan: %s, Kuznyechik: %s\n\n", core,
              static_cast<unsigned long long>(options.seed), field_product_kernel(), table_scan_kernel(),
              kuznyechik_kernel());
  // The column widths here match the row format below; change both together.
  std::printf("%-16s %-16s %9s %21s %8s %15s %8s %8s  %s\n", "test", "kernels", "n", "median cycles 0 / 1",
              "|t| raw", "cropped", "2nd", "sees", "verdict");
  std::fflush(stdout);

  // One generator for the whole run, seeded once and passed through every selected case in list
  // order.
  Rng rng(options.seed);
  bool as_expected = true;
  for (const LeakCase& leak_case : leak_cases()) {
    if (!selected(leak_case, options)) continue;
    const LeakFigures figures = measure(leak_case, options.measurements, rng);
    const char* said = verdict(leak_case, figures);
    // Stays true only while each selected case's outcome matches its planted flag.
    as_expected &= leak_case.planted == (figures.max_t() > kLeakThreshold);
    std::printf("%-16s %-16s %9zu %10.0f / %8.0f %8.2f %7.2f (%4.1f%%) %8.2f %8.1f  %s\n", leak_case.name,
                kernels_of(leak_case.kernels).c_str(), options.measurements, figures.median_cycles[0],
                figures.median_cycles[1], figures.raw_t, figures.cropped_t, 100 * figures.cropped_percentile,
                figures.second_order_t, figures.resolution_cycles, said);
    std::fflush(stdout);
  }
  print_legend();
  return as_expected ? 0 : 1;
}
