// Guidance: the next step of every taken quest in a few words. An action stage names what to do
// and where; a stage waiting on a story flag names the event that sets the flag and which of that
// event's own prerequisites are missing, followed back through the events that set those (three
// events deep at most). Everything here only reads the run.
#include "game/game_state_hints.h"

#include <algorithm>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_quests.h"
#include "rules/conditions.h"
#include "rules/labels.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::topic {
using util::fmt;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;

namespace {

// Turns the current stage of a taken quest into one line of advice. quest_stage_hint() sends
// action stages to _stage_action(); for a flag stage it finds the event that sets the flag with
// setter_of() and words each unmet prerequisite with _clause_hint(). setter_of() and gate_of()
// lean on each other: the first prefers an event that the second reports as open, and the second
// follows flags back to the events that set them. Both rest on the flag maps, which
// _build_flag_maps() fills from the catalogue on first need. An empty string means there is
// nothing to say.
constexpr int HINT_DEPTH = 3;

// The clauses of a condition value: one clause led by its kind, or a list of clauses.
std::vector<const Json*> clauses_of(const Json& cond) {
  // The pointers lead into cond itself, so cond must outlive the result. ["flag", "x"] yields one
  // pointer, to the whole value; [["flag", "x"], ["plot", 2]] yields two. Entries that are not
  // arrays led by a string are dropped.
  std::vector<const Json*> out;
  if (!cond.is_array() || cond.empty()) return out;
  if (cond.front().is_string()) {
    out.push_back(&cond);
    return out;
  }
  for (const Json& c : cond)
    if (c.is_array() && !c.empty() && c.front().is_string()) out.push_back(&c);
  return out;
}

// Needs a non-empty array whose first entry is a string, which clauses_of() guarantees; on another
// type get() would throw.
std::string kind_of(const Json& clause) { return clause.front().get<std::string>(); }

// A missing argument reads as "", which is how callers learn that a flag clause names no
// particular value.
std::string arg_text(const Json& clause, size_t i) { return i < clause.size() ? rules::flag_text(clause[i]) : ""; }

// Keeps first-seen order and drops empty texts, so a clause without wording leaves no gap in the
// joined list.
void add_unique(std::vector<std::string>& items, std::string text) {
  if (!text.empty() && std::find(items.begin(), items.end(), text) == items.end()) items.push_back(std::move(text));
}

}  // namespace

void Hints::_build_flag_maps() const {
  // A filled _flag_setter marks all five maps as built. Catalogue changes after that are not
  // picked up.
  if (!_flag_setter.empty()) return;
  for (const Json& ev : _data.table("EVENTS")) {
    const std::string ev_id = get_str(ev, "id");
    if (ev_id.empty()) continue;
    for (const Json& opt : get_list(ev, "options")) {
      for (const Json& fx : get_list(opt, "effects")) {
        // A flag effect has the form ["flag", name, value], with the value optional.
        if (!fx.is_array() || fx.size() < 2 || fx[0] != "flag" || !fx[1].is_string()) continue;
        const std::string name = fx[1].get<std::string>();
        // The first event in catalogue order keeps this entry, while _flag_setters below collects
        // all of them.
        if (!_flag_setter.contains(name)) _flag_setter[name] = ev_id;
        Json& all = _flag_setters[name];
        if (!all.is_array()) all = Json::array();
        // Several options of one event may write the same flag, often with different values; the
        // event is still listed once.
        if (std::find(all.begin(), all.end(), Json(ev_id)) == all.end()) all.push_back(ev_id);
        const std::string value = fx.size() > 2 ? rules::flag_text(fx[2]) : "";
        // An effect without a value still counts as a setter, but there is no value text to file
        // its option under.
        if (value.empty()) continue;
        Json& by_value = _flag_opt[name];
        if (!by_value.is_object()) by_value = Json::object();
        // If an option with text T has the effect ["flag", "x", "a"], then _flag_opt["x"]["a"] is
        // T. A later option writing the same value does not replace it.
        if (!by_value.contains(value)) by_value[value] = get_str(opt, "text");
      }
    }
  }
  for (const Json& q : _data.table("QUESTS")) {
    for (const Json& st : get_list(q, "stages")) {
      const std::string target = get_str(st, "target");
      // The first quest waiting on a flag owns it. Name and id are written together, so the two
      // owner maps always speak of the same quest.
      if (get_str(st, "kind") != "flag" || target.empty() || _flag_owner.contains(target)) continue;
      _flag_owner[target] = get_str(q, "name");
      _flag_owner_id[target] = get_str(q, "id");
    }
  }
}

