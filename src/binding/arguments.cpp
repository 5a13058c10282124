/*
 * Binds a fast call's positional and keyword arguments to one slot per parameter, and builds the
 * binding's TypeError messages. extract_arguments_fastcall first copies the positional values,
 * then places each keyword by finding its name among positional_parameter_names, then checks for
 * slots left empty. Every failure it throws is an ErrorValue from one of the FunctionDescription
 * methods, which word their messages after the interpreter's.
 */
#include "binding/arguments.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "binding/display.hpp"

namespace tolvern::binding {

namespace {

// 'a'; 'a' and 'b'; 'a', 'b', and 'c'.
void push_parameter_list(std::string& text, const std::vector<std::string_view>& names) {
  // One name gives "'a'" and two give "'a' and 'b'" with no comma. Three or more give "'a', 'b',
  // and 'c'": a comma precedes each separator only past two names, and the last separator is " and
  // ".
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) {
      if (names.size() > 2) text += ',';
      text += (i == names.size() - 1) ? " and " : " ";
    }
    text += '\'';
    text += names[i];
    text += '\'';
  }
}

ErrorValue missing_required_arguments(const FunctionDescription& description,
                                      std::string_view kind,
                                      const std::vector<std::string_view>& names) {
  // For f() with x and y missing this reads "f() missing 2 required positional arguments: 'x' and
  // 'y'".
  std::string text = description.full_name() + " missing " + std::to_string(names.size()) +
                     " required " + std::string(kind) + " " +
                     (names.size() == 1 ? "argument" : "arguments") + ": ";
  push_parameter_list(text, names);
  return ErrorValue::with_message(PyExc_TypeError, text);
}

}  // namespace

std::string FunctionDescription::full_name() const { return std::string(func_name) + "()"; }

ErrorValue FunctionDescription::too_many_positional_arguments(Py_ssize_t count) const {
  // The first count is the number of parameters; two parameters and nargs 3 give "f() takes 2
  // positional arguments but 3 were given".
  std::string text = full_name() + " takes " + std::to_string(positional_parameter_names.size()) +
                     " positional arguments but " + std::to_string(count) + " " +
                     (count == 1 ? "was" : "were") + " given";
  return ErrorValue::with_message(PyExc_TypeError, text);
}

ErrorValue FunctionDescription::multiple_values_for_argument(std::string_view name) const {
  std::string text = full_name() + " got multiple values for argument '";
  text += name;
  text += '\'';
  return ErrorValue::with_message(PyExc_TypeError, text);
}

ErrorValue FunctionDescription::unexpected_keyword_argument(PyObject* name) const {
  std::string text = full_name() + " got an unexpected keyword argument '" +
                     display_for_message(name) + "'";
  return ErrorValue::with_message(PyExc_TypeError, text);
}

ErrorValue FunctionDescription::missing_required_positional_arguments(
    std::span<PyObject* const> slots) const {
  std::vector<std::string_view> missing;
  // Reads only the first n slots, one per parameter, so slots must hold at least that many.
  for (std::size_t i = 0; i < positional_parameter_names.size(); ++i) {
    if (slots[i] == nullptr) missing.emplace_back(positional_parameter_names[i]);
  }
  return missing_required_arguments(*this, "positional", missing);
}

void extract_arguments_fastcall(const FunctionDescription& description, PyObject* const* args,
                                Py_ssize_t nargs, PyObject* kwnames, std::span<PyObject*> slots) {
  const std::size_t n = description.positional_parameter_names.size();
  // A null args is taken as no positional arguments.
  const std::size_t given = args == nullptr ? 0 : static_cast<std::size_t>(nargs);

  // Positional values are copied before the too-many check, so when that error is thrown the first
  // n slots are already filled.
  std::copy_n(args, std::min(n, given), slots.begin());
  if (given > n) throw description.too_many_positional_arguments(nargs);

  if (kwnames != nullptr) {
    const Py_ssize_t keywords = PyTuple_GET_SIZE(kwnames);
    for (Py_ssize_t k = 0; k < keywords; ++k) {
      PyObject* name = PyTuple_GET_ITEM(kwnames, k);
      // Keyword values follow the nargs positional ones in args, in the order of kwnames.
      PyObject* value = args[nargs + k];
      // No UTF-8 form (a lone surrogate): it can name no parameter.
      const auto utf8 = utf8_view(name);
      if (!utf8) throw description.unexpected_keyword_argument(name);
      const std::string_view key = *utf8;
      const auto& names = description.positional_parameter_names;
      const auto found = std::find_if(names.begin(), names.end(),
                                      [&](const char* parameter) { return key == parameter; });
      if (found == names.end()) throw description.unexpected_keyword_argument(name);
      PyObject*& slot = slots[static_cast<std::size_t>(found - names.begin())];
      // Catches a keyword for a parameter already given by position or by an earlier keyword.
      if (slot != nullptr) throw description.multiple_values_for_argument(key);
      slot = value;
    }
  }

  // Slots before given were filled from args, so only the rest can be empty; when given is n or
  // more, nothing is checked.
  if (given < n && std::any_of(slots.begin() + static_cast<std::ptrdiff_t>(given), slots.end(),
                               [](PyObject* slot) { return slot == nullptr; })) {
    throw description.missing_required_positional_arguments(slots);
  }
}

}  // namespace tolvern::binding
