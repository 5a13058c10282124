#pragma once
// Texts of Python objects for messages: never fail, never leave an error set.
#include <Python.h>

#include <optional>
#include <string>
#include <string_view>

namespace tolvern::binding {

// The UTF-8 form of a str, held by the str itself; nothing, the error
// cleared, for a str without one (a lone surrogate) or any other object.
std::optional<std::string_view> utf8_view(PyObject* text);

// The name that `get_name` (PyType_GetName or PyType_GetQualName) gives the
// object's type; nothing, the error cleared, when it cannot be had.
std::optional<std::string> type_name(PyObject* object, PyObject* (*get_name)(PyTypeObject*));

// The UTF-8 form of a str; a lone surrogate becomes three U+FFFD characters.
std::string utf8_lossy(PyObject* text);

// str(object) as by utf8_lossy, or nothing (the error cleared) when str() fails.
std::optional<std::string> str_lossy(PyObject* object);

// str(object) for a message; a failing str() is reported as unraisable and
// the object shown as "<unprintable TYPE object>".
std::string display_for_message(PyObject* object);

// repr(object), or a stand-in when repr() fails.
std::string repr_lossy(PyObject* object);

}  // namespace tolvern::binding
