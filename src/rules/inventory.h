#pragma once
// The bag as the rules read it: counts, and items taken out of it.
#include <cstdint>
#include <string_view>

#include "util/json.h"

namespace yc::rules {

int64_t count_item(const Json& state, std::string_view item_id);
// Takes up to `n` of the item out of the bag; an entry that falls to 0 is removed.
void take_item(Json& state, std::string_view item_id, int64_t n);

}  // namespace yc::rules
