#pragma once
#include <cstddef>
#include <cstdint>
#include <source_location>
#include <string>
#include <vector>

namespace tolvern {

// Every key, hash, signature and share crosses the layers as a plain byte vector.
using Bytes = std::vector<std::uint8_t>;

// A copy of data[begin, end); aborts the call, reported at the caller's
// statement, when end lies past the data.
Bytes slice(const Bytes& data, std::size_t begin, std::size_t end,
            std::source_location where = std::source_location::current());

// The message of an abort for a slice that ends past the data.
std::string slice_end_message(std::size_t end, std::size_t length);

}  // namespace tolvern
