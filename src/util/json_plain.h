#pragma once
// A quick reader for well-formed JSON text, as the content files are: it builds the very value
// `Json::parse` builds (the same kinds of number, a repeated key taking the last value at the
// first place) in one pass over the bytes, with no lexer between.
#include <cstddef>

#include "util/json.h"

namespace yc::util {

// Reads `text` into `out` and answers true, or answers false for anything it does not take:
// malformed text, a byte order mark, a \u escape, a number out of range, lists and maps nested
// deeper than `max_depth`. Then `out` holds nothing of use, and the general parser is to read
// the text and give its own verdict.
bool read_plain_json(const char* text, size_t size, int max_depth, Json& out);

}  // namespace yc::util
