#pragma once
// One measured operation: it prepares the inputs of each measurement of a
// batch for its class before the clock starts, then runs the production call
// on them, one measurement per call of run.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "timing/rng.hpp"

namespace tolvern::timing {

// Class 0 holds the fixed (or special) input, class 1 the random one.
inline constexpr std::uint8_t kClassFixed = 0;
inline constexpr std::uint8_t kClassRandom = 1;

class Measured {
 public:
  virtual ~Measured() = default;
  // The inputs of measurement `slot` of the coming batch (slot < the batch size).
  virtual void prepare(std::size_t slot, std::uint8_t cls, Rng& rng) = 0;
  // The timed call on the inputs of `slot`.
  virtual void run(std::size_t slot) = 0;
};

// The dispatched kernels a case runs through, for the report.
enum KernelUse : unsigned {
  kUsesNone = 0,
  kUsesFieldProduct = 1u << 0,
  kUsesTableScan = 1u << 1,
  kUsesKuznyechik = 1u << 2,
};

struct LeakCase {
  const char* name;
  const char* classes;  // what class 0 and class 1 hold
  unsigned kernels;     // KernelUse bits
  bool planted;         // a leak put in on purpose: the run must see it
  std::unique_ptr<Measured> (*make)(std::size_t batch, Rng& rng);
};

std::span<const LeakCase> leak_cases();

}  // namespace tolvern::timing