std::string Hints::_node_label(std::string_view node_id) const {
  // An empty id gives an empty label, which callers test in order to leave the place out.
  if (node_id.empty()) return "";
  return rules::name_or_id(_data.node(node_id), node_id);
}

std::string Hints::_npc_label(std::string_view npc_id) const { return rules::name_or_id(_data.npc(npc_id), npc_id); }

std::string Hints::_enemy_label(std::string_view enemy_id) const {
  return rules::name_or_id(_data.enemy(enemy_id), enemy_id);
}

std::string Hints::cond_suffix(const Json& ev) const {
  std::vector<std::string> parts;
  const std::string node = get_str(ev, "node");
  if (!node.empty()) parts.push_back(_node_label(node));
  const std::string phase = get_str(_data.phase(get_str(ev, "phase")), "name");
  if (!phase.empty()) parts.push_back(phase);
  const std::string weather = get_str(_data.weather(get_str(ev, "weather")), "name");
  if (!weather.empty()) parts.push_back(weather);
  // Returning early keeps an empty pair of brackets out of the sentence.
  if (parts.empty()) return "";
  return "（" + util::join(parts, "·") + "）";
}

const Json& Hints::setter_of(std::string_view flag_name, int depth) const {
  _build_flag_maps();
  const Json& all = get_list(_flag_setters, flag_name);
  // Prefers a setter with nothing known in its way, so the hint leads to something the player can
  // do now. At the depth limit the search is skipped and the first setter is taken.
  if (depth < HINT_DEPTH) {
    for (const Json& id : all) {
      const Json& ev = _data.event(util::to_text(id));
      if (!ev.empty() && gate_of(ev, depth + 1).empty()) return ev;
    }
  }
  // Every setter is gated, or the limit was reached: the first one stands in, and the caller can
  // ask gate_of() what blocks it.
  if (!all.empty()) return _data.event(util::to_text(all.front()));
  return _data.event(get_str(_flag_setter, flag_name));
}

