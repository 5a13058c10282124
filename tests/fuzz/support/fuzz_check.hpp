#pragma once
// How a fuzz target compares the library with its oracle: a mismatch prints
// both sides and aborts, which libFuzzer reports as a crash and saves the
// input. A call that aborts (a Panic) is an outcome like a result, compared
// by its message.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "common/bytes.hpp"
#include "common/panic.hpp"

namespace tolvern::fuzz {

[[noreturn]] inline void mismatch(const std::string& what, const std::string& library, const std::string& oracle) {
  std::fprintf(stderr, "\n*** oracle mismatch: %s\n  library: %s\n  oracle:  %s\n", what.c_str(), library.c_str(),
               oracle.c_str());
  std::fflush(stderr);
  std::abort();
}

// What was compared, written only when it differs: either a text or a
// callable that returns one.
template <typename What>
std::string describe(const What& what) {
  if constexpr (std::is_invocable_v<const What&>)
    return what();
  else
    return std::string(what);
}

template <typename What>
void require(bool holds, const What& what) {
  if (!holds) mismatch(describe(what), "(condition failed)", "(condition expected)");
}

inline std::string hex(const Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}
inline std::string show(const Bytes& bytes) { return hex(bytes); }
inline std::string show(const std::string& text) { return "\"" + text + "\""; }
inline std::string show(bool value) { return value ? "true" : "false"; }
template <typename T>
std::string show(const std::optional<T>& value) {
  return value ? show(*value) : std::string("absent");
}

// A result, or the message of the abort that ended the call.
template <typename T>
struct Outcome {
  std::optional<T> value;
  std::optional<std::string> abort_message;

  static Outcome aborted(std::string message) { return Outcome{std::nullopt, std::move(message)}; }
  static Outcome returned(T result) { return Outcome{std::move(result), std::nullopt}; }

  friend bool operator==(const Outcome&, const Outcome&) = default;
};

template <typename T>
std::string show(const Outcome<T>& outcome) {
  return outcome.abort_message ? "abort \"" + *outcome.abort_message + "\"" : show(*outcome.value);
}

template <typename F>
auto capture(F&& call) -> Outcome<std::invoke_result_t<F>> {
  using T = std::invoke_result_t<F>;
  try {
    return Outcome<T>::returned(call());
  } catch (const Panic& abort) {
    return Outcome<T>::aborted(abort.message());
  }
}

template <typename T, typename What>
void require_same(const What& what, const T& library, const T& oracle) {
  if (!(library == oracle)) mismatch(describe(what), show(library), show(oracle));
}

// The abort that cutting bytes [.., end) from a shorter vector gives.
inline std::string slice_abort(std::size_t end, std::size_t length) {
  return "range end index " + std::to_string(end) + " out of range for slice of length " + std::to_string(length);
}

}  // namespace tolvern::fuzz
