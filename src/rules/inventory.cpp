/*
 * Counts items in the state's `inventory` map and takes them out.
 */
#include "rules/inventory.h"

#include "rules/run.h"
#include "util/text.h"

namespace yc::rules {

int64_t count_item(const Json& state, std::string_view id) {
  return util::get_int(util::get_map(state, "inventory"), id);
}

void take_item(Json& state, std::string_view id, int64_t n) {
  if (id.empty() || n <= 0) return;
  Json& inv = obj_member(state, "inventory");
  // Taking 5 from 3 leaves −2, which removes the entry just as 0 does.
  const int64_t left = util::sat_add(util::get_int(inv, id), -n);
  if (left <= 0)
    inv.erase(std::string(id));
  else
    inv[std::string(id)] = left;
}

}  // namespace yc::rules
