#pragma once
// Text and number helpers: UTF-8 code points, rounding, hashing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yc::util {

// Number of Unicode code points in a UTF-8 text (a stray byte counts as one).
size_t cp_len(std::string_view s);
// The code points [start, start + count) of a UTF-8 text.
std::string cp_slice(std::string_view s, size_t start, size_t count = std::string::npos);
// The code points of a UTF-8 text, each as its own UTF-8 text.
std::vector<std::string> cp_split(std::string_view s);
std::u32string to_u32(std::string_view s);
// The longest head of a UTF-8 text of at most `max_code_points` code points that ends between
// two user-perceived characters (never inside an emoji sequence or before a combining mark).
std::string cut_at_grapheme(std::string_view s, size_t max_code_points);
// Removes the control characters (C0, DEL and C1: BEL, ESC, NUL …); answers how many went.
size_t drop_controls(std::string& s);
std::string from_u32(std::u32string_view s);

// Nearest whole number, halves away from zero, clamped into int64.
int64_t round_half_away(double d);
// Integer division cut toward zero; 0 when dividing by zero.
int64_t div_trunc(int64_t a, int64_t b);
// a + b held at the ends of int64_t instead of overflowing.
int64_t sat_add(int64_t a, int64_t b);

uint32_t fnv1a32(std::string_view s);

// A text the player typed or a file carried, ready to be joined with other text on one line:
// NULs and isolate marks dropped, and wrapped in FIRST STRONG ISOLATE … POP DIRECTIONAL ISOLATE
// when it holds anything that could turn the direction of the words around it (right-to-left
// letters, direction overrides and embeddings). Other text keeps its characters.
std::string isolate(std::string_view s);

// A whole decimal number in a text (blanks at either end allowed, an optional sign), held at the
// ends of int64_t; `def` for anything else (empty, letters, a fraction, trailing characters).
int64_t parse_int(std::string_view s, int64_t def);
// The text with blanks (spaces, tabs, line breaks) at either end removed.
std::string_view trim(std::string_view s);

std::string join(const std::vector<std::string>& parts, std::string_view sep);
bool starts_with(std::string_view s, std::string_view prefix);

}  // namespace yc::util
