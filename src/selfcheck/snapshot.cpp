/*
 * Flattens the running game into one Json object of numbers and strings, and uses it to test that
 * a save and a load bring the same game back. audit_save_cycle() sets up known state, takes a
 * snapshot, saves, resets, loads, takes a second snapshot and compares the two field by field.
 * Keys are sorted and whole reals print as integers, so map order and number type do not show up
 * as differences.
 */
#include "selfcheck/snapshot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_arts.h"
#include "game/game_state_quests.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::selfcheck {
using util::get_int;
using util::get_map;
using util::get_str;

// 2.0 gives "2", while 2.5 and non-finite values go to to_text(). The 9.2e18 limit keeps the cast
// inside the int64_t range, which ends near 9.22e18.
std::string audit_num_norm(const Json& v) {
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Whole reals print as integers, so a count read back from JSON as 2.0 still reads "2".
    if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.2e18) return std::to_string(static_cast<int64_t>(d));
  }
  return util::to_text(v);
}

namespace {
// The keys of a map in character-code order.
std::vector<std::string> sorted_keys(const Json& m) {
  std::vector<std::string> keys;
  if (m.is_object())
    for (auto it = m.begin(); it != m.end(); ++it) keys.push_back(it.key());
  std::sort(keys.begin(), keys.end());
  return keys;
}
}  // namespace

// The map {b: 1.0, a: 2.0} gives "{a=2, b=1}"; a value that is not an object reads as an empty
// map.
std::string audit_dict_norm(const Json& m) {
  std::vector<std::string> parts;
  for (const auto& k : sorted_keys(m)) parts.push_back(util::fmt("%s=%s", k, audit_num_norm(m.at(k))));
  // Appended, not added: GCC 12 misreports `"{" + std::string(...)` as an unbounded copy.
  return std::string("{").append(util::join(parts, ", ")).append("}");
}

Json audit_snapshot(const GameState& game) {
  const Json& s = game.run_state();
  const Json& p = get_map(s, "player");
  Json snap = Json::object();
  for (const char* k : {"money", "level", "exp", "hp", "mp"}) snap[k] = get_int(p, k);
  snap["plot"] = get_int(s, "plot");
  snap["pos"] = get_str(s, "pos");
  snap["day"] = get_int(s, "day");
  snap["phase"] = get_str(s, "phase");
  snap["weather"] = get_str(s, "weather");

  // The quest upkeep rewrites its stage flags from the quest records; the records are compared.
  const Json& flags = get_map(s, "flags");
  std::vector<std::string> parts;
  for (const auto& k : sorted_keys(flags))
    if (!util::starts_with(k, "qstage_") && !util::starts_with(k, "qdone_"))
      parts.push_back(util::fmt("%s=%s", k, audit_num_norm(flags.at(k))));
  snap["flags"] = util::join(parts, "/");

  snap["arts"] = util::join(sorted_keys(get_map(s, "arts")), "/");

  const Json& inv = get_map(s, "inventory");
  parts.clear();
  for (const auto& k : sorted_keys(inv)) parts.push_back(util::fmt("%s=%d", k, util::as_int(inv.at(k))));
  snap["inventory"] = util::join(parts, "/");

  const Json& quests = get_map(s, "quests");
  parts.clear();
  for (const auto& k : sorted_keys(quests)) {
    const Json& q = quests.at(k);
    // A quest m3_ledger at stage 1 and not done gives "m3_ledger:1:false". audit_save_cycle()
    // splits the joined text at "/" again, so the separators must match there.
    parts.push_back(util::fmt("%s:%d:%s", k, get_int(q, "stage"), util::get_bool(q, "done") ? "true" : "false"));
  }
  snap["quests"] = util::join(parts, "/");

  snap["contrib"] = get_int(s, "contrib");
  // Level 3 with 250 exp gives 300250, so the number orders by level first as long as exp stays
  // below 100000.
  snap["exp_total"] = get_int(p, "level") * 100000 + get_int(p, "exp");
  const Json& world = get_map(s, "world");
  snap["world"] = audit_dict_norm(world);
  for (auto it = world.begin(); it != world.end(); ++it) snap["w_" + it.key()] = util::as_int(it.value());
  for (const Json& row : game.data().table("ITEMS")) {
    const std::string id = get_str(row, "id");
    snap["i_" + id] = game.count_item(id);
  }
  for (const Json& row : game.data().table("NPCS")) {
    const std::string id = get_str(row, "id");
    snap["f_" + id] = game.favor(id);
  }
  return snap;
}

// The run state is overwritten and saved, and on return it is whatever the load left; the state
// the caller had is not restored.
Findings audit_save_cycle(GameState& game) {
  Findings out;
  game.new_game("存档侠", "剑客");
  game.skip_tutorial();
  Json& st = game.run_state();
  st["plot"] = 3;
  st["flags"]["m3_done"] = 1;
  st["flags"]["c1"] = "reveal";
  st["pos"] = "road";
  st["day"] = 7;
  st["weather"] = "rain";
  st["phase"] = "night";
  st["player"]["money"] = 321;
  game.arts().learn_art("wanjian");
  game.add_item("jinchuang", 2);
  game.quests().quest_accept("m3_ledger", true);
  game.quests().quest_advance("m3_ledger");

  const Json before = audit_snapshot(game);
  if (!game.save()) out.emplace_back("存档写入返回了失败");
  // Without this reset, a load that changed nothing would still match the first snapshot.
  game.run_state() = game.default_state();
  if (!game.load_game()) out.emplace_back("读档返回了失败");
  const Json after = audit_snapshot(game);

  // Only fields of the first snapshot are walked; a world value added by the load still shows,
  // through the joined "world" text.
  for (auto it = before.begin(); it != before.end(); ++it) {
    const std::string& field = it.key();
    const std::string was = util::to_text(it.value());
    const std::string now = util::to_text(util::at(after, field));
    if (field == "quests") {
      // Records the load added are no difference; each record held before must come back.
      size_t start = 0;
      // With "a:1:true/b:2:false" the first slash is at 8, so the first piece is "a:1:true" and
      // start becomes 9; no slash follows, so the rest is the last piece. If a comes back at stage
      // 2, "a:1:true" is not found and is reported under the name "a". An empty text gives one
      // empty piece, which is skipped.
      while (start <= was.size()) {
        size_t slash = was.find('/', start);
        std::string piece = was.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!piece.empty() && now.find(piece) == std::string::npos)
          out.push_back(util::fmt("存档往返后任务「%s」丢了或对不上（存前条目 %s）", piece.substr(0, piece.find(':')),
                                  piece));
        if (slash == std::string::npos) break;
        start = slash + 1;
      }
      continue;
    }
    if (was != now) out.push_back(util::fmt("存档往返后「%s」对不上：存前 %s，读回 %s", field, was, now));
  }
  return out;
}

}  // namespace yc::selfcheck
