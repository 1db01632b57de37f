#pragma once
// A run for the rules of quests, guidance, companions, home, pet, codex and the two trials: the
// story world over the calm catalogue (no daily tasks or achievements paying in between), or over
// that catalogue with a few tables of a test's own laid over it.
#include <memory>
#include <string>
#include <utility>

#include "story_fixture.h"
#include "util/fmt.h"

namespace yc::test {

inline std::unique_ptr<Data> calm_with(const Json& extra) {
  Json t = calm_catalogue().tables();
  for (auto it = extra.begin(); it != extra.end(); ++it) t[it.key()] = it.value();
  util::LogCapture quiet;
  return Data::from_tables(std::move(t));
}

class SideRules : public StoryWorld {
 protected:
  void SetUp() override {
    StoryWorld::SetUp();
    fresh();
  }
  // A fresh run over the calm catalogue with `extra` tables; the catalogue lives as long as the test.
  void use_tables(const Json& extra) {
    _own = calm_with(extra);
    rebuild(*_own);
    fresh();
  }
  void TearDown() override {
    game.reset();  // before the catalogue it reads
    StoryWorld::TearDown();
  }
  void set_level(int64_t lv) { game->run_state()["player"]["level"] = lv; }
  void give(const char* item, int64_t n) { game->run_state()["inventory"][item] = n; }
  void set_money(int64_t n) { game->run_state()["player"]["money"] = n; }
  int64_t held(const char* item) const { return game->count_item(item); }
  bool toasted(const std::string& text, const std::string& kind) const {
    for (const auto& t : toasts)
      if (t.first == text && t.second == kind) return true;
    return false;
  }
  // The refusal's reason and hint as one text, "" for a success.
  static std::string refusal(const Json& r) {
    if (util::get_bool(r, "ok")) return "";
    const std::string hint = util::get_str(r, "hint");
    return util::get_str(r, "reason") + (hint.empty() ? "" : "｜" + hint);
  }

 private:
  std::unique_ptr<Data> _own;
};

}  // namespace yc::test
