// Every story event of the four regions against the table it was written to: the place, the
// phase, weather and solar term it waits for, its chance, whether it fires once, and both gates.
// Rows that are only reached from the home compound are not region rows and stay out.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "catalogue/data.h"
#include "catalogue_fixture.h"
#include "util/json.h"

namespace yc::test {

namespace {

using test::cat;

// One row a line: id, node, phase, weather, term, once, chance (0 for a fixed event),
// flag_req, flag_not.
const Json& gate_table() {
  // The parse runs once, on the first call, and later calls reuse the result. The section headings
  // inside the raw string are part of the JSON text, not C++ comments, so the parse accepts them
  // only because the last argument turns on comment skipping; the argument before it keeps
  // exceptions on, so a malformed row throws instead of giving a partial table. Each row needs all
  // nine values in the listed order, since the test reads them by index. The last row has no comma
  // after it, so a row added at the end needs one put on the row before it.
  static const Json rows = Json::parse(R"([
    // 青州 and 江南: the base rows
    ["m1_prologue","qingzhou","day","","",true,0,[["plot",0]],["m1_done"]],
    ["m2_inn_letter","inn","night","","",true,0,[["plot",1]],["m2_done"]],
    ["m3_blade_evidence","road","night","","",true,0,[["plot",2]],["m3_done"]],
    ["m4_temple_list","temple","night","","",true,0,[["plot",3]],["m4_done"]],
    ["m5_final_duel","mine","night","","",true,0,[["plot",4]],["m5_done"]],
    ["s1_zhao_plea","inn","day","","",true,0,[],[["zhao_daughter","open"],["zhao_daughter","saved"]]],
    ["s2_bandit_truth","road","night","","",true,0,[],["bandit_truth"]],
    ["s3_bandit_choice","road","","","",true,0,[["flag","bandit_truth",1]],["bandit_choice"]],
    ["s4_rescue_daughter","mine","","","",true,0,[["flag","zhao_daughter","open"],["or",["flag","bandit","kill"],["flag","bandit","mercy"]]],[["zhao_daughter","saved"]]],
    ["s5_hooded_night","temple","night","","",true,0,[],["hooded"]],
    ["s6_liu_secret","qingzhou","day","","",true,0,[["or",["flag","hooded",1],["flag","hooded",2],["favor","liu",40]]],["liu_clue"]],
    ["s7_sword_quest","qingzhou","day","","",true,0,[["sect","sword"],["flag","sword_task_done",0]],[]],
    ["s8_blade_quest","qingzhou","day","","",true,0,[["sect","blade"],["flag","blade_task_done",0]],[]],
    ["h1_rain_temple","temple","night","rain","",true,0,[],["xuan_secret"]],
    ["h2_midautumn_ferry","ferry","night","","midautumn",true,0,[],["boat_story"]],
    ["h3_mine_deep","mine","mid","","",true,0,[],["mine_secret"]],
    ["r1_road_ambush","road","","","",false,0.5,[],[]],
    ["r2_market_luck","qingzhou","day","","",false,0.5,[],[]],
    ["r3_inn_story","inn","","","",false,0.5,[],[]],
    ["r4_fog_lost","travel","","fog","",false,0.6,[],[]],
    ["s17_ferry_road","ferry","day","","",true,0,[],["jiang_route"]],
    ["j1_arrive","jiang_dock","day","","",true,0,[["flag","jiang_route",1]],["j1_done"]],
    ["j2_invite","jiang_city","night","","",true,0,[["flag","j1_done",1]],["j2_done"]],
    ["j3_sword_trial","jiang_garden","day","","",true,0,[["flag","j2_done",1]],["j3_done"]],
    ["j4_boat_secret","jiang_market","night","","",true,0,[["flag","j3_done",1]],["j4_done"]],
    ["j5_assembly","jiang_cliff","day","","",true,0,[["flag","j4_done",1]],["j_end"]],
    ["s9_jiang_smuggle","jiang_dock","night","","",true,0,[],[]],
    ["s10_teahouse_gossip","jiang_city","day","","",true,0,[],[]],
    ["s11_su_help","jiang_city","night","","",true,0,[],[]],
    ["s12_aqiao_boat","jiang_market","day","","",true,0,[],["comp_aqiao"]],
    ["s13_hua_wound","jiang_garden","night","","",true,0,[],[]],
    ["s14_garden_night","jiang_garden","mid","rain","",true,0,[],[]],
    ["s15_smuggler_den","jiang_lake","night","","",true,0,[],[]],
    ["s16_yu_seven_secret","jiang_cliff","night","","",true,0,[],[]],
    ["h4_lake_dive","jiang_lake","day","","",true,0,[],[]],
    ["ji_serpent_lair","jiang_lake","","","",false,0,[["flag","qstage_jq6_lake_deep",1]],["qdone_jq6_lake_deep"]],
    ["ji_raider_dock","jiang_dock","","","",false,0,[],["qdone_jq5_water_way"]],
    ["h5_cliff_night","jiang_cliff","mid","rain","",true,0,[],[]],
    ["h6_qiao_pet","jiang_market","night","","",true,0,[["flag","comp_aqiao",1]],["pet_once"]],
    ["h7_yuqi_truth","jiang_cliff","mid","","",true,0,[["flag","yu_probe",1]],["yu_truth"]],
    ["r5_rain_boat","jiang_dock","day","rain","",true,0,[],[]],
    ["r6_jiang_market","jiang_city","day","","",true,0,[],[]],
    ["r7_market_pet","jiang_market","day","","",true,0,[],[]],
    // 中原: main line, side, hidden and roadside events
    ["z1_shore","luoshui","day","","",true,0,[["flag","zhongyuan_route",1]],["z1_done"]],
    ["z2_luoyang","luoyang","day","","",true,0,[["flag","z1_done",1]],["z2_done"]],
    ["z3_zhensi","zhensi","day","","",true,0,[["flag","z2_done",1]],["z3_done"]],
    ["z4_mangshan","mangshan","night","","",true,0,[["flag","z3_done",1]],["z4_done"]],
    ["z5_longmen","longmen","mid","","",true,0,[["flag","z4_done",1]],["l_end"]],
    ["zs1_old_file","zhensi","day","","",true,0,[["flag","z2_done",1]],["pei_file"]],
    ["zs2_pei_talk","zhensi","night","","",true,0,[["flag","pei_file",1]],["pei_deal"]],
    ["zs3_aman_boat","luoshui","day","","",true,0,[["flag","z1_done",1]],["aman_boat_done"]],
    ["zs4_aman_truth","luoshui","night","","",true,0,[["flag","aman_boat_done",1]],["aman_book"]],
    ["zs5_market_price","tianjie","night","","",true,0,[["flag","z2_done",1]],["tianjie_done"]],
    ["zs6_sanniang_deal","tianjie","mid","","",true,0,[["flag","tianjie_done",1]],["sanniang_deal"]],
    ["zs7_coffin_night","longmen","night","","",true,0,[["flag","z3_done",1]],["coffin_night_done"]],
    ["zs8_grotto_ore","longmen","day","","",true,0,[["flag","z3_done",1]],["grotto_ore_done"]],
    ["zh1_rain_luoyang","luoyang","night","rain","",true,0,[["flag","z2_done",1]],["z_rain_met"]],
    ["zh2_coffin_truth","longmen","mid","","",true,0,[["flag","z_hidden_page",1]],["z_coffin_truth"]],
    ["zh3_youming_vault","mangshan","night","","",true,0,[["flag","z_coffin_key",1]],["z_vault"]],
    ["zh4_aman_debt","luoshui","night","","",true,0,[["flag","aman_book",1]],["z_aman_debt"]],
    ["zr1_road_ambush","mangshan","night","","",true,0,[],[]],
    ["zr2_luoshui_cargo","luoshui","night","","",true,0,[],[]],
    ["zr3_tianjie_rumor","tianjie","day","","",true,0,[],[]],
    // 中原: side lines of the earlier regions and the two companions' chains
    ["zs9_inn_letter","luoyang","","","",true,0,[["or",["flag","zhao_daughter","open"],["flag","zhao_daughter","saved"]]],[]],
    ["zs10_huanhua_note","tianjie","","","",true,0,[["flag","hua_heir",1]],[]],
    ["zs11_caobang_dues","luoshui","","","",true,0,[["flag","lu_secret",1]],[]],
    ["zs12_tiedao_shop","luoyang","","","",true,0,[["flag","bandit_truth",1]],[]],
    ["zs13_grotto_rub","longmen","","","",true,0,[["flag","z_coffin_truth",1]],[]],
    ["zs14_mangshan_night","mangshan","mid","","",true,0,[["flag","z4_done",1]],[]],
    ["zc1_aman_letter","luoshui","","","",true,0,[["flag","j4_done",1],["flag","z1_done",1]],[]],
    ["zc2_aman_boat","luoshui","","","",true,0,[["flag","comp_aman",1],["flag","z2_done",1]],[]],
    ["zc3_aman_river","luoshui","","","",true,0,[["flag","comp_aman",1],["flag","z4_done",1]],[]],
    ["zc4_sanniang_tale","tianjie","","","",true,0,[["flag","m3_done",1]],[]],
    ["zc5_sanniang_debt","tianjie","","","",true,0,[["flag","comp_sanniang",1],["flag","z3_done",1]],[]],
    ["zc6_sanniang_truth","luoyang","","","",true,0,[["flag","comp_sanniang",1],["flag","z4_done",1]],[]],
    // 塞北: main line, side, hidden, roadside and companion events
    ["sb1_yi","daihai","","","",true,0,[["flag","saibei_route",1]],["s1_done"]],
    ["sb2_guan","yanmen","","","",true,0,[["flag","s1_done",1]],["s2_done"]],
    ["sb3_si","gusi","night","","",true,0,[["flag","s2_done",1]],["s3_done"]],
    ["sb4_bing","binghe","","","",true,0,[["flag","s3_done",1]],["s4_done"]],
    ["sb5_cheng","heishui","","","",true,0,[["flag","s4_done",1]],["s5_done"]],
    ["sbs1_home_letter","daihai","","","",true,0,[["flag","z_inn_letter",1]],["sbs1_done"]],
    ["sbs2_old_soldier","tunbao","","","",true,0,[["flag","s2_done",1]],["sbs2_done"]],
    ["sbs3_wood_tablet","gusi","","","",true,0,[["flag","s3_done",1]],["sbs3_done"]],
    ["sbs4_wolf_fang","heishui","","","",true,0,[["flag","s4_done",1]],["sbs4_done"]],
    ["sbs5_moyu","heishui","","","",true,0,[["flag","s4_done",1]],["sbs5_done"]],
    ["sbs6_north_goods","binghe","","","",true,0,[["flag","z_caobang_dues",1]],["sbs6_done"]],
    ["sbh1_bell","gusi","mid","","",true,0,[["flag","s3_done",1]],["sbh1_bell"]],
    ["sbh2_ice_name","binghe","mid","","",true,0,[["flag","binghe_cave_hint",1]],["sbh2_ice_name"]],
    ["sbr1_wind","travel","","","",true,0,[],["sbr1_wind"]],
    ["sbr2_horse","daihai","","","",true,0,[],["sbr2_horse"]],
    ["sbr3_border","yanmen","","","",true,0,[["flag","s2_done",1]],["sbr3_border"]],
    ["sbr4_snow","tunbao","","","",true,0,[],["sbr4_snow"]],
    ["sbc1_lin","binghe","","","",true,0,[["flag","s4_done",1]],["comp_tuoba"]],
    ["sbc2_lin","binghe","","","",true,0,[["flag","comp_tuoba",1]],["s_lin_raft"]],
    ["sbc3_lin","heishui","","","",true,0,[["flag","comp_tuoba",1],["flag","s4_done",1]],["s_lin_city"]],
    ["sbc4_aman","daihai","","","",true,0,[["flag","z_aman_fight",1]],["s_aman_way"]],
    ["sbc5_aman","yanmen","","","",true,0,[["flag","s_aman_in",1],["flag","s2_done",1]],["s_aman_doc"]],
    ["sbc6_aman","heishui","","","",true,0,[["flag","s_aman_in",1],["flag","s5_done",1]],["s_aman_close"]],
    ["sbs7_letter_back","daihai","","","",true,0,[["flag","sbs1_done",1]],["sbs7_done"]],
    ["sbs8_tablet_name","gusi","","","",true,0,[["flag","sbs3_done",1]],["sbs8_done"]],
    ["sbs9_wolf_debt","heishui","","","",true,0,[["flag","sbs4_done",1]],["sbs9_done"]],
    ["sbh3_wall","heishui","","","",true,0,[["flag","z_coffin_truth",1],["flag","s4_done",1]],["sbh3_wall"]],
    ["sbr5_sandstorm","travel","","","",true,0,[],["sbr5_sandstorm"]],
    ["sbr6_caravan","travel","","","",true,0,[],["sbr6_caravan"]],
    ["sb6_after","daihai","","","",true,0,[["flag","s5_done",1]],["sb6_after"]],
    // The later companions' chains and the gathering of four
    ["sbc7_hui","gusi","","","",true,0,[["flag","sbs8_done",1]],["z_hui_talk"]],
    ["sbc8_hui","binghe","","","",true,0,[["flag","z_hui_1",1],["flag","s4_done",1]],["z_hui_2"]],
    ["sbc9_hui","daihai","","","",true,0,[["flag","z_hui_2",1],["flag","s5_done",1]],["z_hui_3"]],
    ["sbc10_sanniang","yanmen","","","",true,0,[["flag","comp_sanniang",1],["flag","s2_done",1]],["z_san_north"]],
    ["sbc11_sanniang","heishui","","","",true,0,[["flag","z_san_north",1],["flag","s5_done",1]],["s_sanniang_close"]],
    ["sbc12_tuoba","luoshui","","","",true,0,[["flag","comp_tuoba",1],["flag","z4_done",1]],["z_tuoba_ledger"]],
    ["sbc13_tuoba","luoyang","","","",true,0,[["flag","z_tuoba_ledger",1],["or",["flag","l_end","inherit"],["flag","l_end","burn"],["flag","l_end","open"]]],["z_tuoba_close"]],
    ["sbc14_four","tianjie","","","",true,0,[["or",["flag","s_aman_close","rubbing"],["flag","s_aman_close","flute"],["flag","s_aman_close","silent"]],["flag","z_hui_3",1],["flag","s_sanniang_close",1],["flag","z_tuoba_close",1]],["z_four_close"]],
    // The two region wrap-ups
    ["zc15_zy_echo","luoyang","","","",true,0,[["or",["flag","z_inn_letter",1],["flag","z_huanhua_note",1],["flag","z_tiedao_shop",1],["flag","z_caobang_dues",1],["flag","z_rub",1],["flag","z_night_watch",1]],["or",["flag","l_end","inherit"],["flag","l_end","burn"],["flag","l_end","open"]]],["z_zy_echo_done"]],
    ["sbc15_sb_echo","daihai","","","",true,0,[["or",["flag","sbs1_done",1],["flag","sbs7_done",1],["flag","sbs9_done",1],["flag","sbh3_wall",1]],["flag","s5_done",1]],["s_sb_echo_done"]],
    // The first companions' chains and their gatherings
    ["cca_aqiao1","jiang_lake","","","",true,0,[["flag","j2_done",1]],["z_aqiao_1"]],
    ["cca_aqiao2","jiang_lake","","","",true,0,[["flag","z_aqiao_1",1]],["z_aqiao_2"]],
    ["cca_aqiao3","jiang_cliff","","","",true,0,[["flag","z_aqiao_2",1]],["z_aqiao_3"]],
    ["ccb_su1","jiang_garden","","","",true,0,[["flag","j1_done",1]],["z_su_1"]],
    ["ccb_su2","jiang_cliff","","","",true,0,[["flag","z_su_1",1]],["z_su_2"]],
    ["ccb_su3","jiang_garden","","","",true,0,[["flag","z_su_2",1]],["z_su_3"]],
    ["ccc_lu1","jiang_market","","","",true,0,[["flag","j1_done",1]],["z_lu_1"]],
    ["ccc_lu2","jiang_dock","","","",true,0,[["flag","z_lu_1",1]],["z_lu_2"]],
    ["ccc_lu3","jiang_city","","","",true,0,[["flag","z_lu_2",1]],["z_lu_3"]],
    ["ccd_liu1","temple","","","",true,0,[["flag","m4_done",1]],["z_liu_1"]],
    ["ccd_liu2","road","","","",true,0,[["flag","z_liu_1",1]],["z_liu_2"]],
    ["ccd_liu3","qingzhou","","","",true,0,[["flag","z_liu_2",1]],["z_liu_3"]],
    ["cce_tie1r","qingzhou","","","",true,0,[["flag","c1","reveal"]],["z_tie_1"]],
    ["cce_tie1b","qingzhou","","","",true,0,[["flag","c1","burn"]],["z_tie_1"]],
    ["cce_tie1","qingzhou","","","",true,0,[["flag","c1","leverage"]],["z_tie_1"]],
    ["cce_tie2","mine","","","",true,0,[["flag","z_tie_1",1]],["z_tie_2"]],
    ["cce_tie3","qingzhou","","","",true,0,[["flag","z_tie_2",1]],["z_tie_3"]],
    ["ccf_jiang3","jiang_market","","","",true,0,[["flag","z_aqiao_3",1],["flag","z_su_3",1],["flag","z_lu_3",1]],["z_jiang_three"]],
    ["ccg_qz2","inn","","","",true,0,[["flag","z_liu_3",1],["flag","z_tie_3",1]],["z_qz_two"]],
    ["cch_five","jiang_market","","","",true,0,[["flag","z_jiang_three",1],["flag","z_qz_two",1],["flag","s_aqiao_close",1],["flag","s_su_close",1],["flag","s_lu_close",1],["flag","s_liu_close",1],["flag","s_tie_close",1]],["z_five_close"]],
    // The retold tales
    ["rt_jiang_join","jiang_market","","","",true,0,[["flag","c3","join"]],["rt_jiang_done"]],
    ["rt_jiang_flee","jiang_market","","","",true,0,[["flag","c3","flee"]],["rt_jiang_done"]],
    ["rt_jiang_swap","jiang_market","","","",true,0,[["flag","c3","swap"]],["rt_jiang_done"]],
    ["rt_jiang_strike","jiang_market","","","",true,0,[["flag","c3","strike"]],["rt_jiang_done"]],
    ["rt_zy_mengzhu","tianjie","","","",true,0,[["flag","j_end","mengzhu"]],["rt_zy_done"]],
    ["rt_zy_shadow","tianjie","","","",true,0,[["flag","j_end","shadow"]],["rt_zy_done"]],
    ["rt_sb_inherit","daihai","","","",true,0,[["flag","l_end","inherit"]],["rt_sb_done"]],
    ["rt_sb_burn","daihai","","","",true,0,[["flag","l_end","burn"]],["rt_sb_done"]],
    ["rt_sb_open","daihai","","","",true,0,[["flag","l_end","open"]],["rt_sb_done"]],
    // The clue case
    ["baiju_case","inn","","","",true,0,[["flag","baiju_ready",1]],["baiju_done"]]

  ])",
                                       nullptr, true, true);
  // The reference points at the function's static, so it stays valid for the rest of the program
  // and the test can loop over it directly without copying the rows.
  return rows;
}

