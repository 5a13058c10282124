/*
 * Makes and raises an ErrorValue in either of its two forms. The deferred form holds a type and an
 * argument, and the made form holds an exception object. materialize produces the object for
 * callers that need it; raise hands it to the interpreter as the current error.
 */
#include "binding/error_value.hpp"

#include <new>

#include "binding/compat.hpp"

namespace tolvern::binding {

ErrorValue ErrorValue::with_message(PyObject* type, std::string_view message) {
  // Invalid UTF-8 in the message still gives a str; null here can only mean allocation failed,
  // rethrown as bad_alloc so the entry raises MemoryError.
  PyRef text = PyRef::steal(
      PyUnicode_DecodeUTF8(message.data(), static_cast<Py_ssize_t>(message.size()), "replace"));
  if (!text) throw std::bad_alloc();
  return ErrorValue(type, std::move(text));
}

PyRef ErrorValue::materialize() {
  // A new reference; the ErrorValue keeps its own.
  if (exception_) return PyRef::borrow(exception_.get());
  // Replaces any error already set. Each call on a deferred error makes a new exception object.
  PyErr_SetObject(type_.get(), argument_.get());
  return PyRef::steal(PyErr_GetRaisedException());
}

void ErrorValue::raise() noexcept {
  if (exception_) {
    // The made form gives its reference to the interpreter and is left empty.
    PyErr_SetRaisedException(exception_.release());
  } else {
    PyErr_SetObject(type_.get(), argument_.get());
  }
}

}  // namespace tolvern::binding
