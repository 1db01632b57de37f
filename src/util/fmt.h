#pragma once
// printf-style formatting of UTF-8 templates, independent of the C locale.
// Understands %s %d %i %f with the flags + - 0, a width and a precision, and %%.
// A directive whose argument kind differs is converted (%d of a fraction truncates it,
// %s of a number prints it); a missing argument prints nothing; an unknown directive is kept.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace yc::util {

struct FmtArg {
  using Value = std::variant<int64_t, double, std::string>;
  Value v;
  FmtArg(int x) : v(int64_t{x}) {}
  FmtArg(long x) : v(int64_t{x}) {}
  FmtArg(long long x) : v(int64_t{x}) {}
  FmtArg(unsigned x) : v(int64_t{x}) {}
  FmtArg(unsigned long x) : v(static_cast<int64_t>(x)) {}
  FmtArg(unsigned long long x) : v(static_cast<int64_t>(x)) {}
  FmtArg(double x) : v(x) {}
  FmtArg(float x) : v(double{x}) {}
  FmtArg(const char* s) : v(std::string(s ? s : "")) {}
  FmtArg(std::string s) : v(std::move(s)) {}
  FmtArg(std::string_view s) : v(std::string(s)) {}
};

std::string vfmt(std::string_view tmpl, std::initializer_list<FmtArg> args);

template <typename... A>
std::string fmt(std::string_view tmpl, A&&... args) {
  return vfmt(tmpl, {FmtArg(std::forward<A>(args))...});
}

}  // namespace yc::util
