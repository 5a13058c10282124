#pragma once
// Owner of one strong reference to a Python object, so that every path out of
// a scope, the error paths included, releases what it took.
#include <Python.h>

#include <utility>

namespace tolvern::binding {

class PyRef {
 public:
  PyRef() noexcept = default;
  // Takes over a new reference (the result of most C API calls); null stays empty.
  static PyRef steal(PyObject* object) noexcept { return PyRef(object); }
  // Takes a new reference of its own to a borrowed object.
  static PyRef borrow(PyObject* object) noexcept {
    Py_XINCREF(object);
    return PyRef(object);
  }

  PyRef(const PyRef&) = delete;
  PyRef& operator=(const PyRef&) = delete;
  PyRef(PyRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  PyRef& operator=(PyRef&& other) noexcept {
    if (this != &other) {
      Py_XDECREF(object_);
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  ~PyRef() { Py_XDECREF(object_); }

  PyObject* get() const noexcept { return object_; }
  // Hands the reference to the caller (typically the interpreter).
  PyObject* release() noexcept { return std::exchange(object_, nullptr); }
  explicit operator bool() const noexcept { return object_ != nullptr; }

 private:
  explicit PyRef(PyObject* object) noexcept : object_(object) {}
  PyObject* object_ = nullptr;
};

}  // namespace tolvern::binding
