#pragma once
// Travel, exploration and rest: the journeys along the map's edges and their price, the road
// events met on the way, probing a place, resting in the open or at the inn, and the hints a
// place gives on arrival.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/game_state_topic.h"

namespace yc::topic {

class Travel : public Topic {
 public:
  Travel(GameState& game, Json& run) : Topic(game, run) {}

  // Where the latest journey of this process began (not saved); the walk back of an event goes there.
  const std::string& journey_origin() const { return _origin; }
  const Json& edge_between(std::string_view a, std::string_view b) const;
  int64_t travel_cost(std::string_view dest) const;
  int64_t water_fare(std::string_view dest) const;
  bool can_travel(std::string_view dest) const;
  OpResult travel(std::string_view dest);
  int64_t explore_cost() const;
  OpResult explore();
  int64_t node_probed(std::string_view node_id) const;
  void rest();
  // A rest when its points are in hand, else an hour waited out in place ({waited}).
  OpResult rest_or_wait();
  void inn_rest();
  std::string idle_hint(std::string_view node_id) const;
  // The first main-line event of a region, while a flag it needs is still unset: the step that
  // opens it, with its place and time ("" when that event is open, done or absent).
  std::string region_opening_gate(std::string_view region) const;
  // The log line that names that step, on arriving at the place of that event.
  std::string opening_hint(std::string_view node_id) const;

 private:
  // The road event a journey from `from` to `dest` meets, after its rolls, or an empty map.
  const Json& _road_event(std::string_view from, std::string_view dest);
  int64_t _travel_cost_base(std::string_view dest) const;

  std::string _origin;
};

}  // namespace yc::topic
