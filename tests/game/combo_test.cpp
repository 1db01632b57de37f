// Moves written in martial characters: the improvised figures and effects of a string, the
// merge rule, principle links on arts, the preview and summary texts, and the player's own arts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_state_arts.h"
#include "game/game_state_daily.h"
#include "rules/combo.h"
#include "side_fixture.h"
#include "util/text.h"

namespace yc::test {

namespace {

// Checks how a string of martial characters becomes a move, from the bare rules up to the arts a
// player creates. The rule tests call the pure functions with the shipped catalogue: characters
// give a dominant effect and secondary ones, neighbouring pairs add principle links, and all of it
// is merged into one effect record that is then summarised as text. The fixture tests go through
// the running game, where a string is first matched against known arts and improvised only if none
// fits, and where creating an art costs action points and adds it to the run state.
std::vector<std::string> texts(const Json& list) {
  std::vector<std::string> out;
  for (const Json& v : list) out.push_back(v.is_string() ? v.get<std::string>() : util::to_text(v));
  return out;
}

std::vector<std::string> keys(const Json& map) {
  std::vector<std::string> out;
  for (auto it = map.begin(); it != map.end(); ++it) out.push_back(it.key());
  return out;
}

// Achievements are settled before each test body, since the bodies compare action points and
// toasts exactly.
class Combos : public SideWorld {
 protected:
  void SetUp() override {
    SideWorld::SetUp();
    settle_achievements();
  }
};

}  // namespace

TEST(Combo, ImprovisedMovesFromTheirCharacters) {
  // Over these rows the dominant character is the first to reach the highest count: in 刺劈劈刺 both
  // occur twice, but 劈 has its second at the third place, before 刺. The other characters follow
  // once each, in order of appearance. Coefficient, cost and cooldown grow with length, and the
  // two four-character strings built from just two characters get 2.9 and 34 instead of 2.6 and
  // 30, whether they hold one link or two.
  struct Case {
    const char* chars;
    double coeff;
    int64_t cost, cd;
    const char* dominant;
    std::vector<std::string> subs, vemo;
    const char* brief;
  } cases[] = {
      {"劈劈刺", 1.75, 18, 2, "劈", {"刺"}, {"乘势"}, "2 段 · 破防 33%"},
      {"刺劈", 1.1, 10, 1, "刺", {"劈"}, {}, "2 段 · 破防 13%"},
      {"守劈", 1.1, 10, 1, "守", {"劈"}, {"守反"}, "破防 13% · 格挡反击 · 暴击 25%"},
      {"扫缠引卸", 2.6, 30, 3, "扫", {"缠", "引", "卸"}, {}, "群攻 · 破防 15% · 吸血 6% · 减速 15% · 回内 8"},
      {"卸引", 1.1, 10, 1, "卸", {"引"}, {"借力"}, "吸血 18% · 回内 15"},
      {"劈刺劈刺", 2.9, 34, 3, "劈", {"刺"}, {"乘势", "乘势"}, "2 段 · 破防 33%"},
      {"刺劈劈刺", 2.9, 34, 3, "劈", {"刺"}, {"乘势"}, "2 段 · 破防 33%"},
      {"劈刺", 1.1, 10, 1, "劈", {"刺"}, {"乘势"}, "2 段 · 破防 33%"},
      {"爆扫点缠", 2.6, 30, 3, "爆", {"扫", "点", "缠"}, {"乘势"}, "2 段 · 暴击 25% · 封穴 15% · 减速 15% · 破绽"},
  };
  const Data& data = shipped();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chars);
    const Json move = rules::improvised_move(data, c.chars);
    EXPECT_EQ(move["known"], false);
    EXPECT_EQ(move["chars"], c.chars);
    // The length counts code points, not bytes: 劈劈刺 is nine bytes in UTF-8 but has length 3.
    EXPECT_EQ(move["len"], static_cast<int64_t>(util::cp_len(c.chars)));
    EXPECT_DOUBLE_EQ(move["coeff"].get<double>(), c.coeff);
    EXPECT_EQ(move["cost"], c.cost);
    EXPECT_EQ(move["cd"], c.cd);
    const Json& fx = move["fx"];
    EXPECT_EQ(fx["dominant"], c.dominant);
    EXPECT_EQ(texts(fx["subs"]), c.subs);
    // A move without links has no vemo key at all, so it is read through a getter that tolerates
    // its absence, and the next check holds that the key is missing and not merely empty.
    EXPECT_EQ(texts(util::get_list(fx, "vemo")), c.vemo);
    EXPECT_EQ(fx.contains("vemo"), !c.vemo.empty());
    EXPECT_EQ(rules::fx_brief(fx), c.brief);
  }
}

