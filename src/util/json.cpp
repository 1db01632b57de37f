/*
 * Reads loosely typed JSON without failing on a wrong kind. The get_ functions look a member up
 * through at, which answers a shared null for whatever is absent, and the as_ functions turn that
 * null into the caller's default. Lists, maps and nulls that stand in for missing members are
 * shared constants, so results can be returned by reference without a copy. to_text walks a value
 * recursively to build its printed form.
 */
#include "util/json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace yc::util {

// Members of a map move, never copy, when the map grows or closes a gap.
static_assert(std::is_nothrow_move_constructible_v<Json::object_t::value_type>);

// The static is built on first use and lives until the program ends, so the reference stays valid
// whichever row was asked.
const Json& empty_list() {
  static const Json v = Json::array();
  return v;
}
const Json& empty_map() {
  static const Json v = Json::object();
  return v;
}
const Json& null_json() {
  static const Json v;
  return v;
}

// The reference points into `j` when the key is found, so it must not outlive `j` or a change to
// it. A stored null and a missing key look the same to the caller.
const Json& at(const Json& j, std::string_view key) {
  if (!j.is_object()) return null_json();
  auto it = j.find(key);
  return it == j.end() ? null_json() : *it;
}

int64_t clamp_trunc(double d) {
  if (std::isnan(d)) return 0;
  // The range is checked before the cast because converting a double outside int64 range is
  // undefined. Values at or past these bounds take the integer limit; inside them, 2.9 gives 2 and
  // -2.9 gives -2.
  constexpr double lo = -9.2233720368547748e18;  // just inside int64 range
  constexpr double hi = 9.2233720368547748e18;
  if (d <= lo) return std::numeric_limits<int64_t>::min();
  if (d >= hi) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(std::trunc(d));
}

bool is_int(const Json& v) { return v.is_number_integer() || v.is_number_unsigned(); }

int64_t size_of(const Json& v) { return v.is_object() || v.is_array() ? static_cast<int64_t>(v.size()) : 0; }

int64_t as_int(const Json& v, int64_t def) {
  // Unsigned comes first because is_number_integer is true for unsigned numbers too, and reading a
  // huge one as int64_t would not keep its value. Anything above the int64 maximum is held at that
  // maximum.
  if (v.is_number_unsigned()) {
    auto u = v.get<uint64_t>();
    return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                          : static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_float()) return clamp_trunc(v.get<double>());
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  return def;
}

double as_num(const Json& v, double def) {
  if (v.is_number()) return v.get<double>();
  if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
  return def;
}

// Any number other than zero is true, fractions such as 0.5 included; text is not interpreted and
// gives `def`.
bool as_bool(const Json& v, bool def) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0.0;
  return def;
}

int64_t get_int(const Json& row, std::string_view key, int64_t def) { return as_int(at(row, key), def); }
double get_num(const Json& row, std::string_view key, double def) { return as_num(at(row, key), def); }
bool get_bool(const Json& row, std::string_view key, bool def) { return as_bool(at(row, key), def); }

std::string get_str(const Json& row, std::string_view key, std::string_view def) {
  const Json& v = at(row, key);
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number() || v.is_boolean()) return to_text(v);
  return std::string(def);
}

const Json& get_list(const Json& row, std::string_view key) {
  const Json& v = at(row, key);
  return v.is_array() ? v : empty_list();
}

const Json& get_map(const Json& row, std::string_view key) {
  const Json& v = at(row, key);
  return v.is_object() ? v : empty_map();
}

namespace {
std::string num_text(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  std::string s(buf, r.ptr);
  // The shortest form of 3.0 is "3"; ".0" is added so that a fraction still differs from a whole
  // number in print. "1e+30" has an exponent and stays as it is.
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

// `nested` is false only for the outermost value: there a text is bare and a null prints nothing,
// while inside a list or map they appear as "x" in quotes and null. For example, a map with key a
// holding the list of "x" and 1 prints { "a": ["x", 1] }.
void print(const Json& v, std::string& out, bool nested) {
  switch (v.type()) {
    case Json::value_t::string:
      if (nested) {
        out += '"';
        out += v.get_ref<const std::string&>();
        out += '"';
      } else {
        out += v.get_ref<const std::string&>();
      }
      break;
    case Json::value_t::number_integer:
      out += std::to_string(v.get<int64_t>());
      break;
    case Json::value_t::number_unsigned:
      out += std::to_string(v.get<uint64_t>());
      break;
    case Json::value_t::number_float:
      out += num_text(v.get<double>());
      break;
    case Json::value_t::boolean:
      out += v.get<bool>() ? "true" : "false";
      break;
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& e : v) {
        if (!first) out += ", ";
        first = false;
        print(e, out, true);
      }
      out += ']';
      break;
    }
    case Json::value_t::object: {
      if (v.empty()) {
        out += "{ }";
        break;
      }
      out += "{ ";
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ", ";
        first = false;
        out += '"';
        out += it.key();
        out += "\": ";
        print(it.value(), out, true);
      }
      out += " }";
      break;
    }
    default:
      if (nested) out += "null";
      break;
  }
}
}  // namespace

std::string to_text(const Json& v) {
  std::string out;
  print(v, out, false);
  return out;
}

}  // namespace yc::util
