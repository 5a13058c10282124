#pragma once
// The registration row of a module function, made from its one declaration:
// Python name, the function it calls, and its parameters with their argument
// kinds. The binding's description, the entry, the calling kind and the
// documentation string all come from that declaration.
#include <Python.h>

#include <array>

#include "binding/arguments.hpp"
#include "binding/conversions.hpp"
#include "binding/fixed_string.hpp"
#include "binding/text_signature.hpp"
#include "binding/wrappers.hpp"

namespace tolvern::binding {

template <FixedString Name, typename Kind>
struct Parameter {
  static constexpr FixedString name = Name;
  using ArgumentKind = Kind;
};

template <FixedString Name>
using ByteArgument = Parameter<Name, ByteSequence>;
template <FixedString Name>
using SecretByteArgument = Parameter<Name, SecretByteSequence>;
template <FixedString Name>
using TextArgument = Parameter<Name, Text>;
template <FixedString Name>
using SecretTextArgument = Parameter<Name, SecretText>;

template <FixedString... Names>
inline constexpr std::array<const char*, sizeof...(Names)> parameter_names{Names.text...};

template <FixedString Name, FixedString... Parameters>
inline constexpr FunctionDescription description{Name.text, parameter_names<Parameters...>};

// The interpreter stores every entry as a PyCFunction and calls it by its flags.
template <typename Entry>
PyCFunction as_method(Entry entry) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(entry));
}

template <FixedString Name, auto Body, typename... Parameters>
PyMethodDef method_definition() {
  const char* doc = text_signature<Name, Parameters::name...>.data();
  if constexpr (sizeof...(Parameters) == 0) {
    return {Name.text, as_method(noargs_entry<Body>), METH_NOARGS, doc};
  } else {
    return {Name.text,
            as_method(fastcall_entry<description<Name, Parameters::name...>, Body,
                                     typename Parameters::ArgumentKind...>),
            METH_FASTCALL | METH_KEYWORDS, doc};
  }
}

}  // namespace tolvern::binding
