// The spirit pet: one at a time, adopted once the player's level allows, fed its favourite food
// for levels and fullness; it goes hungry while the player is away (its bonus halves) and on the
// road sometimes brings back a building material. And the codex: counts of what the run has
// gained, beaten, used and met, listed in six sections with masked rows for what is still to find.
#include <algorithm>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/profile.h"
#include "rules/labels.h"
#include "rules/run.h"
#include "util/clock.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc {
using util::fmt;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;

namespace {

// One feed: pet experience and fullness; a pet level costs PET_LEVEL_EXP.
constexpr int64_t FEED_EXP = 24;
constexpr int64_t FEED_FULL = 45;
constexpr int64_t PET_LEVEL_EXP = 60;
constexpr int64_t PET_ADOPT_FULL = 60;
// Days away that still make a pet hungrier; a longer absence counts as this many.
constexpr int64_t DECAY_DAYS_MAX = 6;
constexpr double ROAD_FIND_CHANCE = 0.22;
constexpr const char* ROAD_FINDS[] = {"zizhu", "taishishi", "yunjin"};

constexpr const char* MASKED = "？？？";

using util::size_of;

}  // namespace

bool GameState::pet_owned() const { return has_run() && !get_str(get_map(state, "pet"), "id").empty(); }

const Json& GameState::pet_row() const {
  return pet_owned() ? _data.pet(get_str(get_map(state, "pet"), "id")) : util::empty_map();
}

int64_t GameState::pet_lv() const {
  return pet_owned() ? std::max<int64_t>(1, get_int(get_map(state, "pet"), "lv", 1)) : 0;
}

int64_t GameState::pet_full() const { return pet_owned() ? get_int(get_map(state, "pet"), "full", 0) : 0; }

bool GameState::pet_hungry() const { return pet_full() < get_int(_data.table("PET_UP"), "hungry_below", 30); }

double GameState::pet_bonus_scale() const { return pet_hungry() ? 0.5 : 1.0; }

int64_t GameState::pet_need_lv() const { return get_int(pet_row(), "need", 1); }

OpResult GameState::pet_can_get(std::string_view pet_id) const {
  const Json& row = _data.pet(pet_id);
  if (row.empty()) return op_refuse("并无此兽");
  if (pet_owned()) return op_refuse("已有一只灵兽在侧");
  const int64_t need = get_int(row, "need", 1);
  if (level() < need) return op_refuse("境界不足", fmt("需要 %d 级", need));
  return op_ok();
}

OpResult GameState::pet_get(std::string_view pet_id) {
  if (!has_run()) return op_refuse("尚未开局");
  OpResult can = pet_can_get(pet_id);
  if (!op_succeeded(can)) return can;
  // The day is stamped at once, so that the first absence already makes it hungrier.
  state["pet"] = Json{{"id", std::string(pet_id)},
                      {"lv", 1},
                      {"full", PET_ADOPT_FULL},
                      {"exp", 0},
                      {"last_day", util::game_clock().unix_now() / 86400}};
  const std::string name = core::name_or_id(_data.pet(pet_id), pet_id);
  _side_done(fmt("「%s」跟上了你。", name), fmt("%s 随你同行", name));
  return op_ok();
}

OpResult GameState::pet_feed(std::string_view item_id) {
  if (!pet_owned()) return op_refuse("身边还没有灵兽");
  const Json& row = pet_row();
  const std::string food = get_str(row, "feed");
  const std::string food_name = core::name_or_id(_data.item(food), food);
  if (item_id != food) return op_refuse("它不吃这个", fmt("它爱吃「%s」", food_name));
  if (!has_item(item_id)) return op_refuse("没有这东西", fmt("先去弄一份「%s」", food_name));
  add_item(item_id, -1);

  const Json& up = _data.table("PET_UP");
  const int64_t top = get_int(up, "max", 9);
  Json& pet = core::obj_member(state, "pet");
  int64_t lv = std::max<int64_t>(1, get_int(pet, "lv", 1));
  int64_t exp = get_int(pet, "exp") + FEED_EXP;
  bool grew = false;
  while (lv < top && exp >= PET_LEVEL_EXP) {
    exp -= PET_LEVEL_EXP;
    ++lv;
    grew = true;
  }
  pet["lv"] = lv;
  pet["exp"] = exp;
  pet["full"] = std::min(get_int(up, "full_max", 100), get_int(pet, "full") + FEED_FULL);

  const std::string line = grew ? "它长了一岁，眼睛更亮了。" : "它吃得很快，蹭了蹭你的手。";
  _side_done(fmt("喂「%s」：%s", get_str(row, "name"), line), "灵兽饱食 +45");
  return op_ok(Json{{"line", line}});
}

