#pragma once
// Long texts for the tests of what a player or a file may give as a name.
#include <cstddef>
#include <string>

namespace yc::test {

// `s` written `n` times over.
inline std::string times(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace yc::test
