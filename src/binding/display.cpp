/*
 * Turns Python objects into UTF-8 text for messages and always returns with no interpreter error
 * set. utf8_view borrows a str's own UTF-8 buffer. utf8_lossy falls back to re-encoding with
 * surrogatepass and decoding with replacement when that buffer cannot be had. str_lossy,
 * repr_lossy and display_for_message call str() or repr(), pass the result through utf8_lossy and
 * each take their own fallback when the call fails. type_name supplies the type name for the
 * unprintable form.
 */
#include "binding/display.hpp"

#include "binding/py_ref.hpp"

namespace tolvern::binding {

std::optional<std::string_view> utf8_view(PyObject* text) {
  Py_ssize_t size = 0;
  // Only a str is asked for its buffer; the buffer belongs to the str, so the view is valid only
  // while `text` is alive.
  const char* utf8 = PyUnicode_Check(text) ? PyUnicode_AsUTF8AndSize(text, &size) : nullptr;
  if (utf8 == nullptr) {
    // The error left by a str that has no UTF-8 form is dropped here so callers never see it.
    PyErr_Clear();
    return std::nullopt;
  }
  return std::string_view(utf8, static_cast<std::size_t>(size));
}

std::optional<std::string> type_name(PyObject* object, PyObject* (*get_name)(PyTypeObject*)) {
  // get_name returns a new reference, or null with an error set.
  PyRef name = PyRef::steal(get_name(Py_TYPE(object)));
  if (!name) {
    PyErr_Clear();
    return std::nullopt;
  }
  if (const auto utf8 = utf8_view(name.get())) return std::string(*utf8);
  return std::nullopt;
}

std::string utf8_lossy(PyObject* text) {
  if (const auto utf8 = utf8_view(text)) return std::string(*utf8);
  // surrogatepass writes each lone surrogate as its raw three bytes, which are not valid UTF-8, so
  // the "replace" decode below turns them into replacement characters.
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
  // The repaired str carries no surrogates; if its buffer still cannot be had, the result is
  // empty.
  return std::string(utf8_view(repaired.get()).value_or(std::string_view()));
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
  // Unlike str_lossy, the str() failure is not silently dropped: it is printed as unraisable with
  // the object as context, which also clears it.
  PyErr_WriteUnraisable(object);
  if (const auto name = type_name(object, PyType_GetName)) {
    return "<unprintable " + *name + " object>";
  }
  return "<unprintable object>";
}

std::string repr_lossy(PyObject* object) {
  PyRef text = PyRef::steal(PyObject_Repr(object));
  if (!text) {
    // A failing repr() is cleared and replaced by fixed text, so describe_error can always finish.
    PyErr_Clear();
    return "<unrepresentable object>";
  }
  return utf8_lossy(text.get());
}

}  // namespace tolvern::binding
