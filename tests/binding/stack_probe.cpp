// _stack_probe: runs a Python callable on a stack of its own, filled with a
// pattern, while a timer signal interrupts it every few microseconds, then
// reads what the call left on that stack. The stack wipe test uses it to see,
// through the real module in a real interpreter, that nothing an operation or
// a signal taken during it writes lies below the region the operation zeroes.
#include <Python.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/time.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kStackBytes = std::size_t{2} << 20;
// Fills the stack; no byte of it is zero, so every zero byte was written.
constexpr std::uint64_t kPattern = 0xa55a3cc3'96691ee1;
// A zeroed run at least this long is taken for a wipe; a frame's zero
// locals and padding come in far shorter runs.
constexpr std::size_t kShortestWipe = 1024;
// The wipe's own last frames lie just below the region it clears and are
// written while it clears: return addresses and the registers its routines
// save, which hold the region's bounds and its callers' pointers.
constexpr std::size_t kWipeFrames = 256;

// Interrupted stack pointers are kept as a bitmap of depths in this grain.
constexpr std::size_t kGrain = 8;
constexpr std::size_t kWords = kStackBytes / kGrain / 64;

// Written by the signal handler, which gets no argument of ours.
struct Watch {
  std::atomic<std::uintptr_t> low{0};
  std::atomic<std::uintptr_t> high{0};
  std::atomic<long> signals{0};
  std::atomic<std::size_t> signal_frame{0};
  std::atomic<std::uint64_t> interrupted[kWords] = {};
};

Watch g_watch;

struct Run {
  PyObject* callable = nullptr;
  PyObject* result = nullptr;
  itimerval timer{};
  ucontext_t caller{};
  ucontext_t on_stack{};
};

// The run in progress: makecontext passes its function no pointer.
Run* g_run = nullptr;

void on_tick(int, siginfo_t*, void* context) {
  const auto sp = static_cast<std::uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RSP]);
  const std::uintptr_t high = g_watch.high.load(std::memory_order_relaxed);
  if (sp <= g_watch.low.load(std::memory_order_relaxed) || sp > high) return;
  g_watch.signals.fetch_add(1, std::memory_order_relaxed);
  const std::size_t slot = (high - sp) / kGrain;
  g_watch.interrupted[slot / 64].fetch_or(std::uint64_t{1} << (slot % 64), std::memory_order_relaxed);
  // The kernel's frame and this handler's: what a signal puts below the
  // interrupted stack pointer before a handler's own calls.
  const std::size_t frame = sp - reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  if (frame > g_watch.signal_frame.load(std::memory_order_relaxed)) {
    g_watch.signal_frame.store(frame, std::memory_order_relaxed);
  }
}

// The depth of the deepest stack pointer a signal interrupted no deeper than
// `limit`; zero when none.
std::size_t deepest_interrupted(std::size_t limit) {
  for (std::size_t slot = std::min(limit / kGrain, kWords * 64 - 1) + 1; slot-- > 0;) {
    if (g_watch.interrupted[slot / 64].load() >> (slot % 64) & 1) return slot * kGrain;
  }
  return 0;
}

void call_on_stack() {
  Run& run = *g_run;
  setitimer(ITIMER_REAL, &run.timer, nullptr);
  run.result = PyObject_CallNoArgs(run.callable);
  const itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
}

std::uint8_t pattern_at(std::size_t offset) {
  return static_cast<std::uint8_t>(kPattern >> (8 * (offset % 8)));
}

struct Findings {
  std::size_t deepest_write = 0;  // depths are counted down from the top of the stack
  std::size_t wiped_top = 0;
  std::size_t wiped_bottom = 0;  // zero when no wipe was found
  std::size_t below = 0;
};

// The wipe is the longest zeroed run: what runs after it, shallower, may
// overwrite its top but not its bottom, and a signal frame below it holds
// shorter runs than the part a wipe keeps.
Findings read_stack(const std::uint8_t* low, std::size_t size) {
  Findings found;
  std::size_t deepest = 0;
  while (deepest < size && low[deepest] == pattern_at(deepest)) ++deepest;
  found.deepest_write = size - deepest;
  std::size_t best_start = 0;
  std::size_t best_length = 0;
  for (std::size_t i = deepest; i < size;) {
    std::size_t end = i;
    while (end < size && low[end] == 0) ++end;
    if (end - i > best_length) {
      best_start = i;
      best_length = end - i;
    }
    i = end + 1;
  }
  if (best_length < kShortestWipe) return found;
  found.wiped_bottom = size - best_start;
  found.wiped_top = size - (best_start + best_length);
  const std::size_t below_end = best_start > kWipeFrames ? best_start - kWipeFrames : 0;
  for (std::size_t i = deepest; i < below_end; ++i) found.below += low[i] != pattern_at(i);
  return found;
}

bool set_item(PyObject* dict, const char* key, PyObject* value) {
  if (value == nullptr) return false;
  const int failed = PyDict_SetItemString(dict, key, value);
  Py_DECREF(value);
  return failed == 0;
}

