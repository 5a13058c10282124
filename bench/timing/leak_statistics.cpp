/*
 * Turns one batch of cycle counts, each tagged class 0 or 1, into the figures a verdict reads.
 * These are per-class medians, the absolute Welch t over all values, the largest t over 100 upper
 * crops, and the largest second-order t. It also gives a resolution in cycles. Crop limits are
 * percentiles of the sorted counts. Each crop reruns a first-order test and a test on squared
 * deviations from that crop's class means.
 */
#include "timing/leak_statistics.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "timing/leak_verdict.hpp"
#include "timing/welch_t.hpp"

namespace tolvern::timing {

namespace {

// dudect's crops: 1 - 0.5^(10 (i + 1) / 100), from 6.7 % to 99.9 % of the values.
constexpr int kCrops = 100;

// Example: i = 9 gives 1 - 0.5^1 = 0.5, a crop at the median.
double crop_fraction(int i) { return 1 - std::pow(0.5, 10.0 * (i + 1) / kCrops); }

// first tests the values themselves; second tests their squared deviations from the class mean.
struct CropResult {
  WelchT first;
  WelchT second;
};

// Both orders on the values below limit.
CropResult crop_tests(std::span<const std::uint64_t> cycles, std::span<const std::uint8_t> classes,
                      double limit) {
  CropResult result;
  for (std::size_t i = 0; i < cycles.size(); ++i) {
    const auto x = static_cast<double>(cycles[i]);
    // The first pass must finish before the second, which needs its class means; an infinite limit
    // keeps every value.
    if (x < limit) result.first.push(x, classes[i]);
  }
  for (std::size_t i = 0; i < cycles.size(); ++i) {
    const auto x = static_cast<double>(cycles[i]);
    if (x >= limit) continue;
    const double centred = x - result.first.mean(classes[i]);
    result.second.push(centred * centred, classes[i]);
  }
  return result;
}

double class_median(std::span<const std::uint64_t> cycles, std::span<const std::uint8_t> classes,
                    std::uint8_t cls) {
  std::vector<std::uint64_t> own;
  for (std::size_t i = 0; i < cycles.size(); ++i)
    if (classes[i] == cls) own.push_back(cycles[i]);
  // A class with no values gets a median of 0.
  if (own.empty()) return 0;
  // For an even count this takes the upper of the two middle values: with 4 values, index 2.
  const auto middle = own.begin() + static_cast<std::ptrdiff_t>(own.size() / 2);
  std::nth_element(own.begin(), middle, own.end());
  return static_cast<double>(*middle);
}

}  // namespace

// The strongest of the three tests, whichever it is.
double LeakFigures::max_t() const { return std::max({raw_t, cropped_t, second_order_t}); }

LeakFigures leak_figures(std::span<const std::uint64_t> cycles, std::span<const std::uint8_t> classes) {
  LeakFigures figures;
  for (std::uint8_t cls : {std::uint8_t{0}, std::uint8_t{1}})
    figures.median_cycles[cls] = class_median(cycles, classes, cls);

  const CropResult raw = crop_tests(cycles, classes, std::numeric_limits<double>::infinity());
  figures.raw_t = std::fabs(raw.first.t());
  figures.second_order_t = std::fabs(raw.second.t());
  // Starts from the full batch's standard error; the crops can only lower it.
  double tightest = raw.first.standard_error();

  std::vector<std::uint64_t> sorted(cycles.begin(), cycles.end());
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < kCrops && !sorted.empty(); ++i) {
    const double fraction = crop_fraction(i);
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size()));
    // min keeps the index inside the array; with 1000 values and i = 9, at is 500.
    const std::size_t index = std::min(sorted.size() - 1, at);
    const CropResult crop = crop_tests(cycles, classes, static_cast<double>(sorted[index]));
    const double first = std::fabs(crop.first.t());
    if (first > figures.cropped_t) {
      figures.cropped_t = first;
      figures.cropped_percentile = fraction;
    }
    figures.second_order_t = std::max(figures.second_order_t, std::fabs(crop.second.t()));
    const double se = crop.first.standard_error();
    // A zero standard error is never taken as the tightest; a zero starting value is replaced by
    // the first positive one.
    if (se > 0 && (tightest == 0 || se < tightest)) tightest = se;
  }
  // t is the mean difference over its standard error, so a difference of this many cycles would
  // just reach kLeakThreshold at the tightest crop.
  figures.resolution_cycles = kLeakThreshold * tightest;
  return figures;
}

}  // namespace tolvern::timing