// Rows that differ from the table on purpose: a finale whose fight can be lost, and the side rows
// whose decisive step can be put off, come back until the flag that settles them is written.
struct Departure {
  // Replaces the table's value whenever an entry exists, even if the entry was added only for its
  // gate, so it has to be filled in with the value the catalogue really carries.
  bool once;
  // Null and "[]" mean different things here: null keeps the gate from the table row, while "[]"
  // would demand that the event has no blocking flags at all.
  const char* flag_not;  // the shipped gate when it differs, as JSON; null when it does not
};
// Keyed by event id. All eight entries turn the table's once from true to false, and only
// sb5_cheng also swaps its gate, from s5_done to s_end. Place, phase, weather, term, chance and
// flag_req cannot be overridden here, so a change to one of those belongs in the table row itself.
// The entries hold nothing but literals, so building the map before main depends on no other
// global.
const std::map<std::string, Departure> kDepartures = {
    {"m5_final_duel", {false, nullptr}},    {"j5_assembly", {false, nullptr}},    {"z5_longmen", {false, nullptr}},
    {"sb5_cheng", {false, R"(["s_end"])"}}, {"s7_sword_quest", {false, nullptr}}, {"s8_blade_quest", {false, nullptr}},
    {"s12_aqiao_boat", {false, nullptr}},   {"s17_ferry_road", {false, nullptr}},
};

