#pragma once
// Welch's t statistic between two classes of values, accumulated one value
// at a time by Welford's updates, which stay exact for millions of cycle counts.
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace tolvern::timing {

class WelchT {
 public:
  void push(double x, std::uint8_t cls) {
    ++n_[cls];
    const double delta = x - mean_[cls];
    mean_[cls] += delta / static_cast<double>(n_[cls]);
    m2_[cls] += delta * (x - mean_[cls]);
  }

  std::size_t count(std::uint8_t cls) const { return n_[cls]; }
  double mean(std::uint8_t cls) const { return mean_[cls]; }

  // The standard error of the difference of the means; 0 below two values a class.
  double standard_error() const {
    if (n_[0] < 2 || n_[1] < 2) return 0;
    return std::sqrt(variance(0) / static_cast<double>(n_[0]) + variance(1) / static_cast<double>(n_[1]));
  }

  // 0 when a class has too few values to say anything.
  double t() const {
    const double se = standard_error();
    return se > 0 ? (mean_[0] - mean_[1]) / se : 0;
  }

 private:
  double variance(std::uint8_t cls) const { return m2_[cls] / static_cast<double>(n_[cls] - 1); }

  std::size_t n_[2] = {0, 0};
  double mean_[2] = {0, 0};
  double m2_[2] = {0, 0};
};

}  // namespace tolvern::timing
