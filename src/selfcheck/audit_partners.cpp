// The companions' bond chains: each chain's size, lodging event and idle lines, its events in
// their places' pools, and the chains played through step by step with the rules engine, on
// the flags the earlier steps wrote, into the gatherings that need them closed.
#include <algorithm>
#include <cstdint>

#include "catalogue/data.h"
#include "game/game_state.h"
#include "game/game_state_events.h"
#include "selfcheck/audit_cond.h"
#include "selfcheck/audit_story.h"
#include "selfcheck/audits.h"
#include "selfcheck/check_support.h"
#include "util/fmt.h"

namespace yc::selfcheck {
using util::fmt;
using util::get_list;
using util::get_map;
using util::get_str;

namespace {

// Ties a companion to a bond chain. `chain` is matched against the events' own `chain` text, so it
// must be spelled exactly as in the catalogue.
struct BondChain {
  const char* cid;
  const char* chain;
};

const BondChain FIRST_CHAINS[] = {
    {"aman", "洛水故人"}, {"sanniang", "夜市故人"}, {"tuoba_lin", "洛北故人"}, {"hui_ran", "孤寺灯"}};
const BondChain SECOND_CHAINS[] = {
    {"a_qiao", "石坞水底"}, {"su_wanqing", "收势"}, {"lu", "水面下的秤"}, {"liu", "白菊落处"}, {"tie", "刀柄上的名字"}};

// The weather-and-term keys of a companion's lines, in order.
const char* const LINE_KEYS[] = {"sunny", "rain", "snow", "fog", "wind", "qingming", "duanwu", "midautumn", "dongzhi"};

// Events that must exist and stand in the pool of the node they name; common_checks goes through
// them in this order.
const char* const FIRST_POOLED[] = {"sbc7_hui",       "sbc8_hui",    "sbc9_hui",    "sbc10_sanniang",
                                    "sbc11_sanniang", "sbc12_tuoba", "sbc13_tuoba", "sbc14_four"};

// The finding texts of the checks both audits share, in each audit's own words.
struct CommonTexts {
  // Each text is a format whose placeholders must agree in number, order and type with the
  // arguments common_checks passes: `short_chain` takes companion, chain and count, `no_line`
  // companion and key, `not_pooled` event and node. The tables below fill the fields by position.
  const char* short_chain;
  const char* no_lodging;
  const char* no_line;
  const char* no_event;
  const char* no_node;
  const char* not_pooled;
};
const CommonTexts FIRST_TEXTS = {
    "伙伴线：%s 的羁绊链「%s」只有 %d 段（应三段：前两段铺陈、第三段收束）",
    "伙伴线：%s 没有家园小事件，住进别院也是一块空牌",
    "伙伴线：%s 的随行闲话缺「%s」，一到那种天气／节气就哑了",
    "伙伴线：新事件 %s 不存在",
    "伙伴线：事件 %s 挂在节点「%s」上，该节点不存在",
    "伙伴线：事件 %s 没进「%s」的事件池，玩家抽不到",
};
const CommonTexts SECOND_TEXTS = {
    "伙伴线二：%s 的羁绊链「%s」只有 %d 段（应三段：铺陈、硬仗、收束）",
    "伙伴线二：%s 没有家园小事件，住进别院也是一块空牌",
    "伙伴线二：%s 的随行闲话缺「%s」",
    "伙伴线二：事件 %s 不存在",
    "伙伴线二：事件 %s 挂在节点「%s」上，该节点不存在",
    "伙伴线二：事件 %s 没进「%s」的事件池，玩家抽不到",
};

// Entries that are not strings are skipped, since reading one as a string would throw.
bool pool_holds(const Json& node, std::string_view id) {
  const Json& pool = get_list(node, "pool");
  return std::any_of(pool.begin(), pool.end(),
                     [id](const Json& p) { return p.is_string() && p.get<std::string>() == id; });
}

template <size_t N, class Ids>
void common_checks(const Data& data, const BondChain (&chains)[N], const Ids& pooled, const CommonTexts& t,
                   Findings& out) {
  for (const BondChain& c : chains) {
    // Events at `home` do not count towards the three: a chain with two events on the road and one
    // at home is reported as 2.
    int64_t n = 0;
    for (const Json& ev : data.table("EVENTS"))
      if (get_str(ev, "chain") == c.chain && get_str(ev, "node") != "home") ++n;
    if (n < 3) out.push_back(fmt(t.short_chain, c.cid, c.chain, n));
  }
  const Json& lodging = data.table("HOME_EVENTS");
  for (const BondChain& c : chains) {
    if (std::none_of(lodging.begin(), lodging.end(), [&](const Json& h) { return get_str(h, "cid") == c.cid; }))
      out.push_back(fmt(t.no_lodging, c.cid));
    const Json& lines = get_map(data.table("COMPANION_LINES"), c.cid);
    for (const char* key : LINE_KEYS)
      if (!lines.contains(key)) out.push_back(fmt(t.no_line, c.cid, key));
  }
  for (const char* id : pooled) {
    const Json& ev = data.event(id);
    // Without a row there is no node to look up, so the two checks below are left out for this
    // event.
    if (ev.empty()) {
      out.push_back(fmt(t.no_event, id));
      continue;
    }
    const std::string node_id = get_str(ev, "node");
    const Json& node = data.node(node_id);
    if (node.empty())
      out.push_back(fmt(t.no_node, id, node_id));
    else if (!pool_holds(node, id))
      out.push_back(fmt(t.not_pooled, id, node_id));
  }
}

// An event fires when it exists and the rules engine accepts it now.
bool fires(const GameState& game, const char* id) {
  const Json& ev = game.data().event(id);
  return !ev.empty() && game.events().event_ok(ev);
}
// The first option's effects, applied as they stand: a fight among them is only reported.
void play(GameState& game, const char* id) {
  // Does not ask whether the event may fire; callers do that first. An event without options
  // leaves the run as it was, which shows when the caller then looks for the flag the event should
  // write.
  const Json& options = get_list(game.data().event(id), "options");
  if (!options.empty()) game.apply_effects(get_list(options[0], "effects"));
}
// Only the value 1 counts, so a flag holding a text is not taken as written.
bool written(const GameState& game, const char* flag) { return game.flag_val(flag) == 1; }
void stand_at(GameState& game, const char* node) { set_run_field(game, "pos", node); }

// An event that belongs to another chapter's region: its node must lie in `region`, while `label`
// serves only the finding.
struct Placement {
  const char* event;
  const char* label;
  const char* region;
};
const Placement PLACEMENTS[] = {
    {"sbc10_sanniang", "石三娘北上", "塞北"},
    {"sbc11_sanniang", "石三娘北上", "塞北"},
    {"sbc12_tuoba", "拓跋琳南下", "中原"},
    {"sbc13_tuoba", "拓跋琳南下", "中原"},
};

// One step of the chain: `flag` is granted by hand and the run is placed at `pos`, then `event`
// must fire and leave `writes` behind. `writes` is never granted, so it can come only from playing
// the event.
struct HuiStep {
  const char* flag;
  const char* pos;
  const char* event;
  const char* writes;
  const char* name;
};
const HuiStep HUI_STEPS[] = {
    {"sbs8_done", "gusi", "sbc7_hui", "z_hui_1", "孤寺灯·名"},
    {"s4_done", "binghe", "sbc8_hui", "z_hui_2", "孤寺灯·册"},
    {"s5_done", "daihai", "sbc9_hui", "z_hui_3", "孤寺灯·归"},
};

// Plays the steps in table order on one run and stops at the first failure, since each later step
// builds on the flags written before it. A broken first step therefore gives one finding and not
// three.
void hui_ran(GameState& game, Findings& out) {
  for (const HuiStep& s : HUI_STEPS) {
    set_flag(game, s.flag, 1);
    stand_at(game, s.pos);
    if (!fires(game, s.event)) {
      out.push_back(fmt("伙伴线：慧然线「%s」触发不了（%s 已满足）", s.name, s.flag));
      return;
    }
    play(game, s.event);
    if (!written(game, s.writes)) {
      out.push_back(fmt("伙伴线：慧然线「%s」走完没有写下 %s，下一段接不上", s.name, s.writes));
      return;
    }
  }
}

// A companion's journey of two steps: the first opens where the part begins, the second after
// `next` is staged; a first step that cannot fire ends the part.
struct Journey {
  // The `fails` and `unwritten` fields are finished findings, used as they stand and not as
  // formats.
  const char* first;
  const char* first_fails;
  const char* first_flag;
  const char* first_unwritten;
  const char* next_pos;
  const char* second;
  const char* second_fails;
  const char* close_flag;
  const char* close_unwritten;
};
// The run must already stand at the first event's place with its flags granted; only the second
// place is part of the table.
const Journey SANNIANG_NORTH = {"sbc10_sanniang",
                                "伙伴线：石三娘「消息往北·关」触发不了（带着她的交情过雁门时应能起）",
                                "z_san_north",
                                "伙伴线：石三娘「消息往北·关」没有写下 z_san_north",
                                "heishui",
                                "sbc11_sanniang",
                                "伙伴线：石三娘「消息往北·账」触发不了（黑水城收束接不上）",
                                "s_sanniang_close",
                                "伙伴线：石三娘线没有收束旗标 s_sanniang_close，同席那一场开不了"};
const Journey TUOBA_SOUTH = {"sbc12_tuoba",
                             "伙伴线：拓跋琳「洛水旧账·对」触发不了（她南下到洛水时应能起）",
                             "z_tuoba_ledger",
                             "伙伴线：拓跋琳「洛水旧账·对」没有写下 z_tuoba_ledger",
                             "luoyang",
                             "sbc13_tuoba",
                             "伙伴线：拓跋琳「洛水旧账·归」触发不了（镇魔司档房那一段接不上）",
                             "z_tuoba_close",
                             "伙伴线：拓跋琳线没有收束旗标 z_tuoba_close，同席那一场开不了"};

template <class Between>
void journey(GameState& game, const Journey& j, Between between, Findings& out) {
  // The two kinds of failure differ: an event that cannot fire ends the journey, while a flag left
  // unwritten is reported and the journey goes on to show whether the second step opens all the
  // same.
  if (!fires(game, j.first)) {
    out.emplace_back(j.first_fails);
    return;
  }
  play(game, j.first);
  if (!written(game, j.first_flag)) out.emplace_back(j.first_unwritten);
  // Supplies what the second step needs from outside the chain, after the first has been played:
  // for one journey this is the main-line flag `l_end`, for the other nothing.
  between();
  stand_at(game, j.next_pos);
  if (!fires(game, j.second)) {
    out.emplace_back(j.second_fails);
    return;
  }
  play(game, j.second);
  if (!written(game, j.close_flag)) out.emplace_back(j.close_unwritten);
}

// Keeps one run through all its parts, so the closing flags written by playing are there when the
// shared gathering is tried. A part that fails does not stop the next, so one broken chain may
// show again at the gathering.
void first_playthrough(GameState& game, Findings& out) {
  throwaway_run(game, "伙伴侠");
  hui_ran(game, out);

  set_flag(game, "comp_sanniang", 1);
  set_flag(game, "s2_done", 1);
  stand_at(game, "yanmen");
  journey(
      game, SANNIANG_NORTH, [] {}, out);

  set_flag(game, "comp_tuoba", 1);
  set_flag(game, "z4_done", 1);
  stand_at(game, "luoshui");
  journey(
      game, TUOBA_SOUTH, [&game] { set_flag(game, "l_end", "inherit"); }, out);

  // This companion's chain is not played here, so its closing flag is granted by hand; the other
  // three must have closed theirs through their events.
  set_flag(game, "s_aman_close", "rubbing");
  stand_at(game, "tianjie");
  if (!fires(game, "sbc14_four")) {
    out.emplace_back("伙伴线：四人同席 sbc14_four 触发不了（四条线齐了却坐不到一张桌上）");
    return;
  }
  play(game, "sbc14_four");
  if (!written(game, "z_four_close")) out.emplace_back("伙伴线：同席走完没有写下 z_four_close");
}

// Null, an empty list and an empty object all mean that the event asks for nothing. Any other
// value is passed on as a condition to be met.
bool empty_gate(const Json& gate) { return gate.is_null() || ((gate.is_array() || gate.is_object()) && gate.empty()); }

// Gives each event a run of its own, so the second cannot open on flags the first has written.
void side_echoes(GameState& game, Findings& out) {
  const Data& data = game.data();
  for (const char* id : {"zc15_zy_echo", "sbc15_sb_echo"}) {
    const Json& ev = data.event(id);
    if (ev.empty()) {
      out.push_back(fmt("支线余响：事件 %s 不存在", id));
      continue;
    }
    const std::string node_id = get_str(ev, "node");
    const Json& node = data.node(node_id);
    if (node.empty() || !pool_holds(node, id)) out.push_back(fmt("支线余响：事件 %s 没进「%s」的事件池", id, node_id));
    throwaway_run(game, "余响侠");
    const Json& gate = util::at(ev, "flag_req");
    // The check for an empty gate comes first, so nothing is staged for an event without
    // conditions. Conditions that cannot be met and an event refused although they are met give
    // different findings.
    if (!empty_gate(gate) && !audit_set_cond_true(game, gate)) {
      out.push_back(fmt("支线余响：%s 的触发条件凑不齐", id));
    } else if (!game.events().event_ok(ev)) {
      out.push_back(fmt("支线余响：条件凑齐之后 %s 仍触发不了", id));
    } else {
      play(game, id);
    }
  }
  for (const char* quest : {"zcq_zy_echo", "zcq_sb_echo"})
    if (data.quest(quest).empty()) out.push_back(fmt("支线余响：任务 %s 不存在", quest));
}

// A chain played in three events: `gate` opens the first, and `events[k]` must write `steps[k]`.
// At the end `close` must be written and `keepsake` must be in the bag. `gate_is_text` marks a
// gate that holds a chosen value and not 1.
struct SecondChain {
  const char* cid;
  const char* events[3];
  const char* gate;
  bool gate_is_text;
  const char* steps[3];
  const char* close;
  const char* keepsake;
};
const SecondChain SECOND_STEPS[] = {
    {"a_qiao",
     {"cca_aqiao1", "cca_aqiao2", "cca_aqiao3"},
     "j2_done",
     false,
     {"z_aqiao_1", "z_aqiao_2", "z_aqiao_3"},
     "s_aqiao_close",
     "duanmu_jiang"},
    {"su_wanqing",
     {"ccb_su1", "ccb_su2", "ccb_su3"},
     "j1_done",
     false,
     {"z_su_1", "z_su_2", "z_su_3"},
     "s_su_close",
     "huanhua_zan"},
    {"lu",
     {"ccc_lu1", "ccc_lu2", "ccc_lu3"},
     "j1_done",
     false,
     {"z_lu_1", "z_lu_2", "z_lu_3"},
     "s_lu_close",
     "chuantou_cheng"},
    {"liu",
     {"ccd_liu1", "ccd_liu2", "ccd_liu3"},
     "m4_done",
     false,
     {"z_liu_1", "z_liu_2", "z_liu_3"},
     "s_liu_close",
     "baihua_sui"},
    {"tie",
     {"cce_tie1", "cce_tie2", "cce_tie3"},
     "c1",
     true,
     {"z_tie_1", "z_tie_2", "z_tie_3"},
     "s_tie_close",
     "duandao_bing"},
};
// The one value of `c1` this chain is played with; tie_branches in the hint report asks about the
// entries of the other choices as well.
constexpr const char* TIE_GATE_VALUE = "leverage";

// The chains' events in companion order, then the two gatherings and the five-person close.
std::vector<const char*> second_pooled() {
  // Five chains of three events and the three shared ones make 18 ids. They point to string
  // literals, so they stay valid after the function returns.
  std::vector<const char*> ids;
  for (const SecondChain& c : SECOND_STEPS) ids.insert(ids.end(), std::begin(c.events), std::end(c.events));
  for (const char* id : {"ccf_jiang3", "ccg_qz2", "cch_five"}) ids.push_back(id);
  return ids;
}

// Grants only the gate. The step flags, the closing flag and the keepsake must all come from
// playing the events' first options.
void second_chain(GameState& game, const SecondChain& c, Findings& out) {
  const Data& data = game.data();
  set_flag(game, c.gate, c.gate_is_text ? Json(TIE_GATE_VALUE) : Json(1));
  for (int k = 0; k < 3; ++k) {
    const Json& ev = data.event(c.events[k]);
    // A missing event ends the chain without a finding here, as common_checks has already named it
    // from second_pooled.
    if (ev.empty()) break;
    if (!game.events().event_ok(ev)) {
      // Names the prerequisite that should have opened this step: the gate for the first, the flag
      // of the step before for the others, so the second step of `lu` names `z_lu_1`.
      const char* gate = k == 0 ? c.gate : c.steps[k - 1];
      std::string name = get_str(ev, "name");
      if (name.empty()) name = c.events[k];
      out.push_back(fmt("伙伴线二：%s 线第 %d 段「%s」触发不了（前置 %s 已满足）", c.cid, int64_t{k + 1}, name, gate));
      break;
    }
    play(game, c.events[k]);
    if (!written(game, c.steps[k])) {
      out.push_back(fmt("伙伴线二：%s 线第 %d 段走完没有写下 %s，下一段接不上", c.cid, int64_t{k + 1}, c.steps[k]));
      break;
    }
  }
  // Checked even when the loop broke off, so a chain stopped midway can give findings for the
  // step, the closing flag and the keepsake together.
  if (!written(game, c.close)) out.push_back(fmt("伙伴线二：%s 线没有收束旗标 %s", c.cid, c.close));
  if (!game.has_item(c.keepsake)) out.push_back(fmt("伙伴线二：%s 线的随身物「%s」没进背包", c.cid, c.keepsake));
}

// A shared scene of several companions, with the flag that playing it must write; `label` is used
// only in the findings.
struct Gathering {
  const char* event;
  const char* label;
  const char* flag;
};
const Gathering GATHERINGS[] = {
    {"ccf_jiang3", "木渎夜话（阿乔・苏晚晴・陆川）", "z_jiang_three"},
    {"ccg_qz2", "青州灯下（柳如烟・铁横江）", "z_qz_two"},
};

// Needs the run on which the five chains were just played, because no closing flag is granted
// here.
void gatherings(GameState& game, Findings& out) {
  const Data& data = game.data();
  for (const Gathering& g : GATHERINGS) {
    if (data.event(g.event).empty()) {
      out.push_back(fmt("伙伴线二：同席事件 %s 不存在", g.event));
      continue;
    }
    if (!fires(game, g.event)) {
      out.push_back(fmt("伙伴线二：同席「%s」触发不了（五条线收束却坐不到一张桌上）", g.label));
      continue;
    }
    play(game, g.event);
    if (!written(game, g.flag)) out.push_back(fmt("伙伴线二：同席「%s」没有写下 %s", g.label, g.flag));
  }
  // Comes after the loop so that the flags of both gatherings are in the run when the five-person
  // event is tried.
  if (data.event("cch_five").empty()) {
    out.emplace_back("伙伴线二：五人收束事件 cch_five 不存在");
  } else if (!fires(game, "cch_five")) {
    out.emplace_back("伙伴线二：五人收束「一船五人」触发不了（九段线齐了两场同席也开了，却凑不齐五个人）");
  } else {
    play(game, "cch_five");
    if (!written(game, "s_five_close")) out.emplace_back("伙伴线二：五人收束没有写下 s_five_close");
  }
}

// Looks at the catalogue alone: the item must have a row and its source text must mention a bond.
// Whether the player receives it is checked in second_chain.
void keepsakes(const Data& data, Findings& out) {
  for (const SecondChain& c : SECOND_STEPS) {
    const Json& item = data.item(c.keepsake);
    if (item.empty())
      out.push_back(fmt("伙伴线二：%s 线的随身物「%s」不在物品表里", c.cid, c.keepsake));
    else if (get_str(item, "source").find("羁绊") == std::string::npos)
      out.push_back(fmt("伙伴线二：随身物「%s」的来源没写清是哪条羁绊", c.keepsake));
  }
}

void duel_foes(const Data& data, Findings& out) {
  const std::pair<const char*, const char*> duels[] = {{"cca_aqiao2", "mojiao_boat"}, {"cce_tie2", "tiedao_elder"}};
  for (const auto& [event, foe] : duels) {
    // A foe offered by one of the event's options is enough, unlike play, which takes the first
    // option. A missing event has no options and is reported as not offering the foe.
    bool offered = false;
    for (const Json& opt : get_list(data.event(event), "options"))
      for (const Json& e : get_list(opt, "effects"))
        offered = offered || (e.is_array() && e.size() >= 2 && e[0] == "combat" && e[1] == foe);
    if (!offered) out.push_back(fmt("伙伴线二：%s 里没有挂上硬仗对手「%s」，中段抉择变得不痛不痒", event, foe));
    const Json row = data.enemy(foe);
    if (row.empty()) {
      out.push_back(fmt("伙伴线二：硬仗对手「%s」不在敌人表里", foe));
      continue;
    }
    const int64_t lv = util::get_int(row, "lv");
    // Levels 10 and 22 themselves are accepted; 9 and 23 are findings. The finding's text repeats
    // the range.
    if (lv < 10 || lv > 22) out.push_back(fmt("伙伴线二：硬仗对手「%s」设计等级 %d，不在本章区间（10~22）", foe, lv));
  }
}

}  // namespace

// Catalogue checks come first and the playthrough after them, so a missing event is named as such
// before it appears as a step that will not fire.
Findings check_partner_lines(GameState& game) {
  const Data& data = game.data();
  Findings out;
  common_checks(data, FIRST_CHAINS, FIRST_POOLED, FIRST_TEXTS, out);
  for (const Placement& p : PLACEMENTS) {
    const Json& ev = data.event(p.event);
    // The placed events are all in FIRST_POOLED, so common_checks has already reported one that
    // does not exist.
    if (ev.empty()) continue;
    const std::string node = get_str(ev, "node");
    if (!audit_region_holds(p.region, node))
      out.push_back(fmt("伙伴线：跨章回响「%s」的事件 %s 挂错了区域（挂在 %s）", p.label, p.event, node));
  }
  first_playthrough(game, out);
  for (const auto& [npc_id, added] : data.table("TALKS_ADD").items()) {
    const Json& npc = data.npc(npc_id);
    if (npc.empty()) {
      out.push_back(fmt("伙伴线：补对话挂到了不存在的 NPC「%s」", npc_id));
      continue;
    }
    // Counts the groups on the NPC's own row and not in the table of additions, so talks that were
    // never joined to the row show up as a low number. Four groups are enough; three are a
    // finding.
    const int64_t groups = static_cast<int64_t>(get_list(npc, "talks").size());
    if (groups < 4) out.push_back(fmt("伙伴线：NPC「%s」的补对话没挂上（仍是 %d 组）", npc_id, groups));
  }
  side_echoes(game, out);
  // Ends on a fresh run, so the flags and position staged above do not stay behind.
  game.new_game("收尾", "剑客");
  return out;
}

// The order matters: the five chains share one run, and the gatherings afterwards are tried on the
// flags those chains wrote. The last two checks read only the catalogue and need no run.
Findings check_partner_lines2(GameState& game) {
  const Data& data = game.data();
  Findings out;
  common_checks(data, SECOND_CHAINS, second_pooled(), SECOND_TEXTS, out);
  throwaway_run(game, "伙伴侠二");
  for (const SecondChain& c : SECOND_STEPS) second_chain(game, c, out);
  gatherings(game, out);
  keepsakes(data, out);
  duel_foes(data, out);
  return out;
}

}  // namespace yc::selfcheck
