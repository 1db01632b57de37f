#pragma once
// Playing a region's chapter headless: the rules engine over the shipped tables with the quest
// upkeep wired as the root view wires it, journeys by a region's open roads to a place at a phase
// of the day, and events answered as the event overlay answers them. Also the region fixture of
// the world tests: levels, map secrets, who stands here and asking around.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/game_state_actions.h"
#include "game/game_state_events.h"
#include "game/game_state_travel.h"
#include "story_fixture.h"

namespace yc::test {

// A region's rows played through the rules: the player's level and secrets, who the home screen
// would list here, and one round of asking around with points enough for it.
class RegionWorld : public StoryWorld {
 protected:
  void SetUp() override {
    StoryWorld::SetUp();
    fresh();
  }
  void set_level(int64_t lv) { game->run_state()["player"]["level"] = lv; }
  void know(const char* secret) { game->run_state()["map_secrets"][secret] = true; }
  bool known(const char* secret) const {
    return util::get_bool(util::get_map(game->run_state(), "map_secrets"), secret);
  }
  // The people the home screen would list at the player's place, in table order.
  std::vector<std::string> present() const {
    std::vector<std::string> out;
    for (const Json& p : game->data().table("NPCS"))
      if (game->npc_at_node(util::get_str(p, "id"))) out.push_back(util::get_str(p, "name"));
    return out;
  }
  OpResult ask() {
    util::LogCapture quiet;
    game->run_state()["ap"] = 30;
    return game->rumor();
  }
};

class ChapterWorld : public StoryWorld {
 protected:
  void SetUp() override {
    StoryWorld::SetUp();
    rebuild(shipped());
    game->actions().wire_quest_upkeep();
    fresh();
  }

  static int phase_idx(const std::string& p) {
    static const std::vector<std::string> phases = {"day", "night", "mid"};
    return static_cast<int>(std::find(phases.begin(), phases.end(), p) - phases.begin());
  }

  // Journeys by the open roads of `region` until the player stands at `dest`, in phase `want`
  // when one is given; every journey inside a region passes one phase. Events met on the way
  // stay unanswered.
  void walk_in(const char* region, const std::string& dest, const std::string& want) {
    using Step = std::pair<std::string, int>;
    const Step start{pos(), phase_idx(phase())};
    std::map<Step, Step> came{{start, start}};
    std::deque<Step> todo{start};
    auto in_region = [&](const std::string& id) { return util::get_str(shipped().node(id), "region") == region; };
    auto reached = [&](const Step& s) { return s.first == dest && (want.empty() || s.second == phase_idx(want)); };
    Step goal = start;
    bool found = false;
    while (!todo.empty() && !found) {
      const Step at = todo.front();
      todo.pop_front();
      for (const Json& e : shipped().table("EDGES")) {
        std::string other;
        if (util::get_str(e, "a") == at.first)
          other = util::get_str(e, "b");
        else if (util::get_str(e, "b") == at.first)
          other = util::get_str(e, "a");
        const std::string key = util::get_str(e, "hidden");
        if (other.empty() || !in_region(other) ||
            (!key.empty() && !util::get_bool(util::get_map(game->run_state(), "map_secrets"), key)))
          continue;
        const Step next{other, (at.second + 1) % 3};
        if (!came.emplace(next, at).second) continue;
        if (reached(next)) {
          goal = next;
          found = true;
          break;
        }
        todo.push_back(next);
      }
    }
    ASSERT_TRUE(found) << "no way to " << dest << " by " << want;
    std::vector<std::string> route;
    for (Step s = goal; s != start; s = came[s]) route.insert(route.begin(), s.first);
    for (const std::string& hop : route) {
      game->run_state()["ap"] = 60;
      opened.clear();
      const OpResult r = game->travel().travel(hop);
      ASSERT_TRUE(op_succeeded(r)) << hop << ": " << util::get_str(r, "reason");
    }
    ASSERT_EQ(pos(), dest);
  }

  Json opened_event(const char* id) {
    EXPECT_FALSE(opened.empty()) << "nothing opened, expected " << id;
    if (opened.empty()) return Json::object();
    EXPECT_EQ(util::get_str(opened.back(), "id"), id);
    return opened.back();
  }

  // Takes option `n`, then asks for the ending as the event overlay does when the event closes.
  Json choose(const Json& ev, size_t n) {
    const OpResult r = game->events().choose_option(ev, n);
    EXPECT_TRUE(op_succeeded(r)) << util::get_str(ev, "id") << " #" << n << ": " << util::get_str(r, "reason");
    game->check_ending();
    return r;
  }
};

}  // namespace yc::test
