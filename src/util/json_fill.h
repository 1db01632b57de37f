#pragma once
// Brings a document read from disk up to the shape of its defaults, in place.
#include <functional>
#include <string>

#include "util/json.h"

namespace yc::util {

// For each key of `defaults`: a missing or null value takes a copy of the default; a map is
// filled recursively; a value whose kind differs from the default's (map, list, text, truth
// value, number) is replaced by a copy of the default and reported to `on_reset` with its
// dotted path; a fraction where the default is a whole number is cut toward zero. Keys that
// `defaults` lacks are kept as they are.
void fill_from_defaults(Json& target, const Json& defaults, const std::function<void(const std::string&)>& on_reset,
                        const std::string& path = {});

// Holds every number below `target`, at any depth, to [lo, hi]: a whole number is held as a
// whole number, a fraction as a fraction, and a fraction that is not finite becomes 0. Each
// changed value is reported to `on_clamp` with its dotted path, its old value and its new one.
void clamp_numbers(Json& target, int64_t lo, int64_t hi,
                   const std::function<void(const std::string&, const Json&, int64_t)>& on_clamp,
                   const std::string& path = {});

// True when the bytes are one well-formed JSON object (checked without building it).
bool is_json_object_text(const char* text, size_t size);

// True when the JSON text nests lists and maps deeper than `max_depth` (checked without parsing).
bool json_nests_deeper_than(const char* text, size_t size, int max_depth);

}  // namespace yc::util
