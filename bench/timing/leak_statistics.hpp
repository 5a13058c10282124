#pragma once
// dudect's tests on the cycle counts of one run: Welch's t between the two
// classes on all values, on the values below each of 100 percentiles of the
// pooled counts (the slow tail is mostly interrupts and other programs), and
// the same on the squared distances from each class's mean (a second-order
// test: a leak in the spread rather than the mean).
#include <cstdint>
#include <span>

namespace tolvern::timing {

struct LeakFigures {
  double raw_t = 0;                 // |t|, first order, every value
  double cropped_t = 0;             // largest |t| over the crops
  double cropped_percentile = 0;    // the crop that gave it, as a fraction
  double second_order_t = 0;        // largest |t| of the centred squares, raw or cropped
  double median_cycles[2] = {0, 0}; // per class
  // The smallest difference of means, in cycles, that would reach |t| = 4.5
  // in the tightest crop: the size of leak the run could see.
  double resolution_cycles = 0;

  double max_t() const;
};

LeakFigures leak_figures(std::span<const std::uint64_t> cycles, std::span<const std::uint8_t> classes);

}  // namespace tolvern::timing
