#pragma once
// Tolerant readers over catalogue rows and the run state. They never insert, never throw,
// accept any JSON number kind, truncate toward zero where a whole number is meant and clamp
// before converting.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "util/ordered_hash_map.h"

namespace yc {
// Objects keep their members in insertion order (row and key order is meaning) and find a key
// through a hash index, so a map of many keys loads and answers in time that grows with its size.
using Json = nlohmann::basic_json<util::OrderedHashMap>;

namespace util {

const Json& empty_list();
const Json& empty_map();
const Json& null_json();

// The member `key` of an object, or null when `j` is no object or lacks it.
const Json& at(const Json& j, std::string_view key);

int64_t as_int(const Json& v, int64_t def = 0);
double as_num(const Json& v, double def = 0.0);
bool as_bool(const Json& v, bool def = false);

int64_t get_int(const Json& row, std::string_view key, int64_t def = 0);
double get_num(const Json& row, std::string_view key, double def = 0.0);
bool get_bool(const Json& row, std::string_view key, bool def = false);
// A text field; a number or boolean is converted with to_text, anything else gives `def`.
std::string get_str(const Json& row, std::string_view key, std::string_view def = {});
// A list member, or the shared empty list.
const Json& get_list(const Json& row, std::string_view key);
// An object member, or the shared empty map.
const Json& get_map(const Json& row, std::string_view key);

bool is_int(const Json& v);  // integer or unsigned JSON number
// Members of a list or a map; 0 for anything else.
int64_t size_of(const Json& v);

// Printed form of a value: a text bare; whole numbers in decimal; fractions in their shortest
// exact form; booleans true/false; null empty; a list "[a, "b"]"; a map "{ "k": v }".
std::string to_text(const Json& v);

// Clamp a double into int64 range and truncate toward zero.
int64_t clamp_trunc(double d);

}  // namespace util
}  // namespace yc
