// The names a player gave, read back from a save: held to what the forms allow, without NULs,
// and otherwise kept as typed.
#include <gtest/gtest.h>

#include "text_cases.h"

#include <QFile>

#include "game/game_state_arts.h"
#include "rules/player_text.h"
#include "run_fixture.h"

namespace yc::test {

namespace {

using yc::test::times;

struct Named {
  const char* what;
  std::string saved, hero, art;
};

// The same text as the hero's name and a created art's name, and what each loads as.
const std::vector<Named>& named() {
  static const std::vector<Named> cases = {
      {"markup", "<h1>大</h1>", "<h1>大</h", "<h1>大</h1>"},
      {"right-to-left override", "\u202E反转", "\u202E反转", "\u202E反转"},
      {"NUL", std::string("沈\0砚", 7), "沈砚", "沈砚"},
      // Twice six megabytes still fit a save.
      {"six megabytes", times("侠", 6 * 1024 * 1024 / 3), times("侠", 8), times("侠", 10)},
  };
  return cases;
}

class SavedNames : public RunWorld {};

}  // namespace

TEST_F(SavedNames, AreHeldToTheFormsOnLoad) {
  for (const Named& c : named()) {
    game->new_game("沈砚", "剑客");
    ASSERT_TRUE(game->arts().create_custom("劈刺", "破风")) << c.what;
    game->run_state()["player"]["name"] = c.saved;
    game->run_state()["custom_arts"][0]["name"] = c.saved;
    ASSERT_TRUE(game->save()) << c.what;
    // Without a backup to stand in, a name that had to be cut loads cut, and the player is told.
    QFile::remove(file(GameState::SAVE_BAK));

    auto fresh = make_game(shipped());
    std::vector<std::string> seen;
    QObject::connect(fresh.get(), &GameState::toast,
                     [&](const QString& t, const QString&) { seen.push_back(t.toStdString()); });
    util::LogCapture cap;
    ASSERT_TRUE(fresh->load_game()) << c.what;
    EXPECT_EQ(util::get_str(fresh->run_state()["player"], "name"), c.hero) << c.what;
    EXPECT_EQ(util::get_str(fresh->run_state()["custom_arts"][0], "name"), c.art) << c.what;
    const bool hero_cut = c.hero != c.saved;
    const bool any_cut = hero_cut || c.art != c.saved;
    EXPECT_EQ(cap.contains("[SAVE] 字段「player.name」"), hero_cut) << c.what;
    EXPECT_EQ(!seen.empty() && seen.front() == "存档部分损坏，已修补后载入", any_cut) << c.what;
  }
}

TEST_F(SavedNames, ATooLongNameIsCutWithALineSayingBy) {
  game->new_game("沈砚", "剑客");
  game->run_state()["player"]["name"] = times("侠", 100);
  ASSERT_TRUE(game->save());
  auto fresh = make_game(shipped());
  util::LogCapture cap;
  ASSERT_TRUE(fresh->load_game());
  EXPECT_TRUE(cap.contains("[SAVE] 字段「player.name」过长（100 字），已截到 8 字"));
}

TEST_F(SavedNames, TheFormsHoldANameGivenInPlayToo) {
  game->new_game(times("侠", 20), "剑客");
  EXPECT_EQ(util::get_str(game->run_state()["player"], "name"), times("侠", rules::HERO_NAME_CHARS));
  ASSERT_TRUE(game->arts().create_custom("劈刺", times("风", 20)));
  EXPECT_EQ(util::get_str(game->run_state()["custom_arts"][0], "name"), times("风", rules::ART_NAME_CHARS));
}

}  // namespace yc::test
