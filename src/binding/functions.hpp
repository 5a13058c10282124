#pragma once
// The module's 17 functions, in registration order: static rows that the
// function objects point to for the rest of the process.
#include <Python.h>

#include <span>

namespace tolvern::binding {

std::span<PyMethodDef> method_table();

}  // namespace tolvern::binding