// Gates are compared as single-line text, which makes the check strict about order and type: two
// conditions in swapped order fail, and so does 1 against 1.0 or "1". A failed comparison also
// prints both gates in readable form. Nothing here evaluates a gate; the test only proves that the
// catalogue carries the same conditions as the table.
std::string compact(const Json& j) { return j.dump(); }

}  // namespace

// Checks in both directions. The first loop takes each table row to the catalogue and compares its
// fields, the second takes each catalogue event back to the table, and the last makes sure the
// departures refer to listed rows. The later two rely on the set of ids that the first one fills,
// so the order of the loops matters.
TEST(ContentGates, EveryRegionRowKeepsTheGatesOfItsTable) {
  // Collects the ids of the table rows, not those of the catalogue. It serves first to catch
  // duplicates and afterwards as the lookup for the two closing loops.
  std::set<std::string> seen;
  for (const Json& want : gate_table()) {
    const std::string id = want[0];
    // Adds the id to every failure reported until the end of this iteration. Without it, a
    // mismatch such as "night" against "day" would not say which event it belongs to.
    SCOPED_TRACE(id);
    // The second member of the insert result is false when the id was already in the set. The
    // expectation is not fatal, so the repeated row still has its fields compared.
    EXPECT_TRUE(seen.insert(id).second) << "listed twice";
    const Json& e = cat().event(id);
    // An id that yields null or an empty object counts as missing. ASSERT leaves the whole test
    // function, not just this iteration, so one missing event also skips the remaining rows and
    // both closing loops; the other checks use EXPECT and let the run go on.
    ASSERT_FALSE(e.empty()) << "no such row";
    // The node is compared as plain text, so "travel" is treated like any other place name. In the
    // next three checks an empty string in the table is a demand too: an event that names a phase,
    // weather or term where its row has "" fails.
    EXPECT_EQ(util::get_str(e, "node"), want[1].get<std::string>());
    EXPECT_EQ(util::get_str(e, "phase"), want[2].get<std::string>());
    EXPECT_EQ(util::get_str(e, "weather"), want[3].get<std::string>());
    EXPECT_EQ(util::get_str(e, "term"), want[4].get<std::string>());
    // The contains test has to come first, because indexing a const object with a key it lacks is
    // not allowed. A missing chance therefore reads as 0, the table's mark for a fixed event, and
    // an explicit 0 passes as well. The comparison has no tolerance: r4_fog_lost needs the very
    // double that 0.6 parses to.
    EXPECT_EQ(e.contains("chance") ? e["chance"].get<double>() : 0.0, want[6].get<double>());
    // For a row without conditions the table holds [], so whatever the lookup returns for such an
    // event has to dump as [] too. Nested "or" groups are covered as well, since the dump includes
    // their full content.
    EXPECT_EQ(compact(util::at(e, "flag_req")), compact(want[7]));

    // Both expectations start from the table and are plain copies, so a departure can overwrite
    // them below without touching the shared rows.
    bool once = want[5].get<bool>();
    std::string flag_not = compact(want[8]);
    // Most rows have no entry and keep the table's values. For m5_final_duel, once becomes false
    // while flag_not stays ["m5_done"]; for sb5_cheng, once becomes false and flag_not becomes
    // ["s_end"].
    if (auto d = kDepartures.find(id); d != kDepartures.end()) {
      once = d->second.once;
      // Parsing and dumping again gives the override the same spacing as the catalogue side, so
      // the way the literal is written in the map cannot cause a mismatch.
      if (d->second.flag_not) flag_not = compact(Json::parse(d->second.flag_not));
    }
    EXPECT_EQ(util::get_bool(e, "once"), once);
    // An event may leave flag_not out altogether; it then counts as an empty array and matches a
    // row that ends in [].
    EXPECT_EQ(compact(e.contains("flag_not") ? e["flag_not"] : Json::array()), flag_not);
  }

  // Nothing of the merged table that happens at a place or on the road is left out of the table.
  for (const Json& e : cat().table("EVENTS")) {
    const std::string id = util::get_str(e, "id");
    // Home events are the one group the table leaves out. An event at any other node, "travel"
    // included, needs a row in the table as soon as it is added to the catalogue.
    if (util::get_str(e, "node") == "home") continue;
    // The id is put in the message because the trace of the first loop no longer applies here.
    // Since the check is not fatal, one run names all the unlisted events.
    EXPECT_TRUE(seen.count(id)) << id << " is not in the gate table";
  }
  // A departure is only looked up by the id of a table row, so an entry with a misspelled or
  // removed id would otherwise sit in the map without effect and without notice.
  for (const auto& [id, d] : kDepartures) EXPECT_TRUE(seen.count(id)) << id;
}

}  // namespace yc::test
