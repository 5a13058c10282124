#pragma once
// The report of an aborted call on file descriptor 2 (not sys.stderr).
#include <cstdint>
#include <string_view>

namespace tolvern::binding {

// "thread '<unnamed>' panicked at FILE:LINE:COLUMN:" and the message, then the
// backtrace note on the first report, or a backtrace when TOLVERN_BACKTRACE asks.
void write_panic_report(std::string_view message, std::string_view file, std::uint32_t line,
                        std::uint32_t column, bool force_backtrace = false) noexcept;

// Raw lines to file descriptor 2, serialised with the reports.
void write_stderr(std::string_view text) noexcept;

}  // namespace tolvern::binding
