// The dialogue audit: the twenty people can all be talked to, and every conditional talk group
// is really heard once its condition is brought about, no earlier group answering in its place.
#include <QString>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "selfcheck/audit_cond.h"
#include "selfcheck/audits.h"
#include "util/fmt.h"

namespace yc::selfcheck {
using util::at;
using util::fmt;
using util::get_list;
using util::get_str;
using util::to_text;

namespace {

constexpr int64_t PEOPLE = 20;
constexpr int64_t MIN_GROUPS = 3;

// A line that keeps no text once white space (the ideographic blank too) is trimmed.
bool blank(const Json& line) {
  return !line.is_string() || QString::fromStdString(line.get<std::string>()).trimmed().isEmpty();
}

std::vector<std::string> lines_of(const Json& group) {
  std::vector<std::string> out;
  for (const Json& l : get_list(group, "lines"))
    if (l.is_string()) out.push_back(l.get<std::string>());
  return out;
}

// The written form of one group: lines present and not blank, a known text or a sound condition.
void audit_group_shape(const std::string& id, int64_t no, const Json& group, Findings& out) {
  const Json& lines = get_list(group, "lines");
  if (lines.empty()) out.push_back(fmt("NPC「%s」第 %d 组对话没有台词", id, no));
  for (const Json& l : lines)
    if (blank(l)) out.push_back(fmt("NPC「%s」第 %d 组对话有空白台词", id, no));
  const Json& cond = at(group, "cond");
  if (cond.is_string()) {
    if (cond.get<std::string>() != "default")
      out.push_back(fmt("NPC「%s」第 %d 组对话的 cond「%s」无法识别", id, no, cond.get<std::string>()));
  } else if (!cond.is_null() && !audit_cond_ok(cond)) {
    out.push_back(fmt("NPC「%s」第 %d 组对话的 cond 写法有问题：%s", id, no, to_text(cond)));
  }
}

// A conditional group in a run of its own: forced, accepted by the rules, and answered by talk.
void audit_group_heard(GameState& game, const std::string& id, int64_t no, const Json& group, Findings& out) {
  const Json& cond = at(group, "cond");
  game.new_game("对话侠", "剑客");
  game.skip_tutorial();
  if (!audit_set_cond_true(game, cond)) {
    out.push_back(fmt("NPC「%s」第 %d 组对话的条件无法在游戏里被满足：%s", id, no, to_text(cond)));
    return;
  }
  if (!game.cond_ok(cond)) {
    out.push_back(fmt("NPC「%s」第 %d 组对话：把条件置真之后判定仍不成立：%s", id, no, to_text(cond)));
    return;
  }
  if (game.talk(id) != lines_of(group)) out.push_back(fmt("NPC「%s」第 %d 组对话被前一组挡住，玩家永远看不到", id, no));
}

}  // namespace

Findings audit_dialogs(GameState& game) {
  Findings out;
  const Json& people = game.data().table("NPCS");
  const auto count = static_cast<int64_t>(people.size());
  if (count != PEOPLE) out.push_back(fmt("NPC 应为 20 个（青州 5 · 江南 5 · 中原 5 · 塞北 5），实际 %d 个", count));
  for (const Json& npc : people) {
    const std::string id = get_str(npc, "id");
    const Json& talks = get_list(npc, "talks");
    if (static_cast<int64_t>(talks.size()) < MIN_GROUPS)
      out.push_back(fmt("NPC「%s」的对话应至少 %d 组，实际 %d 组", id, MIN_GROUPS, static_cast<int64_t>(talks.size())));
    bool has_default = false;
    for (size_t i = 0; i < talks.size(); ++i) {
      audit_group_shape(id, static_cast<int64_t>(i + 1), talks[i], out);
      const Json& cond = at(talks[i], "cond");
      if (cond.is_null() || (cond.is_string() && cond.get<std::string>() == "default")) has_default = true;
    }
    if (!has_default) out.push_back(fmt("NPC「%s」没有默认对话，条件都不满足时会空白", id));
    for (size_t i = 0; i < talks.size(); ++i)
      if (!at(talks[i], "cond").is_string() && !at(talks[i], "cond").is_null())
        audit_group_heard(game, id, static_cast<int64_t>(i + 1), talks[i], out);
  }
  return out;
}

}  // namespace yc::selfcheck
