#pragma once
// Texts of Python objects for messages: never fail, never leave an error set.
#include <Python.h>

#include <optional>
#include <string>

namespace tolvern::binding {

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
