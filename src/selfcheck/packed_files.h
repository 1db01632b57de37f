#pragma once
// The packaged files as the release audit and the package scan read them: whole texts, whether a
// file or folder is there, byte lengths and folder listings. Every path begins with the
// packaged-files prefix ":/"; a reader made on a folder of fixture files stands that folder in
// for the resources.
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace yc::selfcheck {

inline constexpr const char* PACKED_PREFIX = ":/";
// The packaged scripts folder: the program's own source texts, one file a module.
inline constexpr const char* SCRIPTS_FOLDER = ":/src";
// Modules are packed under their names alone ("services/GameState"), so every file of the
// scripts folder is a module: the module extension is empty.
inline constexpr const char* MODULE_EXT = "";

class PackedFiles {
 public:
  // The resources themselves, or `root` (a folder path ending in "/") standing in for ":/".
  explicit PackedFiles(QString root = QString::fromLatin1(PACKED_PREFIX));

  // The whole text at the path; "" when nothing is there or it cannot be opened.
  std::string read_src(const std::string& path) const;
  // Whether a file or a folder is at the path.
  bool exists(const std::string& path) const;
  // The length in bytes of the file at the path; 0 when it cannot be opened.
  int64_t length(const std::string& path) const;
  // Appends the path of every module file in the folder and, depth first, in its subfolders, in
  // the order the folder listing gives them; a folder that cannot be opened adds nothing.
  void collect_gd(const std::string& folder, std::vector<std::string>& out) const;

 private:
  // The path on disk or in the resources; empty for a path outside the packaged files.
  QString resolve(const std::string& path) const;
  QString _root;
};

// A module's name in findings: its file name without the extension ("services/Ui" → "Ui").
std::string module_name(const std::string& path);

}  // namespace yc::selfcheck
