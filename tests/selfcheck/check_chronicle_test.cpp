/*
 * Tests check_chronicle, and the flag probes for its source texts, against the shipped tables,
 * altered tables and invented texts. A fixture test first calls use(), which builds the game and
 * plugs in a settings file held in memory, then run(), which hands the game and a pair of source
 * texts to the check and returns its findings as strings. Tables are altered through copies, so
 * the shipped ones stay the common baseline. The last test leaves the check aside and drives the
 * record of the run directly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/game_state_story.h"
#include "rules_fixture.h"
#include "run_fixture.h"
#include "selfcheck/story_checks.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::test {

using namespace yc::selfcheck;

namespace {
// A settings file of its own: what was persisted comes back on load, key by key.
class FileSound : public SoundPort {
 public:
  // Holds a reference into the game's settings, not a copy, so the game has to outlive this
  // object. In the fixture the game is declared first and is therefore destroyed last.
  explicit FileSound(Json& settings) : _settings(settings) {}
  Json file = Json::object();
  void persist_settings() override { file = _settings; }
  void load_settings() override {
    // Keys of the file overwrite those in the settings, while a setting the file does not know
    // keeps its current value. A load is thus no reset.
    for (auto it = file.begin(); it != file.end(); ++it) _settings[it.key()] = it.value();
  }
  void play_sfx(std::string_view) override {}

 private:
  Json& _settings;
};

// The data text comes first and the code text second. Each closure owns a copy of its string, so
// the result may outlive the arguments.
SourceTexts texts(std::string data, std::string code) {
  return {[data] { return data; }, [code] { return code; }};
}

class Chronicle : public ScratchWorld {
 protected:
  // The order matters: the sound port binds to the settings of the game just made, and the game is
  // then given a bare pointer to a port that the fixture owns.
  void use(const Data& data) {
    game = make_game(data);
    sound = std::make_unique<FileSound>(game->settings());
    game->ports().sound = sound.get();
  }
  Findings run(const SourceTexts& src) {
    util::LogCapture quiet;
    return check_chronicle(*game, src);
  }
  std::unique_ptr<GameState> game;
  std::unique_ptr<FileSound> sound;
};

// Matches a whole finding, not a part of one, so a changed name or bracket in the message counts
// as absent.
bool has(const Findings& f, const std::string& text) { return std::find(f.begin(), f.end(), text) != f.end(); }

// The shipped echo table with one change to its rows.
std::unique_ptr<Data> echoes_with(const std::function<void(Json&)>& change) {
  // A copy, so that the change cannot reach the shipped table other tests read.
  Json echoes = shipped().tables().at("ECHOES");
  change(echoes);
  return shipped_with(Json{{"ECHOES", echoes}});
}
}  // namespace

TEST(FlagProbes, ReadTheEntryAndWriteFormsWithAnyBlanks) {
  struct Case {
    const char* text;
    bool entry, value, write;  // "c3" at all, "c3" = "join" in data, "c3" = "join" in code
  };
  // The rows mark the limits of the match. Spaces and tabs between the tokens are accepted but a
  // line break is not, a comparison with == is no write, and "c3x" does not pass for "c3". The row
  // with "flee" separates the first two probes: the flag is there, the value asked for is not.
  const Case cases[] = {
      {R"([["flag","c3","join"]])", true, true, false},
      {R"([["flag", "c3", "join"]])", true, true, false},
      {"[[\"flag\"\t ,\t\"c3\" , \"join\"]]", true, true, false},
      {R"([["flag", "c3", "flee"]])", true, false, false},
      {R"([["not_flag", "c3", "join"]])", false, false, false},
      {"[[\"flag\",\n \"c3\",\n \"join\"]]", false, false, false},
      {R"(flags["c3"] = "join";)", false, false, true},
      {R"(flags["c3"]="join";)", false, false, true},
      {R"(obj_member(state, "flags")["c3"] = "join";)", false, false, true},
      {R"(state["flags"]["c3"]  =  "join";)", false, false, true},
      {R"(set_flag("c3", "join");)", false, false, true},
      {R"(set_flag("c3" ,"join");)", false, false, true},
      {R"(if (flags["c3"] == "join") {})", false, false, false},
      {R"(set_flag("c3x", "join");)", false, false, false},
      {"", false, false, false},
  };
  // Each text goes through all three probes, so a data entry taken for a write in code, or the
  // reverse, fails too.
  for (const Case& c : cases) {
    EXPECT_EQ(flag_entry_in(c.text, "c3"), c.entry) << c.text;
    EXPECT_EQ(flag_value_in(c.text, "c3", "join"), c.value) << c.text;
    EXPECT_EQ(flag_write_in(c.text, "c3", "join"), c.write) << c.text;
  }
  // A text that is not there reads as empty.
  EXPECT_FALSE(flag_in_data(SourceTexts{}, "c3", "join"));
  EXPECT_FALSE(flag_in_code(SourceTexts{}, "c3", "strike"));
}

TEST(FlagProbes, FindTheShippedOutcomes) {
  const SourceTexts live = packaged_texts();
  EXPECT_TRUE(flag_in_data(live, "c3", "join"));
  EXPECT_TRUE(flag_in_data(live, "l_end", "burn"));
  // This outcome is sought in the code text, its neighbours in the data text. The last line shows
  // that an outcome no event sets is not reported as found.
  EXPECT_TRUE(flag_in_code(live, "c3", "strike"));
  EXPECT_FALSE(flag_in_data(live, "j_end", "champion"));
}

TEST_F(Chronicle, ShippedContentPassesAndLeavesTheRun) {
  use(shipped());
  // Starting from true shows that the check restores the value it found and does not simply leave
  // the sound on. The file has to agree, so the restored value must also be the last one
  // persisted.
  game->settings()["muted"] = true;
  EXPECT_EQ(run(packaged_texts()), Findings{});
  // The test starts no run itself; this hero belongs to the run the check plays and leaves loaded.
  EXPECT_EQ(util::get_str(util::get_map(game->run_state(), "player"), "name"), "剧情");
  EXPECT_TRUE(game->tutorial_done());
  // Muted as found, in the settings and in the file written last.
  EXPECT_EQ(game->settings().at("muted"), true);
  EXPECT_EQ(sound->file.at("muted"), true);
}

TEST_F(Chronicle, FlagEntriesWithOrWithoutBlanksPassAlike) {
  use(shipped());
  // "strike" is given in the code text alone and the other eight outcomes in the data text.
  // Together they cover the nine branches of the table, so a probe that missed one form would add
  // a finding.
  const std::string code = R"(flags["c3"] = "strike";)";
  std::string compact, spaced;
  for (const auto& [from, values] : {std::pair<const char*, std::vector<const char*>>{"c3", {"join", "flee", "swap"}},
                                     {"j_end", {"mengzhu", "shadow"}},
                                     {"l_end", {"inherit", "burn", "open"}}})
    for (const char* v : values) {
      // The entries are joined without separators, so the text as a whole is not valid JSON; the
      // probes only have to find the pieces in it.
      compact += util::fmt(R"(["flag","%s","%s"])", from, v);
      spaced += util::fmt(R"(["flag", "%s", "%s"])", from, v);
    }
  EXPECT_EQ(run(texts(compact, code)), Findings{});
  EXPECT_EQ(run(texts(spaced, code)), Findings{});
}

TEST_F(Chronicle, WithoutTheSourceTextsEveryFromAndBranchIsUnseen) {
  use(shipped());
  // Built in the table's own order, with the finding on a region's flag before those on its
  // branches, because the comparison below is sensitive to order.
  Findings want;
  for (auto it = shipped().table("ECHOES").begin(); it != shipped().table("ECHOES").end(); ++it) {
    const std::string from = util::get_str(it.value(), "from");
    want.push_back(util::fmt("回响：%s 的来源旗标「%s」没有任何事件会写", it.key(), from));
    for (auto b = it.value().at("lines").begin(); b != it.value().at("lines").end(); ++b)
      want.push_back(util::fmt("回响：%s 的分支「%s」在事件与结算里都没有对应的旗标取值，永远看不到", it.key(),
                               b.key()));
  }
  // Three findings on flags and nine on branches make twelve. The count also stops an empty table
  // from passing as an empty list of wants.
  ASSERT_EQ(want.size(), 12u);  // three regions, nine branches
  EXPECT_EQ(run(SourceTexts{}), want);
}

TEST_F(Chronicle, NamesAMisspeltRegionAndQuotesAShortLineAsStored) {
  auto data = echoes_with([](Json& echoes) {
    // Copied out before the erase, which would destroy the row a reference pointed to.
    Json row = echoes.at("中原");
    // Five characters between blanks. The finding is expected to quote the line with its two
    // spaces and its tab, not trimmed.
    row["lines"]["mengzhu"].push_back("  短短短短短\t");
    echoes.erase("中原");
    echoes["中元"] = row;
  });
  use(*data);
  const Findings f = run(packaged_texts());
  EXPECT_TRUE(has(f, "回响：区域「中元」在舆图上不存在"));
  EXPECT_TRUE(has(f, "回响：中元 的分支「mengzhu」有一句太短（  短短短短短\t）"));
  EXPECT_EQ(f.size(), 2u) << util::join(f, "\n");
}

TEST_F(Chronicle, JiangnanWithoutItsJoinBranchIsReportedByThePlay) {
  auto data = echoes_with([](Json& echoes) { echoes["江南"]["lines"].erase("join"); });
  use(*data);
  const Findings f = run(packaged_texts());
  ASSERT_EQ(f.size(), 1u) << util::join(f, "\n");
  // Only the start is compared, as rfind with position 0 tests for a prefix. What follows the
  // bracket is the content actually met, which the test leaves open.
  EXPECT_EQ(f[0].rfind("回响：c3=join 时应当复述 join 那一支，实际内容对不上（", 0), 0u) << f[0];
}

TEST_F(Chronicle, EmptyTablesAndAMissingSoundService) {
  auto data =
      shipped_with(Json{{"ECHOES", Json::object()}, {"WORLD_LINES", Json{{"demon", {{"high", "x"}, {"mid", " \n"}}}}}});
  use(*data);
  // Has to follow use(), which would put the sound port back. Without a port the muted setting
  // cannot be read back, which accounts for the last text in the list below.
  game->ports().sound = nullptr;
  const Findings f = run(packaged_texts());
  // Looked up one by one, so further findings are allowed. In the planted table "mid" holds only
  // blanks and counts as missing, just like "low", which is not there at all.
  for (const char* text : {"回响：整张表是空的，踏进新境不会有任何复述", "世势：魔教势力 的「mid」档没有判词",
                           "世势：魔教势力 的「low」档没有判词", "世势：朝廷威望 没有判词", "世势：江湖声望 没有判词",
                           "世势：江湖声望 的判词取不到", "本机偏好：静音设置写进偏好文件后读不回来"})
    EXPECT_TRUE(has(f, text)) << text;
}

TEST_F(Chronicle, TheRecordKeepsTheNewestAndShiftsAboveFour) {
  use(shipped());
  util::LogCapture quiet;
  game->new_game("见闻", "剑客");
  // More entries than the record keeps: 320 added and 240 kept drops 0 to 79, so the oldest left
  // is 80. The list runs from newest to oldest, which puts 319 in front.
  for (int i = 0; i < 320; ++i) game->story().chron_add("echo", util::fmt("灌水 %d", i), util::fmt("第 %d 条", i));
  const Json list = game->story().chron_list();
  ASSERT_EQ(list.size(), 240u);
  EXPECT_EQ(util::get_str(list.back(), "t"), "灌水 80");
  EXPECT_EQ(util::get_str(list.front(), "t"), "灌水 319");

  game->new_game("见闻二", "剑客");
  // Taken as a baseline after the new game, so entries the start itself may have made do not
  // matter.
  const int64_t first = game->story().chron_count("world");
  game->apply_effects(Json::parse(R"([["world", "demon", 2]])"));
  EXPECT_EQ(game->story().chron_count("world"), first);
  game->apply_effects(Json::parse(R"([["world", "demon", 6]])"));
  EXPECT_EQ(game->story().chron_count("world"), first + 1);
  // The shift of 2 left no entry but still counts in the total: 2 + 6 = 8.
  EXPECT_EQ(game->story().world_delta("demon"), 8);
}

}  // namespace yc::test
