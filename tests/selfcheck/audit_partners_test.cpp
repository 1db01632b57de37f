// The companion audits on the padded tables: the shipped bond chains and lines give no finding,
// each kind of break is named by its audit, and each audit leaves its run behind.
#include <gtest/gtest.h>

#include "audit_fixture.h"
#include "game/game_state.h"
#include "selfcheck/audits.h"
#include "selfcheck/selfcheck.h"
#include "text_cases.h"

namespace yc::test {

using namespace yc::selfcheck;

namespace {

// Every entry of that verb and name taken out of the event's options.
void drop_partner_entry(Json& ev, const char* verb, const char* name) {
  // Just the options are walked: an entry in the event's own top-level effects would stay where it
  // is.
  for (Json& opt : ev["options"]) drop_option_entries(opt, verb, name);
}

// A gate no run ever meets, added to the event's own.
void never_fires(Json& ev) { ev["flag_req"].push_back(Json::parse(R"(["flag", "z_never_written", 1])")); }

// Gives a reference into t, so an edit made through it lands in the tables the case runs on.
// Assigning through it for a cid with no lines yet adds that companion, which the case of the
// extra companion relies on.
Json& late_lines_of(Json& t, const char* cid) { return t["COMPANION_LINES_LATE"][cid]; }

// Adds nothing to AuditWorld; it gives these tests their suite name. gtest builds a new fixture
// object for each test, so a game left by one test is not seen by the next.
class PartnerAudits : public AuditWorld {};

}  // namespace

// The hero's name and the tutorial flag tell the three runs apart, so each group of checks has to
// stand right after its own audit, before the next audit leaves another hero behind.
TEST_F(PartnerAudits, ShippedCompanionsGiveNothingAndEachAuditLeavesItsRun) {
  EXPECT_EQ(audit_on(padded_tables(), check_partner_lines), Findings{});
  EXPECT_EQ(hero(), "收尾");
  EXPECT_FALSE(game->tutorial_done());
  EXPECT_EQ(audit_on(padded_tables(), check_partner_lines2), Findings{});
  EXPECT_EQ(hero(), "伙伴侠二");
  EXPECT_TRUE(game->tutorial_done());
  // Read from the second audit's run: these flags show that the chains and the shared scenes were
  // really played to their end, which an empty list of findings alone would not prove.
  for (const char* flag : {"s_aqiao_close", "s_tie_close", "z_jiang_three", "z_qz_two", "s_five_close"})
    EXPECT_EQ(game->flag_val(flag), 1) << flag;
  EXPECT_EQ(audit_on(padded_tables(), check_companion_late_lines), Findings{});
  EXPECT_EQ(hero(), "闲话收尾");
  EXPECT_FALSE(game->tutorial_done());
  // The name is read from the save path too, so the last run is checked on disk as well as in
  // memory.
  EXPECT_EQ(hero_in(save_path()), "闲话收尾");
}

TEST_F(PartnerAudits, TheThreeStepsAreRegisteredUnderTheirNames) {
  // An audit that does nothing, called for what it sets up: it fills data and game, which
  // register_audits is handed by dereferencing them.
  audit_on(padded_tables(), [](GameState&) { return Findings{}; });
  SelfCheck sc({"--partners"});
  register_audits(sc, *data, *game);
  // The steps are looked up by their exact names, leading underscore included, so renaming one at
  // its registration fails here.
  for (const char* name : {"_check_partner_lines", "_check_partner_lines2", "_check_companion_late_lines"})
    EXPECT_TRUE(sc.has_check(name)) << name;
}

// A case is a label, the audit to run, one edit of the tables and the findings that edit must
// give. Findings that merely follow from the break are listed with it, so a change in how far the
// audit goes on after a failure shows up here.
TEST_F(PartnerAudits, EachBrokenFirstChainIsNamed) {
  // The cases keep its address, so it has to be a named local that outlives the expect_each call.
  const Audit first = check_partner_lines;
  // Follows any break that leaves one of the four chains unclosed: the shared scene needs all of
  // them, so one blocked step costs this finding as well as its own.
  const std::string four_apart = "伙伴线：四人同席 sbc14_four 触发不了（四条线齐了却坐不到一张桌上）";
  const std::string sanniang_late = "伙伴线：石三娘「消息往北·账」触发不了（黑水城收束接不上）";
  expect_each({
      {"a chain of two rows",
       &first,
       [](Json& t) { row_anywhere(t, "sbc9_hui")["chain"] = "别处"; },
       {"伙伴线：hui_ran 的羁绊链「孤寺灯」只有 2 段（应三段：前两段铺陈、第三段收束）"}},
      {"a companion without a lodging event",
       &first,
       [](Json& t) {
         // The rows stay in the table and just change owner, so the audit has to notice that none
         // belongs to sanniang; a count of the lodging events would still be right.
         for (Json& h : t["HOME_EVENTS"])
           if (util::get_str(h, "cid") == "sanniang") h["cid"] = "nobody";
       },
       {"伙伴线：sanniang 没有家园小事件，住进别院也是一块空牌"}},
      {"an idle line missing its key",
       &first,
       [](Json& t) { t["COMPANION_LINES"]["aman"].erase("fog"); },
       {"伙伴线：aman 的随行闲话缺「fog」，一到那种天气／节气就哑了"}},
      {"an event outside its place's pool",
       &first,
       [](Json& t) { row_anywhere(t, "sbc8_hui")["node"] = "yanmen"; },
       {"伙伴线：事件 sbc8_hui 没进「yanmen」的事件池，玩家抽不到"}},
      {"a missing gathering",
       &first,
       [](Json& t) { erase_anywhere(t, "sbc14_four"); },
       {"伙伴线：新事件 sbc14_four 不存在", four_apart}},
      {"石三娘's second step placed in 中原",
       &first,
       [](Json& t) { row_anywhere(t, "sbc11_sanniang")["node"] = "luoyang"; },
       {"伙伴线：事件 sbc11_sanniang 没进「luoyang」的事件池，玩家抽不到",
        "伙伴线：跨章回响「石三娘北上」的事件 sbc11_sanniang 挂错了区域（挂在 luoyang）"}},
      {"石三娘's first step firing without its flag: the second is still tried",
       &first,
       [](Json& t) { drop_partner_entry(row_anywhere(t, "sbc10_sanniang"), "flag", "z_san_north"); },
       {"伙伴线：石三娘「消息往北·关」没有写下 z_san_north", sanniang_late, four_apart}},
      {"拓跋琳's first step unable to fire: the second is not tried",
       &first,
       [](Json& t) { never_fires(row_anywhere(t, "sbc12_tuoba")); },
       {"伙伴线：拓跋琳「洛水旧账·对」触发不了（她南下到洛水时应能起）", four_apart}},
      {"慧然's second step unable to fire: her third is not tried",
       &first,
       [](Json& t) { never_fires(row_anywhere(t, "sbc8_hui")); },
       // Without her last step 黑水城 is never reached, so 石三娘's close waits too.
       {"伙伴线：慧然线「孤寺灯·册」触发不了（s4_done 已满足）", sanniang_late, four_apart}},
      {"拓跋琳's close unwritten",
       &first,
       [](Json& t) { drop_partner_entry(row_anywhere(t, "sbc13_tuoba"), "flag", "z_tuoba_close"); },
       {"伙伴线：拓跋琳线没有收束旗标 z_tuoba_close，同席那一场开不了", four_apart}},
      {"a person of the added talks who is not there",
       &first,
       [](Json& t) { t["TALKS_ADD"]["nobody_here"] = Json::array(); },
       {"伙伴线：补对话挂到了不存在的 NPC「nobody_here」"}},
      {"a person of the added talks left with one group",
       &first,
       [](Json& t) {
         // Keeps the first group and drops the rest. The range starts at begin() + 1, so the row
         // must have at least one group.
         Json& talks = row_anywhere(t, "pei")["talks"];
         talks.erase(talks.begin() + 1, talks.end());
         // The key stays with an empty list, so pei is still examined but gets nothing added, and
         // the finding reports the 1 group that is left. Erasing the key would take her out of the
         // added talks altogether.
         t["TALKS_ADD"]["pei"] = Json::array();
       },
       {"伙伴线：NPC「pei」的补对话没挂上（仍是 1 组）"}},
      {"a person with four groups of her own needs nothing added",
       &first,
       [](Json& t) {
         Json& talks = row_anywhere(t, "pei")["talks"];
         // Repeating the last group brings the total to four. The same empty addition that is a
         // finding at one group is accepted here, so it is the number of groups that decides.
         talks.push_back(talks.back());
         t["TALKS_ADD"]["pei"] = Json::array();
       },
       {}},
      {"an echo whose gate cannot be forced",
       &first,
       [](Json& t) { row_anywhere(t, "zc15_zy_echo")["flag_req"] = Json::parse(R"([["riddle", "x"]])"); },
       {"支线余响：zc15_zy_echo 的触发条件凑不齐"}},
      {"an echo that its own exclusion holds shut",
       &first,
       [](Json& t) {
         Json& ev = row_anywhere(t, "sbc15_sb_echo");
         // The same flag is asked for at 1 and excluded. Setting z_echo_gate meets flag_req and by
         // that very step trips flag_not, so the finding says the event does not fire after its
         // conditions are met, while the riddle case above says they cannot be met.
         ev["flag_req"] = Json::parse(R"([["flag", "z_echo_gate", 1]])");
         ev["flag_not"] = Json::parse(R"(["z_echo_gate"])");
       },
       {"支线余响：条件凑齐之后 sbc15_sb_echo 仍触发不了"}},
      {"an echo with an empty gate fires at once",
       &first,
       [](Json& t) { row_anywhere(t, "zc15_zy_echo")["flag_req"] = Json::array(); },
       {}},
      {"an echo out of its pool and its quest gone",
       &first,
       [](Json& t) {
         // Only the row's node changes, and the pool of yanmen does not gain the event. The quest
         // is removed in the same case to show that neither finding hides the other.
         row_anywhere(t, "sbc15_sb_echo")["node"] = "yanmen";
         erase_anywhere(t, "zcq_sb_echo");
       },
       {"支线余响：事件 sbc15_sb_echo 没进「yanmen」的事件池", "支线余响：任务 zcq_sb_echo 不存在"}},
  });
}

TEST_F(PartnerAudits, EachBrokenSecondChainIsNamed) {
  const Audit second = check_partner_lines2;
  // The shared scenes depend on different chains. Breaking a_qiao or lu brings jiang_apart,
  // breaking tie brings qz_apart, and either kind brings five_apart, since the last scene waits
  // for every chain and both shared scenes.
  const std::string jiang_apart =
      "伙伴线二：同席「木渎夜话（阿乔・苏晚晴・陆川）」触发不了（五条线收束却坐不到一张桌上）";
  const std::string qz_apart = "伙伴线二：同席「青州灯下（柳如烟・铁横江）」触发不了（五条线收束却坐不到一张桌上）";
  const std::string five_apart = "伙伴线二：五人收束「一船五人」触发不了（九段线齐了两场同席也开了，却凑不齐五个人）";
  expect_each({
      {"a chain row on the home compound is not counted",
       &second,
       [](Json& t) { row_anywhere(t, "ccb_su3")["node"] = "home"; },
       {"伙伴线二：su_wanqing 的羁绊链「收势」只有 2 段（应三段：铺陈、硬仗、收束）",
        "伙伴线二：事件 ccb_su3 挂在节点「home」上，该节点不存在"}},
      {"a companion without a lodging event",
       &second,
       [](Json& t) {
         for (Json& h : t["HOME_EVENTS"])
           if (util::get_str(h, "cid") == "lu") h["cid"] = "nobody";
       },
       {"伙伴线二：lu 没有家园小事件，住进别院也是一块空牌"}},
      {"an idle line missing its key",
       &second,
       [](Json& t) { t["COMPANION_LINES"]["tie"].erase("dongzhi"); },
       {"伙伴线二：tie 的随行闲话缺「dongzhi」"}},
      {"a missing step ends its chain without a finding of its own",
       &second,
       [](Json& t) { erase_anywhere(t, "ccc_lu2"); },
       {"伙伴线二：lu 的羁绊链「水面下的秤」只有 2 段（应三段：铺陈、硬仗、收束）", "伙伴线二：事件 ccc_lu2 不存在",
        "伙伴线二：lu 线没有收束旗标 s_lu_close", "伙伴线二：lu 线的随身物「chuantou_cheng」没进背包", jiang_apart,
        five_apart}},
      {"a middle step unable to fire",
       &second,
       [](Json& t) { never_fires(row_anywhere(t, "cca_aqiao2")); },
       {"伙伴线二：a_qiao 线第 2 段「石坞水底·青绳」触发不了（前置 z_aqiao_1 已满足）",
        "伙伴线二：a_qiao 线没有收束旗标 s_aqiao_close", "伙伴线二：a_qiao 线的随身物「duanmu_jiang」没进背包",
        jiang_apart, five_apart}},
      {"a first step that does not write its flag",
       &second,
       [](Json& t) { drop_partner_entry(row_anywhere(t, "cce_tie1"), "flag", "z_tie_1"); },
       {"伙伴线二：tie 线第 1 段走完没有写下 z_tie_1，下一段接不上", "伙伴线二：tie 线没有收束旗标 s_tie_close",
        "伙伴线二：tie 线的随身物「duandao_bing」没进背包", qz_apart, five_apart}},
      {"a keepsake whose source lacks the bond",
       &second,
       [](Json& t) {
         // One source has a text that does not name the bond, the other is empty. Both give the
         // same finding, so an empty source is not passed over as if there were nothing to check.
         row_anywhere(t, "huanhua_zan")["source"] = "江南旧物";
         row_anywhere(t, "baihua_sui")["source"] = "";
       },
       {"伙伴线二：随身物「huanhua_zan」的来源没写清是哪条羁绊",
        "伙伴线二：随身物「baihua_sui」的来源没写清是哪条羁绊"}},
      {"duel foes at levels 9 and 23",
       &second,
       [](Json& t) {
         // Each level is one step outside the range of 10 to 22, so both ends are tested from the
         // wrong side.
         row_anywhere(t, "mojiao_boat")["lv"] = 9;
         row_anywhere(t, "tiedao_elder")["lv"] = 23;
       },
       {"伙伴线二：硬仗对手「mojiao_boat」设计等级 9，不在本章区间（10~22）",
        "伙伴线二：硬仗对手「tiedao_elder」设计等级 23，不在本章区间（10~22）"}},
      {"duel foes at levels 10 and 22 pass",
       &second,
       [](Json& t) {
         // The two ends themselves belong to the range; with a strict comparison at either end
         // this case would give a finding.
         row_anywhere(t, "mojiao_boat")["lv"] = 10;
         row_anywhere(t, "tiedao_elder")["lv"] = 22;
       },
       {}},
      {"a middle step without its duel",
       &second,
       [](Json& t) { drop_partner_entry(row_anywhere(t, "cca_aqiao2"), "combat", "mojiao_boat"); },
       {"伙伴线二：cca_aqiao2 里没有挂上硬仗对手「mojiao_boat」，中段抉择变得不痛不痒"}},
      {"a missing five-person close",
       &second,
       [](Json& t) { erase_anywhere(t, "cch_five"); },
       {"伙伴线二：事件 cch_five 不存在", "伙伴线二：五人收束事件 cch_five 不存在"}},
  });
}

TEST_F(PartnerAudits, EachBrokenLateLineIsNamed) {
  const Audit late = check_companion_late_lines;
  // One character repeated, so length is all that varies. 月 takes three bytes in UTF-8: 46 of them
  // are 138 bytes, far past the limit if bytes were counted. The two texts also differ in length,
  // which keeps the check for repeated lines quiet.
  const std::string ten = times("月", 10), forty_six = times("月", 46);
  // The nearest lengths outside the limits. Nine characters are 27 bytes, which a byte count would
  // wrongly accept as lying between 10 and 46.
  const std::string nine = times("月", 9), forty_seven = times("月", 47);
  // Takes the shipped wording from a fresh set of tables, so the expected finding follows the text
  // when it is rewritten. It is what the player still hears when the late line is missing.
  const std::string first_fog = [] {
    Json t = padded_tables();
    return util::get_str(t["COMPANION_LINES"]["tie"], "fog");
  }();
  expect_each({
      {"late lines of 10 and 46 characters pass",
       &late,
       [&](Json& t) {
         late_lines_of(t, "lu")["fog"] = ten;
         late_lines_of(t, "lu")["wind"] = forty_six;
       },
       {}},
      {"late lines of 9 and 47 characters",
       &late,
       [&](Json& t) {
         late_lines_of(t, "lu")["fog"] = nine;
         late_lines_of(t, "lu")["wind"] = forty_seven;
       },
       {"伙伴闲话：lu 的「fog」9 字，长短失当（应 10~46 字）",
        "伙伴闲话：lu 的「wind」47 字，长短失当（应 10~46 字）"}},
      {"one late text under three keys",
       &late,
       [&](Json& t) {
         // Three equal texts give two findings, not three: rain is matched with sunny, then snow
         // with rain, so each repeat is reported against the key before it that held the text.
         for (const char* key : {"sunny", "rain", "snow"})
           late_lines_of(t, "lu")[key] = "同一句话说了三遍，还是那一句。";
       },
       {"伙伴闲话：lu 的「rain」与「sunny」是同一句", "伙伴闲话：lu 的「snow」与「rain」是同一句"}},
      {"a late line that is the first line",
       &late,
       [](Json& t) { late_lines_of(t, "lu")["sunny"] = t["COMPANION_LINES"]["lu"]["sunny"]; },
       {"伙伴闲话：lu 的「sunny」收束前后一模一样，等于没补"}},
      {"a first line missing its key",
       &late,
       [](Json& t) { t["COMPANION_LINES"]["tie"].erase("wind"); },
       {"伙伴闲话：tie 的初见闲话缺「wind」"}},
      {"a late line missing its key: the closed chain keeps the first line",
       &late,
       [](Json& t) { late_lines_of(t, "tie").erase("fog"); },
       {"伙伴闲话：tie 的收束后闲话缺「fog」",
        "伙伴闲话：tie 线已走完，「fog」却没换成新话（拿到：" + first_fog + "）"}},
      {"an extra companion",
       &late,
       [](Json& t) {
         // She has a line for one key alone, yet the keys she lacks are not reported: a companion
         // outside the list of nine gets the one finding.
         late_lines_of(t, "pei") = Json{{"sunny", "裴无咎多嘴一句，今日天晴。"}};
       },
       {"伙伴闲话：多出一位 pei，不在九人名单里"}},
      {"a companion missing from the gate table",
       &late,
       [](Json& t) { t["COMPANION_LATE_GATE"].erase("lu"); },
       {"伙伴闲话：lu 没写解锁旗标"}},
      {"a gate no event writes",
       &late,
       [](Json& t) { t["COMPANION_LATE_GATE"]["lu"] = "z_nobody_writes"; },
       {"伙伴闲话：lu 的解锁旗标「z_nobody_writes」没有任何事件会写，新话永远看不到"}},
      {"relations of every bad shape",
       &late,
       [](Json& t) {
         Json& rel = row_anywhere(t, "lu")["relations"];
         // Four entries are added and three are named: nowhere is an unknown id, the entry of one
         // element is not a pair, and the pair with an empty text lacks its description. The last,
         // jianghu, is an accepted target and adds nothing.
         rel.push_back(Json::parse(R"(["nowhere", "查无此人。"])"));
         rel.push_back(Json::parse(R"(["tie"])"));
         rel.push_back(Json::parse(R"(["tie", ""])"));
         rel.push_back(Json::parse(R"(["jianghu", "江湖上的人都认得他。"])"));
       },
       {"伙伴闲话：lu 的关系指向「nowhere」，NPC 表与门派表里都没有这个 id",
        "伙伴闲话：lu 的关系条目不是「目标＋描述」成对写法", "伙伴闲话：lu 有一条关系缺目标或缺描述"}},
      {"a companion missing from the person table: only others' relations to her are named",
       &late,
       [](Json& t) {
         // Her line tables stay, so the audit still comes to her and misses her row. Her own
         // relations vanish with that row, which leaves tuoba_lin's relation to her as the other
         // finding.
         Json& people = t["NPCS_SB"];
         // Erasing moves the next row into slot i, so i steps back and the loop's ++i looks at
         // that slot again. At i = 0 the unsigned index wraps round and the increment brings it
         // back to 0.
         for (size_t i = 0; i < people.size(); ++i)
           if (util::get_str(people[i], "id") == "hui_ran") people.erase(i--);
       },
       {"伙伴闲话：hui_ran 不在 NPC 表里，闲话弹窗取不到 title/secret/relations",
        "伙伴闲话：tuoba_lin 的关系指向「hui_ran」，NPC 表与门派表里都没有这个 id"}},
      {"relations to a sect and to a side of the world pass",
       &late,
       [](Json& t) {
         Json& rel = row_anywhere(t, "lu")["relations"];
         rel.push_back(Json::parse(R"(["sword", "清风剑派的人来过两回。"])"));
         rel.push_back(Json::parse(R"(["court", "官府的船从不交过水钱。"])"));
       },
       {}},
      {"relations written as a text are passed over",
       &late,
       [](Json& t) { row_anywhere(t, "lu")["relations"] = "阿乔、苏晚晴、铁横江"; },
       {}},
  });
}

}  // namespace yc::test
