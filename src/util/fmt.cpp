/*
 * Expands a printf-style template in one pass from left to right. vfmt copies plain text, has
 * parse_conversion read each directive, and hands the next argument to render, which turns it into
 * the kind the letter asks for. Whole numbers, fractions and texts then all end in pad, which
 * applies the field width.
 */
#include "util/fmt.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "util/json.h"
#include "util/text.h"

namespace yc::util {
namespace {

// One conversion's flags, field width and precision, as in "%+05.1f".
struct Conversion {
  bool plus = false, left = false, zero = false;
  int width = -1, prec = -1;
};

// Width is measured with cp_len, not in bytes, and it never shortens: a body already as wide as
// the field comes back unchanged. The left flag is tested first, so it wins over zero padding.
std::string pad(std::string body, const Conversion& s, bool numeric) {
  int len = static_cast<int>(cp_len(body));
  if (s.width <= len) return body;
  size_t n = static_cast<size_t>(s.width - len);
  if (s.left) return body + std::string(n, ' ');
  if (s.zero && numeric) {
    // Zeros go between the sign and the digits: "%+05.1f" of 3.14159 gives "+3.1", then "+03.1".
    size_t sign = (!body.empty() && (body[0] == '-' || body[0] == '+')) ? 1 : 0;
    return body.substr(0, sign) + std::string(n, '0') + body.substr(sign);
  }
  return std::string(n, ' ') + body;
}

std::string int_text(int64_t x, const Conversion& s) {
  std::string b = std::to_string(x);
  if (s.plus && x >= 0) b.insert(b.begin(), '+');
  return pad(b, s, true);
}

std::string float_text(double x, const Conversion& s) {
  int prec = s.prec < 0 ? 6 : s.prec;
  std::string b;
  if (std::isnan(x)) {
    b = "nan";
  } else if (std::isinf(x)) {
    b = x > 0 ? "inf" : "-inf";
  } else {
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, prec);
    b.assign(buf, r.ptr);
    // A small negative value can round to zero and keep its sign: -0.001 with two decimals gives
    // "-0.00", which becomes "0.00". "-0.50" holds another digit and keeps its minus.
    if (b == "-0" || b.rfind("-0.", 0) == 0) {
      bool all_zero = b.find_first_not_of("-0.") == std::string::npos;
      if (all_zero) b.erase(0, 1);
    }
  }
  if (s.plus && !b.empty() && b[0] != '-') b.insert(b.begin(), '+');
  return pad(b, s, true);
}

// Reads the flags, width and precision after a '%' at `j`; leaves `j` on the conversion letter
// (or at the end of the template).
Conversion parse_conversion(std::string_view t, size_t& j) {
  Conversion s;
  for (; j < t.size(); ++j) {
    if (t[j] == '+')
      s.plus = true;
    else if (t[j] == '-')
      s.left = true;
    else if (t[j] == '0')
      s.zero = true;
    else if (t[j] == ' ' || t[j] == '#')
      continue;
    else
      break;
  }
  // The flag loop has already taken any leading zeros, so a width starts with 1 to 9.
  if (j < t.size() && t[j] >= '1' && t[j] <= '9') {
    s.width = 0;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9') s.width = s.width * 10 + (t[j++] - '0');
  }
  if (j < t.size() && t[j] == '.') {
    ++j;
    // A dot without digits means precision 0, unlike no dot at all, which leaves -1 and lets
    // float_text use six decimals.
    s.prec = 0;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9') s.prec = s.prec * 10 + (t[j++] - '0');
  }
  while (j < t.size() && (t[j] == 'l' || t[j] == 'h' || t[j] == 'z')) ++j;
  return s;
}

bool is_conversion(char c) { return c == 'd' || c == 'i' || c == 's' || c == 'f' || c == 'u'; }

// One argument written by one conversion ('s', 'f', or a whole number).
std::string render(char conv, const FmtArg::Value& v, const Conversion& s) {
  if (conv == 's') {
    std::string body;
    if (auto p = std::get_if<std::string>(&v))
      body = *p;
    else if (auto q = std::get_if<int64_t>(&v))
      body = std::to_string(*q);
    else
      body = to_text(Json(std::get<double>(v)));
    // For text the precision is a maximum length, cut before padding so that the width applies to
    // the shortened text.
    if (s.prec >= 0) body = cp_slice(body, 0, static_cast<size_t>(s.prec));
    return pad(body, s, false);
  }
  if (conv == 'f') {
    double x = 0;
    if (auto p = std::get_if<double>(&v))
      x = *p;
    else if (auto q = std::get_if<int64_t>(&v))
      x = static_cast<double>(*q);
    else
      x = std::strtod(std::get<std::string>(v).c_str(), nullptr);
    return float_text(x, s);
  }
  // Text is read up to its first non-digit, so "12abc" gives 12 and text without a leading number
  // gives 0.
  int64_t x = 0;
  if (auto p = std::get_if<int64_t>(&v))
    x = *p;
  else if (auto q = std::get_if<double>(&v))
    x = clamp_trunc(*q);
  else
    x = std::strtoll(std::get<std::string>(v).c_str(), nullptr, 10);
  return int_text(x, s);
}

}  // namespace

std::string vfmt(std::string_view t, std::initializer_list<FmtArg> args) {
  std::vector<const FmtArg*> av;
  for (const auto& a : args) av.push_back(&a);
  size_t next = 0;
  std::string out;
  out.reserve(t.size() + 16);
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i + 1 < t.size() && t[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    size_t j = i + 1;
    const Conversion s = parse_conversion(t, j);
    // The template ended inside a directive, so its text is kept from the '%' on.
    if (j >= t.size()) {
      out.append(t.substr(i));
      break;
    }
    const char conv = t[j];
    if (!is_conversion(conv)) {
      // An unknown directive is copied whole and uses up no argument, so later directives keep
      // theirs.
      out.append(t.substr(i, j - i + 1));
      i = j;
      continue;
    }
    i = j;
    if (next >= av.size()) continue;
    out += render(conv, av[next++]->v, s);
  }
  return out;
}

}  // namespace yc::util
