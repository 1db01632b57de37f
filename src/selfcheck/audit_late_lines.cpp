// The nine companions' lines after their bond chains close: the late lines against the first
// ones, the flags that open them, the person rows the talk panel reads, and the rules engine
// switching to the late line exactly when the flag is set, for every weather and term.
#include <algorithm>
#include <cstdint>
#include <map>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_companions.h"
#include "rules/run.h"
#include "selfcheck/audits.h"
#include "selfcheck/check_support.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::selfcheck {
using util::fmt;
using util::get_map;
using util::get_str;

namespace {

// The full roster: each one here must have late lines, a gate flag and an NPC row, and late lines
// for anyone else are reported as a surplus.
const char* const NINE[] = {"a_qiao", "su_wanqing", "lu", "liu", "tie", "aman", "sanniang", "tuoba_lin", "hui_ran"};
// The first five are weathers, the last four solar terms.
const char* const DAY_KEYS[] = {"sunny", "rain", "snow", "fog", "wind", "qingming", "duanwu", "midautumn", "dongzhi"};
// The index at which DAY_KEYS passes from weathers to terms; gate_play uses it to choose which
// field of the run to set, so it must move if a weather is added.
constexpr size_t WEATHER_KEYS = 5;
// Both ends are allowed, and the count is in characters. The finding's text repeats the two
// numbers and has to be changed with them.
constexpr size_t LATE_MIN = 10, LATE_MAX = 46;
// Relation targets that name a side of the world rather than a person or a sect.
const char* const SIDES[] = {"court", "jianghu", "mojiao", "common"};

std::string gate_of(const Data& data, const char* cid) { return get_str(data.table("COMPANION_LATE_GATE"), cid); }

// Judges the lines as written in the catalogue, without a run; whether the engine picks them is
// left to gate_play.
void lines(const Data& data, Findings& out) {
  for (const char* cid : NINE) {
    const Json& first = get_map(data.table("COMPANION_LINES"), cid);
    const Json& late = get_map(data.table("COMPANION_LINES_LATE"), cid);
    // With no late lines at all, one finding replaces a separate one for each missing key.
    if (late.empty()) {
      out.push_back(fmt("伙伴闲话：%s 没有「收束之后」的闲话", cid));
      continue;
    }
    for (const char* key : DAY_KEYS) {
      if (!first.contains(key)) out.push_back(fmt("伙伴闲话：%s 的初见闲话缺「%s」", cid, key));
      if (!late.contains(key)) {
        out.push_back(fmt("伙伴闲话：%s 的收束后闲话缺「%s」", cid, key));
        continue;
      }
      const std::string text = get_str(late, key);
      // Counts code points and not bytes: ten Chinese characters take 30 bytes in UTF-8 but count
      // as 10.
      const size_t n = util::cp_len(text);
      if (n < LATE_MIN || n > LATE_MAX)
        out.push_back(fmt("伙伴闲话：%s 的「%s」%d 字，长短失当（应 10~46 字）", cid, key, static_cast<int64_t>(n)));
      if (!first.empty() && text == get_str(first, key))
        out.push_back(fmt("伙伴闲话：%s 的「%s」收束前后一模一样，等于没补", cid, key));
    }
    // Covers each late entry, including keys outside DAY_KEYS. As the stored key is always the
    // latest, the same text under three keys gives two findings, each naming the key met just
    // before.
    std::map<std::string, std::string> met;  // text -> the key it was last met under
    for (const auto& [key, value] : late.items()) {
      const std::string text = util::to_text(value);
      if (auto it = met.find(text); it != met.end())
        out.push_back(fmt("伙伴闲话：%s 的「%s」与「%s」是同一句", cid, key, it->second));
      met[text] = key;
    }
  }
  for (const auto& [cid, _] : data.table("COMPANION_LINES_LATE").items())
    if (std::find(std::begin(NINE), std::end(NINE), cid) == std::end(NINE))
      out.push_back(fmt("伙伴闲话：多出一位 %s，不在九人名单里", cid));
}

void gates_and_rows(const Data& data, Findings& out) {
  for (const char* cid : NINE) {
    const std::string gate = gate_of(data, cid);
    if (gate.empty())
      out.push_back(fmt("伙伴闲话：%s 没写解锁旗标", cid));
    else if (!audit_flag_settable(data, gate))
      out.push_back(fmt("伙伴闲话：%s 的解锁旗标「%s」没有任何事件会写，新话永远看不到", cid, gate));
  }
  for (const char* cid : NINE)
    if (data.npc(cid).empty())
      out.push_back(fmt("伙伴闲话：%s 不在 NPC 表里，闲话弹窗取不到 title/secret/relations", cid));
  for (const char* cid : NINE) {
    const Json& relations = util::at(data.npc(cid), "relations");
    // Relations are optional: a person without a list of them is passed over without a finding.
    if (!relations.is_array()) continue;
    for (const Json& r : relations) {
      // Must come before the two elements are read. Extra elements after the pair are accepted.
      if (!r.is_array() || r.size() < 2) {
        out.push_back(fmt("伙伴闲话：%s 的关系条目不是「目标＋描述」成对写法", cid));
        continue;
      }
      const std::string target = util::to_text(r[0]);
      if (target.empty() || util::to_text(r[1]).empty()) {
        out.push_back(fmt("伙伴闲话：%s 有一条关系缺目标或缺描述", cid));
        continue;
      }
      // A target may be a side, an NPC or a sect; the sides have no row in either table and so are
      // let through by name.
      const bool side = std::find(std::begin(SIDES), std::end(SIDES), target) != std::end(SIDES);
      if (!side && data.npc(target).empty() && data.sect(target).empty())
        out.push_back(fmt("伙伴闲话：%s 的关系指向「%s」，NPC 表与门派表里都没有这个 id", cid, target));
    }
  }
}

// Starts a run of its own and asks for the line twice under each key, first with the gate flag
// absent and then with it set, so that the flag is the only difference between the two answers.
void gate_play(GameState& game, Findings& out) {
  const Data& data = game.data();
  game.new_game("闲话自检", "剑客");
  for (const char* cid : NINE) {
    const std::string gate = gate_of(data, cid);
    // A missing gate has been reported by gates_and_rows, and there would be no flag to switch.
    if (gate.empty()) continue;
    const Json& late = get_map(data.table("COMPANION_LINES_LATE"), cid);
    Json& flags = rules::obj_member(game.run_state(), "flags");
    flags.erase(gate);
    for (size_t i = 0; i < std::size(DAY_KEYS); ++i) {
      const char* key = DAY_KEYS[i];
      const bool term = i >= WEATHER_KEYS;
      // Both fields are set each time, so nothing remains from the previous key. For `rain` the
      // term is empty; for `qingming` the weather is `sunny`, and the check below then also
      // requires the term's line to win over the sunny one.
      set_run_field(game, "term", term ? key : "");
      set_run_field(game, "weather", term ? "sunny" : key);
      if (util::get_bool(game.companions().companion_line(cid), "late"))
        out.push_back(fmt("伙伴闲话：%s 线还没走完，「%s」就先说上了新话", cid, key));
      set_flag(game, gate, 1);
      const Json said = game.companions().companion_line(cid);
      const std::string line = get_str(said, "line");
      // Text and mark must both be right: the late text without the `late` mark is a finding too.
      if (line != get_str(late, key) || !util::get_bool(said, "late"))
        out.push_back(fmt("伙伴闲话：%s 线已走完，「%s」却没换成新话（拿到：%s）", cid, key, line));
      // Closes the gate again, or the next key's first question would be asked with the flag still
      // set.
      rules::obj_member(game.run_state(), "flags").erase(gate);
    }
  }
}

}  // namespace

Findings check_companion_late_lines(GameState& game) {
  Findings out;
  lines(game.data(), out);
  gates_and_rows(game.data(), out);
  gate_play(game, out);
  // Leaves a fresh run behind in place of the one whose weather, term and flags were changed for
  // the checks.
  game.new_game("闲话收尾", "剑客");
  return out;
}

}  // namespace yc::selfcheck
