// The module `tolvern`: its definition record, the guard against a second
// interpreter, its creation once per process and the registration of its functions.
#include <Python.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "binding/conversions.hpp"
#include "binding/entry.hpp"
#include "binding/error_value.hpp"
#include "binding/functions.hpp"
#include "binding/py_ref.hpp"
#include "common/panic.hpp"

namespace tolvern {

namespace {

using binding::ErrorValue;
using binding::PyRef;

constexpr int kApiVersion = 1013;

constexpr const char* kSubinterpreterMessage =
    "PyO3 modules do not yet support subinterpreters, see the README section "
    "\"One interpreter per process\"";

ErrorValue taken_error() { return ErrorValue(binding::take_error()); }

// The module's __all__, made on the first registration.
PyRef all_list(PyObject* module) {
  PyRef all = PyRef::steal(PyObject_GetAttrString(module, "__all__"));
  if (!all) {
    PyRef error = binding::take_error();
    if (!PyErr_GivenExceptionMatches(error.get(), PyExc_AttributeError)) {
      throw ErrorValue(std::move(error));
    }
    all = PyRef::steal(PyList_New(0));
    if (!all || PyObject_SetAttrString(module, "__all__", all.get()) < 0) throw taken_error();
  }
  if (!PyList_Check(all.get())) throw binding::type_refusal(all.get(), "PyList");
  return all;
}

void add_function(PyObject* module, const PyMethodDef& row) {
  PyRef module_name = PyRef::steal(PyModule_GetNameObject(module));
  if (!module_name) throw taken_error();
  // The function refers to its definition for the rest of the process.
  auto definition = std::make_unique<PyMethodDef>(row);
  PyRef function = PyRef::steal(PyCMethod_New(definition.get(), module, module_name.get(), nullptr));
  if (!function) throw taken_error();
  definition.release();
  module_name = PyRef();

  PyRef name = PyRef::steal(PyObject_GetAttrString(function.get(), "__name__"));
  if (!name) throw taken_error();
  if (!PyUnicode_Check(name.get())) throw binding::type_refusal(name.get(), "PyString");

  PyRef all = all_list(module);
  if (PyList_Append(all.get(), name.get()) < 0) {
    PyRef error = binding::take_error();
    panic("could not append __name__ to __all__: " + binding::describe_error(error.get()));
  }
  if (PyObject_SetAttr(module, name.get(), function.get()) < 0) throw taken_error();
}

}  // namespace

// The module body: the 17 functions in table order, nothing else.
void tolvern(PyObject* module) {
  for (const PyMethodDef& row : binding::method_table()) add_function(module, row);
}

namespace {

struct ModuleDefinition {
  PyModuleDef ffi_def;
  void (*initializer)(PyObject* module);
  std::atomic<std::int64_t> interpreter;
  PyObject* module;  // set once, under the interpreter lock, never released
};

ModuleDefinition _PYO3_DEF{
    {PyModuleDef_HEAD_INIT, "tolvern",
     "GOST R 34.10-2012 signatures over a built-in 512-bit curve, Streebog-512 digests, "
     "aggregated signing, talons and digital converts.",
     0, nullptr, nullptr, nullptr, nullptr, nullptr},
    &tolvern,
    -1,
    nullptr,
};

PyObject* make_module() {
  PyInterpreterState* state = PyInterpreterState_Get();
  const std::int64_t id = PyInterpreterState_GetID(state);
  if (id == -1) throw taken_error();
  std::int64_t bound = -1;
  if (!_PYO3_DEF.interpreter.compare_exchange_strong(bound, id) && bound != id) {
    throw ErrorValue::with_message(PyExc_ImportError, kSubinterpreterMessage);
  }
  if (_PYO3_DEF.module != nullptr) return Py_NewRef(_PYO3_DEF.module);

  PyRef module = PyRef::steal(PyModule_Create2(&_PYO3_DEF.ffi_def, kApiVersion));
  if (!module) throw taken_error();
  _PYO3_DEF.initializer(module.get());  // on failure the half-filled module is dropped
  _PYO3_DEF.module = Py_NewRef(module.get());
  return module.release();
}

}  // namespace

}  // namespace tolvern

PyMODINIT_FUNC PyInit_tolvern(void) {
  tolvern::binding::install_panic_report();
  return tolvern::binding::run_entry([] { return tolvern::make_module(); });
}
