/*
 * Runs a test body in a forked child under a seccomp filter built from Restrictions, and turns how
 * the child ended into a ChildOutcome. The child installs the SIGSYS handler when paths are
 * refused, then the filter, then arms the alarm and runs the body. It writes one tag byte and a
 * payload into a pipe before _exit. The parent reads the pipe to its end, reaps the child and
 * decodes the tag; a death by signal outranks any report.
 */
#include "restricted_process.hpp"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <exception>
#include <utility>

#include "common/panic.hpp"

namespace tolvern::testing {

namespace {

// The report's first byte: it says whether what follows is the body's output, a panic message or a
// failure text.
constexpr char kReturned = 'R';
constexpr char kPanicked = 'P';
constexpr char kFailed = 'F';

// Loops over short writes and EINTR; on any other error or a zero-byte write it stops, leaving the
// parent a shorter report.
void write_all(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t put = ::write(fd, bytes, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
}

// Reads until end of file, which comes only once every write end is closed; a read error other
// than EINTR also ends it, keeping what was read.
std::vector<std::uint8_t> read_to_end(int fd) {
  std::vector<std::uint8_t> all;
  std::uint8_t chunk[4096];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return all;
    all.insert(all.end(), chunk, chunk + got);
  }
}

#if defined(__x86_64__)
// The child's own copy of the restrictions, for the handler of trapped opens.
const std::vector<Restrictions::PathRefusal>* g_path_refusals = nullptr;

// The error opening this path fails with; 0 for none.
int refusal_of(const char* path) {
  if (path == nullptr) return 0;
  for (const Restrictions::PathRefusal& refusal : *g_path_refusals)
    if (refusal.path == path) return refusal.error;
  return 0;
}

// openat(dirfd, path, flags, mode), trapped by the filter. A refused path
// fails with its error; any other is opened by the open syscall, which the
// filter lets through (glibc itself opens by openat only). open has no
// directory descriptor, so a path relative to one is refused, not misread.
void on_trapped_openat(int, siginfo_t* info, void* context) {
  // Syscall arguments sit in the x86-64 registers rdi, rsi, rdx and r10; the value left in rax
  // becomes the call's result once the handler returns.
  greg_t* registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
  // Saved because the syscall wrapper below may set errno, which the interrupted code must not see
  // changed.
  const int saved_errno = errno;
  const auto dirfd = static_cast<int>(registers[REG_RDI]);
  const auto* path = reinterpret_cast<const char*>(registers[REG_RSI]);
  long result;
  // The filter traps only openat; any other trapped call would get ENOSYS.
  if (info->si_syscall != SYS_openat) {
    result = -ENOSYS;
  } else if (const int error = refusal_of(path); error != 0) {
    result = -error;
  } else if (dirfd != AT_FDCWD && path != nullptr && path[0] != '/') {
    result = -EINVAL;
  } else {
    result = ::syscall(SYS_open, path, registers[REG_RDX], registers[REG_R10]);
    if (result < 0) result = -errno;
  }
  // A negative errno in rax: the libc wrapper that made the call turns, for example, -ENOENT into
  // -1 with errno ENOENT.
  registers[REG_RAX] = result;
  errno = saved_errno;
}

std::string install_trap_handler(const Restrictions& restrictions) {
  // The pointer stays valid because the child never returns from run_child, so the caller's
  // restrictions outlive every trap.
  g_path_refusals = &restrictions.path_refusals;
  struct sigaction action {};
  action.sa_sigaction = on_trapped_openat;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigset_t trap_only;
  sigemptyset(&trap_only);
  sigaddset(&trap_only, SIGSYS);
  // A blocked SIGSYS would make the kernel kill the child at the first trap.
  if (::sigaction(SIGSYS, &action, nullptr) != 0 || ::sigprocmask(SIG_UNBLOCK, &trap_only, nullptr) != 0) {
    return std::string("SIGSYS handler: ") + std::strerror(errno);
  }
  return {};
}

// Returns an error text, empty when the filter is in force.
std::string install_filter(const Restrictions& restrictions) {
  // Any architecture other than x86-64 is killed, since the numbers below are x86-64 syscall
  // numbers; the syscall number is then loaded for every check.
  std::vector<sock_filter> program = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      // x32 calls share the architecture tag but not the numbers.
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
  };
  // Each refusal is a compare that falls into its return on a match and jumps over it otherwise.
  // Refusals come first, so they win over the poll and path checks.
  for (const auto& refusal : restrictions.refusals) {
    program.push_back(
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(refusal.number), 0, 1));
    program.push_back(BPF_STMT(
        BPF_RET | BPF_K,
        SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(refusal.error) & SECCOMP_RET_DATA)));
  }
  if (restrictions.finite_poll_error) {
    // SECCOMP_RET_DATA keeps the low 16 bits, the errno the call returns.
    const auto error = static_cast<std::uint32_t>(*restrictions.finite_poll_error) & SECCOMP_RET_DATA;
    const sock_filter refuse = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | error);
    const sock_filter allow = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    // poll's timeout is an int, so only its low word counts; ppoll's timespec
    // pointer must be null in both halves (low word first). A call that is
    // neither leaves the number loaded for the checks that follow.
    program.insert(program.end(), {
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_poll, 0, 4),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0xffffffff, 1, 0),
        refuse,
        allow,
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_ppoll, 0, 6),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 0, 2),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2]) + 4),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0),
        refuse,
        allow,
    });
  }
  // The handler goes in before the filter, so the first trapped openat already finds it.
  if (!restrictions.path_refusals.empty()) {
    if (std::string failure = install_trap_handler(restrictions); !failure.empty()) return failure;
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP));
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));

  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  // NO_NEW_PRIVS must be set before an unprivileged process may install a seccomp filter.
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
    return std::string("PR_SET_NO_NEW_PRIVS: ") + std::strerror(errno);
  }
  if (::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) != 0) {
    return std::string("seccomp: ") + std::strerror(errno);
  }
  return {};
}
#else
std::string install_filter(const Restrictions&) {
  return "seccomp filters are built for x86-64 only";
}
#endif

