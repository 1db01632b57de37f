// The interpreter of effect lists: every malformed or dangling entry is dropped with a warning
// before anything is applied, then the rest change the run in order and report the lines to
// show and any fight, move or walk back the caller is to carry out.
#include <algorithm>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_arts.h"
#include "game/game_state_quests.h"
#include "game/game_state_sects.h"
#include "game/game_state_story.h"
#include "rules/effects.h"
#include "rules/labels.h"
#include "rules/story_memory.h"
#include "util/fmt.h"
#include "util/log.h"
#include "util/text.h"

namespace yc {
using util::as_int;
using util::fmt;
using util::get_int;
using util::get_map;
using util::get_str;
using util::to_text;

// Every field has a default from the start, so a caller can read them all even when the input is
// no array or nothing was kept. The fight type stays "event" unless an entry names another.
Json GameState::apply_effects(const Json& effects) {
  Json result = {{"combat", ""},   {"combat_type", "event"}, {"move", ""},
                 {"abort", false}, {"continue", false},      {"lines", Json::array()}};
  if (!effects.is_array()) return result;
  std::vector<Json> kept;
  for (const Json& e : effects) {
    // The shape test has to come first: the validity check below takes e[0] as a string reference,
    // and nlohmann::json throws when the value is of another type.
    if (!rules::effect_shaped(e)) {
      util::log_line(fmt("[EFFECT] 效果写法非法，已跳过：%s", to_text(e)));
      continue;
    }
    if (rules::effect_valid(_data, e[0].get_ref<const std::string&>(), e)) kept.push_back(e);
  }
  // Entries share one run and one result, so a later entry sees what earlier ones changed. Flow
  // fields are overwritten, not collected: with two "move" entries the last one stands.
  for (const Json& e : kept) _apply_effect(e, result);
  return result;
}

namespace {

// A shift of a standing this large is written into the chronicle.
constexpr int64_t WORLD_CHRON_SHIFT = 4;
// A quest finished outright is walked through at most this many stages.
constexpr int QUEST_DONE_STEPS = 8;
// The teahouse gamble: the chance to win, the stake (a base and up to three more of it), and
// what winning or losing does to the hero's fame.
constexpr double GAMBLE_WIN = 0.55;
// The stake is therefore 60, 120, 180 or 240.
constexpr int64_t GAMBLE_STAKE = 60, GAMBLE_MAX_RAISES = 3;
constexpr int64_t GAMBLE_FAME_WON = 2, GAMBLE_FAME_LOST = -3;

}  // namespace

// One effect, by the group its verb belongs to; each appends its lines to `result.lines` and
// sets the result's flow fields (combat, move, abort, continue).
void GameState::_apply_effect(const Json& e, Json& result) {
  const std::string verb = e[0].get<std::string>();
  // Empty for a bare verb such as "abort". An id written as a number in the table still arrives as
  // text.
  const std::string ref = e.size() > 1 ? to_text(e[1]) : std::string();
  if (verb == "money" || verb == "item" || verb == "gamble" || verb == "contrib")
    _effect_purse(verb, e, ref, result);
  else if (verb == "exp" || verb == "hp" || verb == "mp" || verb == "heal_pct" || verb == "learn" || verb == "art_pro")
    _effect_growth(verb, e, ref);
  else if (verb == "combat" || verb == "move" || verb == "escape" || verb == "abort" || verb == "continue")
    _effect_flow(verb, e, ref, result);
  else
    _effect_story(verb, e, ref, result);
}

// Answers what the purse really moved by, read before and after, so the line shown to the player
// stays true if less than `n` was applied.
int64_t GameState::_money_change(int64_t n) {
  const int64_t before = player_money();
  add_money(n);
  return player_money() - before;
}

void GameState::_effect_purse(const std::string& verb, const Json& e, const std::string& ref, Json& result) {
  Json& lines = result["lines"];
  if (verb == "money") {
    const int64_t moved = _money_change(as_int(e[1]));
    if (moved > 0)
      lines.push_back(fmt("银两 +%d。", moved));
    else if (moved < 0)
      lines.push_back(fmt("银两 %+d。", moved));
  } else if (verb == "item") {
    const int64_t n = as_int(e[2]);
    const std::string name = rules::name_or_id(_data.item(ref), ref);
    if (n >= 0) {
      add_item(ref, n);
      lines.push_back(fmt("获得「%s」×%d。", name, n));
    } else {
      // A loss is measured from the bag, since fewer may be held than the entry asks for: if -5
      // takes the count from 2 to 0, the line says 2. When nothing was lost, no line is shown.
      const int64_t before = count_item(ref);
      add_item(ref, n);
      const int64_t lost = before - count_item(ref);
      if (lost > 0) lines.push_back(fmt("失去「%s」×%d。", name, lost));
    }
  } else if (verb == "gamble") {
    // Both draws are made whatever the outcome, the win first and then the stake, so a gamble
    // takes the same number of calls from the run's generator either way.
    const bool win = _rng.randf() < GAMBLE_WIN;
    const int64_t stake = GAMBLE_STAKE + GAMBLE_STAKE * _rng.randi_range(0, GAMBLE_MAX_RAISES);
    if (win) {
      const int64_t won = _money_change(stake);
      _story->set_world("fame", _story->world("fame") + GAMBLE_FAME_WON);
      lines.push_back(fmt("手气正旺，赢了 %d 两银子的彩头。", won));
    } else {
      // The change comes back negative and is turned round for the text. With a stake of 120 and a
      // purse that falls from 50 to 0, the line reports 50.
      const int64_t lost = -_money_change(-stake);
      _story->set_world("fame", _story->world("fame") + GAMBLE_FAME_LOST);
      lines.push_back(fmt("庄家使了诈，你输了 %d 两。", lost));
    }
  } else if (verb == "contrib") {
    const int64_t n = as_int(e[1]);
    if (has_run()) _sects->add_contrib(n);
    lines.push_back(fmt("门派贡献 +%d。", n));
  }
}

// Takes no `result`, because these verbs add no line to it and ask nothing of the caller; the
// helpers they call do all the work.
void GameState::_effect_growth(const std::string& verb, const Json& e, const std::string& ref) {
  if (verb == "exp")
    gain_exp(as_int(e[1]));
  else if (verb == "hp")
    restore_hp(as_int(e[1]));
  else if (verb == "mp")
    restore_mp(as_int(e[1]));
  else if (verb == "heal_pct")
    heal_pct(util::as_num(e[1]));
  else if (verb == "learn")
    _arts->learn_art(ref);
  else if (verb == "art_pro")
    _arts->boost_random_art(as_int(e[1]));
}

// Only records what is wanted; no fight starts and the hero's place does not change here.
// `choose_option` carries out the move or the walk back once the whole list is applied, and
// `start_choice_fight` reads the two combat fields afterwards.
void GameState::_effect_flow(const std::string& verb, const Json& e, const std::string& ref, Json& result) {
  if (verb == "combat") {
    result["combat"] = ref;
    if (e.size() >= 3) result["combat_type"] = to_text(e[2]);
  } else if (verb == "move") {
    result["move"] = ref;
  } else if (verb == "escape") {
    // The dodge figure is used as a fraction: at 0.2 about one try in five gets away. A failed try
    // becomes a fight with the enemy named in `ref`, leaving the fight type as it was.
    if (_rng.randf() < dodge_pct()) {
      result["abort"] = true;
      result["lines"].push_back("你且战且退，凭身法脱出包围。");
    } else {
      result["combat"] = ref;
    }
  } else if (verb == "abort") {
    result["abort"] = true;
  } else if (verb == "continue") {
    result["continue"] = true;
  }
}

void GameState::_effect_story(const std::string& verb, const Json& e, const std::string& ref, Json& result) {
  Json& lines = result["lines"];
  if (verb == "flag" || verb == "choice") {
    if (!has_run()) return;
    // Flags and choices share one map, and the value keeps its JSON type. It is stored before the
    // clue is noted, so the clue count and the case check run on a run that already holds it.
    rules::obj_member(state, "flags")[ref] = e[2];
    if (verb == "flag" && !_data.clue_of(ref).empty()) _note_clue(ref);
  } else if (verb == "plot") {
    // The plot figure only rises: at 5, an entry of 3 leaves 5 and one of 7 makes it 7.
    if (has_run()) state["plot"] = std::max(get_int(state, "plot"), as_int(e[1]));
  } else if (verb == "world") {
    const int64_t n = as_int(e[2]);
    _story->set_world(ref, util::sat_add(_story->world(ref), n));
    // Both signs are compared directly, since negating the lowest int64 would overflow. Shifts of
    // 4 and -4 are recorded, 3 is not. The entry is written after the change, so it shows the new
    // standing.
    if (n >= WORLD_CHRON_SHIFT || n <= -WORLD_CHRON_SHIFT)
      _story->chron_add("world", _story->world_name(ref),
                        fmt("%+d → %d。%s", n, _story->world(ref), _story->world_band(ref)));
    lines.push_back(fmt("%s %+d。", _story->world_name(ref), n));
  } else if (verb == "favor") {
    add_favor(ref, as_int(e[2]));
  } else if (verb == "quest") {
    _quests->quest_accept(ref);
  } else if (verb == "quest_done") {
    // The quest has to be accepted before it can be advanced. The loop stops as soon as the quest
    // counts as done, and the step limit ends it for a quest that never gets there.
    _quests->quest_accept(ref, true);
    for (int i = 0; i < QUEST_DONE_STEPS && !_quests->quest_done(ref); ++i) _quests->quest_advance(ref);
  } else if (verb == "unlock4") {
    if (has_run()) rules::obj_member(state, "combo_unlock")["len4"] = true;
    lines.push_back("四字绝学之门，已然开启。");
  } else if (verb == "unlock_map") {
    if (has_run()) rules::obj_member(state, "map_secrets")[ref] = true;
    lines.push_back("舆图上浮现出一条新的路径。");
  }
}

// Reached only for flags that have a row in the clue table. The case check comes last, once the
// clue has been put in the chronicle and announced.
void GameState::_note_clue(std::string_view clue_id) {
  const Json& clue = _data.clue_of(clue_id);
  const std::string name = rules::name_or_id(clue, clue_id);
  _story->chron_add("clue", name, fmt("%s（%s）", get_str(clue, "text"), get_str(clue, "note")));
  _toast(fmt("得到线索：%s（%d/%d）", name, _story->clues_count(), static_cast<int64_t>(_data.table("CLUES").size())),
         "success");
  _story->case_check();
}

}  // namespace yc
