#pragma once
// What the player is told about their own files: the run's and the profile's load notices, and
// the writes that failed.
// The toast line holds each notice of a file that was mended or replaced until it has been read;
// what comes after it waits. A run that did not load at all is worded by the title screen itself.
#include <string_view>

namespace yc {

inline constexpr const char* SAVE_NOTICE_FROM_BACKUP = "存档曾损坏，已从备份恢复";
inline constexpr const char* SAVE_NOTICE_REPAIRED = "存档部分损坏，已修补后载入";
inline constexpr const char* SAVE_NOTICE_BACKUP_REPAIRED = "存档曾损坏，已从备份修补后载入";
inline constexpr const char* SAVE_NOTICE_UNREADABLE = "存档已损坏，无法读取";
inline constexpr const char* SAVE_NOTICE_BAD_SHAPE = "存档结构异常，无法读取";
inline constexpr const char* PROFILE_NOTICE_FROM_BACKUP = "档案曾损坏，已从备份恢复";
inline constexpr const char* PROFILE_NOTICE_REPAIRED = "档案部分损坏，已修补后载入";
inline constexpr const char* PROFILE_NOTICE_BACKUP_REPAIRED = "档案曾损坏，已从备份修补后载入";
inline constexpr const char* PROFILE_NOTICE_BLANK = "档案已损坏，已换用空档案";

// A write that did not reach the disk: told as the notices are, and marked on the status bar
// until a later write succeeds.
inline constexpr const char* SAVE_FAILED_WRITE = "存档失败：无法写入";
inline constexpr const char* SAVE_FAILED_CHECK = "存档失败：写入内容校验不通过";
inline constexpr const char* SAVE_FAILED_REPLACE = "存档失败：无法替换旧档";
inline constexpr const char* SAVE_FAILED_SIZE = "存档失败：存档过大";
inline constexpr const char* PROFILE_FAILED_WRITE = "档案未能写入（成就、结局与签到），下次存档时再试";
// The status bar's mark while the run or the profile is not on disk as it stands.
inline constexpr const char* UNSAVED_MARK = "未存档";

inline bool is_data_notice(std::string_view text) {
  for (const char* n :
       {SAVE_NOTICE_FROM_BACKUP, SAVE_NOTICE_REPAIRED, SAVE_NOTICE_BACKUP_REPAIRED, PROFILE_NOTICE_FROM_BACKUP,
        PROFILE_NOTICE_REPAIRED, PROFILE_NOTICE_BACKUP_REPAIRED, PROFILE_NOTICE_BLANK, SAVE_FAILED_WRITE,
        SAVE_FAILED_CHECK, SAVE_FAILED_REPLACE, SAVE_FAILED_SIZE, PROFILE_FAILED_WRITE})
    if (text == n) return true;
  return false;
}

}  // namespace yc
