#pragma once
// Containers for secrets (signing keys, nonces, talon texts, shared points,
// cipher keys): their memory is wiped before it goes back to the heap, also
// when a vector grows and leaves its old buffer behind.
//
// A routine whose time or memory access follows the values it is given ends
// in _vartime: it takes no secret. Names that the module's contract fixes
// (add_point, multiply, verify, vec2bigint, ...) say so in a comment instead.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace tolvern {

// Zeroes size bytes at data by a call that the compiler may not drop as a dead store.
void secure_wipe(void* data, std::size_t size) noexcept;

template <typename T>
struct WipingAllocator {
  using value_type = T;

  WipingAllocator() noexcept = default;
  template <typename U>
  WipingAllocator(const WipingAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) { return static_cast<T*>(::operator new(count * sizeof(T))); }
  void deallocate(T* data, std::size_t count) noexcept {
    secure_wipe(data, count * sizeof(T));
    ::operator delete(data);
  }

  template <typename U>
  friend bool operator==(const WipingAllocator&, const WipingAllocator<U>&) noexcept {
    return true;
  }
};

using SecretBytes = std::vector<std::uint8_t, WipingAllocator<std::uint8_t>>;

// A text that wipes itself: the heap buffer through the allocator, and the
// characters a short string keeps inside the object itself on destruction.
// A string that grew past its in-object buffer, or was assigned a longer
// text, still holds characters there behind the heap pointer: emptied, it
// returns to that buffer, which is then wiped whole.
class SecretString : public std::basic_string<char, std::char_traits<char>, WipingAllocator<char>> {
  using Base = std::basic_string<char, std::char_traits<char>, WipingAllocator<char>>;

 public:
  using Base::Base;
  SecretString(const SecretString&) = default;
  SecretString(SecretString&&) noexcept = default;
  SecretString& operator=(const SecretString&) = default;
  SecretString& operator=(SecretString&&) noexcept = default;
  ~SecretString() {
    secure_wipe(Base::data(), Base::capacity());
    Base::clear();
    Base::shrink_to_fit();  // to the in-object buffer: an empty text needs no allocation
    secure_wipe(Base::data(), Base::capacity() + 1);
  }
};

// A fixed-size secret on the stack or inside another object, wiped when it
// goes out of scope. It starts zeroed and is filled in place, through output
// parameters: a secret handed over by value would leave its temporary behind.
template <typename T>
struct Wiped {
  T value{};
  Wiped() = default;
  Wiped(const Wiped&) = delete;
  Wiped& operator=(const Wiped&) = delete;
  ~Wiped() { secure_wipe(&value, sizeof value); }
};

}  // namespace tolvern