[[noreturn]] void run_child(int report, const Restrictions& restrictions,
                            const std::function<std::vector<std::uint8_t>()>& body,
                            unsigned alarm_seconds) {
  // The parent may ignore or block SIGALRM; a spinning body must still end.
  ::signal(SIGALRM, SIG_DFL);
  sigset_t alarm_only;
  sigemptyset(&alarm_only);
  sigaddset(&alarm_only, SIGALRM);
  ::sigprocmask(SIG_UNBLOCK, &alarm_only, nullptr);

  std::string failure = install_filter(restrictions);
  // The alarm is armed only once the filter is in, so its seconds are the body's alone; a filter
  // that failed skips the body.
  if (failure.empty()) {
    ::alarm(alarm_seconds);
    try {
      const std::vector<std::uint8_t> output = body();
      // The tag goes first, so even an empty output leaves a one-byte report the parent can tell
      // apart from none.
      write_all(report, &kReturned, 1);
      write_all(report, output.data(), output.size());
    } catch (const Panic& abort) {
      write_all(report, &kPanicked, 1);
      write_all(report, abort.message().data(), abort.message().size());
    } catch (const std::exception& error) {
      // Exceptions other than Panic are reported as failures, not as panics.
      failure = std::string("the body threw: ") + error.what();
    } catch (...) {
      failure = "the body threw something other than std::exception";
    }
  }
  if (!failure.empty()) {
    write_all(report, &kFailed, 1);
    write_all(report, failure.data(), failure.size());
  }
  // No atexit handlers: the parent's state (and the leak checker) are not the child's.
  ::_exit(0);
}

}  // namespace

