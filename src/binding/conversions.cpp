/*
 * Turns Python arguments into owned native byte vectors and strings, and native results into new
 * Python objects. Argument errors travel as thrown ErrorValues, and the Kind wrappers pass them
 * through argument_extraction_error so that a TypeError names its parameter. The result builders
 * wrap each Python allocation in checked_result, which prints the pending error and calls panic
 * instead of returning null.
 */
#include "binding/conversions.hpp"

#include <algorithm>

#include "binding/display.hpp"
#include "binding/entry.hpp"
#include "common/panic.hpp"

namespace tolvern::binding {

namespace {

// A sequence may report any length (range(2**60) reports 2**60); the length
// only sizes the first reservation, and the vector grows past it as items come.
constexpr Py_ssize_t kMaxReservation = Py_ssize_t{1} << 20;

// The result builders use this, so they never hand back null: a failed call is printed with
// PyErr_Print and then goes to panic.
PyObject* checked_result(PyObject* object) {
  if (object == nullptr) {
    PyErr_Print();
    panic("Python API call failed");
  }
  return object;
}

template <typename Vector>
Vector copy_buffer(const char* data, Py_ssize_t size) {
  const auto* begin = reinterpret_cast<const std::uint8_t*>(data);
  return Vector(begin, begin + size);
}

template <typename Vector>
PyObject* byte_list(const Vector& result) {
  // PyList_SET_ITEM takes over each int's reference, and every slot is set before release, so the
  // list is complete when it is returned.
  PyRef list = PyRef::steal(checked_result(PyList_New(static_cast<Py_ssize_t>(result.size()))));
  for (std::size_t i = 0; i < result.size(); ++i) {
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), checked_result(PyLong_FromLong(result[i])));
  }
  return list.release();
}

PyObject* text_result(const char* data, std::size_t size) {
  // The text is decoded as UTF-8; bytes that do not decode give null and so reach panic.
  return checked_result(PyUnicode_FromStringAndSize(data, static_cast<Py_ssize_t>(size)));
}

}  // namespace

ErrorValue type_refusal(PyObject* object, const char* target) {
  // Uses the qualified name of the object's type, or a fixed placeholder when it cannot be had.
  const std::string name =
      type_name(object, PyType_GetQualName).value_or("<failed to extract type name>");
  return ErrorValue::with_message(
      PyExc_TypeError, "'" + name + "' object cannot be converted to '" + target + "'");
}

