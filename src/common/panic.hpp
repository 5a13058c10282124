#pragma once
// The one way a call is aborted below the binding: throw a Panic carrying the
// message and where the aborting statement stands. Only the entry of a module
// function catches it.
#include <cstdint>
#include <exception>
#include <source_location>
#include <string>

namespace tolvern {

class Panic : public std::exception {
 public:
  Panic(std::string message, std::string file, std::uint32_t line, std::uint32_t column);

  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const noexcept { return message_; }
  const std::string& file() const noexcept { return file_; }
  std::uint32_t line() const noexcept { return line_; }
  std::uint32_t column() const noexcept { return column_; }

 private:
  std::string message_;
  std::string file_;
  std::uint32_t line_;
  std::uint32_t column_;
};

// Called with every Panic raised through panic(), before it unwinds; the
// binding installs one that writes the report to standard error.
using PanicHook = void (*)(const Panic&) noexcept;
void set_panic_hook(PanicHook hook) noexcept;

// Aborts the current call. The location defaults to the caller's statement.
[[noreturn]] void panic(std::string message,
                        std::source_location where = std::source_location::current());

// Messages shared by the callers that abort in the same way.
inline constexpr const char* kUnwrapErr = "called `Result::unwrap()` on an `Err` value";
inline constexpr const char* kUnwrapNone = "called `Option::unwrap()` on a `None` value";

}  // namespace tolvern
