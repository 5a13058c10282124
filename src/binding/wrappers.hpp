#pragma once
// The generic wrapper of a module function: bind, convert each argument in
// declaration order, call the public function, convert its result; all of it
// inside the entry frame.
#include <Python.h>

#include <array>
#include <tuple>
#include <type_traits>
#include <utility>

#include "binding/arguments.hpp"
#include "binding/conversions.hpp"
#include "binding/entry.hpp"

namespace tolvern::binding {

template <auto Body, typename... Values>
PyObject* call_body(Values&&... values) {
  if constexpr (std::is_void_v<decltype(Body(std::forward<Values>(values)...))>) {
    Body(std::forward<Values>(values)...);
    return none_result();
  } else {
    return map_result_into_ptr(Body(std::forward<Values>(values)...));
  }
}

template <const FunctionDescription& Description, auto Body, typename... Kinds, std::size_t... I>
PyObject* bind_and_call(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                        std::index_sequence<I...>) {
  std::array<PyObject*, sizeof...(Kinds)> slots{};
  extract_arguments_fastcall(Description, args, nargs, kwnames, slots);
  // A braced list runs the conversions left to right: the first parameter's
  // error is the one raised.
  std::tuple<typename Kinds::Value...> values{
      Kinds::extract_argument(slots[I], Description.positional_parameter_names[I])...};
  return call_body<Body>(std::move(std::get<I>(values))...);
}

// Entry of a function with parameters (METH_FASTCALL | METH_KEYWORDS).
template <const FunctionDescription& Description, auto Body, typename... Kinds>
PyObject* fastcall_entry(PyObject* /*module*/, PyObject* const* args, Py_ssize_t nargs,
                         PyObject* kwnames) noexcept {
  return run_entry([&] {
    return bind_and_call<Description, Body, Kinds...>(args, nargs, kwnames,
                                                      std::index_sequence_for<Kinds...>{});
  });
}

// Entry of a function without parameters (METH_NOARGS).
template <auto Body>
PyObject* noargs_entry(PyObject* /*module*/, PyObject* /*unused*/) noexcept {
  return run_entry([] { return call_body<Body>(); });
}

}  // namespace tolvern::binding