template <typename Vector>
Vector extract_sequence(PyObject* object) {
  // bytes and bytearray themselves hold exactly the bytes iteration would yield.
  if (PyBytes_CheckExact(object)) {
    // Exact types only: a subclass goes through the generic path below.
    return copy_buffer<Vector>(PyBytes_AS_STRING(object), PyBytes_GET_SIZE(object));
  }
  if (PyByteArray_CheckExact(object)) {
    return copy_buffer<Vector>(PyByteArray_AS_STRING(object), PyByteArray_GET_SIZE(object));
  }

  if (!PySequence_Check(object)) throw type_refusal(object, "Sequence");

  Vector bytes;
  // Reserves min(length, 2**20) entries. A length that raises is cleared, and reading goes on.
  const Py_ssize_t length = PySequence_Size(object);
  if (length < 0) {
    take_error();  // dropped: the length is only a hint
  } else {
    bytes.reserve(static_cast<std::size_t>(std::min(length, kMaxReservation)));
  }

  PyRef iterator = PyRef::steal(PyObject_GetIter(object));
  if (!iterator) throw taken_error();
  // PyIter_Next gives null both at the end and on error; the check after the loop tells the two
  // apart.
  while (PyRef item = PyRef::steal(PyIter_Next(iterator.get()))) {
    const long value = PyLong_AsLong(item.get());
    // -1 with an error set means a non-integer item or one beyond long, and the pending error is
    // thrown.
    if (value == -1 && PyErr_Occurred() != nullptr) throw taken_error();
    // 256, or -1 with no error set, gives an OverflowError here.
    if (value < 0 || value > 255) {
      throw ErrorValue::with_message(PyExc_OverflowError,
                                     "out of range integral type conversion attempted");
    }
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  if (PyErr_Occurred() != nullptr) throw taken_error();
  return bytes;
}

template Bytes extract_sequence<Bytes>(PyObject*);
template SecretBytes extract_sequence<SecretBytes>(PyObject*);

template <typename String>
String extract_text_value(PyObject* object) {
  if (!PyUnicode_Check(object)) throw type_refusal(object, "PyString");
  Py_ssize_t size = 0;
  // str subclasses pass the check above. A str with no UTF-8 form, such as one holding a lone
  // surrogate, makes this call fail, and its error is thrown.
  const char* utf8 = PyUnicode_AsUTF8AndSize(object, &size);
  if (utf8 == nullptr) throw taken_error();
  return String(utf8, static_cast<std::size_t>(size));
}

template std::string extract_text_value<std::string>(PyObject*);
template SecretString extract_text_value<SecretString>(PyObject*);

// With name "key", "'int' object cannot be converted to 'Sequence'" becomes "argument 'key': 'int'
// object cannot be converted to 'Sequence'".
ErrorValue argument_extraction_error(const char* name, ErrorValue error) {
  if (error.type() != PyExc_TypeError) return error;
  PyRef wrapped = error.materialize();
  if (Py_TYPE(wrapped.get()) != reinterpret_cast<PyTypeObject*>(PyExc_TypeError)) {
    return ErrorValue(std::move(wrapped));  // making it failed: that failure is the error
  }
  const std::string text =
      "argument '" + std::string(name) + "': " + display_for_message(wrapped.get());
  PyRef replacement = ErrorValue::with_message(PyExc_TypeError, text).materialize();
  // The cause is carried over only when the replacement really is a TypeError. If building it
  // failed, that other exception is returned with no cause copied.
  if (Py_TYPE(replacement.get()) == reinterpret_cast<PyTypeObject*>(PyExc_TypeError)) {
    // SetCause takes a reference; GetCause gives one (or null for no cause).
    PyException_SetCause(replacement.get(), PyException_GetCause(wrapped.get()));
  }
  return ErrorValue(std::move(replacement));
}

template <typename Vector>
Vector ByteSequenceKind<Vector>::extract_argument(PyObject* object, const char* name) {
  // A str passes as a sequence, so it is refused here by name before extract_sequence would
  // iterate its characters.
  if (PyUnicode_Check(object)) {
    throw argument_extraction_error(
        name, ErrorValue::with_message(PyExc_TypeError, "Can't extract `str` to `Vec`"));
  }
  try {
    return extract_sequence<Vector>(object);
  } catch (ErrorValue& error) {
    throw argument_extraction_error(name, std::move(error));
  }
}

template struct ByteSequenceKind<Bytes>;
template struct ByteSequenceKind<SecretBytes>;

template <typename String>
String TextKind<String>::extract_argument(PyObject* object, const char* name) {
  try {
    return extract_text_value<String>(object);
  } catch (ErrorValue& error) {
    throw argument_extraction_error(name, std::move(error));
  }
}

template struct TextKind<std::string>;
template struct TextKind<SecretString>;

PyObject* map_result_into_ptr(const Bytes& result) { return byte_list(result); }

PyObject* map_result_into_ptr(const SecretBytes& result) { return byte_list(result); }

PyObject* map_result_into_ptr(const std::optional<Bytes>& result) {
  // An empty optional becomes None.
  return result ? map_result_into_ptr(*result) : none_result();
}

PyObject* map_result_into_ptr(const std::string& result) { return text_result(result.data(), result.size()); }

PyObject* map_result_into_ptr(const SecretString& result) { return text_result(result.data(), result.size()); }

PyObject* map_result_into_ptr(bool result) {
  // Py_RETURN_TRUE and Py_RETURN_FALSE return new references to the singletons.
  if (result) Py_RETURN_TRUE;
  Py_RETURN_FALSE;
}

PyObject* none_result() { Py_RETURN_NONE; }

}  // namespace tolvern::binding
