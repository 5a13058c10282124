/*
 * Writes abort reports to file descriptor 2 through write(2). One mutex serialises them with
 * write_stderr. The first report reads TOLVERN_BACKTRACE once, and later reports reuse that
 * answer. When building the report text runs out of memory, only the message is written.
 */
#include "binding/panic_report.hpp"

#include <execinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

namespace tolvern::binding {

namespace {

std::mutex g_report_lock;
bool g_first_report = true;
bool g_backtrace = false;

// write may accept only part of the text, so it loops; it retries on EINTR and drops the rest on
// any other error.
void write_all(std::string_view text) noexcept {
  while (!text.empty()) {
    ssize_t written = ::write(2, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

bool backtrace_requested() noexcept {
  const char* value = std::getenv("TOLVERN_BACKTRACE");
  // Unset, empty or "0" means no backtrace; any other value, such as "1", asks for one.
  return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

void write_backtrace() noexcept {
  void* frames[128];
  // backtrace_symbols_fd writes straight to the descriptor, with no buffer to allocate.
  int count = ::backtrace(frames, 128);
  write_all("stack backtrace:\n");
  ::backtrace_symbols_fd(frames, count, 2);
}

}  // namespace

void write_panic_report(std::string_view message, std::string_view file, std::uint32_t line,
                        std::uint32_t column, bool force_backtrace) noexcept {
  std::lock_guard lock(g_report_lock);
  bool first = g_first_report;
  if (first) {
    g_backtrace = backtrace_requested();
    g_first_report = false;
  }
  try {
    std::string report = "thread '<unnamed>' panicked at ";
    report.append(file);
    report += ':' + std::to_string(line) + ':' + std::to_string(column) + ":\n";
    report.append(message);
    report += '\n';
    // The note appears only on the first report, and only when no backtrace follows it.
    if (first && !g_backtrace && !force_backtrace) {
      report += "note: run with `TOLVERN_BACKTRACE=1` environment variable to display a backtrace\n";
    }
    write_all(report);
  } catch (...) {
    // Out of memory: the message alone still says what happened.
    write_all(message);
    write_all("\n");
  }
  // Still under the lock, so the backtrace cannot interleave with another report.
  if (g_backtrace || force_backtrace) write_backtrace();
}

void write_stderr(std::string_view text) noexcept {
  std::lock_guard lock(g_report_lock);
  write_all(text);
}

}  // namespace tolvern::binding
