// The module `tolvern`: its definition record, the guard against a second
// interpreter, its creation once per process and the registration of its functions.
#include <Python.h>

#include <atomic>
#include <cstdint>
#include <utility>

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
using binding::taken_error;

// Text of the ImportError raised when a second interpreter imports the module.
constexpr const char* kSubinterpreterMessage =
    "PyO3 modules do not yet support subinterpreters, see the README section "
    "\"One interpreter per process\"";

// The module's __all__, made on the first registration.
PyRef all_list(PyObject* module) {
  PyRef all = PyRef::steal(PyObject_GetAttrString(module, "__all__"));
  if (!all) {
    PyRef error = binding::take_error();
    // Only a missing attribute is repaired; any other error propagates unchanged.
    if (!PyErr_GivenExceptionMatches(error.get(), PyExc_AttributeError)) {
      throw ErrorValue(std::move(error));
    }
    // The new list itself becomes __all__, so names appended to the returned list land in the
    // module.
    all = PyRef::steal(PyList_New(0));
    if (!all || PyObject_SetAttrString(module, "__all__", all.get()) < 0) throw taken_error();
  }
  if (!PyList_Check(all.get())) throw binding::type_refusal(all.get(), "PyList");
  return all;
}

void add_function(PyObject* module, PyMethodDef& row) {
  PyRef module_name = PyRef::steal(PyModule_GetNameObject(module));
  if (!module_name) throw taken_error();
  // The function keeps pointing at `row`, which is why the table rows are static; the module name
  // becomes its __module__.
  PyRef function = PyRef::steal(PyCMethod_New(&row, module, module_name.get(), nullptr));
  if (!function) throw taken_error();
  // Releases the name as soon as the function holds its own reference.
  module_name = PyRef();

  // The name is read back from the function, which takes it from the row's ml_name.
  PyRef name = PyRef::steal(PyObject_GetAttrString(function.get(), "__name__"));
  if (!name) throw taken_error();
  if (!PyUnicode_Check(name.get())) throw binding::type_refusal(name.get(), "PyString");

  PyRef all = all_list(module);
  if (PyList_Append(all.get(), name.get()) < 0) {
    PyRef error = binding::take_error();
    // A failed append aborts the call instead of raising an ordinary error.
    panic("could not append __name__ to __all__: " + binding::describe_error(error.get()));
  }
  if (PyObject_SetAttr(module, name.get(), function.get()) < 0) throw taken_error();
}

}  // namespace

// The module body: the 17 functions in table order, nothing else.
void tolvern(PyObject* module) {
  // The first failure throws out of the loop; functions already added stay on the module.
  for (PyMethodDef& row : binding::method_table()) add_function(module, row);
}

namespace {

struct ModuleDefinition {
  PyModuleDef ffi_def;
  // -1 until the first import binds it to that interpreter's id.
  std::atomic<std::int64_t> interpreter;
  PyObject* module;  // set once, under the interpreter lock, never released
};

// m_size 0 and no method table: the functions are added one by one by tolvern().
ModuleDefinition g_module_definition{
    {PyModuleDef_HEAD_INIT, "tolvern",
     "GOST R 34.10-2012 signatures over a built-in 512-bit curve, Streebog-512 digests, "
     "aggregated signing, talons and digital converts.",
     0, nullptr, nullptr, nullptr, nullptr, nullptr},
    -1,
    nullptr,
};

PyObject* make_module() {
  PyInterpreterState* state = PyInterpreterState_Get();
  const std::int64_t id = PyInterpreterState_GetID(state);
  if (id == -1) throw taken_error();
  std::int64_t bound = -1;
  // On failure, compare_exchange writes the stored id into `bound`. If interpreter 0 imported
  // first, a repeat import in 0 passes, while interpreter 3 finds bound 0 ≠ 3 and gets
  // ImportError.
  if (!g_module_definition.interpreter.compare_exchange_strong(bound, id) && bound != id) {
    throw ErrorValue::with_message(PyExc_ImportError, kSubinterpreterMessage);
  }
  // Later imports return the cached module with a new reference instead of building a second one.
  if (g_module_definition.module != nullptr) return Py_NewRef(g_module_definition.module);

  PyRef module = PyRef::steal(PyModule_Create2(&g_module_definition.ffi_def, PYTHON_API_VERSION));
  if (!module) throw taken_error();
  tolvern(module.get());  // on failure the half-filled module is dropped
  // The cache takes its own reference; the other goes to the caller.
  g_module_definition.module = Py_NewRef(module.get());
  return module.release();
}

}  // namespace

}  // namespace tolvern

PyMODINIT_FUNC PyInit_tolvern(void) {
  tolvern::binding::install_panic_report();
  // run_entry turns any C++ exception into a set Python error and a null result, which is what a
  // failed import returns.
  return tolvern::binding::run_entry([] { return tolvern::make_module(); });
}
