/*
 * Builds each Panic from the message and the caller's location, passes it to the hook when one is
 * installed, then throws it.
 */
#include "common/panic.hpp"

#include <atomic>
#include <utility>

namespace tolvern {

namespace {
// Null until set_panic_hook stores one; any thread may replace it.
std::atomic<PanicHook> g_hook{nullptr};
}

Panic::Panic(std::string message, std::string file, std::uint32_t line, std::uint32_t column)
    : message_(std::move(message)), file_(std::move(file)), line_(line), column_(column) {}

void set_panic_hook(PanicHook hook) noexcept { g_hook.store(hook); }

void panic(std::string message, std::source_location where) {
  Panic abort(std::move(message), where.file_name(), where.line(), where.column());
  if (PanicHook hook = g_hook.load()) hook(abort);
  throw abort;
}

}  // namespace tolvern