// Returns the text for the first unmet clause it can word, going as far back as the depth allows.
// Say A needs a flag from B, and B needs one from open event C: gate_of(A, 0) asks gate_of(B, 1),
// which finds gate_of(C, 2) empty and names C, and that text is returned for A. An empty result
// also comes from the depth limit or from clauses it has no words for, so it does not prove that
// the event can be triggered.
std::string Hints::gate_of(const Json& ev, int depth) const {
  if (!ev.is_object() || ev.empty() || depth >= HINT_DEPTH) return "";
  _build_flag_maps();
  // Kept so that an event which both requires and writes a flag is not named as its own
  // prerequisite.
  const std::string self = get_str(ev, "id");
  for (const Json* c : clauses_of(util::at(ev, "flag_req"))) {
    const Json& clause = *c;
    const std::string kind = kind_of(clause);
    if (kind == "plot") {
      // The clause asks for at least this plot step. The hint names the step right after the
      // current one, not the required one: at plot 2 with 5 required, it describes step 3.
      if (clause.size() > 1 && get_int(state(), "plot") < util::as_int(clause[1]))
        return plot_hint(get_int(state(), "plot"));
    } else if (kind == "or") {
      if (_game.cond_ok_single(clause)) continue;
      std::string label = _or_label(clause);
      // An alternative clause without wording does not end the search; a later clause may still
      // give a usable hint.
      if (!label.empty()) return label;
    } else if (kind == "flag") {
      if (_game.cond_ok_single(clause)) continue;
      const std::string name = arg_text(clause, 1);
      const std::string wanted = arg_text(clause, 2);
      // The flag is already set, but not to the value wanted, so the useful advice is which option
      // writes that value rather than which event sets the flag.
      if (!wanted.empty() && _game.flag_val(name) != 0) {
        const std::string opt = get_str(get_map(_flag_opt, name), wanted);
        if (!opt.empty()) return fmt("（已选它途）须在剧情分叉处选「%s」", opt);
      }
      const Json* setter = nullptr;
      const Json& all = get_list(_flag_setters, name);
      for (const Json& id : all) {
        const Json& cand = _data.event(util::to_text(id));
        // Skips ids that lead to no event as well as the event being examined.
        if (cand.empty() || get_str(cand, "id") == self) continue;
        if (gate_of(cand, depth + 1).empty()) {
          setter = &cand;
          break;
        }
      }
      // No other setter is open, so the first one that exists is used; the loop stops once setter
      // is filled.
      for (size_t i = 0; !setter && i < all.size(); ++i) {
        const Json& cand = _data.event(util::to_text(all[i]));
        if (!cand.empty() && get_str(cand, "id") != self) setter = &cand;
      }
      if (!setter) {
        const Json& first = _data.event(get_str(_flag_setter, name));
        // Nothing but the event itself, or nothing at all, sets this flag. Moving on lets a later
        // clause supply the hint.
        if (first.empty() || get_str(first, "id") == self) continue;
        setter = &first;
      }
      // A gate further back wins over the setter's own name, because it has to be dealt with
      // first.
      const std::string gate = gate_of(*setter, depth + 1);
      if (!gate.empty()) return gate;
      return fmt("完成「%s」%s", rules::name_or_id(*setter, name), cond_suffix(*setter));
    }
  }
  return "";
}

// Finds the event for plot step cur + 1 by its first flag_not entry: with cur at 2, the first
// event whose entry reads "m3_done" is named. Only the front entry is looked at, so that flag must
// stay first in the event's list.
std::string Hints::plot_hint(int64_t cur) const {
  const std::string want = fmt("m%d_done", cur + 1);
  for (const Json& ev : _data.table("EVENTS")) {
    const Json& nots = get_list(ev, "flag_not");
    if (nots.empty() || !nots.front().is_string()) continue;
    const std::string first = nots.front().get<std::string>();
    // "m" + a whole number + "_done", the number read as written (so "m02_done" counts as step 2).
    if (first.size() < 7 || first.front() != 'm' || first.substr(first.size() - 5) != "_done") continue;
    // Six characters are not digits, so "m12_done", eight long, leaves "12".
    const std::string digits = first.substr(1, first.size() - 6);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
      continue;
    // The length test must come first: std::stoll throws on a number out of range, while 15 digits
    // always fit.
    if (digits.size() > 15 || std::stoll(digits) != cur + 1) continue;
    return fmt("完成「%s」%s", get_str(ev, "name"), cond_suffix(ev));
  }
  // No event matches the next step, as after the last one, so the advice stays general.
  return "推进主线剧情";
}

// Words at most two alternatives, in clause order. Only "flag" and "favor" alternatives have
// wording; the others are passed over, and the result is "" when none can be worded.
std::string Hints::_or_label(const Json& clause) const {
  std::vector<std::string> texts;
  for (size_t i = 1; i < clause.size(); ++i) {
    const Json& alt = clause[i];
    if (!alt.is_array() || alt.size() < 2 || !alt.front().is_string()) continue;
    const std::string kind = alt.front().get<std::string>();
    if (kind == "flag") {
      // setter_of() already prefers an open event, so the alternative shown is one within reach
      // where possible.
      const Json& setter = setter_of(arg_text(alt, 1));
      if (!setter.empty()) texts.push_back(fmt("完成「%s」%s", get_str(setter, "name"), cond_suffix(setter)));
    } else if (kind == "favor" && alt.size() > 2) {
      texts.push_back(fmt("与「%s」交好至 %d", _npc_label(arg_text(alt, 1)), util::as_int(alt[2])));
    }
  }
  if (texts.empty()) return "";
  if (texts.size() == 1) return texts.front();
  return fmt("%s（或 %s）", texts[0], texts[1]);
}

