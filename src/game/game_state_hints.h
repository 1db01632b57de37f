#pragma once
// Hints: the next step of every taken quest in a few words, and what the hint engine finds on
// the way (the event that sets a flag, what still gates it, where a foe can be fought). It only
// reads the run; its flag maps are built from the catalogue once, on first use.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state_topic.h"

namespace yc::topic {

class Hints : public Topic {
 public:
  Hints(GameState& game, Json& run) : Topic(game, run) {}

  std::string quest_stage_hint(std::string_view quest_id, int64_t max_items = 4) const;
  // What still gates the event `ev`, followed back through the events that set its flags.
  std::string gate_of(const Json& ev, int depth = 0) const;
  // The event through which a flag should be set, or an empty map.
  const Json& setter_of(std::string_view flag_name, int depth = 0) const;
  std::string plot_hint(int64_t cur) const;
  // Where a foe can be fought: rows {r: rank, nearer to hand first; t: the text}.
  Json enemy_source_rows(std::string_view enemy_id) const;
  std::vector<std::string> enemy_sources(std::string_view enemy_id) const;
  // "（place·phase·weather）" of an event, "" when it names none of them.
  std::string cond_suffix(const Json& ev) const;
  // What ending the tutorial pays, once, whether finished or skipped.
  struct TutorialReward {
    int64_t money;
    std::string_view item;
    int64_t count;
  };
  static constexpr TutorialReward TUTORIAL_REWARD{100, "huiqi", 3};
  // The line of the tutorial's end that names the reward `r`, with the item's catalogue name:
  // "新手引导完成：银两 +100、回气丹 ×3。", or the skip's line. The log and the toast show it.
  std::string tutorial_end_line(bool skipped, const TutorialReward& r = TUTORIAL_REWARD) const;
  // The flag maps: flag name to the id of its first setter event; to its value texts and the
  // text of the first option writing each; to the name and to the id of the first quest
  // waiting on the flag.
  const Json& flag_first_setters() const { return _built()._flag_setter; }
  const Json& flag_option_texts() const { return _built()._flag_opt; }
  const Json& flag_owner_names() const { return _built()._flag_owner; }
  const Json& flag_owner_ids() const { return _built()._flag_owner_id; }

 private:
  std::string _or_label(const Json& clause) const;
  std::string _clause_hint(const Json& clause, const std::string& kind, const std::string& quest_name) const;
  std::string _pending_step(std::string_view quest_id, int depth = 0) const;
  const Json& _stage_of(std::string_view quest_id) const;
  std::string _stage_action(const Json& stage) const;
  std::string _node_label(std::string_view node_id) const;
  std::string _npc_label(std::string_view npc_id) const;
  std::string _enemy_label(std::string_view enemy_id) const;
  void _build_flag_maps() const;
  const Hints& _built() const {
    _build_flag_maps();
    return *this;
  }

  // Flag name to: the id of its first setter event; to every setter's id; value text to the text
  // of the first option writing it; the name and the id of the first quest waiting on the flag.
  mutable Json _flag_setter = Json::object();
  mutable Json _flag_setters = Json::object();
  mutable Json _flag_opt = Json::object();
  mutable Json _flag_owner = Json::object();
  mutable Json _flag_owner_id = Json::object();
};

}  // namespace yc::topic
