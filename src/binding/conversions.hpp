#pragma once
// Arguments in as owned native values, results out as new Python objects.
#include <Python.h>

#include <optional>
#include <string>

#include "binding/error_value.hpp"
#include "common/bytes.hpp"
#include "common/secret.hpp"

namespace tolvern::binding {

// Any sequence of integers 0..255 other than a str, read by iterating it, into
// Bytes or, for a secret, SecretBytes.
template <typename Vector>
Vector extract_sequence(PyObject* object);
// The UTF-8 form of a str (or str subclass), U+0000 included, into a
// std::string or, for a secret, a SecretString.
template <typename String>
String extract_text_value(PyObject* object);

// TypeError "'TYPE' object cannot be converted to 'TARGET'".
ErrorValue type_refusal(PyObject* object, const char* target);

// A TypeError gets the prefix "argument 'NAME': " (keeping its cause);
// every other error passes unchanged.
ErrorValue argument_extraction_error(const char* name, ErrorValue error);

// The argument kinds, as the wrappers use them: convert, or throw the
// conversion error already passed through argument_extraction_error. The
// secret kinds behave alike; only their native copy wipes itself.
template <typename Vector>
struct ByteSequenceKind {
  using Value = Vector;
  static Vector extract_argument(PyObject* object, const char* name);
};
template <typename String>
struct TextKind {
  using Value = String;
  static String extract_argument(PyObject* object, const char* name);
};
using ByteSequence = ByteSequenceKind<Bytes>;
using SecretByteSequence = ByteSequenceKind<SecretBytes>;
using Text = TextKind<std::string>;
using SecretText = TextKind<SecretString>;

// New references for the result kinds.
PyObject* map_result_into_ptr(const Bytes& result);
PyObject* map_result_into_ptr(const SecretBytes& result);
PyObject* map_result_into_ptr(const std::optional<Bytes>& result);
PyObject* map_result_into_ptr(const std::string& result);
PyObject* map_result_into_ptr(const SecretString& result);
PyObject* map_result_into_ptr(bool result);
PyObject* none_result();

}  // namespace tolvern::binding
