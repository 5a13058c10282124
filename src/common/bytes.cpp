/*
 * Builds the abort message for slices that end past the data, and copies a byte range after
 * checking its end.
 */
#include "common/bytes.hpp"

#include "common/panic.hpp"

namespace tolvern {

std::string slice_end_message(std::size_t end, std::size_t length) {
  return "range end index " + std::to_string(end) + " out of range for slice of length " +
         std::to_string(length);
}

Bytes slice(const Bytes& data, std::size_t begin, std::size_t end, std::source_location where) {
  // The abort is reported at the caller's statement through where, not inside this function.
  if (end > data.size()) panic(slice_end_message(end, data.size()), where);
  return Bytes(data.begin() + static_cast<std::ptrdiff_t>(begin),
               data.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace tolvern