Restrictions& Restrictions::refuse(long number, int error) {
  refusals.push_back({number, error});
  return *this;
}

Restrictions& Restrictions::refuse_getrandom(int error) { return refuse(SYS_getrandom, error); }

// open is refused only where the architecture defines it; openat always is.
Restrictions& Restrictions::refuse_open(int error) {
#ifdef SYS_open
  refuse(SYS_open, error);
#endif
  return refuse(SYS_openat, error);
}

Restrictions& Restrictions::refuse_path(std::string path, int error) {
  path_refusals.push_back({std::move(path), error});
  return *this;
}

Restrictions& Restrictions::refuse_finite_poll(int error) {
  finite_poll_error = error;
  return *this;
}

std::string describe(const ChildOutcome& outcome) {
  switch (outcome.ending) {
    case ChildOutcome::Ending::returned:
      return "returned " + std::to_string(outcome.output.size()) + " bytes";
    case ChildOutcome::Ending::panicked:
      return "panicked: " + outcome.message;
    case ChildOutcome::Ending::signalled:
      return std::string("killed by ") + ::strsignal(outcome.signal);
    case ChildOutcome::Ending::failed:
      break;
  }
  return "failed: " + outcome.message;
}

// gtest's printer hook for Ending; the names follow the order in which Ending declares its values.
void PrintTo(ChildOutcome::Ending ending, std::ostream* os) {
  constexpr const char* kNames[] = {"returned", "panicked", "signalled", "failed"};
  *os << kNames[static_cast<int>(ending)];
}

bool restricted_process_supported() {
#if defined(__x86_64__)
  return true;
#else
  return false;
#endif
}

ChildOutcome run_restricted_body(const Restrictions& restrictions,
                                 const std::function<std::vector<std::uint8_t>()>& body,
                                 unsigned alarm_seconds) {
  ChildOutcome outcome;
  int channel[2];
  // O_CLOEXEC keeps the pipe out of any program the child might exec.
  if (::pipe2(channel, O_CLOEXEC) != 0) {
    outcome.message = std::string("pipe2: ") + std::strerror(errno);
    return outcome;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    outcome.message = std::string("fork: ") + std::strerror(errno);
    ::close(channel[0]);
    ::close(channel[1]);
    return outcome;
  }
  if (child == 0) {
    ::close(channel[0]);
    run_child(channel[1], restrictions, body, alarm_seconds);
  }
  ::close(channel[1]);
  // The parent's write end is closed first, or end of file would never come. Reading before
  // waitpid keeps a child whose report fills the pipe from blocking for ever.
  const std::vector<std::uint8_t> report = read_to_end(channel[0]);
  ::close(channel[0]);

  int status = 0;
  // Retries only on EINTR; any other failure leaves ending as failed, with the reason.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      outcome.message = std::string("waitpid: ") + std::strerror(errno);
      return outcome;
    }
  }
  // A signal, such as SIGALRM, outranks any report written before it.
  if (WIFSIGNALED(status)) {
    outcome.ending = ChildOutcome::Ending::signalled;
    outcome.signal = WTERMSIG(status);
    return outcome;
  }
  // An exit without even a tag byte is a failure that shows the raw wait status.
  if (report.empty()) {
    outcome.message = "the child ended without a report, status " + std::to_string(status);
    return outcome;
  }
  // The payload after the tag byte, which exists since the report is not empty.
  const std::string text(report.begin() + 1, report.end());
  switch (static_cast<char>(report.front())) {
    case kReturned:
      outcome.ending = ChildOutcome::Ending::returned;
      outcome.output.assign(report.begin() + 1, report.end());
      break;
    case kPanicked:
      outcome.ending = ChildOutcome::Ending::panicked;
      outcome.message = text;
      break;
    // kFailed and any unknown tag leave ending as failed, with the text as the reason.
    default:
      outcome.message = text;
      break;
  }
  return outcome;
}

}  // namespace tolvern::testing
