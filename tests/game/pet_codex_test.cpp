// The spirit pet (adopting, feeding, hunger while away, finds on the road) and the codex.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/game_state_codex.h"
#include "game/game_state_pet.h"
#include "side_rules_fixture.h"

namespace yc::test {

namespace {

// The tests put a player at a chosen level, adopt a pet and follow its fullness and experience
// through feeding, days away, loading and travel. Fullness links these rules: it falls with time,
// rises with food, and decides whether the pet gives its full bonus and finds things on the road.
// The last test uses the same fixture for the codex, which collects sightings from the run and
// unlocked endings from the profile.
class Pet : public SideRules {
 protected:
  // The level is set first because adoption is refused below the pet's own level; the default of 4
  // is what 火尾 asks for.
  void adopt(const char* id, int64_t level = 4) {
    set_level(level);
    ASSERT_TRUE(util::get_bool(game->pet().pet_get(id), "ok")) << id;
  }
  const Json& pet() const { return util::get_map(game->run_state(), "pet"); }
};

}  // namespace

TEST_F(Pet, AdoptingNeedsTheLevelAndLeavesRoomForOnePet) {
  set_level(3);
  // An empty reason means that the pet may be adopted. Asking does not adopt it, as the checks
  // below show.
  EXPECT_EQ(refusal(game->pet().pet_can_get("qingnu")), "");
  EXPECT_EQ(refusal(game->pet().pet_get("huowei")), "境界不足｜需要 4 级");
  EXPECT_EQ(refusal(game->pet().pet_get("dragon")), "并无此兽");
  EXPECT_FALSE(game->pet().pet_owned());
  // Callers who want to tell a hungry pet from none must ask pet_owned() as well.
  EXPECT_TRUE(game->pet().pet_hungry()) << "no pet counts as hungry";
  EXPECT_EQ(game->pet().pet_lv(), 0);

  ASSERT_TRUE(util::get_bool(game->pet().pet_get("qingnu"), "ok"));
  EXPECT_EQ(util::get_str(pet(), "id"), "qingnu");
  EXPECT_EQ(game->pet().pet_lv(), 1);
  EXPECT_EQ(game->pet().pet_full(), 60);
  EXPECT_FALSE(game->pet().pet_hungry());
  // The number of feeds still needed for the next level, not a player level; the next test takes
  // exactly three.
  EXPECT_EQ(game->pet().pet_need_lv(), 3);
  EXPECT_EQ(last_log(), "「青奴」跟上了你。");
  EXPECT_TRUE(toasted("青奴 随你同行", "ok"));
  EXPECT_EQ(refusal(game->pet().pet_get("xuetuan")), "已有一只灵兽在侧");
  // Its bonus counts in full while fed: 青奴 gives five points of inner-force regeneration.
  EXPECT_GE(util::get_int(game->passives(), "mp_regen"), 5);
}

TEST_F(Pet, ThreeFeedsOfItsFoodMakeLevelTwoAndFullnessStopsAtTheTop) {
  adopt("molin");
  give("zizhu", 3);
  // The wrong food is refused although the player holds it, and the hint names the right one. The
  // right food with none in the bag gets another reason.
  EXPECT_EQ(refusal(game->pet().pet_feed("zizhu")), "它不吃这个｜它爱吃「太湖石」");
  EXPECT_EQ(refusal(game->pet().pet_feed("taishishi")), "没有这东西｜先去弄一份「太湖石」");
  give("taishishi", 3);
  const char* lines[] = {"它吃得很快，蹭了蹭你的手。", "它吃得很快，蹭了蹭你的手。", "它长了一岁，眼睛更亮了。"};
  for (const char* line : lines) {
    const Json r = game->pet().pet_feed("taishishi");
    EXPECT_EQ(util::get_str(r, "line"), line);
    EXPECT_LE(game->pet().pet_full(), 100);
  }
  EXPECT_EQ(game->pet().pet_lv(), 2);
  // At 24 experience a feed, the figure used below, three feeds make 72. Level two takes 60 of
  // them and the remaining 12 are carried over.
  EXPECT_EQ(util::get_int(pet(), "exp"), 12);
  // A new pet starts at 60, so the first 45 would already make 105; the cap holds it at 100.
  EXPECT_EQ(game->pet().pet_full(), 100);
  EXPECT_EQ(held("taishishi"), 0);
  EXPECT_EQ(last_log(), "喂「墨麟」：它长了一岁，眼睛更亮了。");
  EXPECT_TRUE(toasted("灵兽饱食 +45", "ok"));

  // At the top level more food only adds experience.
  game->run_state()["pet"]["lv"] = 9;
  give("taishishi", 5);
  for (int i = 0; i < 5; ++i) game->pet().pet_feed("taishishi");
  EXPECT_EQ(game->pet().pet_lv(), 9);
  // Nothing is taken off for a level any more: 12 + 120 = 132.
  EXPECT_EQ(util::get_int(pet(), "exp"), 12 + 5 * 24);
}

TEST_F(Pet, HungerGrowsWithTheDaysAwayUpToSixDays) {
  struct Case {
    int64_t full, days, after;
    bool hungry;
  };
  // Each day costs 10 points, counted for six days at most: 100 after ten days is 40, not 0.
  // Together the rows place the border of hunger above 20 and no higher than 30.
  const Case cases[] = {
      {60, 4, 20, true}, {100, 10, 40, false}, {80, 10, 20, true}, {30, 0, 30, false}, {25, 1, 15, true}};
  for (const Case& c : cases) {
    fresh();
    adopt("xuetuan");
    game->run_state()["pet"]["full"] = c.full;
    game->pet().pet_decay(c.days);
    EXPECT_EQ(game->pet().pet_full(), c.after) << c.full << " after " << c.days << " days";
    EXPECT_EQ(game->pet().pet_hungry(), c.hungry);
    // A hungry pet still gives half its bonus, so hunger weakens it but does not switch it off.
    EXPECT_DOUBLE_EQ(game->pet().pet_bonus_scale(), c.hungry ? 0.5 : 1.0);
  }
}

TEST_F(Pet, ANewPetLoadedFourDaysLaterIsHungryAndFindsNothing) {
  adopt("xuetuan");
  ASSERT_TRUE(game->save());
  // The clock moves between saving and loading, and pet_decay is not called here: load_game itself
  // must work out the four days, taking 60 down to 20.
  util::game_clock().advance(4 * 86400);
  {
    util::LogCapture quiet;
    ASSERT_TRUE(game->load_game());
  }
  EXPECT_EQ(game->pet().pet_full(), 20);
  EXPECT_TRUE(game->pet().pet_hungry());
  // A find is a matter of chance, so one empty answer would prove little; two hundred in a row
  // show that a hungry pet does not search.
  for (int i = 0; i < 200; ++i) EXPECT_TRUE(game->pet().pet_travel().empty());
}

TEST_F(Pet, AFedPetSometimesBringsBackABuildingMaterial) {
  EXPECT_TRUE(game->pet().pet_travel().empty()) << "no pet";
  adopt("xuetuan");
  std::set<std::string> found;
  int finds = 0;
  for (int i = 0; i < 400; ++i) {
    const Json r = game->pet().pet_travel();
    if (r.empty()) continue;
    ++finds;
    const std::string item = util::get_str(r, "item");
    found.insert(item);
    EXPECT_EQ(util::get_str(r, "line"),
              util::fmt("灵兽窜进路边草丛，叼回一份「%s」。", util::get_str(game->data().item(item), "name")));
    EXPECT_EQ(last_log(), util::get_str(r, "line"));
  }
  EXPECT_EQ(found, (std::set<std::string>{"taishishi", "yunjin", "zizhu"}));
  // The bounds are wide because the finds are random: over 400 journeys they allow a rate between
  // roughly 10 and 35 in a hundred.
  EXPECT_GT(finds, 40);
  EXPECT_LT(finds, 140);
  // Each find must put exactly one piece into the bag, and the reported finds must match what is
  // really held.
  EXPECT_EQ(held("zizhu") + held("taishishi") + held("yunjin"), finds);
}

TEST_F(Pet, TheCodexCountsSightingsAndListsSixSections) {
  const int64_t base = game->codex().codex_count();  // the starting arts and the first items
  game->codex().codex_note("enemy", "bandit");
  game->codex().codex_note("enemy", "bandit");
  game->codex().codex_note("vemo", "乘势");
  game->codex().codex_note("item", "");
  EXPECT_EQ(game->codex().codex_enemy_count("bandit"), 2);
  // Two sightings of the bandit are one entry, the link is another, and the empty id is ignored:
  // base + 2.
  EXPECT_EQ(game->codex().codex_count(), base + 2);
  game->mark_known("zhao");
  EXPECT_EQ(game->codex().codex_count(), base + 3);

  const Json foes = game->codex().codex_list("敌人");
  // The list covers the whole table, met or not; entries not yet met keep their place but hide
  // their name.
  ASSERT_EQ(foes.size(), game->data().table("ENEMIES").size());
  EXPECT_EQ(foes[0], (Json{{"name", "山道匪徒"},
                           {"got", true},
                           {"tip", util::fmt("交手 2 次 · %s", util::get_str(game->data().enemy("bandit"), "desc"))}}));
  EXPECT_EQ(foes[1], (Json{{"name", "？？？"}, {"got", false}, {"tip", "尚未交手"}}));

  const Json arts = game->codex().codex_list("武学");
  const Json& lipi = game->data().art("lipi");
  EXPECT_EQ(arts[0],
            (Json{{"name", "力劈华山"},
                  {"got", true},
                  {"tip", util::fmt("字组「%s」·%s", util::get_str(lipi, "chars"), util::get_str(lipi, "unlock"))}}));
  const Json links = game->codex().codex_list("字理");
  EXPECT_EQ(links[0], (Json{{"name", "【乘势】"}, {"got", true}, {"tip", "刚 → 疾 · 刚猛开路，疾势随之"}}));
  EXPECT_EQ(links[1], (Json{{"name", "？？？"}, {"got", false}, {"tip", "相邻两字顺着字理走，自会见得"}}));
  const Json people = game->codex().codex_list("人物");
  EXPECT_EQ(people[0],
            (Json{{"name", "赵掌柜"}, {"got", true}, {"tip", util::get_str(game->data().npc("zhao"), "title")}}));
  EXPECT_EQ(util::get_str(people[1], "tip"), "尚未结识");
  EXPECT_FALSE(util::get_bool(game->codex().codex_list("物品")[0], "got"));
  // Receiving an item notes it in the codex without a separate call, which also raises the count
  // below by one.
  game->add_item("huiqi", 1);
  const Json items = game->codex().codex_list("物品");
  EXPECT_EQ(items[0],
            (Json{{"name", "回气丹"}, {"got", true}, {"tip", util::get_str(game->data().item("huiqi"), "source")}}));
  EXPECT_EQ(game->codex().codex_count(), base + 4);
  const Json ends = game->codex().codex_list("结局");
  EXPECT_EQ(ends[0],
            (Json{
                {"name", "？？？"}, {"got", false}, {"tip", util::get_str(game->data().table("ENDINGS")[0], "hint")}}));
  // Endings are read from the profile, not the run. Once unlocked, the tip changes from the hint
  // to the actual condition.
  profile->unlock_ending(util::get_str(game->data().table("ENDINGS")[0], "id"));
  EXPECT_EQ(util::get_str(game->codex().codex_list("结局")[0], "tip"),
            util::get_str(game->data().table("ENDINGS")[0], "cond"));
  EXPECT_EQ(game->codex().codex_count(), base + 5);

  EXPECT_TRUE(game->codex().codex_list("图鉴").empty());
  game->run_state() = Json::object();
  // Without a run the count is 0, even though the profile still holds the unlocked ending.
  EXPECT_EQ(game->codex().codex_count(), 0);
  // Noting something without a run must do nothing; creating the codex here would leave a run
  // state that is no longer empty.
  game->codex().codex_note("item", "huiqi");
  EXPECT_TRUE(game->run_state().empty());
}

}  // namespace yc::test
