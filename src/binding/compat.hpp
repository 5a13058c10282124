#pragma once
// The binding takes and restores the interpreter's current error as one
// exception object, as 3.12 and later do. 3.11 keeps it as a (type, value,
// traceback) triple; these two give it the same shape there.
#include <Python.h>

#if PY_VERSION_HEX < 0x030C0000

// Returns the current exception, normalised and carrying its traceback, as a
// new reference, and clears it; null when none is set.
static inline PyObject* PyErr_GetRaisedException(void) {
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  if (type == nullptr) return nullptr;
  PyErr_NormalizeException(&type, &value, &traceback);
  if (traceback != nullptr && value != nullptr) PyException_SetTraceback(value, traceback);
  Py_XDECREF(type);
  Py_XDECREF(traceback);
  return value;
}

// Makes `exception` (a reference this call takes over; null clears) the current exception.
static inline void PyErr_SetRaisedException(PyObject* exception) {
  if (exception == nullptr) {
    PyErr_Restore(nullptr, nullptr, nullptr);
    return;
  }
  PyObject* type = reinterpret_cast<PyObject*>(Py_TYPE(exception));
  Py_INCREF(type);
  PyErr_Restore(type, exception, PyException_GetTraceback(exception));
}

#endif
