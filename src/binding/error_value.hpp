#pragma once
// An exception a wrapper hands back for its entry to raise. Thrown as a C++
// exception so that every owner on the way out releases what it holds.
#include <Python.h>

#include <string_view>

#include "binding/py_ref.hpp"

namespace tolvern::binding {

class ErrorValue {
 public:
  // Deferred: the interpreter makes type(argument) only when it is raised.
  ErrorValue(PyObject* type, PyRef argument) noexcept
      : type_(PyRef::borrow(type)), argument_(std::move(argument)) {}
  // Made: an exception object that already exists.
  explicit ErrorValue(PyRef exception) noexcept : exception_(std::move(exception)) {}

  // A deferred error of `type` whose one argument is the text `message`.
  static ErrorValue with_message(PyObject* type, std::string_view message);

  // The exception's type, without making the exception.
  PyObject* type() const noexcept {
    return exception_ ? reinterpret_cast<PyObject*>(Py_TYPE(exception_.get())) : type_.get();
  }
  // The exception object itself; makes it from a deferred error. Null with
  // the interpreter's error set when making it failed.
  PyRef materialize();
  // Sets it as the interpreter's current exception, giving up what it holds.
  void raise() noexcept;

 private:
  PyRef type_;
  PyRef argument_;
  PyRef exception_;
};

}  // namespace tolvern::binding
