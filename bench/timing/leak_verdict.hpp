#pragma once
// dudect's threshold: for two classes with the same timing, |t| beyond 4.5
// comes by chance about once in 150 000 tests (normal tails), so a larger |t|
// is taken as evidence that the timing depends on the secret class.
namespace tolvern::timing {

inline constexpr double kLeakThreshold = 4.5;

}  // namespace tolvern::timing
