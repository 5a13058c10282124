#pragma once
// A fuzzer's input read as a sequence of fields. Reads past the end give zero
// bytes or nothing, so that every input, however short, is a valid one and
// the mutations of one field leave the others where they were.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/bytes.hpp"

namespace tolvern::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t byte() { return position_ < size_ ? data_[position_++] : 0; }

  // Two bytes, most significant first.
  std::uint16_t u16() {
    const std::uint16_t high = byte();
    return static_cast<std::uint16_t>((high << 8) | byte());
  }

  // Up to count bytes: fewer when the input ends first.
  Bytes bytes(std::size_t count) {
    const std::size_t taken = std::min(count, size_ - position_);
    Bytes out(data_ + position_, data_ + position_ + taken);
    position_ += taken;
    return out;
  }

  // A length of two bytes (taken modulo limit + 1), then that many bytes.
  Bytes field(std::size_t limit) { return bytes(u16() % (limit + 1)); }
  std::string text_field(std::size_t limit) {
    const Bytes raw = field(limit);
    return std::string(raw.begin(), raw.end());
  }

  Bytes rest() { return bytes(size_ - position_); }
  std::string text_rest() {
    const Bytes raw = rest();
    return std::string(raw.begin(), raw.end());
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace tolvern::fuzz
