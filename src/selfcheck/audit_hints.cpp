// The quest-stage hint audit: every stage of every quest yields a next step, a stage waiting on a
// flag says where and when the deciding event happens, and every foe a quest asks for can be met
// without joining a sect the player cannot join. Beside these it prints what the hint engine says
// of every stage, before and after its prerequisites, for the content's authors. The report of
// the story's flag values (sections 6 to 10) lives in audit_hints_report.cpp.
#include <algorithm>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_hints.h"
#include "rules/run.h"
#include "selfcheck/audit_hints.h"
#include "selfcheck/audits.h"
#include "selfcheck/check_support.h"
#include "util/fmt.h"
#include "util/log.h"

namespace yc::selfcheck {
using util::fmt;
using util::get_list;
using util::get_map;
using util::get_str;
using util::to_text;

namespace {

constexpr const char* DEMO_QUESTS[] = {"jq6_lake_deep", "jq5_water_way"};

Json open_record(int64_t stage) { return Json{{"stage", stage}, {"done", false}}; }

// The run's quest records set to `base` with one quest at that stage, not finished.
void put_at_stage(GameState& game, Json base, const std::string& quest, int64_t stage) {
  base[quest] = open_record(stage);
  set_run_field(game, "quests", std::move(base));
}

// The event whose option first writes the flag, or an empty map.
const Json& setter_event(const GameState& game, std::string_view flag) {
  return game.data().event(get_str(game.hints().flag_first_setters(), flag));
}

bool is_flag_clause(const Json& c) { return c.is_array() && c.size() >= 2 && c[0] == "flag"; }

bool has_flag_requirement(const Json& ev) {
  const Json& req = get_list(ev, "flag_req");
  return std::any_of(req.begin(), req.end(), is_flag_clause);
}

struct StageHints {
  std::vector<std::string> silent;
  std::vector<std::string> undisclosed;
  std::vector<std::pair<std::string, std::string>> samples;  // stage kind, first sample
  int64_t asked = 0;
};

// The names of the setter's phase and weather rows that a hint should give, empty ones left out.
std::vector<std::string> wanted_names(const Data& d, const Json& ev) {
  std::vector<std::string> out;
  if (ev.contains("phase")) out.push_back(get_str(d.phase(get_str(ev, "phase")), "name"));
  if (ev.contains("weather")) out.push_back(get_str(d.weather(get_str(ev, "weather")), "name"));
  out.erase(std::remove(out.begin(), out.end(), std::string()), out.end());
  return out;
}

// The hint once every flag the setter requires is granted: it must say where and when.
void check_last_step(GameState& game, const std::string& quest, const std::string& name, const Json& setter,
                     StageHints& h) {
  const Json flags = get_map(game.run_state(), "flags");
  for (const Json& c : get_list(setter, "flag_req"))
    if (is_flag_clause(c)) set_flag(game, to_text(c[1]), 1);
  const std::string second = game.hints().quest_stage_hint(quest);
  set_run_field(game, "flags", flags);
  const std::vector<std::string> wanted = wanted_names(game.data(), setter);
  const bool names_one = std::any_of(wanted.begin(), wanted.end(),
                                     [&](const std::string& w) { return second.find(w) != std::string::npos; });
  const bool undisclosed = second.empty() ? setter.contains("node") || !wanted.empty()
                                          : second.find("（") == std::string::npos && !names_one;
  if (!undisclosed) return;
  const std::string item = name + "：" + (second.empty() ? std::string("（提示为空）") : second);
  if (std::find(h.undisclosed.begin(), h.undisclosed.end(), item) == h.undisclosed.end()) h.undisclosed.push_back(item);
}

void ask_stage(GameState& game, const Json& kept, const Json& q, size_t index, StageHints& h) {
  const Json& st = get_list(q, "stages")[index];
  const std::string kind = get_str(st, "kind");
  if (kind.empty()) return;
  const std::string id = get_str(q, "id"), name = get_str(q, "name");
  put_at_stage(game, kept, id, static_cast<int64_t>(index));
  const std::string hint = game.hints().quest_stage_hint(id);
  ++h.asked;
  const Json& setter = kind == "flag" ? setter_event(game, get_str(st, "target")) : util::empty_map();
  if (hint.empty()) {
    if (kind == "flag" && (setter.empty() || !has_flag_requirement(setter))) return;
    h.silent.push_back(name + "/" + kind);
    return;
  }
  if (kind == "flag" && !setter.empty()) check_last_step(game, id, name, setter, h);
  const bool sampled = std::any_of(h.samples.begin(), h.samples.end(), [&](const auto& s) { return s.first == kind; });
  if (!sampled) h.samples.emplace_back(kind, name + "：" + hint);
}

Findings stage_hints(GameState& game, const Json& kept, StageHints& h) {
  for (const Json& q : game.data().table("QUESTS"))
    for (size_t i = 0; i < get_list(q, "stages").size(); ++i) ask_stage(game, kept, q, i, h);
  set_run_field(game, "quests", kept);
  if (!h.silent.empty()) return {fmt("这些任务阶段说不出「还差什么／下一步」：%s", to_text(Json(h.silent)))};
  if (!h.undisclosed.empty())
    return {fmt("这些任务的最后一步没说清「在哪、什么时候」：%s", to_text(Json(h.undisclosed)))};
  util::report_line(fmt("[HINT-OK] 任务卡点提示：%d 个阶段在缺条件时都能给出下一步", h.asked));
  return {};
}

void fight_targets(const GameState& game, Findings& out) {
  const Data& d = game.data();
  for (const Json& q : d.table("QUESTS"))
    for (const Json& st : get_list(q, "stages")) {
      const std::string target = get_str(st, "target");
      if (get_str(st, "kind") != "win" || target == "any") continue;
      const Json foe = d.enemy(target);
      if (foe.empty()) continue;
      const Json rows = game.hints().enemy_source_rows(target);
      if (audit_near_source(rows)) continue;
      out.push_back(fmt("战斗任务「%s」要打的「%s」只有他门差事这一条路（%s），玩家到不了", get_str(q, "name"),
                        get_str(foe, "name"), to_text(rows)));
    }
}

void demonstrations(GameState& game, const Json& kept) {
  for (const char* id : DEMO_QUESTS) {
    const Json& q = game.data().quest(id);
    if (q.empty()) continue;
    put_at_stage(game, kept, id, 0);
    util::report_line("[HINT-DEMO] " + get_str(q, "name") + " → " + game.hints().quest_stage_hint(id));
  }
}

// Grants what the flag's setter event requires: its flags set to 1, the plot raised to its steps.
void grant_setter(GameState& game, const Json& setter) {
  for (const Json& c : get_list(setter, "flag_req")) {
    if (!c.is_array() || c.size() < 2) continue;
    if (c[0] == "flag") {
      set_flag(game, to_text(c[1]), 1);
    } else if (c[0] == "plot") {
      const int64_t step = util::as_int(c[1]);
      if (step > util::get_int(game.run_state(), "plot")) set_run_field(game, "plot", step);
    }
  }
}

// Every stage of every quest asked from an empty run, then again with its setter's needs granted.
void every_stage(GameState& game, const Json& kept) {
  const Data& d = game.data();
  const Json flags = get_map(game.run_state(), "flags");
  const Json plot = util::at(game.run_state(), "plot");
  Json working = kept;
  for (const Json& q : d.table("QUESTS")) working[get_str(q, "id")] = open_record(0);
  set_run_field(game, "quests", working);
  std::vector<std::string> lines;
  for (const Json& q : d.table("QUESTS")) {
    const std::string id = get_str(q, "id"), name = get_str(q, "name");
    const Json& stages = get_list(q, "stages");
    const auto n = static_cast<int64_t>(stages.size());
    for (int64_t i = 1; i <= n; ++i) {
      set_run_field(game, "flags", Json::object());
      set_run_field(game, "plot", 0);
      rules::obj_member(game.run_state(), "quests")[id] = open_record(i - 1);
      const std::string first = game.hints().quest_stage_hint(id);
      lines.push_back(fmt("[HINT-ALL] %s [%d/%d] %s", name, i, n, first));
      const Json& st = stages[static_cast<size_t>(i - 1)];
      std::string next = first;
      if (get_str(st, "kind") == "flag") {
        grant_setter(game, setter_event(game, get_str(st, "target")));
        next = game.hints().quest_stage_hint(id);
      }
      lines.push_back(fmt("[HINT-NEXT] %s [%d/%d] %s", name, i, n, next));
    }
  }
  set_run_field(game, "flags", flags);
  set_run_field(game, "plot", plot.is_null() ? Json(0) : plot);
  for (const std::string& l : lines) util::report_line(l);
}

}  // namespace

void audit_collect_reads(const Json& cond, std::set<std::string>& keys) {
  if (!cond.is_array() || cond.empty() || !cond[0].is_string()) return;
  const std::string kind = cond[0].get<std::string>();
  if (kind == "flag" && cond.size() >= 3) {
    keys.insert(to_text(cond[1]) + "|" + to_text(cond[2]));
  } else if (kind == "or") {
    for (size_t i = 1; i < cond.size(); ++i) audit_collect_reads(cond[i], keys);
  }
}

Findings audit_quest_hints(GameState& game) {
  const Json kept = get_map(game.run_state(), "quests");
  Findings out;
  StageHints h;
  Findings first = stage_hints(game, kept, h);
  out.insert(out.end(), first.begin(), first.end());
  fight_targets(game, out);
  for (const auto& [kind, sample] : h.samples) util::report_line("[HINT-SAMPLE] " + kind + " → " + sample);
  demonstrations(game, kept);
  const Json flags = get_map(game.run_state(), "flags");
  const Json plot = util::at(game.run_state(), "plot");
  every_stage(game, kept);
  hint_report(game, out);
  set_run_field(game, "flags", flags);
  set_run_field(game, "plot", plot.is_null() ? Json(0) : plot);
  set_run_field(game, "quests", kept);
  return out;
}

}  // namespace yc::selfcheck