PyObject* size_or_none(std::size_t value, bool present) {
  if (!present) Py_RETURN_NONE;
  return PyLong_FromSize_t(value);
}

PyObject* report(const Findings& found, PyObject* result) {
  PyObject* dict = PyDict_New();
  if (dict == nullptr) return nullptr;
  const bool wiped = found.wiped_bottom != 0;
  const std::size_t deepest = deepest_interrupted(kStackBytes);
  // Above the wipe's own last frames: taken while the call ran, not while it was wiped.
  const std::size_t in_call =
      wiped ? deepest_interrupted(found.wiped_bottom > kWipeFrames ? found.wiped_bottom - kWipeFrames : 0) : deepest;
  const bool ok =
      set_item(dict, "signals", PyLong_FromLong(g_watch.signals.load())) &&
      set_item(dict, "deepest_write", PyLong_FromSize_t(found.deepest_write)) &&
      set_item(dict, "wiped_top", size_or_none(found.wiped_top, wiped)) &&
      set_item(dict, "wiped_bottom", size_or_none(found.wiped_bottom, wiped)) &&
      set_item(dict, "below", size_or_none(found.below, wiped)) &&
      set_item(dict, "deepest_interrupted", size_or_none(deepest, deepest != 0)) &&
      set_item(dict, "deepest_interrupted_in_call", size_or_none(in_call, in_call != 0)) &&
      set_item(dict, "signal_frame", PyLong_FromSize_t(g_watch.signal_frame.load())) &&
      PyDict_SetItemString(dict, "result", result) == 0;
  if (!ok) {
    Py_DECREF(dict);
    return nullptr;
  }
  return dict;
}

PyObject* run(PyObject*, PyObject* args) {
  PyObject* callable = nullptr;
  long interval_us = 0;
  if (!PyArg_ParseTuple(args, "Ol:run", &callable, &interval_us)) return nullptr;
  if (interval_us <= 0 || interval_us >= 1000000) {
    PyErr_SetString(PyExc_ValueError, "interval_us must lie in 1..999999");
    return nullptr;
  }
  if (g_run != nullptr) {
    PyErr_SetString(PyExc_RuntimeError, "a probe is already running");
    return nullptr;
  }

  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  void* mapping = mmap(nullptr, kStackBytes + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK,
                       -1, 0);
  if (mapping == MAP_FAILED) return PyErr_SetFromErrno(PyExc_OSError);
  // A guard page below, so that a call deeper than the stack faults.
  if (mprotect(mapping, page, PROT_NONE) != 0) {
    PyErr_SetFromErrno(PyExc_OSError);
    munmap(mapping, kStackBytes + page);
    return nullptr;
  }
  auto* low = static_cast<std::uint8_t*>(mapping) + page;
  for (std::size_t i = 0; i < kStackBytes; i += 8) std::memcpy(low + i, &kPattern, 8);

  Run probe;
  probe.callable = callable;
  probe.timer.it_interval.tv_usec = interval_us;
  probe.timer.it_value.tv_usec = interval_us;
  getcontext(&probe.on_stack);
  probe.on_stack.uc_stack.ss_sp = low;
  probe.on_stack.uc_stack.ss_size = kStackBytes;
  probe.on_stack.uc_link = &probe.caller;
  makecontext(&probe.on_stack, call_on_stack, 0);

  g_watch.low = reinterpret_cast<std::uintptr_t>(low);
  g_watch.high = reinterpret_cast<std::uintptr_t>(low + kStackBytes);
  g_watch.signals = 0;
  g_watch.signal_frame = 0;
  for (auto& word : g_watch.interrupted) word = 0;
  // On the interrupted stack, as most handlers run; restarted calls, so that
  // the operation sees no interruptions of its own.
  struct sigaction tick {};
  tick.sa_sigaction = on_tick;
  tick.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&tick.sa_mask);
  struct sigaction previous {};
  sigaction(SIGALRM, &tick, &previous);

  g_run = &probe;
  swapcontext(&probe.caller, &probe.on_stack);
  g_run = nullptr;
  // call_on_stack disarmed the timer; a tick due by then was taken as setitimer returned.
  sigaction(SIGALRM, &previous, nullptr);
  g_watch.low = 0;
  g_watch.high = 0;

  PyObject* outcome = nullptr;
  if (probe.result != nullptr) {
    const Findings found = read_stack(low, kStackBytes);
    outcome = report(found, probe.result);
    Py_DECREF(probe.result);
  }
  munmap(mapping, kStackBytes + page);
  return outcome;
}

PyMethodDef methods[] = {
    {"run", run, METH_VARARGS,
     "run(callable, interval_us) -> dict: callable() on a stack of its own under SIGALRM every interval_us, "
     "and what it left there (depths in bytes from the top of that stack)"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef module = {PyModuleDef_HEAD_INIT, "_stack_probe", nullptr, -1, methods,
                      nullptr, nullptr, nullptr, nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__stack_probe() { return PyModule_Create(&module); }
