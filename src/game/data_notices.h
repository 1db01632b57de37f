#pragma once
// What the player is told about their own files: the run's and the profile's load notices.
// The toast line holds each notice of a file that was mended or replaced until it has been read;
// what comes after it waits. A run that did not load at all is worded by the title screen itself.
#include <string_view>

namespace yc {

inline constexpr const char* SAVE_NOTICE_FROM_BACKUP = "存档曾损坏，已从备份恢复";
inline constexpr const char* SAVE_NOTICE_REPAIRED = "存档部分损坏，已修补后载入";
inline constexpr const char* SAVE_NOTICE_UNREADABLE = "存档已损坏，无法读取";
inline constexpr const char* SAVE_NOTICE_BAD_SHAPE = "存档结构异常，无法读取";
inline constexpr const char* PROFILE_NOTICE_FROM_BACKUP = "档案曾损坏，已从备份恢复";
inline constexpr const char* PROFILE_NOTICE_REPAIRED = "档案部分损坏，已修补后载入";
inline constexpr const char* PROFILE_NOTICE_BLANK = "档案已损坏，已换用空档案";

inline bool is_data_notice(std::string_view text) {
  for (const char* n : {SAVE_NOTICE_FROM_BACKUP, SAVE_NOTICE_REPAIRED, PROFILE_NOTICE_FROM_BACKUP,
                        PROFILE_NOTICE_REPAIRED, PROFILE_NOTICE_BLANK})
    if (text == n) return true;
  return false;
}

}  // namespace yc