const Json& Hints::_stage_of(std::string_view quest_id) const {
  const Json& stages = get_list(_data.quest(quest_id), "stages");
  const int64_t at = _game.quests().quest_stage(quest_id);
  // A stage index at or past the end gives the empty map, as does a malformed stage, so callers
  // need only test empty().
  if (at >= static_cast<int64_t>(stages.size())) return util::empty_map();
  return stages[static_cast<size_t>(at)].is_object() ? stages[static_cast<size_t>(at)] : util::empty_map();
}

// Names the earliest unfinished quest in a chain of "quest_done" needs. If C needs B and B needs
// A, with A done, the call for A returns "" and B is named. The depth limit also ends a chain that
// loops back on itself.
std::string Hints::_pending_step(std::string_view quest_id, int depth) const {
  const Json& q = _data.quest(quest_id);
  if (q.empty() || _game.quests().quest_done(quest_id)) return "";
  const std::string before = get_str(get_map(q, "need"), "quest_done");
  if (!before.empty() && depth < HINT_DEPTH) {
    std::string first = _pending_step(before, depth + 1);
    if (!first.empty()) return first;
  }
  _build_flag_maps();
  std::string suffix;
  const Json& stage = _stage_of(quest_id);
  if (get_str(stage, "kind") == "flag") {
    const Json& setter = setter_of(get_str(stage, "target"));
    if (!setter.empty()) {
      suffix = cond_suffix(setter);
      std::string gate = gate_of(setter);
      // What blocks the setter event is more immediate than the quest's name, so it replaces the
      // whole text.
      if (!gate.empty()) return gate;
    }
  }
  // The setter event's place and time are preferred; the quest's own node serves only when they
  // are lacking.
  if (suffix.empty()) {
    const std::string place = _node_label(get_str(q, "node"));
    if (!place.empty()) suffix = fmt("（%s）", place);
  }
  return fmt("完成「%s」%s", get_str(q, "name"), suffix);
}

Json Hints::enemy_source_rows(std::string_view enemy_id) const {
  Json rows = Json::array();
  // Set inside the nested loops and tested after each event, so only the first event with this
  // fight gives a row.
  bool event_found = false;
  for (const Json& ev : _data.table("EVENTS")) {
    for (const Json& opt : get_list(ev, "options")) {
      for (const Json& fx : get_list(opt, "effects")) {
        if (fx.is_array() && fx.size() > 1 && fx[0] == "combat" && util::to_text(fx[1]) == enemy_id) event_found = true;
      }
    }
    if (event_found) {
      rows.push_back(Json{
          {"r", 0},
          {"t", fmt("在「%s」触发「%s」%s", _node_label(get_str(ev, "node")), get_str(ev, "name"), cond_suffix(ev))}});
      break;
    }
  }
  const std::string own = get_str(state(), "sect");
  for (const Json& sect : _data.table("SECTS")) {
    const std::string sect_id = get_str(sect, "id");
    const std::string sect_name = get_str(sect, "name");
    for (const Json& task : get_list(sect, "tasks")) {
      if (get_str(task, "enemy") != enemy_id) continue;
      const std::string desc = get_str(task, "desc");
      const int64_t lv = get_int(task, "min_level", 0);
      // A task of the player's own sect ranks 1, right after an event.
      if (!own.empty() && sect_id == own) {
        rows.push_back(Json{{"r", 1}, {"t", fmt("本门差事「%s」（%d 级起）", desc, lv)}});
        continue;
      }
      std::string text = fmt("门派「%s」的差事「%s」（%d 级起）", sect_name, desc, lv);
      // Tasks of these two sects are listed without the joining condition and rank 2. Those of
      // other sects rank 4, behind the daily challenge at 3, because the player must join first.
      const bool open = sect_id == "sword" || sect_id == "blade";
      if (!open) text += fmt("——需先入「%s」", sect_name);
      rows.push_back(Json{{"r", open ? 2 : 4}, {"t", text}});
    }
  }
  for (const Json& ch : _data.table("CHALLENGES"))
    if (get_str(ch, "enemy") == enemy_id)
      rows.push_back(Json{{"r", 3}, {"t", fmt("每日挑战「%s」（每日轮换，未必今天有）", get_str(ch, "name"))}});
  // A stable sort keeps catalogue order within a rank, so equal sources do not change places
  // between calls.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Json& a, const Json& b) { return get_int(a, "r") < get_int(b, "r"); });
  return rows;
}

