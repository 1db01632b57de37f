#pragma once
// The catalogue: every content table and rule constant of the game, merged once at creation
// (base tables first, then the expansion tables in their fixed order) and read-only after.
// Lookups scan in table order through an index built after the merge and hand out the shared
// row (an empty map when the id is unknown); `enemy` alone hands out a copy.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QString>

#include "util/json.h"
#include "version.h"

namespace yc {

enum class Names;

// One finding of the content check and its place: the file its table came from and the JSON
// pointer of the offending value inside that file.
struct ContentProblem {
  std::string file;     // "data/events.json"; "" for a table no file holds
  std::string pointer;  // "/EVENTS/12/options/0/effects/1"
  std::string message;
  bool listed = false;  // one of the warnings `validate` lists
  // "data/events.json:/EVENTS/12/options/0/effects/1"
  std::string where() const { return file.empty() ? pointer : file + ":" + pointer; }
};

class Data {
 public:
  // How deep a content file may nest its lists and maps; a deeper file is refused unread.
  static constexpr int DATA_MAX_DEPTH = 64;
  // Loads every *.json file of `dir` (by default the compiled-in content), in name order.
  static std::unique_ptr<Data> load(const QString& dir = QStringLiteral(":/data"));
  // As `load`, but the lines the load prints are kept until `say_held_lines`: a load on a thread
  // of its own, while the start does other work, then says them where `load` would have.
  static std::unique_ptr<Data> load_held(const QString& dir = QStringLiteral(":/data"));
  // Says the lines a held load kept, in their order, once; a load that held none says nothing.
  void say_held_lines();
  // Builds the catalogue from an object of tables (fixtures); the merge runs as at start-up.
  static std::unique_ptr<Data> from_tables(Json tables);

  // The merged table of that name, or a shared empty list when absent.
  const Json& table(std::string_view name) const;
  bool has_table(std::string_view name) const;
  // The tables as read, before the merge: what a fixture changes and hands to `from_tables`
  // (the merged tables would be merged a second time there).
  const Json& tables() const;

  const Json& quest(std::string_view id) const { return find("QUESTS", id); }
  const Json& daily(std::string_view id) const { return find("DAILIES", id); }
  const Json& achv(std::string_view id) const { return find("ACHIEVEMENTS", id); }
  const Json& art(std::string_view id) const { return find("ARTS", id); }
  const Json& item(std::string_view id) const { return find("ITEMS", id); }
  const Json& node(std::string_view id) const { return find("NODES", id); }
  const Json& npc(std::string_view id) const { return find("NPCS", id); }
  const Json& sect(std::string_view id) const { return find("SECTS", id); }
  const Json& event(std::string_view id) const { return find("EVENTS", id); }
  const Json& char_info(std::string_view ch) const { return find("CHARS", ch); }
  const Json& weather(std::string_view id) const { return find("WEATHER", id); }
  const Json& term(std::string_view id) const { return find("TERMS", id); }
  const Json& phase(std::string_view id) const { return find("PHASES", id); }
  const Json& ending(std::string_view id) const { return find("ENDINGS", id); }
  const Json& companion(std::string_view id) const { return find("COMPANIONS", id); }
  const Json& pet(std::string_view id) const { return find("PETS", id); }
  const Json& challenge(std::string_view id) const { return find("CHALLENGES", id); }
  // A fresh copy of the foe's row, free to change (a fight scales it).
  Json enemy(std::string_view id) const { return find("ENEMIES", id); }
  // The retold tales of a region, or an empty map.
  const Json& retold(std::string_view region) const;
  // The clue of that id, or an empty map.
  const Json& clue(std::string_view id) const { return find("CLUES", id); }
  // The clue that the flag of that name records (a clue's id is its flag), or an empty map.
  const Json& clue_of(std::string_view flag) const { return find("CLUES", flag); }

  // Six-digit colour of an item or art quality word.
  static std::string quality_color(std::string_view quality);

  // Content check over the merged tables: one Chinese warning per finding, in check order.
  std::vector<std::string> validate() const;
  std::vector<std::string> _check_effect_ref(std::string_view op, const Json& fx, std::string_view where) const;
  // Every finding with its place: the warnings of `validate` in their order and words, then
  // what the content's effect lists and conditions say wrongly (an unknown verb or kind, an
  // entry too short, a clause naming a thing the catalogue lacks), all collected in one pass.
  std::vector<ContentProblem> problems() const;
  // True when the catalogue holds what `id` is to name (always for Names::nothing).
  bool names_known(Names what, std::string_view id) const;

  // Problems met while reading the files (already logged with "[DATA]").
  const std::vector<std::string>& load_errors() const { return _load_errors; }
  // Warnings of the merge (already logged with "[DATA]").
  const std::vector<std::string>& merge_warnings() const { return _merge_warnings; }

 private:
  Data() = default;
  static std::unique_ptr<Data> _load(const QString& dir, bool hold);
  // Prints a line of the load, or keeps it while the load's lines are held.
  void _say(std::string line);
  void _read(const QString& dir);
  // Logs a problem met while reading and keeps it, unless the files are being read again.
  void _load_error(std::string text);
  void _absorb(Json tables, const std::string& origin);
  void _normalise();
  // The merge, in its fixed order of steps.
  void _settle();
  void _init();
  void _pool_retold_and_case();
  void _talks_retold();
  void _derive_lodging();
  void _pool_add(const char* name);
  void _talks_add(const char* name);
  void _build_index();
  Json& _tbl(const std::string& name);
  const Json& find(std::string_view table, std::string_view id) const;
  void _warn_merge(std::string text);
  void _note_own_rows();
  void _append_rows(const std::string& from, const std::string& to);

  using Problems = std::vector<ContentProblem>;
  // The place of the merged row `row` of `table` (and of `sub` inside it) in its file.
  ContentProblem _at(std::string_view table, size_t row, const Json::json_pointer& sub, std::string message) const;
  ContentProblem _at_table(std::string_view table, std::string message) const;
  void _check_counts(Problems& out) const;
  void _check_ids(Problems& out) const;
  void _check_roads(Problems& out) const;
  void _check_sects(Problems& out) const;
  void _check_pools(Problems& out) const;
  void _check_events(Problems& out) const;
  void _check_quests(Problems& out) const;
  void _check_language(Problems& out) const;

  Json _t = Json::object();
  // The tables as read, before the merge touched them (made when first asked for, from the
  // folder they were read from), and the file each came from.
  mutable Json _source = Json::object();
  mutable bool _source_kept = false;
  QString _source_dir;
  bool _quiet = false;
  bool _holding = false;
  std::vector<std::string> _held;
  std::unordered_map<std::string, std::string> _origin;
  // Where each row of a list table came from: the table it was read in and its index there.
  struct RowFrom {
    std::string table;
    size_t index;
  };
  std::unordered_map<std::string, std::vector<RowFrom>> _rows_from;
  std::unordered_map<std::string, std::unordered_map<std::string, size_t>> _index;
  std::vector<std::string> _load_errors;
  std::vector<std::string> _merge_warnings;
};

// The start-up content report: logs each warning as "[DATA] %s" followed by its place
// ("[DATA-AT] file:pointer"), each finding on the effect and condition language as
// "[DATA] file:pointer: message", and closes with the "[DATA-OK]" or "[DATA-WARN]" line;
// returns the warnings.
std::vector<std::string> report_content(const Data& data);

}  // namespace yc
