#pragma once
// Binding of a fast call's positional and keyword arguments to a function's
// parameters, with the interpreter-style TypeError messages.
#include <Python.h>

#include <cstddef>
#include <span>
#include <string>

#include "binding/error_value.hpp"

namespace tolvern::binding {

// Every parameter is required and may be given by position or by keyword.
struct FunctionDescription {
  const char* func_name;
  std::span<const char* const> positional_parameter_names;

  std::string full_name() const;
  ErrorValue too_many_positional_arguments(Py_ssize_t count) const;
  ErrorValue multiple_values_for_argument(std::string_view name) const;
  ErrorValue unexpected_keyword_argument(PyObject* name) const;
  ErrorValue missing_required_positional_arguments(std::span<PyObject* const> slots) const;
};

// Fills one borrowed slot per parameter, or throws the binding's TypeError.
// The slots must start empty.
void extract_arguments_fastcall(const FunctionDescription& description, PyObject* const* args,
                                Py_ssize_t nargs, PyObject* kwnames, std::span<PyObject*> slots);

}  // namespace tolvern::binding
