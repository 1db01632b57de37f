#pragma once
// The fight's side of the rules as the rules engine answers them: the player's figures and
// vitals, the moves of the learned and custom arts, the companion's help, the pay of a win and
// the revival pill, all read from and written to the run of one `GameState`.
#include "rules/fight.h"

namespace yc {
class GameState;

namespace rules {

class GameFightRules : public FightRules {
 public:
  explicit GameFightRules(GameState& game) : _g(game) {}

  std::string player_name() override;
  int64_t hp() override;
  int64_t mp() override;
  int64_t max_hp() override;
  int64_t max_mp() override;
  int64_t atk() override;
  int64_t def_val() override;
  int64_t spd() override;
  double dodge_pct() override;
  int64_t level() override;
  FightPassives passives() override;
  double escape_bonus() override;
  std::vector<Move> moves() override;
  Assist companion_assist() override;
  void codex_note(std::string_view section, std::string_view id) override;
  std::string zi_desc(std::string_view ch) override;
  std::string fx_brief(const Json& fx) override;
  void write_vitals(int64_t hp, int64_t mp) override;
  void on_win(const Json& ctx) override;
  bool revive_ready() override;
  int64_t pills() override;
  void take_pill() override;
  void clear_revive() override;
  void set_run_hp(int64_t hp) override;

 private:
  GameState& _g;
};

}  // namespace rules
}  // namespace yc
