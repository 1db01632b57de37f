#pragma once
// Tables for the content audits: the shipped files padded to the finished game's sizes, a row
// of a table to break, and a world that runs one audit on a changed catalogue and keeps the
// run it leaves behind.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "game/game_state.h"
#include "run_fixture.h"
#include "selfcheck/selfcheck_modes.h"
#include "side_fixture.h"
#include "util/fmt.h"

namespace yc::test {

inline Json& table_row(Json& tables, const char* table, const char* id) {
  for (Json& r : tables[table])
    if (util::get_str(r, "id") == id) return r;
  ADD_FAILURE() << table << " has no row " << id;
  static Json none;
  return none;
}

// The row of that id in whichever file table holds it (the expansions keep their own tables
// until the merge).
inline Json& row_anywhere(Json& tables, const char* id) {
  for (auto it = tables.begin(); it != tables.end(); ++it)
    if (it->is_array())
      for (Json& r : *it)
        if (r.is_object() && util::get_str(r, "id") == id) return r;
  ADD_FAILURE() << "no table has a row " << id;
  static Json none;
  return none;
}

// Takes the row of that id out of whichever file table holds it.
inline void erase_anywhere(Json& tables, const char* id) {
  for (auto it = tables.begin(); it != tables.end(); ++it)
    if (it->is_array())
      for (size_t i = 0; i < it->size(); ++i)
        if ((*it)[i].is_object() && util::get_str((*it)[i], "id") == id) {
          it->erase(i);
          return;
        }
  ADD_FAILURE() << "no table has a row " << id;
}

// Every effect entry of that verb and name taken out of the option.
inline void drop_option_entries(Json& option, const char* verb, const char* name) {
  Json kept = Json::array();
  for (const Json& e : option["effects"])
    if (!(e.is_array() && e.size() >= 2 && e[0] == verb && e[1] == name)) kept.push_back(e);
  option["effects"] = kept;
}

// The shipped files with every counted table filled up to its full size by copies of its last
// row under new ids, as the finished game will hold them.
inline Json padded_tables() {
  Json t = shipped_files();
  const std::pair<const char*, size_t> sizes[] = {{"ARTS", 40},    {"ITEMS", 56},  {"SECTS", 8},     {"NPCS", 20},
                                                  {"NODES", 24},   {"EDGES", 38},  {"ENEMIES", 38},  {"EVENTS", 154},
                                                  {"ENDINGS", 11}, {"QUESTS", 95}, {"COMPANIONS", 9}};
  // The expansion tables that have landed join their base tables in the merge: pad only the rest.
  const auto merged = catalogue_of(t);
  for (const auto& [table, n] : sizes) {
    Json& rows = t[table];
    const size_t have = merged->table(table).size();
    for (size_t k = 0; have + k < n; ++k) {
      Json copy = rows.back();
      if (copy.contains("id")) copy["id"] = util::get_str(copy, "id") + util::fmt("_pad%d", static_cast<int64_t>(k));
      rows.push_back(std::move(copy));
    }
  }
  return t;
}

// One audit over a catalogue built from `tables`, its reports kept quiet; the rules engine
// stays for a look at the run the audit left behind.
class AuditWorld : public ScratchWorld {
 protected:
  using Audit = std::function<selfcheck::Findings(GameState&)>;
  // One break of the padded tables and exactly what its audit must find.
  struct BrokenCase {
    const char* what;
    const Audit* audit;
    std::function<void(Json&)> edit;
    selfcheck::Findings want;
  };
  void expect_each(std::initializer_list<BrokenCase> cases) {
    for (const BrokenCase& c : cases) {
      Json t = padded_tables();
      c.edit(t);
      EXPECT_EQ(audit_on(std::move(t), *c.audit), c.want) << c.what;
    }
  }
  selfcheck::Findings audit_on(Json tables, const Audit& audit) {
    data = catalogue_of(std::move(tables));
    game = make_game(*data);
    util::LogCapture quiet;
    return audit(*game);
  }
  std::string hero() const { return util::get_str(util::get_map(game->run_state(), "player"), "name"); }
  std::unique_ptr<Data> data;
  std::unique_ptr<GameState> game;
};

}  // namespace yc::test