TEST(Combo, EffectRecordsOfTheWorkedExamples) {
  const Data& data = shipped();
  const Json a = rules::improvised_move(data, "劈劈刺")["fx"];
  // The order of keys is part of the check. The dominant character's pierce is written before the
  // secondary list, and the hits brought by the 乘势 link come after it, because links are merged
  // last.
  EXPECT_EQ(keys(a), (std::vector<std::string>{"dominant", "pierce", "subs", "hits", "vemo"}));
  EXPECT_NEAR(a["pierce"].get<double>(), 0.33, 1e-12);
  EXPECT_EQ(a["hits"], 2);

  const Json b = rules::improvised_move(data, "守劈")["fx"];
  EXPECT_EQ(b["parry"], true);
  EXPECT_DOUBLE_EQ(b["counter"].get<double>(), 0.8);
  EXPECT_DOUBLE_EQ(b["pierce"].get<double>(), 0.125);
  EXPECT_DOUBLE_EQ(b["crit"].get<double>(), 0.25);

  const Json c = rules::improvised_move(data, "扫缠引卸")["fx"];
  EXPECT_EQ(c["aoe"], true);
  // As a secondary character 卸 gives half of its 15, and 7.5 is rounded up to 8. The result has to
  // stay an integer and not become 8.0.
  EXPECT_TRUE(util::is_int(c["mp_gain"]));
  EXPECT_EQ(c["mp_gain"], 8);
  EXPECT_FALSE(c.contains("hits"));

  const Json d = rules::improvised_move(data, "卸引")["fx"];
  // 引 is secondary here and gives 0.06, as it does in 扫缠引卸; the remaining 0.12 comes from the 借力
  // link.
  EXPECT_NEAR(d["lifesteal"].get<double>(), 0.18, 1e-12);
  EXPECT_EQ(d["mp_gain"], 15);

  // A secondary 刺 never brings its hits, nor a secondary 扫 its area or 守 its guard.
  const Json e = rules::improvised_move(data, "绕刺扫守")["fx"];
  EXPECT_FALSE(e.contains("hits"));
  EXPECT_FALSE(e.contains("aoe"));
  EXPECT_FALSE(e.contains("parry"));
  EXPECT_EQ(e["weaken"], 1);
  EXPECT_DOUBLE_EQ(e["dodge"].get<double>(), 0.25);
}

