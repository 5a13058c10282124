#pragma once
// The module's 17 functions, in registration order.
#include <Python.h>

#include <span>

namespace tolvern::binding {

std::span<const PyMethodDef> method_table();

}  // namespace tolvern::binding