void GameState::pet_decay(int64_t days) {
  if (days <= 0 || !pet_owned()) return;
  const int64_t step = get_int(_data.table("PET_UP"), "full_decay", 10);
  Json& pet = core::obj_member(state, "pet");
  pet["full"] = std::max<int64_t>(0, get_int(pet, "full") - step * std::min(days, DECAY_DAYS_MAX));
}

Json GameState::pet_travel() {
  if (!pet_owned() || pet_hungry()) return Json::object();
  if (_rng.randf() > ROAD_FIND_CHANCE) return Json::object();
  const std::string item = ROAD_FINDS[_rng.below(3)];
  add_item(item, 1);
  const std::string line = fmt("灵兽窜进路边草丛，叼回一份「%s」。", core::name_or_id(_data.item(item), item));
  add_log(line);
  return Json{{"item", item}, {"line", line}};
}

void GameState::codex_note(std::string_view section, std::string_view id) {
  if (!has_run() || id.empty()) return;
  Json& codex = core::obj_member(state, "codex");
  core::obj_member(codex, "item");
  core::obj_member(codex, "enemy");
  Json& sec = core::obj_member(codex, section);
  const std::string key(id);
  sec[key] = util::sat_add(get_int(sec, key), 1);
}

int64_t GameState::codex_enemy_count(std::string_view enemy_id) const {
  return get_int(get_map(get_map(state, "codex"), "enemy"), enemy_id);
}

bool GameState::codex_item_seen(std::string_view item_id) const {
  return get_int(get_map(get_map(state, "codex"), "item"), item_id) > 0;
}

int64_t GameState::codex_count() const {
  if (!has_run()) return 0;
  const Json& codex = get_map(state, "codex");
  int64_t n =
      size_of(util::at(state, "arts")) + size_of(util::at(state, "custom_arts")) + size_of(util::at(state, "npc"));
  for (const char* section : {"item", "enemy", "vemo"}) n += size_of(util::at(codex, section));
  if (_profile) n += _profile->endings_count();
  return n;
}

Json GameState::codex_list(std::string_view section) const {
  Json rows = Json::array();
  auto add = [&rows](bool got, const std::string& name, const std::string& tip) {
    rows.push_back(Json{{"name", got ? name : std::string(MASKED)}, {"got", got}, {"tip", tip}});
  };
  if (section == "武学") {
    const Json& arts = get_map(state, "arts");
    for (const Json& a : _data.table("ARTS")) {
      const bool got = util::at(arts, get_str(a, "id")).is_object();
      const std::string unlock = get_str(a, "unlock");
      add(got, get_str(a, "name"), got ? fmt("字组「%s」·%s", get_str(a, "chars"), unlock) : unlock);
    }
  } else if (section == "物品") {
    for (const Json& it : _data.table("ITEMS"))
      add(codex_item_seen(get_str(it, "id")), get_str(it, "name"), get_str(it, "source"));
  } else if (section == "人物") {
    for (const Json& p : _data.table("NPCS")) {
      const bool got = npc_known(get_str(p, "id"));
      add(got, get_str(p, "name"), got ? get_str(p, "title") : std::string("尚未结识"));
    }
  } else if (section == "敌人") {
    for (const Json& e : _data.table("ENEMIES")) {
      const int64_t wins = codex_enemy_count(get_str(e, "id"));
      add(wins > 0, get_str(e, "name"),
          wins > 0 ? fmt("交手 %d 次 · %s", wins, get_str(e, "desc")) : std::string("尚未交手"));
    }
  } else if (section == "结局") {
    for (const Json& end : _data.table("ENDINGS")) {
      const bool got = _profile && _profile->ending_unlocked(get_str(end, "id"));
      add(got, get_str(end, "name"), got ? get_str(end, "cond") : get_str(end, "hint"));
    }
  } else if (section == "字理") {
    const Json& seen = get_map(get_map(state, "codex"), "vemo");
    for (const Json& link : _data.table("VEMO")) {
      const std::string name = get_str(link, "name");
      const bool got = get_int(seen, name) > 0;
      add(got, fmt("【%s】", name),
          got ? fmt("%s → %s · %s", get_str(link, "from"), get_str(link, "to"), get_str(link, "line"))
              : std::string("相邻两字顺着字理走，自会见得"));
    }
  }
  return rows;
}

}  // namespace yc
