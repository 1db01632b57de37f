/*
 * Walks UTF-8 through one stepping rule that counting, slicing, splitting and decoding to UTF-32
 * share, so their indexes agree on broken input too. The isolating and control-dropping helpers
 * decode, filter the code points and encode again, while the grapheme cut leaves the boundaries to
 * Qt. The number helpers settle on a fixed or end value where plain arithmetic would overflow or
 * divide by zero.
 */
#include "util/text.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace yc::util {
namespace {
// Reads the length from the lead byte's high bits: 0xE4 >> 4 is 0xE, so three bytes. A
// continuation byte or an invalid lead answers 1, which keeps the walks moving forward.
size_t seq_len(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c >> 5) == 0x6) return 2;
  if ((c >> 4) == 0xE) return 3;
  if ((c >> 3) == 0x1E) return 4;
  return 1;
}

// Length of the code point starting at s[i], never past the end, never a broken sequence.
size_t step(std::string_view s, size_t i) {
  size_t n = seq_len(static_cast<unsigned char>(s[i]));
  if (i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}
}  // namespace

size_t cp_len(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += step(s, i)) ++n;
  return n;
}

std::string cp_slice(std::string_view s, size_t start, size_t count) {
  size_t i = 0, idx = 0;
  while (i < s.size() && idx < start) {
    i += step(s, i);
    ++idx;
  }
  // A start past the last code point leaves b at s.size(), and the slice comes out empty.
  size_t b = i, taken = 0;
  while (i < s.size() && taken < count) {
    i += step(s, i);
    ++taken;
  }
  return std::string(s.substr(b, i - b));
}

std::vector<std::string> cp_split(std::string_view s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    size_t n = step(s, i);
    out.emplace_back(s.substr(i, n));
    i += n;
  }
  return out;
}

std::u32string to_u32(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    size_t n = step(s, i);
    auto c = static_cast<unsigned char>(s[i]);
    char32_t cp = 0;
    // A single byte of 0x80 or more is one that step() could not fit into a sequence; it becomes
    // U+FFFD and still counts as one code point. A whole sequence such as E4 BD A0 gives 0x4000 |
    // 0xF40 | 0x20 = 0x4F60.
    if (n == 1)
      cp = c < 0x80 ? c : 0xFFFD;
    else if (n == 2)
      cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
    else if (n == 3)
      cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
    else
      cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

std::string from_u32(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

int64_t round_half_away(double d) {
  if (std::isnan(d)) return 0;
  // Both ends, infinities included, are caught before llround, whose result is unspecified outside
  // int64.
  if (d >= 9.2233720368547748e18) return std::numeric_limits<int64_t>::max();
  if (d <= -9.2233720368547748e18) return std::numeric_limits<int64_t>::min();
  return std::llround(d);
}

int64_t div_trunc(int64_t a, int64_t b) {
  if (b == 0) return 0;
  // The true quotient, 2^63, is one past the maximum, and the plain division would be undefined.
  if (a == std::numeric_limits<int64_t>::min() && b == -1) return std::numeric_limits<int64_t>::max();
  return a / b;  // C++ division already cuts toward zero
}

int64_t sat_add(int64_t a, int64_t b) {
  int64_t out = 0;
  if (!__builtin_add_overflow(a, b, &out)) return out;
  // A sum overflows only when both numbers have the same sign, so the sign of b tells which end
  // was passed.
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

uint32_t fnv1a32(std::string_view s) {
  uint32_t h = 2166136261u;
  // Bytes are read unsigned, so those from 0x80 up hash alike whether plain char is signed or not.
  // The multiplication wraps modulo 2^32.
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

namespace {
constexpr char32_t FSI = 0x2068, PDI = 0x2069;

bool is_isolate_mark(char32_t c) { return c >= 0x2066 && c <= PDI; }

// Whether a code point can change the direction of the text that follows it in a left-to-right line.
bool turns_direction(char32_t c) {
  switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
      return true;
    default:
      return false;
  }
}
}  // namespace

std::string isolate(std::string_view s) {
  std::u32string kept;
  bool wrap = false;
  for (char32_t c : to_u32(s)) {
    // A PDI left inside the text would close the wrapper early and let the rest act on its
    // surroundings. Dropping old marks also makes isolating twice the same as isolating once.
    if (c == 0 || is_isolate_mark(c)) continue;
    wrap = wrap || turns_direction(c);
    kept.push_back(c);
  }
  if (wrap) {
    kept.insert(kept.begin(), FSI);
    kept.push_back(PDI);
  }
  return from_u32(kept);
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

// substr stops at the end of the text, so a prefix longer than the text simply compares unequal.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The result is a view into the caller's text and must not outlive it.
std::string_view trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

int64_t parse_int(std::string_view s, int64_t def) {
  s = trim(s);
  bool neg = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return def;
  // Counted toward the sign's side, so the most negative number is read too.
  int64_t v = 0;
  // Once held, the value stays at its end but the loop goes on, because a later non-digit must
  // still turn the answer into def.
  bool held = false;
  for (char c : s) {
    if (c < '0' || c > '9') return def;
    const int d = c - '0';
    if (held) continue;
    if (neg) {
      // Tested before multiplying, so nothing overflows: with v at -922337203685477580 a digit 8
      // gives exactly INT64_MIN, while a 9 is held.
      if (v < (INT64_MIN + d) / 10)
        held = true, v = INT64_MIN;
      else
        v = v * 10 - d;
    } else {
      if (v > (INT64_MAX - d) / 10)
        held = true, v = INT64_MAX;
      else
        v = v * 10 + d;
    }
  }
  return v;
}

std::string cut_at_grapheme(std::string_view s, size_t max_code_points) {
  if (cp_len(s) <= max_code_points) return std::string(s);
  // The code point after the cut decides whether the cut falls between two characters; the
  // ones before it carry the rest of the context.
  const std::string head = cp_slice(s, 0, max_code_points + 1);
  const QString text = QString::fromUtf8(head.data(), static_cast<qsizetype>(head.size()));
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype best = 0;
  // Boundaries are UTF-16 offsets, so each head is converted to count its code points. When the
  // first character alone exceeds the limit, best stays 0 and the result is empty.
  for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
    if (static_cast<size_t>(text.left(at).toUcs4().size()) > max_code_points) break;
    best = at;
  }
  return text.left(best).toStdString();
}

size_t drop_controls(std::string& s) {
  std::u32string cps = to_u32(s);
  // Tabs and line breaks lie below 0x20, so they go too.
  const auto control = [](char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); };
  const size_t before = cps.size();
  cps.erase(std::remove_if(cps.begin(), cps.end(), control), cps.end());
  // Without a control character the text keeps its exact bytes; the rewrite below also turns stray
  // bytes into U+FFFD.
  if (cps.size() == before) return 0;
  s = from_u32(cps);
  return before - cps.size();
}

}  // namespace yc::util
