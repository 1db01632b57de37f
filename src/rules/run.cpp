/*
 * Gives writers a way into the run's JSON that mends it on the way: a member that is missing or of
 * the wrong kind is replaced by an empty map or list.
 */
#include "rules/run.h"

namespace yc::rules {

namespace {
Json& member(Json& j, std::string_view key) {
  if (!j.is_object()) j = Json::object();
  return j[std::string(key)];
}
}  // namespace

Json& obj_member(Json& j, std::string_view key) {
  Json& m = member(j, key);
  if (!m.is_object()) m = Json::object();
  return m;
}

Json& list_member(Json& j, std::string_view key) {
  Json& l = member(j, key);
  if (!l.is_array()) l = Json::array();
  return l;
}

Json& player_of(Json& state) { return obj_member(state, "player"); }

void set_player(Json& state, std::string_view key, Json value) {
  player_of(state)[std::string(key)] = std::move(value);
}

}  // namespace yc::rules
