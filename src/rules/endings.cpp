/*
 * Names the ending for a region's outcome, picks the line pointing to the next story and works out
 * which arts pass into a new run. The functions share no state and leave their arguments
 * unchanged. The first two are ladders of early returns, so the order of their tests decides the
 * answer.
 */
#include "rules/endings.h"

#include <algorithm>

#include "catalogue/data.h"

namespace yc::rules {
using util::get_int;

std::string ending_for(std::string_view flag, std::string_view value, int64_t demon, bool together) {
  if (flag == "s_end") {
    if (value == "open") return together ? "luobei_gui" : "yanmen_gui";
    if (value == "take") return "mobei_wang";
    // With `together` false, a demon standing of 50 still gives "yanmen_gui" and 51 gives
    // "mobei_wang"; with it true the standing is not consulted.
    if (value == "burn") return together ? "luobei_gui" : (demon <= 50 ? "yanmen_gui" : "mobei_wang");
    return "yanmen_gui";
  }
  if (flag == "l_end") {
    if (value == "open") return "changge";
    if (value == "inherit") return "youming";
    if (value == "burn") return demon <= 50 ? "changge" : "youming";
    return "youming";
  }
  if (flag == "j_end") return (value == "mengzhu" || value == "champion" || value == "win") ? "mengzhu" : "shade";
  // Any flag not handled above is read by these values, and an unmatched value ends as "flee"
  // does.
  if (value == "join") return "moyan";
  if (value == "flee") return "guiyin";
  if (value == "swap") return "bingli";
  if (value == "strike") return demon <= 40 ? "qinglang" : "bingli";
  return "guiyin";
}

std::string next_story_hint(const ShownRegions& shown, bool together) {
  if (shown.s && together) return "关外的风停了。回程走的是水路——洛水那边，有人在等一张纸。";
  if (shown.s) return "关外的风停了。那三百个名字，终于落在了该在的地方。";
  if (shown.l)
    return "中原的风波已平，关外却还欠着一笔旧债。读过旧卷宗的人才知道：龙门石窟大佛身后，有一道暗门直通塞北。";
  // Must precede the single tests, or `q` alone would answer for a player who has finished both.
  if (shown.q && shown.j) return "青州与江南俱已尘埃落定。一封请帖自中原而来——从姑苏渡口搭漕船北上，便在洛水漕渠靠岸。";
  if (shown.q) return "青州之事已了。去秘密渡口向船家打听水路，便能南下江南——那边的请帖上，早写着你的名字。";
  if (shown.j) return "江南之事已了。青州的暗桩却还没拔干净——茶馆里的说书人、客栈的柜台，都还藏着线头。";
  return "两地风波俱平，天地却还宽得很，更远处自有新的故事在等你。";
}

std::vector<std::pair<std::string, Json>> inherited_arts(const Json& arts, const Data& data, int64_t keep) {
  struct Art {
    std::string id;
    int64_t level, pro;
  };
  std::vector<Art> all;
  if (arts.is_object())
    for (auto it = arts.begin(); it != arts.end(); ++it)
      all.push_back({it.key(), get_int(it.value(), "level", 1), get_int(it.value(), "pro", 0)});
  std::stable_sort(all.begin(), all.end(), [](const Art& a, const Art& b) { return a.pro > b.pro; });

  auto outer = [&](const Art& a) { return util::get_str(data.art(a.id), "type") == "外功"; };
  // The clamp keeps the end iterator inside `all`: a negative `keep` takes nothing, one too large
  // takes everything.
  std::vector<Art> kept(all.begin(), all.begin() + std::clamp<int64_t>(keep, 0, static_cast<int64_t>(all.size())));
  if (!kept.empty() && std::none_of(kept.begin(), kept.end(), outer)) {
    auto first_outer = std::find_if(all.begin(), all.end(), outer);
    // The least proficient kept art gives way to the best outer one: keeping 2 of inner 90, inner
    // 70, outer 30 leaves 90 and 30.
    if (first_outer != all.end()) kept.back() = *first_outer;
  }

  std::vector<std::pair<std::string, Json>> out;
  // Whole-number halving: 7 becomes 3 and 1 becomes 0.
  for (const Art& a : kept) out.emplace_back(a.id, Json{{"level", a.level}, {"pro", a.pro / 2}});
  return out;
}

}  // namespace yc::rules
