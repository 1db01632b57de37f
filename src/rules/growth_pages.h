#pragma once
// The pages of the growth overlay (江湖志), in the order its tabs show them. The codex has a
// screen of its own and is no page here.
#include <array>
#include <string_view>

namespace yc::rules {

inline constexpr std::array<std::string_view, 5> GROWTH_TABS = {"挂机", "每日", "签到", "成就", "传承"};

}  // namespace yc::rules
