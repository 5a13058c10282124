#pragma once
// The frame every call from the interpreter passes through: it turns a
// wrapper's result, error value or aborted call into what the interpreter
// expects, and lets no C++ exception unwind into it.
#include <Python.h>

#include <string>

#include "binding/error_value.hpp"
#include "binding/py_ref.hpp"

namespace tolvern::binding {

// pyo3_runtime.PanicException, made on first request and kept for the process.
PyObject* panic_exception_type() noexcept;

// Makes every later abort write its report to standard error.
void install_panic_report() noexcept;

// Takes the interpreter's current error over. A PanicException comes back as
// an aborted call with its message; no error at all aborts the call too.
PyRef take_error();
// The same, as an error value to throw.
ErrorValue taken_error();

// Raises whatever the current C++ exception is; always returns null. Call it
// from a catch handler only.
PyObject* raise_caught_exception() noexcept;

template <typename Wrapper>
PyObject* run_entry(Wrapper&& wrapper) noexcept {
  try {
    return wrapper();
  } catch (...) {
    return raise_caught_exception();
  }
}

// Type and value of an exception as the abort messages describe it.
std::string describe_error(PyObject* exception);

}  // namespace tolvern::binding
