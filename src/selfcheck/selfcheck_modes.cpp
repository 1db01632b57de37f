/*
 * Picks a mode from the arguments, turns findings into report lines, and makes and removes the
 * scratch folder. The report functions only build text; printing and quitting are left to the
 * caller. make_scratch_dir() first sweeps old folders through remove_scratch_dir(), so the guards
 * there cover the sweep as well.
 */
#include "selfcheck/selfcheck_modes.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cstdlib>

#include "util/fmt.h"
#include "util/paths.h"

namespace yc::selfcheck {

std::string not_built_finding(const std::string& check) { return util::fmt("%s：%s", NOT_BUILT, check); }

const std::vector<Mode>& modes() {
  // Table order decides which option wins. The last field is a format with one %d for the number
  // of findings; it is empty for --fit and --verify, which do not go through single_report().
  static const std::vector<Mode> m = {
      {"--lvl", "LVL", 1, RootNeed::None, "[LVL-FAIL] ", "[LVL-OK] 修为与破境链自检通过", "[LVL-END] 共 %d 处"},
      {"--release", "RELEASE", 0, RootNeed::None, "[RELEASE-FAIL] ", "[RELEASE-OK] 上架合规件自检通过",
       "[RELEASE-END] 共 %d 处"},
      {"--balance", "BAL", 1, RootNeed::None, "[BAL-FAIL] ", "[BAL-PASS] 数值平衡自检通过", "[BAL-END] 共 %d 处"},
      {"--fx", "FX", 2, RootNeed::ShowTab, "[FX-FAIL] ", "[FX-OK] 动效音效自检通过", "[FX-END] 共 %d 处"},
      {"--retain", "RETAIN", 1, RootNeed::None, "[RETAIN-FAIL] ", "[RETAIN-OK] 留存系统自检通过",
       "[RETAIN-END] 共 %d 处"},
      {"--story", "STORY", 1, RootNeed::None, "[STORY-FAIL] ", "[STORY-OK] 见闻录 / 回响 / 剧情模式自检通过",
       "[STORY-END] 共 %d 处"},
      {"--chain", "CHAIN", 1, RootNeed::None, "[CHAIN-FAIL] ", "[CHAIN-OK] 白菊旧案 / 复述自检通过",
       "[CHAIN-END] 共 %d 处"},
      {"--partners", "PARTNER", 1, RootNeed::None, "[PARTNER-FAIL] ", "[PARTNER-OK] 伙伴羁绊线自检通过（九位）",
       "[PARTNER-END] 共 %d 处"},
      {"--pack", "PACK", 0, RootNeed::None, "[PACK-FAIL] ", "[PACK-OK] 包内依赖自检通过", "[PACK-END] 共 %d 处"},
      {"--touch", "TOUCH", 2, RootNeed::OpenQuest, "[TOUCH-FAIL] ", "[TOUCH-OK] 触屏手感 / 浮层出路 / 事件衔接自检通过",
       "[TOUCH-END] 共 %d 处"},
      {"--fit", "FIT", 1, RootNeed::ShowTab, "[FIT-FAIL] ", "[FIT-OK] 屏幕适配自检通过", ""},
      {"--verify", "VERIFY", 0, RootNeed::ScreenChecksOnly, "[VERIFY-FAIL] ", "[VERIFY-OK] 全部检查通过", ""},
  };
  return m;
}

const Mode* choose_mode(const std::vector<std::string>& args) {
  // The outer loop is over the modes, so the arguments "--touch --lvl" select --lvl. The pointer
  // stays valid because it points into the static table.
  for (const Mode& m : modes())
    for (const auto& a : args)
      if (a == m.option) return &m;
  return nullptr;
}

// Two findings in --lvl give two "[LVL-FAIL] " lines and then "[LVL-END] 共 2 处". To-do lines are
// not counted and do not hold back the pass line.
Report single_report(const Mode& mode, const Findings& findings, const std::vector<std::string>& todos) {
  Report r;
  for (const auto& f : findings) r.lines.push_back(std::string(mode.prefix) + f);
  for (const auto& t : todos) r.lines.push_back("[RELEASE-TODO] " + t);
  if (findings.empty())
    r.lines.emplace_back(mode.pass);
  else
    r.lines.push_back(util::fmt(mode.count, static_cast<int64_t>(findings.size())));
  r.exit_code = 0;
  return r;
}

Report fit_report(const Findings& findings) {
  Report r;
  if (findings.empty()) {
    r.lines.emplace_back("[FIT-OK] 屏幕适配自检通过");
  } else {
    r.lines.emplace_back("[FIT-FAIL] ");
    for (const auto& f : findings) r.lines.push_back("  · " + f);
  }
  return r;
}

Report no_root_report(const Mode& mode) {
  Report r;
  r.lines.push_back(std::string(mode.prefix) + "主场景未就绪");
  r.exit_code = 1;
  return r;
}

namespace {
constexpr const char* SCRATCH_PREFIX = "yanchuan-selfcheck-";

// Removes the scratch folders that killed runs left behind: only folders of our own naming in
// the temporary folder, untouched for more than a day (a running check's folder is younger).
void remove_stale_scratch_dirs() {
  const QDir tmp(QDir::tempPath());
  const QDateTime day_ago = QDateTime::currentDateTimeUtc().addDays(-1);
  // The six wildcards match the six characters that mkdtemp puts in place of XXXXXX, so the two
  // patterns must change together.
  const QFileInfoList found = tmp.entryInfoList({QString::fromLatin1(SCRATCH_PREFIX) + QStringLiteral("??????")},
                                                QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
  for (const QFileInfo& info : found)
    if (info.lastModified().toUTC() < day_ago) remove_scratch_dir(info.filePath());
}
}  // namespace

QString make_scratch_dir() {
  remove_stale_scratch_dirs();
  // mkdtemp overwrites the XXXXXX in this buffer, so it must be writable, and the finished path is
  // read back from it.
  QByteArray templ = QDir(QDir::tempPath()).filePath(QStringLiteral("yanchuan-selfcheck-XXXXXX")).toLocal8Bit();
  // mkdtemp makes a new folder that did not exist before, so it starts empty and is ours alone.
  if (!::mkdtemp(templ.data())) return {};
  return QString::fromLocal8Bit(templ);
}

bool remove_scratch_dir(const QString& dir) {
  if (dir.isEmpty()) return false;
  QFileInfo info(dir);
  if (!info.isDir() || !info.fileName().startsWith(QStringLiteral("yanchuan-selfcheck-"))) return false;
  // Canonical paths are compared, so a symbolic link or ".." in either path cannot hide that both
  // are the same folder.
  if (info.canonicalFilePath() == QFileInfo(util::player_data_dir()).canonicalFilePath()) return false;
  // Only a direct child of the temporary folder passes; a folder with the right prefix elsewhere
  // is refused.
  if (QFileInfo(info.canonicalPath()).canonicalFilePath() != QFileInfo(QDir::tempPath()).canonicalFilePath())
    return false;
  return QDir(info.canonicalFilePath()).removeRecursively();
}

}  // namespace yc::selfcheck
