/*
 * Cleans the names in a loaded run in place and logs each change with its cause.
 */
#include "rules/player_text.h"

#include <algorithm>

#include "util/fmt.h"
#include "util/log.h"
#include "util/text.h"

namespace yc::rules {
namespace {

// Holds the string at `key` of `row`, naming it `field` in the log.
bool hold_field(Json& row, const char* key, const std::string& field, size_t max_chars) {
  if (!row.is_object()) return false;
  auto it = row.find(key);
  if (it == row.end() || !it->is_string()) return false;
  std::string& text = it->get_ref<std::string&>();
  const bool had_nul = text.find('\0') != std::string::npos;
  // The length is measured on a copy without controls, so the log can tell the causes apart: eight
  // characters plus a BEL under a limit of 8 is not reported as too long.
  std::string kept = text;
  util::drop_controls(kept);
  const size_t was = util::cp_len(kept);
  if (!hold_player_text(text, max_chars)) return false;
  if (was > max_chars)
    util::log_line(util::fmt("[SAVE] 字段「%s」过长（%d 字），已截到 %d 字", field, was, util::cp_len(text)));
  else
    util::log_line(util::fmt("[SAVE] 字段「%s」含%s，已去掉", field, had_nul ? "空字符" : "控制字符"));
  return true;
}

}  // namespace

bool hold_player_text(std::string& text, size_t max_code_points) {
  const size_t before = text.size();
  util::drop_controls(text);
  if (util::cp_len(text) > max_code_points) text = util::cut_at_grapheme(text, max_code_points);
  // Both steps can only remove bytes, so an unchanged size means an unchanged text.
  return text.size() != before;
}

// `|=` does not short-circuit, so the remaining names are still held after one was cut.
bool hold_run_texts(Json& run) {
  bool cut = false;
  if (auto p = run.find("player"); p != run.end()) cut |= hold_field(*p, "name", "player.name", HERO_NAME_CHARS);
  if (auto arts = run.find("custom_arts"); arts != run.end() && arts->is_array())
    for (size_t i = 0; i < arts->size(); ++i)
      cut |= hold_field(arts->at(i), "name", util::fmt("custom_arts.%d.name", i), ART_NAME_CHARS);
  return cut;
}

}  // namespace yc::rules
