#pragma once
// The ZIP archives of the cloud save, made and read in memory: the bundle written through the
// file funnel, and the two members of a received archive looked up by their exact names at its
// top level. No path is ever made from an entry's name.
#include <QByteArray>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace yc::cloud {

struct Member {
  std::string name;
  QByteArray bytes;
};

// A ZIP archive holding the members in order; nothing when it cannot be made.
std::optional<QByteArray> make_zip(const std::vector<Member>& members);

struct Unpacked {
  // The archive opened as a ZIP.
  bool opened = false;
  // A wanted member is larger than the cap (its bytes are not read).
  bool too_large = false;
  // Each wanted member present in the archive, by name.
  std::map<std::string, QByteArray> members;
};

// Reads the members of those exact names from the archive's top level, each of at most `cap`
// bytes (a member that claims more, or that unpacks to more, is not taken).
Unpacked read_members(const QByteArray& archive, const std::vector<std::string>& names, qint64 cap);

}  // namespace yc::cloud
