// The spirit pet: one at a time, adopted once the player's level allows, fed its favourite food
// for levels and fullness; it goes hungry while the player is away (its bonus halves) and on the
// road sometimes brings back a building material.
#include "game/game_state_pet.h"

#include <algorithm>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "rules/labels.h"
#include "rules/run.h"
#include "util/clock.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::topic {
using util::fmt;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;

namespace {

// One feed: pet experience and fullness; a pet level costs PET_LEVEL_EXP.
constexpr int64_t FEED_EXP = 24;
// The notice at the end of `pet_feed` spells this amount out in its text, so the two must change
// together.
constexpr int64_t FEED_FULL = 45;
constexpr int64_t PET_LEVEL_EXP = 60;
constexpr int64_t PET_ADOPT_FULL = 60;
// Days away that still make a pet hungrier; a longer absence counts as this many.
constexpr int64_t DECAY_DAYS_MAX = 6;
constexpr double ROAD_FIND_CHANCE = 0.22;
// `pet_travel` draws an index below 3 into this list, so its length and that bound belong
// together.
constexpr const char* ROAD_FINDS[] = {"zizhu", "taishishi", "yunjin"};

}  // namespace

// A pet is owned when its record has a non-empty id; the other queries build on this test.
bool Pet::pet_owned() const { return has_run() && !get_str(get_map(state(), "pet"), "id").empty(); }

const Json& Pet::pet_row() const {
  return pet_owned() ? _data.pet(get_str(get_map(state(), "pet"), "id")) : util::empty_map();
}

// Zero means there is no pet; an owned one counts as level 1 at least, whatever its record holds.
int64_t Pet::pet_lv() const {
  return pet_owned() ? std::max<int64_t>(1, get_int(get_map(state(), "pet"), "lv", 1)) : 0;
}

int64_t Pet::pet_full() const { return pet_owned() ? get_int(get_map(state(), "pet"), "full", 0) : 0; }

// The threshold itself is not hungry: with the default of 30, fullness 29 is hungry and 30 is not.
// Without a pet the fullness is 0, so ask `pet_owned` first where that matters.
bool Pet::pet_hungry() const { return pet_full() < get_int(_data.table("PET_UP"), "hungry_below", 30); }

double Pet::pet_bonus_scale() const { return pet_hungry() ? 0.5 : 1.0; }

int64_t Pet::pet_need_lv() const { return get_int(pet_row(), "need", 1); }

// Changes nothing, so it can be asked at any time; `pet_get` asks it again and passes its refusal
// on unchanged.
OpResult Pet::pet_can_get(std::string_view pet_id) const {
  const Json& row = _data.pet(pet_id);
  if (row.empty()) return op_refuse("并无此兽");
  if (pet_owned()) return op_refuse("已有一只灵兽在侧");
  const int64_t need = get_int(row, "need", 1);
  if (_game.level() < need) return op_refuse("境界不足", fmt("需要 %d 级", need));
  return op_ok();
}

OpResult Pet::pet_get(std::string_view pet_id) {
  if (!has_run()) return op_refuse("尚未开局");
  OpResult can = pet_can_get(pet_id);
  if (!op_succeeded(can)) return can;
  // The day is stamped at once, so that the first absence already makes it hungrier.
  state()["pet"] = Json{{"id", std::string(pet_id)},
                        {"lv", 1},
                        {"full", PET_ADOPT_FULL},
                        {"exp", 0},
                        {"last_day", util::game_clock().unix_now() / 86400}};
  const std::string name = rules::name_or_id(_data.pet(pet_id), pet_id);
  side_done(fmt("「%s」跟上了你。", name), fmt("%s 随你同行", name));
  return op_ok();
}

OpResult Pet::pet_feed(std::string_view item_id) {
  if (!pet_owned()) return op_refuse("身边还没有灵兽");
  const Json& row = pet_row();
  const std::string food = get_str(row, "feed");
  const std::string food_name = rules::name_or_id(_data.item(food), food);
  if (item_id != food) return op_refuse("它不吃这个", fmt("它爱吃「%s」", food_name));
  if (!_game.has_item(item_id)) return op_refuse("没有这东西", fmt("先去弄一份「%s」", food_name));
  // The food is spent only after every refusal above has been ruled out.
  _game.add_item(item_id, -1);

  const Json& up = _data.table("PET_UP");
  const int64_t top = get_int(up, "max", 9);
  Json& pet = rules::obj_member(state(), "pet");
  int64_t lv = std::max<int64_t>(1, get_int(pet, "lv", 1));
  int64_t exp = get_int(pet, "exp") + FEED_EXP;
  bool grew = false;
  // Experience left over is carried on: 50 plus a feed of 24 makes 74, which buys one level and
  // leaves 14. At the top level the loop stops and experience just adds up.
  while (lv < top && exp >= PET_LEVEL_EXP) {
    exp -= PET_LEVEL_EXP;
    ++lv;
    grew = true;
  }
  pet["lv"] = lv;
  pet["exp"] = exp;
  // Fullness stops at its cap: with the default of 100, a feed at 70 gives 100 and not 115.
  pet["full"] = std::min(get_int(up, "full_max", 100), get_int(pet, "full") + FEED_FULL);

  const std::string line = grew ? "它长了一岁，眼睛更亮了。" : "它吃得很快，蹭了蹭你的手。";
  side_done(fmt("喂「%s」：%s", get_str(row, "name"), line), "灵兽饱食 +45");
  return op_ok(Json{{"line", line}});
}

void Pet::pet_decay(int64_t days) {
  if (days <= 0 || !pet_owned()) return;
  const int64_t step = get_int(_data.table("PET_UP"), "full_decay", 10);
  Json& pet = rules::obj_member(state(), "pet");
  // With the default decay of 10, ten days away count as six and cost 60, which empties a newly
  // adopted pet. Fullness does not fall below zero.
  pet["full"] = std::max<int64_t>(0, get_int(pet, "full") - step * std::min(days, DECAY_DAYS_MAX));
}

Json Pet::pet_travel() {
  // A missing or hungry pet returns before the roll, so no random number is drawn for it.
  if (!pet_owned() || pet_hungry()) return Json::object();
  if (_game.rng().randf() > ROAD_FIND_CHANCE) return Json::object();
  const std::string item = ROAD_FINDS[_game.rng().below(3)];
  _game.add_item(item, 1);
  const std::string line = fmt("灵兽窜进路边草丛，叼回一份「%s」。", rules::name_or_id(_data.item(item), item));
  _game.add_log(line);
  return Json{{"item", item}, {"line", line}};
}

void Pet::on_session_start() {
  if (!has_run() || !pet_owned()) return;
  const int64_t today = util::game_clock().unix_now() / 86400;
  const int64_t last = get_int(get_map(state(), "pet"), "last_day", 0);
  // A record with no day stamped is not charged, and a second start on the same UTC day costs
  // nothing.
  if (last > 0 && today > last) pet_decay(today - last);
  // Stamped after the charge, which needs the old day; without the new stamp the next start would
  // charge the same days again.
  state()["pet"]["last_day"] = today;
}

}  // namespace yc::topic
