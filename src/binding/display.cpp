#include "binding/display.hpp"

#include "binding/py_ref.hpp"

namespace tolvern::binding {

std::string utf8_lossy(PyObject* text) {
  Py_ssize_t size = 0;
  if (const char* utf8 = PyUnicode_AsUTF8AndSize(text, &size)) {
    return std::string(utf8, static_cast<std::size_t>(size));
  }
  PyErr_Clear();
  PyRef raw = PyRef::steal(PyUnicode_AsEncodedString(text, "utf-8", "surrogatepass"));
  if (!raw) {
    PyErr_Clear();
    return std::string();
  }
  PyRef repaired = PyRef::steal(PyUnicode_DecodeUTF8(
      PyBytes_AS_STRING(raw.get()), PyBytes_GET_SIZE(raw.get()), "replace"));
  if (!repaired) {
    PyErr_Clear();
    return std::string();
  }
  const char* utf8 = PyUnicode_AsUTF8AndSize(repaired.get(), &size);
  if (utf8 == nullptr) {
    PyErr_Clear();
    return std::string();
  }
  return std::string(utf8, static_cast<std::size_t>(size));
}

std::optional<std::string> str_lossy(PyObject* object) {
  PyRef text = PyRef::steal(PyObject_Str(object));
  if (!text) {
    PyErr_Clear();
    return std::nullopt;
  }
  return utf8_lossy(text.get());
}

std::string display_for_message(PyObject* object) {
  PyRef text = PyRef::steal(PyObject_Str(object));
  if (text) return utf8_lossy(text.get());
  PyErr_WriteUnraisable(object);
  PyRef name = PyRef::steal(PyType_GetName(Py_TYPE(object)));
  if (name) {
    Py_ssize_t size = 0;
    if (const char* utf8 = PyUnicode_AsUTF8AndSize(name.get(), &size)) {
      return "<unprintable " + std::string(utf8, static_cast<std::size_t>(size)) + " object>";
    }
  }
  PyErr_Clear();
  return "<unprintable object>";
}

std::string repr_lossy(PyObject* object) {
  PyRef text = PyRef::steal(PyObject_Repr(object));
  if (!text) {
    PyErr_Clear();
    return "<unrepresentable object>";
  }
  return utf8_lossy(text.get());
}

}  // namespace tolvern::binding