std::vector<std::string> Hints::enemy_sources(std::string_view enemy_id) const {
  std::vector<std::string> out;
  for (const Json& row : enemy_source_rows(enemy_id)) out.push_back(get_str(row, "t"));
  return out;
}

std::string Hints::_stage_action(const Json& stage) const {
  const std::string kind = get_str(stage, "kind");
  const std::string target = get_str(stage, "target");
  const std::string fallback = fmt("下一步：%s", get_str(stage, "text"));
  if (kind == "win") {
    // "any" names no particular foe, so the stage's own text is all there is to show.
    if (target == "any") return fallback;
    std::string hint = fmt("下一步：打赢「%s」", _enemy_label(target));
    std::vector<std::string> sources = enemy_sources(target);
    if (sources.empty()) return hint + "（留意各地探索与门派差事）";
    // The sources arrive in rank order, so cutting to two keeps the ones nearest to hand.
    if (sources.size() > 2) sources.resize(2);
    return hint + "——" + util::join(sources, "／");
  }
  if (kind == "talk") return target == "any" ? fallback : fmt("下一步：与「%s」交谈", _npc_label(target));
  if (kind == "explore" || kind == "arrive") {
    const std::string place = _node_label(target);
    // Without a place label the sentence would have a hole in it, so the stage's own text is used.
    if (place.empty()) return fallback;
    return kind == "explore" ? fmt("下一步：在「%s」探索一次", place) : fmt("下一步：前往「%s」", place);
  }
  if (kind == "tab" || kind == "overlay") return fallback;
  // An unknown stage kind gives no hint at all rather than a guess.
  return "";
}

// The step still missing for one unmet clause of a flag's setter ("plot", "or" or "flag"),
// or "" when the hint engine has nothing to say of it.
std::string Hints::_clause_hint(const Json& clause, const std::string& kind, const std::string& quest_name) const {
  if (kind == "plot") return plot_hint(get_int(state(), "plot"));
  if (kind == "or") return _or_label(clause);
  const std::string name = arg_text(clause, 1);
  const std::string wanted = arg_text(clause, 2);
  // Reads _flag_opt without building the maps. That works because quest_stage_hint(), the caller,
  // has already gone through setter_of().
  if (!wanted.empty() && _game.flag_val(name) != 0) {
    const std::string opt = get_str(get_map(_flag_opt, name), wanted);
    if (!opt.empty()) return fmt("（已选它途）须在剧情分叉处选「%s」", opt);
  }
  const std::string owner = get_str(_flag_owner, name);
  const Json& by = setter_of(name);
  // Another quest waits on the same flag, so the player is pointed to that quest. When the owner
  // is the quest being described, naming it would lead in a circle, and the event is described
  // instead.
  if (!owner.empty() && owner != quest_name) {
    std::string label = _pending_step(get_str(_flag_owner_id, name));
    if (label.empty()) label = fmt("完成「%s」%s", owner, by.empty() ? std::string() : cond_suffix(by));
    std::string gate = by.empty() ? std::string() : gate_of(by);
    // A gate on the setter event still takes precedence over the quest's label.
    return gate.empty() ? label : gate;
  }
  if (by.empty()) return "";
  const std::string gate = gate_of(by);
  if (!gate.empty()) return gate;
  const std::string chain = get_str(by, "chain");
  std::string label;
  // Three wordings: the event's name when there is no chain, the chain with "线" added when its
  // label lacks that word, and the label as it stands when it has it, so the word is not doubled.
  if (chain.empty())
    label = fmt("推进「%s」", get_str(by, "name"));
  else if (chain.find("线") == std::string::npos)
    label = fmt("走完「%s」线", chain);
  else
    label = fmt("推进「%s」", chain);
  return label + cond_suffix(by);
}

