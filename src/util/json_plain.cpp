/*
 * A recursive descent reader that moves one cursor, `_p`, forward over the bytes and builds each
 * value directly in its final place. _value picks a reader by the first byte, and _object and
 * _array call back into it for their members. Any false passes straight up and ends the whole
 * read, so no step has to restore the cursor or undo what it wrote.
 */
#include "util/json_plain.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace yc::util {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of the well-formed UTF-8 sequence at `p` (two to four bytes), or 0: no overlong
// form, no surrogate, nothing past U+10FFFF.
size_t utf8_length(const unsigned char* p, const unsigned char* end) {
  // The end is tested before the byte is read, so a sequence cut off by the end of the text gives
  // 0.
  const auto in = [&](size_t i, unsigned lo, unsigned hi) { return p + i < end && p[i] >= lo && p[i] <= hi; };
  const unsigned c = p[0];
  // C0 and C1 are left out because they could only begin an overlong form of an ASCII character.
  if (c >= 0xC2 && c <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    // After E0, a second byte below A0 would be overlong; after ED, one above 9F would be a
    // surrogate. E4 B8 AD meets neither limit and gives 3.
    const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    return in(1, lo, hi) && in(2, 0x80, 0xBF) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    // F0 needs at least 90 to avoid an overlong form, and F4 at most 8F to stay within U+10FFFF.
    const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    return in(1, lo, hi) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

class PlainReader {
 public:
  // `_end` is computed from `_p`, so `_p` must stay declared before it.
  PlainReader(const char* text, size_t size, int max_depth)
      : _p(reinterpret_cast<const unsigned char*>(text)), _end(_p + size), _max_depth(max_depth) {}

  bool document(Json& out) {
    _skip_space();
    if (!_value(out, 0)) return false;
    _skip_space();
    // Anything but spaces after the value makes the text malformed.
    return _p == _end;
  }

 private:
  void _skip_space() {
    while (_p < _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t')) ++_p;
  }
  // Past the spaces, the next byte is `c`, and it is taken.
  bool _take(unsigned char c) {
    _skip_space();
    if (_p == _end || *_p != c) return false;
    ++_p;
    return true;
  }

  // `depth` counts the lists and maps around the value.
  bool _value(Json& out, int depth) {
    if (_p == _end) return false;
    switch (*_p) {
      case '{':
        // The limit is tested before descending, which also bounds the recursion. With a limit of
        // 1, [1] is read but the inner list of [[1]] is refused.
        return depth < _max_depth && _object(out, depth + 1);
      case '[':
        return depth < _max_depth && _array(out, depth + 1);
      case '"': {
        std::string s;
        if (!_string(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't':
        // The comma expression assigns only once the word has matched, then yields true.
        return _word("true", 4) && (out = true, true);
      case 'f':
        return _word("false", 5) && (out = false, true);
      case 'n':
        return _word("null", 4) && (out = nullptr, true);
      default:
        return _number(out);
    }
  }

  bool _object(Json& out, int depth) {
    ++_p;
    out = Json::object();
    Json::object_t& members = out.get_ref<Json::object_t&>();
    if (_take('}')) return true;
    do {
      std::string key;
      if (!_take('"') || !_string_rest(key) || !_take(':')) return false;
      _skip_space();
      // A repeated key yields the slot it already has, and the new value overwrites the old. The
      // slot's reference stays good during the call because only the inner value grows.
      if (!_value(members[std::move(key)], depth)) return false;
      _skip_space();
      if (_p == _end) return false;
    } while (*_p++ == ',');
    // The loop condition has already consumed the byte after the member, so it is checked one step
    // back. After a comma the loop demands another member, which is why {"a":1,} fails.
    return _p[-1] == '}';
  }

  bool _array(Json& out, int depth) {
    ++_p;
    out = Json::array();
    Json::array_t& items = out.get_ref<Json::array_t&>();
    if (_take(']')) return true;
    do {
      _skip_space();
      // The element is added as null and filled in place; its reference is not used once a later
      // element may move the list.
      if (!_value(items.emplace_back(), depth)) return false;
      _skip_space();
      if (_p == _end) return false;
    } while (*_p++ == ',');
    return _p[-1] == ']';
  }

  bool _string(std::string& s) {
    ++_p;
    return _string_rest(s);
  }
  // From just past the opening quote to just past the closing one.
  bool _string_rest(std::string& s) {
    // `run` marks the first byte not yet copied, so plain stretches are appended in one go. An
    // escape flushes the run, adds its one character and starts a new run behind it.
    const unsigned char* run = _p;
    while (_p < _end) {
      const unsigned char c = *_p;
      if (c == '"') {
        s.append(reinterpret_cast<const char*>(run), size_t(_p - run));
        ++_p;
        return true;
      }
      if (c == '\\') {
        s.append(reinterpret_cast<const char*>(run), size_t(_p - run));
        if (++_p == _end) return false;
        const char plain = _escaped(*_p++);
        if (!plain) return false;
        s += plain;
        run = _p;
      } else if (c < 0x20) {
        return false;
      } else if (c < 0x80) {
        ++_p;
      } else {
        const size_t n = utf8_length(_p, _end);
        if (!n) return false;
        _p += n;
      }
    }
    return false;
  }
  // The character an escape stands for; 0 for \u (left to the general parser) and for anything
  // that is no escape.
  static char _escaped(unsigned char c) {
    switch (c) {
      case '"':
      case '\\':
      case '/':
        return char(c);
      case 'b':
        return '\b';
      case 'f':
        return '\f';
      case 'n':
        return '\n';
      case 'r':
        return '\r';
      case 't':
        return '\t';
      default:
        return 0;
    }
  }

  bool _word(const char* word, size_t n) {
    // The length test must come first to keep memcmp inside the text. What follows the word is
    // left to the caller: in "truex" the x is found where a comma, bracket or end is due.
    if (size_t(_end - _p) < n || std::memcmp(_p, word, n) != 0) return false;
    _p += n;
    return true;
  }

  bool _digits() {
    const unsigned char* from = _p;
    while (_p < _end && is_digit(char(*_p))) ++_p;
    return _p != from;
  }
  // A whole number without a sign is unsigned, with one signed; a fraction or an exponent makes
  // it a double.
  bool _number(Json& out) {
    const char* from = reinterpret_cast<const char*>(_p);
    const bool negative = *_p == '-';
    if (negative) ++_p;
    // A leading zero stands alone: "012" stops after the 0, and the caller then refuses the "1".
    if (_p < _end && *_p == '0')
      ++_p;
    else if (!(_p < _end && *_p >= '1' && *_p <= '9') || !_digits())
      return false;
    bool whole = true;
    if (_p < _end && *_p == '.') {
      whole = false;
      ++_p;
      if (!_digits()) return false;
    }
    if (_p < _end && (*_p == 'e' || *_p == 'E')) {
      whole = false;
      if (++_p < _end && (*_p == '+' || *_p == '-')) ++_p;
      if (!_digits()) return false;
    }
    const char* to = reinterpret_cast<const char*>(_p);
    // "-5" is read as int64_t, "5" as uint64_t and "5.0" as double.
    if (whole && negative) return _convert<int64_t>(from, to, out);
    if (whole) return _convert<uint64_t>(from, to, out);
    return _convert<double>(from, to, out);
  }
  template <class T>
  static bool _convert(const char* from, const char* to, Json& out) {
    T v{};
    const auto [ptr, ec] = std::from_chars(from, to, v);
    // A number too large for its type fails here, such as 18446744073709551616, one past the
    // uint64_t maximum.
    if (ec != std::errc() || ptr != to) return false;
    if constexpr (std::is_floating_point_v<T>)
      if (!std::isfinite(v)) return false;
    out = v;
    return true;
  }

  const unsigned char* _p;
  const unsigned char* _end;
  const int _max_depth;
};

}  // namespace

bool read_plain_json(const char* text, size_t size, int max_depth, Json& out) {
  return PlainReader(text, size, max_depth).document(out);
}

}  // namespace yc::util
