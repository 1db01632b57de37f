// Which headless checks and set-up steps this build carries, each bound to the live services.
#include <QCoreApplication>

#include "game/game_state.h"
#include "game/profile.h"
#include "selfcheck/audits.h"
#include "selfcheck/balance.h"
#include "selfcheck/checks_data.h"
#include "selfcheck/checks_quests.h"
#include "selfcheck/play_checks.h"
#include "selfcheck/release_audit.h"
#include "selfcheck/selfcheck.h"
#include "selfcheck/story_checks.h"

namespace yc::selfcheck {

namespace {
// The single modes that need a run start a throw-away one when none is in memory; the origin
// text is none of the three, so the run plays with the 剑客 kit and keeps the text as given.
SelfCheck::Check setup_run(GameState& game, const char* hero) {
  return [&game, hero] {
    if (!game.has_run()) game.new_game(hero, "青州城");
    return Findings{};
  };
}
}  // namespace

void register_core_checks(SelfCheck& sc, const Data& data, GameState& game, Profile& profile) {
  sc.add_check("_idle_claim", [&profile] {
    profile.idle_claim();
    return Findings{};
  });
  sc.add_check("_setup_lvl", setup_run(game, "破境自检"));
  sc.add_check("_setup_balance", setup_run(game, "数值自检"));
  sc.add_check("_check_data", [&data] { return check_data(data); });
  sc.add_check("_check_gameplay", [&game] { return check_gameplay(game); });
  sc.add_check("_check_story", [&game] { return check_story(game); });
  sc.add_check("_check_chronicle", [&game] { return check_chronicle(game, packaged_texts()); });
  sc.add_check("_check_chain", [&game] { return check_chain(game, packaged_texts()); });
  sc.add_check("_check_quests", [&game] { return check_quests(game); });
  sc.add_check("_check_retention", [&game, &profile] { return check_retention(game, profile); });
  // The name the platform knows the game by, as main gives it to Qt from the project settings.
  sc.add_check("_check_round3",
               [&game] { return check_round3(game, QCoreApplication::applicationName().toStdString()); });
  sc.add_check("_check_robustness", [&game] { return check_robustness(game); });
  sc.add_check("_check_level_chain", [&game] { return check_level_chain(game); });
  sc.add_root_check("_balance_all",
                    [&sc, &game](QObject*) { return balance_all(game, sc.has_arg("--balance-trace")); });
  sc.set_info_line([&data] { return verify_info_line(data); });
  register_audits(sc, data, game);
  register_release_checks(sc);
}

}  // namespace yc::selfcheck