std::string Hints::quest_stage_hint(std::string_view quest_id, int64_t max_items) const {
  const Json& q = _data.quest(quest_id);
  if (q.empty() || !_game.quests().quest_taken(quest_id) || _game.quests().quest_done(quest_id)) return "";
  const Json& stage = _stage_of(quest_id);
  if (stage.empty()) return "";
  if (get_str(stage, "kind") != "flag") return _stage_action(stage);

  const std::string target = get_str(stage, "target");
  // A positive flag means the stage's wait is over, so there is nothing left to advise.
  if (target.empty() || _game.flag_val(target) > 0) return "";
  const Json& setter = setter_of(target);
  if (setter.empty()) return "";

  const std::string quest_name = get_str(q, "name");
  int64_t total = 0, met = 0;
  std::vector<std::string> items;
  for (const Json* c : clauses_of(util::at(setter, "flag_req"))) {
    const Json& clause = *c;
    const std::string kind = kind_of(clause);
    // Other kinds of clause are neither counted nor worded, so the totals shown cover only these
    // three.
    if (kind != "plot" && kind != "or" && kind != "flag") continue;
    ++total;
    if (_game.cond_ok_single(clause)) {
      ++met;
      continue;
    }
    // Two clauses can lead back to the same step, so items may hold fewer entries than total minus
    // met.
    add_unique(items, _clause_hint(clause, kind, quest_name));
  }

  // Either every counted clause is met or the unmet ones have no wording; the event itself is then
  // the next step.
  if (items.empty()) return fmt("下一步：办「%s」%s", get_str(setter, "name"), cond_suffix(setter));
  // A negative max_items becomes 0, which keeps the conversion to an unsigned size from turning it
  // into a huge number.
  const size_t shown = static_cast<size_t>(std::max<int64_t>(0, max_items));
  std::vector<std::string> head(items.begin(),
                                items.begin() + static_cast<std::ptrdiff_t>(std::min(shown, items.size())));
  std::string text = util::join(head, "、");
  // The number is that of all distinct items, not of those cut off: six items with a limit of 4
  // show four, followed by "等 6 项".
  if (items.size() > head.size()) text += fmt(" 等 %d 项", static_cast<int64_t>(items.size()));
  // The tally appears only with more than one counted clause: three clauses with one met read "前置
  // 3 项 · 已了 1 · 还差：".
  const std::string lead = total > 1 ? fmt("前置 %d 项 · 已了 %d · 还差：", total, met) : std::string("还差：");
  return lead + text;
}

std::string Hints::tutorial_end_line(bool skipped, const TutorialReward& r) const {
  // An owned string, because the id also serves as the fallback text when the catalogue has no
  // name for the item.
  const std::string item(r.item);
  return util::fmt("%s银两 +%d、%s ×%d。", skipped ? "你老江湖了：新手引导跳过，" : "新手引导完成：", r.money,
                   get_str(_data.item(item), "name", item), r.count);
}

}  // namespace yc::topic
