// The package-reference scan: a module that loads a packaged file which the package lacks
// cannot start, and with it the game. A reference here is a call whose first argument is a
// string literal; those whose path lies in the packaged files are tested.
#include <cctype>

#include "selfcheck/release_audit.h"
#include "util/text.h"

namespace yc::selfcheck {

namespace {

bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':'; }

struct Reference {
  std::string keyword;  // the called name, as written ("QStringLiteral", "QFile::exists")
  size_t open = 0;      // where its opening parenthesis stands
};

// The next call at or after `from`: a name immediately followed by "("; false when none is left.
bool next_call(const std::string& text, size_t from, Reference& ref) {
  for (size_t p = text.find('(', from); p != std::string::npos; p = text.find('(', p + 1)) {
    size_t start = p;
    while (start > 0 && name_char(text[start - 1])) --start;
    while (start < p && text[start] == ':') ++start;
    if (start == p || std::isdigit(static_cast<unsigned char>(text[start]))) continue;
    ref.keyword = text.substr(start, p - start);
    ref.open = p;
    return true;
  }
  return false;
}

// The run-time load after an existence test, as this code writes it.
constexpr const char* RUNTIME_LOAD = "QFile::exists 判断存在后再 QFile::open 的运行时加载";

void scan_module(const PackedFiles& pack, const std::string& module, const std::string& text, Findings& out) {
  Reference ref;
  size_t from = 0;
  while (next_call(text, from, ref)) {
    const size_t q1 = text.find('"', ref.open);
    if (q1 == std::string::npos) return;
    const size_t q2 = text.find('"', q1 + 1);
    if (q2 == std::string::npos) return;
    // Only a literal as the first argument makes the call a reference.
    if (!util::trim(std::string_view(text).substr(ref.open + 1, q1 - ref.open - 1)).empty()) {
      from = ref.open + 1;
      continue;
    }
    from = q2 + 1;
    const std::string path = text.substr(q1 + 1, q2 - q1 - 1);
    if (!util::starts_with(path, PACKED_PREFIX)) continue;
    const std::string written = ref.keyword + "(" + '"' + path + '"' + ")";
    const std::string where = "打包依赖：" + module + " 中 " + written;
    for (const char* folder : PACK_EXCLUDED)
      if (util::starts_with(path, folder))
        out.push_back(where + " 指向被导出排除的目录，包内没有这个文件，会让主脚本加载失败卡启动（请改用 " +
                      RUNTIME_LOAD + "）");
    if (!pack.exists(path)) out.push_back(where + " 目标文件不存在");
  }
}

}  // namespace

Findings check_pack_refs(const PackedFiles& pack) {
  std::vector<std::string> modules;
  pack.collect_gd(SCRIPTS_FOLDER, modules);
  Findings out;
  for (const auto& module : modules) scan_module(pack, module, pack.read_src(module), out);
  return out;
}

}  // namespace yc::selfcheck