TEST(Combo, MergeRule) {
  // The link column tells whether the value comes from a principle link. For hits that decides the
  // outcome: a link takes the larger of 3 and 2, while an ordinary merge adds 2 and 2 to 4. Dodge
  // stops at 0.6, so 0.5 + 0.15 does not reach 0.65, whereas mp_gain has no such limit at 900. A
  // weaken already present is kept, even against a larger value.
  struct Case {
    const char* fx;
    const char* key;
    const char* value;
    bool link;
    const char* want;
  } cases[] = {
      {R"({"dodge": 0.5})", "dodge", "0.15", true, R"({"dodge": 0.6})"},
      {R"({"pierce": 0.25})", "pierce", "0.125", false, R"({"pierce": 0.375})"},
      {R"({"mp_gain": 15})", "mp_gain", "15", true, R"({"mp_gain": 30})"},
      {R"({"mp_gain": 500})", "mp_gain", "400", false, R"({"mp_gain": 900})"},
      {R"({"hits": 3})", "hits", "2", true, R"({"hits": 3})"},
      {R"({})", "hits", "2", true, R"({"hits": 2})"},
      {R"({"hits": 2})", "hits", "2", false, R"({"hits": 4})"},
      {R"({"weaken": 0.25})", "weaken", "1", false, R"({"weaken": 0.25})"},
      {R"({"parry": true})", "parry", "true", false, R"({"parry": true})"},
      {R"({"crit": 0.1})", "lifesteal", "0.12", true, R"({"crit": 0.1, "lifesteal": 0.12})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fx) + " + " + c.key);
    Json fx = Json::parse(c.fx);
    rules::merge_fx(fx, c.key, Json::parse(c.value), c.link);
    // Exact equality holds for the sums: 0.25 + 0.125 is exact in binary, and a capped dodge is
    // the very value 0.6.
    EXPECT_EQ(fx, Json::parse(c.want));
  }
}

TEST(Combo, PrincipleLinksGoByKindAndOrder) {
  const Data& data = shipped();
  // A link needs two direct neighbours in the right order: 劈刺 has one, 刺劈 none, and the letter in
  // 劈a刺 breaks the pair. It goes by the kind of character, so 守爆 yields the same link as 守劈. Each
  // neighbouring pair is looked at, which is how six characters can give five links.
  struct Case {
    const char* chars;
    std::vector<std::string> names;
  } cases[] = {
      {"劈刺", {"乘势"}}, {"刺劈", {}},
      {"刺绕", {"游身"}}, {"绕引", {"借力"}},
      {"引守", {"蓄势"}}, {"守劈", {"守反"}},
      {"劈劈", {}},       {"劈绕", {}},
      {"劈a刺", {}},      {"劈刺绕引守爆", {"乘势", "游身", "借力", "蓄势", "守反"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const Json& row : rules::vemo_of(data, c.chars)) got.push_back(row["name"].get<std::string>());
    EXPECT_EQ(got, c.names) << c.chars;
  }
}

TEST(Combo, WrappingAnArtMergesItsLinksOnce) {
  const Data& data = shipped();
  const Json lipi = data.art("lipi");
  EXPECT_EQ(rules::wrap_vemo(data, lipi), lipi);

  const Json youshen = rules::wrap_vemo(data, data.art("youshen"));
  EXPECT_EQ(texts(youshen["fx"]["vemo"]), std::vector<std::string>{"游身"});
  EXPECT_DOUBLE_EQ(youshen["fx"]["dodge"].get<double>(), 0.15);
  EXPECT_EQ(youshen["fx"]["hits"], 3);
  // Wrapping returns a changed copy; the catalogue's own art must not pick up the links.
  EXPECT_FALSE(data.art("youshen")["fx"].contains("vemo"));
  // An art that already carries its links comes back unchanged, so wrapping may be repeated
  // without raising dodge or any other effect a second time.
  EXPECT_EQ(rules::wrap_vemo(data, youshen), youshen);

  const Json capped = rules::wrap_vemo(data, Json::parse(R"({"chars": "刺绕", "fx": {"dodge": 0.5}})"));
  EXPECT_DOUBLE_EQ(capped["fx"]["dodge"].get<double>(), 0.6);
}

TEST(Combo, SummaryOfCatalogueEffects) {
  EXPECT_EQ(rules::fx_brief(Json::object()), "");
  EXPECT_EQ(rules::fx_brief(Json::parse(R"({"hits": 3, "pierce": 0.15, "weaken": 0.25})")), "3 段 · 破防 15% · 破绽");
  EXPECT_EQ(rules::fx_brief(Json::parse(R"({"parry": true, "counter": 1.0})")), "格挡反击");
  // Effects that are off, and a single hit, leave no trace in the text. The order is fixed by the
  // summary and not by the record: stun comes first although break_atk is stored ahead of it.
  EXPECT_EQ(rules::fx_brief(Json::parse(R"({"aoe": false, "hits": 1, "break_atk": 0.2, "stun": 0.35})")),
            "眩晕 35% · 削敌攻 20%");
}

TEST_F(Combos, ResolvingStringsAndTheirPreview) {
  const Json lipi = game->arts().resolve_combo("劈劈震");
  EXPECT_EQ(lipi["known"], true);
  EXPECT_EQ(lipi["art"]["id"], "lipi");
  EXPECT_EQ(game->arts().resolve_combo("刺绕刺")["art"]["fx"]["vemo"][0], "游身");

  EXPECT_EQ(game->arts().zi_fx_text("劈劈刺"), "「劈」主·破防  「刺」副·连击\n【乘势】合字理\n打出来：2 段 · 破防 33%");
  EXPECT_EQ(
      game->arts().zi_fx_text("扫缠引卸"),
      "「扫」主·群攻  「缠」副·减速  「引」副·吸血  「卸」副·回内力\n打出来：群攻 · 破防 15% · 吸血 6% · 减速 15% · 回内 8");
  // The preview is meant for strings that would be improvised, so a lone character and a string
  // that already names an art both give an empty text.
  EXPECT_EQ(game->arts().zi_fx_text("劈"), "");
  EXPECT_EQ(game->arts().zi_fx_text("劈劈震"), "");
  EXPECT_EQ(topic::Arts::zi_desc("守"), "格挡反击");
  EXPECT_EQ(topic::Arts::zi_desc("x"), "");
  EXPECT_EQ(game->arts().vemo_of("劈刺劈刺").size(), 2u);
}

TEST_F(Combos, LengthsUnlocked) {
  struct {
    int64_t len;
    bool want;
  } cases[] = {{1, false}, {2, true}, {3, true}, {4, false}, {5, false}};
  for (const auto& c : cases) EXPECT_EQ(game->arts().combo_unlocked(c.len), c.want) << c.len;
  // Four characters are opened by a key in the run state; lengths 1 and 5 lie outside the range.
  game->run_state()["combo_unlock"]["len4"] = true;
  EXPECT_TRUE(game->arts().combo_unlocked(4));
}

TEST_F(Combos, CreatingCustomArts) {
  ASSERT_TRUE(game->arts().create_custom("劈刺", "破风"));
  // This reference points into the list of arts. Adding another may move the elements, so it is
  // not used after the second creation below, which reads the list afresh.
  const Json& art = game->run_state()["custom_arts"][0];
  EXPECT_EQ(art["id"], "custom_0");
  EXPECT_EQ(art["name"], "破风");
  EXPECT_EQ(art["chars"], "劈刺");
  EXPECT_EQ(art["len"], 2);
  EXPECT_EQ(art["type"], "外功");
  EXPECT_EQ(art["quality"], "稀有");
  EXPECT_EQ(art["cost"], 10);
  EXPECT_EQ(art["cd"], 1);
  EXPECT_DOUBLE_EQ(art["coeff"].get<double>(), 1.1);
  EXPECT_EQ(art["fx"]["hits"], 2);
  EXPECT_EQ(art["effect"], "自创招式——「劈」主·破防  「刺」副·连击\n【乘势】合字理\n打出来：2 段 · 破防 33%。");
  EXPECT_EQ(art["desc"], "江湖人自悟的招数，别具一格。");
  EXPECT_EQ(art["unlock"], "自创");
  EXPECT_EQ(art["level"], 1);
  EXPECT_EQ(art["pro"], 0);
  EXPECT_EQ(game->ap(), 25);
  EXPECT_TRUE(logged("你创出属于自己的招式：「破风」！（耗行动点 5）"));
  EXPECT_EQ(game->daily().counter("custom"), 1);
  EXPECT_GE(changed, 1);

  const Json known = game->arts().resolve_combo("劈刺");
  EXPECT_EQ(known["known"], true);
  EXPECT_EQ(known["art"]["id"], "custom_0");
  // Once created, the string counts as a known art, so its preview vanishes, and creating it again
  // under another name is refused.
  EXPECT_EQ(game->arts().zi_fx_text("劈刺"), "");

  EXPECT_FALSE(game->arts().create_custom("劈刺", "又一式"));
  ASSERT_TRUE(game->arts().create_custom("刺绕", "无名·刺绕"));
  EXPECT_EQ(game->run_state()["custom_arts"][1]["id"], "custom_1");
  EXPECT_EQ(game->run_state()["custom_arts"][1]["name"], "无名·刺绕");
}

TEST_F(Combos, RefusalsOfCustomArts) {
  struct {
    const char* chars;
    const char* why;
  } cases[] = {
      {"劈", "too short"},         {"劈刺劈刺劈", "too long"},      {"劈刺绕引", "four characters still locked"},
      {"劈劈震", "catalogue art"}, {"劈a", "not a move character"},
  };
  for (const auto& c : cases) EXPECT_FALSE(game->arts().create_custom(c.chars, "试招")) << c.why;
  // These refusals are silent and free: no toast, no action points taken and no art stored. Only
  // the shortage of points below tells the player why.
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(game->ap(), 30);
  EXPECT_TRUE(util::get_list(game->run_state(), "custom_arts").empty());

  game->run_state()["ap"] = 4;
  EXPECT_FALSE(game->arts().create_custom("劈刺", "破风"));
  EXPECT_TRUE(toasted("自创武学需 5 点行动点，眼下不够。", "error"));
  EXPECT_EQ(game->ap(), 4);
}

TEST_F(Combos, TutorialHalvesThePriceOfCreating) {
  start_run(true);
  ASSERT_TRUE(game->arts().create_custom("劈刺", "破风"));
  // Half of 5 is cut down to 2, leaving 28 of 30.
  EXPECT_EQ(game->ap(), 28);
  EXPECT_TRUE(logged("你创出属于自己的招式：「破风」！（耗行动点 2）"));
}

TEST_F(Combos, ACustomArtCarriesItsLinksOnce) {
  ASSERT_TRUE(game->arts().create_custom("引守", "蓄锋"));
  ASSERT_TRUE(game->arts().create_custom("刺绕", "游锋"));
  // The links are merged in when the art is created, so wrapping it again or resolving its string
  // must return exactly the stored record.
  for (const Json& art : game->run_state()["custom_arts"]) {
    const Json wrapped = game->arts().wrap_vemo(art);
    EXPECT_EQ(wrapped, art) << art["chars"];
    EXPECT_EQ(game->arts().resolve_combo(art["chars"].get<std::string>())["art"], art);
  }
  EXPECT_EQ(game->run_state()["custom_arts"][0]["fx"]["mp_gain"], 15);
  EXPECT_DOUBLE_EQ(game->run_state()["custom_arts"][1]["fx"]["dodge"].get<double>(), 0.225);
  // The art's dodge joins the passives as stored, 0.405 in all. Merging the link again while
  // totalling would push the sum higher.
  EXPECT_NEAR(game->passives()["dodge"].get<double>(), 0.08 + 0.1 + 0.225, 1e-12);
}

}  // namespace yc::test
