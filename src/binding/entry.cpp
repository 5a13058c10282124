/*
 * Converts between C++ exceptions and Python errors where the interpreter calls into native code.
 * raise_caught_exception maps each kind of caught C++ exception to a Python error: an ErrorValue
 * is raised as it is, a Panic becomes a PanicException, bad_alloc becomes MemoryError, and
 * anything else is reported and raised as a panic. take_error goes the other way: it takes the
 * current error into a PyRef and rethrows a PanicException as a Panic, so an abort that passed
 * through Python code keeps aborting. The PanicException type is made on first use and cached;
 * failing to make it ends the process.
 */
#include "binding/entry.hpp"

#include <cstdlib>
#include <exception>
#include <new>
#include <source_location>
#include <string>

#include "binding/compat.hpp"
#include "binding/display.hpp"
#include "binding/error_value.hpp"
#include "binding/panic_report.hpp"
#include "common/panic.hpp"

namespace tolvern::binding {

namespace {

constexpr const char* kPanicExceptionDoc =
    "\n"
    "The exception raised when the module's native code aborts a call.\n"
    "\n"
    "Like SystemExit, it derives from BaseException and not from Exception, so\n"
    "that it usually travels up the whole stack and ends the interpreter.\n";

// Set under the interpreter lock, never released.
PyObject* g_panic_exception_type = nullptr;

void report(const Panic& abort) noexcept {
  write_panic_report(abort.message(), abort.file(), abort.line(), abort.column());
}

// An abort that cannot become an exception ends the process.
[[noreturn]] void abort_process(std::string_view message,
                                std::source_location where = std::source_location::current()) noexcept {
  // The first report is placed at the caller. The second always carries a backtrace, and the
  // process then aborts.
  write_panic_report(message, where.file_name(), where.line(), where.column());
  write_panic_report("uncaught panic at ffi boundary", where.file_name(), where.line(),
                     where.column(), /*force_backtrace=*/true);
  write_stderr("thread caused non-unwinding panic. aborting.\n");
  std::abort();
}

PyObject* raise_panic(const std::string& message) noexcept {
  PyObject* type = panic_exception_type();
  // "(s#)" decodes the bytes strictly as UTF-8 into a one-item tuple, so invalid bytes make it
  // fail.
  PyObject* args = Py_BuildValue("(s#)", message.data(), static_cast<Py_ssize_t>(message.size()));
  if (args == nullptr) {
    // Not valid UTF-8 (never from the module's own messages) or out of memory.
    PyErr_Clear();
    // Replacement decoding lets the panic still be raised; only a failure here returns without
    // raising it.
    args = Py_BuildValue("(N)", PyUnicode_DecodeUTF8(message.data(),
                                                     static_cast<Py_ssize_t>(message.size()),
                                                     "replace"));
    if (args == nullptr) return nullptr;
  }
  // Because the argument is a tuple, the type is called with its items, giving the exception the
  // message as its one argument.
  PyErr_SetObject(type, args);
  Py_DECREF(args);
  return nullptr;
}

// A stray C++ exception is an abort the native code did not mean: report it
// like one, located at this frame.
PyObject* raise_stray(const char* what,
                      std::source_location where = std::source_location::current()) noexcept {
  // Copying `what` may throw; this function is noexcept, so such a failure becomes MemoryError
  // instead.
  try {
    std::string message = what;
    write_panic_report(message, where.file_name(), where.line(), where.column());
    return raise_panic(message);
  } catch (...) {
    return PyErr_NoMemory();
  }
}

}  // namespace

PyObject* panic_exception_type() noexcept {
  if (g_panic_exception_type != nullptr) return g_panic_exception_type;
  // BaseException as the base keeps `except Exception` handlers from catching it.
  PyObject* created = PyErr_NewExceptionWithDoc("pyo3_runtime.PanicException", kPanicExceptionDoc,
                                                PyExc_BaseException, nullptr);
  if (created == nullptr) {
    std::string description = "<no error set>";
    try {
      // describe_error allocates and may throw; the default text is kept then.
      PyRef error = PyRef::steal(PyErr_GetRaisedException());
      if (error) description = describe_error(error.get());
    } catch (...) {
    }
    abort_process("Failed to initialize new exception type.: " + description);
  }
  // Making the type may let another thread in; the first one stored stays.
  if (g_panic_exception_type != nullptr) {
    // The losing thread drops its type, so every caller sees the same type object.
    Py_DECREF(created);
  } else {
    g_panic_exception_type = created;
  }
  return g_panic_exception_type;
}

// Must run before anything can panic; PyInit_tolvern calls it first.
void install_panic_report() noexcept { set_panic_hook(&report); }

PyRef take_error() {
  PyRef error = PyRef::steal(PyErr_GetRaisedException());
  // panic() throws, so control never continues with an empty error.
  if (!error) panic("attempted to fetch exception but none was set");
  // An exact type comparison: a subclass of PanicException comes back as an ordinary error.
  if (Py_TYPE(error.get()) != reinterpret_cast<PyTypeObject*>(panic_exception_type())) return error;

  // The message is taken before the error is handed back to the interpreter below.
  std::string message = str_lossy(error.get()).value_or("Unwrapped panic from Python code");
  write_stderr(
      "--- PyO3 is resuming a panic after fetching a PanicException from Python. ---\n"
      "Python stack trace below:\n");
  PyErr_SetRaisedException(error.release());
  // PyErr_PrintEx prints and clears the error; 0 leaves the sys.last_* variables alone.
  PyErr_PrintEx(0);
  // Thrown without panic(): the abort was reported where it first happened.
  std::source_location here = std::source_location::current();
  throw Panic(std::move(message), here.file_name(), here.line(), here.column());
}

ErrorValue taken_error() { return ErrorValue(take_error()); }

PyObject* raise_caught_exception() noexcept {
  try {
    // Rethrows the exception being handled; with none active, the language calls std::terminate.
    throw;
  } catch (ErrorValue& error) {
    error.raise();
    return nullptr;
  } catch (const Panic& abort) {
    return raise_panic(abort.message());
  } catch (const std::bad_alloc&) {
    return PyErr_NoMemory();
  } catch (const std::exception& stray) {
    return raise_stray(stray.what());
  } catch (...) {
    return raise_stray("native code aborted the call without a message");
  }
}

std::string describe_error(PyObject* exception) {
  PyRef traceback = PyRef::steal(PyException_GetTraceback(exception));
  std::string text = "PyErr { type: ";
  // Gives for example "PyErr { type: <class 'ValueError'>, value: ValueError('x'), traceback: None
  // }".
  text += repr_lossy(reinterpret_cast<PyObject*>(Py_TYPE(exception)));
  text += ", value: " + repr_lossy(exception);
  text += ", traceback: " + (traceback ? repr_lossy(traceback.get()) : std::string("None"));
  text += " }";
  return text;
}

}  // namespace tolvern::binding
