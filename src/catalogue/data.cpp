#include "catalogue/data.h"

#include <QDir>
#include <QFile>

#include "util/fmt.h"
#include "util/json_fill.h"
#include "util/json_plain.h"
#include "util/log.h"
#include "util/parallel.h"

namespace yc {
using util::fmt;
using util::to_text;

namespace {

// Tables that the merge or the lookups walk as lists; each must be a list of rows.
constexpr const char* LIST_TABLES[] = {
    "CHARS",          "ARTS",           "ITEMS",       "REALMS",      "SHOPS",      "SECTS",      "NPCS",
    "NODES",          "EDGES",          "ENEMIES",     "WEATHER",     "TERMS",      "PHASES",     "EVENTS",
    "ENDINGS",        "QUESTS",         "TUTORIAL",    "COMPANIONS",  "PETS",       "CHALLENGES", "DAILIES",
    "ACHIEVEMENTS",   "SIGNIN",         "HOME_EVENTS", "EVENTS_HOME", "CLUES",      "NODES_ZY",   "EDGES_ZY",
    "ARTS_ZY",        "ITEMS_ZY",       "NPCS_ZY",     "SECTS_ZY",    "ENEMIES_ZY", "EVENTS_ZY",  "ENDINGS_ZY",
    "QUESTS_ZY",      "COMPANIONS_ZY2", "ITEMS_ZY2",   "EVENTS_ZY2",  "QUESTS_ZY2", "ARTS_SB",    "ITEMS_SB",
    "NPCS_SB",        "SECTS_SB",       "ENEMIES_SB",  "EVENTS_SB",   "ENDINGS_SB", "QUESTS_SB",  "COMPANIONS_SB",
    "HOME_EVENTS_SB", "NODES_SB",       "EVENTS_RT",   "EVENTS_CASE", "ITEMS_RT",   "EDGES_SB",   "EVENTS_COMP2",
    "QUESTS_COMP2",   "EVENTS_ECHO",    "QUESTS_ECHO", "ENEMIES_C3",  "ITEMS_C3",   "EVENTS_C3",  "QUESTS_C3"};

// Tables that are keyed maps.
constexpr const char* MAP_TABLES[] = {"COMPANION_LINES", "COMPANION_LINES_SB", "RETOLD",    "POOL_ADD",
                                      "POOL_ADD2",       "TALKS_ADD",          "TALKS_ADD2"};

// Lookup tables and the field that keys them.
struct Keyed {
  const char* table;
  const char* key;
  bool as_text;  // compare the row's key converted to text (sects)
};
constexpr Keyed KEYED[] = {
    {"QUESTS", "id", false},     {"DAILIES", "id", false}, {"ACHIEVEMENTS", "id", false}, {"ARTS", "id", false},
    {"ITEMS", "id", false},      {"NODES", "id", false},   {"NPCS", "id", false},         {"SECTS", "id", true},
    {"ENEMIES", "id", false},    {"EVENTS", "id", false},  {"CHARS", "ch", false},        {"WEATHER", "id", false},
    {"TERMS", "id", false},      {"PHASES", "id", false},  {"ENDINGS", "id", false},      {"CLUES", "id", false},
    {"COMPANIONS", "id", false}, {"PETS", "id", false},    {"CHALLENGES", "id", false}};

}  // namespace

std::unique_ptr<Data> Data::load(const QString& dir) { return _load(dir, false); }

std::unique_ptr<Data> Data::load_held(const QString& dir) { return _load(dir, true); }

std::unique_ptr<Data> Data::_load(const QString& dir, bool hold) {
  std::unique_ptr<Data> d(new Data());
  d->_holding = hold;
  d->_read(dir);
  d->_source_dir = dir;
  d->_settle();
  return d;
}

void Data::say_held_lines() {
  _holding = false;
  for (const std::string& line : _held) util::log_line(line);
  _held.clear();
  _held.shrink_to_fit();
}

void Data::_say(std::string line) {
  if (_holding)
    _held.push_back(std::move(line));
  else
    util::log_line(line);
}

std::unique_ptr<Data> Data::from_tables(Json tables) {
  std::unique_ptr<Data> d(new Data());
  if (tables.is_object()) d->_absorb(std::move(tables), "fixture");
  d->_source = d->_t;
  d->_source_kept = true;
  d->_settle();
  return d;
}

namespace {

// What reading one content file gave: its tables, or the line that says why it gave none.
struct FileRead {
  std::string origin;
  Json doc;
  std::string error;
};

// How many threads read the files: the largest few are most of the parse.
constexpr int READ_WORKERS = 3;

FileRead read_file(const QDir& qd, const QString& f) {
  FileRead r;
  r.origin = "data/" + f.toStdString();
  QFile file(qd.filePath(f));
  if (!file.open(QIODevice::ReadOnly)) {
    r.error = fmt("[DATA] %s 无法读取，其中的表按空表处理", r.origin);
    return r;
  }
  const QByteArray bytes = file.readAll();
  const auto size = static_cast<size_t>(bytes.size());
  // A well-formed file takes the quick reader; any other gets the general parser's verdict.
  if (!util::read_plain_json(bytes.constData(), size, Data::DATA_MAX_DEPTH, r.doc)) {
    // Far deeper than any table nests; a deeper file would take the loader's walks off the stack.
    if (util::json_nests_deeper_than(bytes.constData(), size, Data::DATA_MAX_DEPTH)) {
      r.error = fmt("[DATA] %s 嵌套超过 %d 层，其中的表按空表处理", r.origin, static_cast<int64_t>(Data::DATA_MAX_DEPTH));
      return r;
    }
    r.doc = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
  }
  if (r.doc.is_discarded() || !r.doc.is_object()) {
    r.error = fmt("[DATA] %s 解析失败（%s），其中的表按空表处理", r.origin,
                  r.doc.is_discarded() ? "不是合法的 JSON" : "顶层应为对象");
    r.doc = Json();
  }
  return r;
}

}  // namespace

// Every *.json file of `dir`, in name order. The files are read and parsed side by side, then
// taken one after another in name order, so the tables and every line are those a single reader
// makes.
void Data::_read(const QString& dir) {
  QDir qd(dir);
  const QStringList files = qd.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  if (files.isEmpty()) _load_error(fmt("[DATA] 找不到内容文件：%s", dir.toStdString()));
  std::vector<FileRead> reads(size_t(files.size()));
  util::for_each_side_by_side(reads.size(), READ_WORKERS,
                              [&](size_t i) { reads[i] = read_file(qd, files[qsizetype(i)]); });
  for (FileRead& r : reads) {
    if (!r.error.empty())
      _load_error(std::move(r.error));
    else
      _absorb(std::move(r.doc), r.origin);
  }
}

void Data::_load_error(std::string text) {
  if (_quiet) return;
  _say(text);
  _load_errors.push_back(std::move(text));
}

// Play never asks for the tables as read, so the start keeps no copy of them: the files are read
// again, without a word, the first time a fixture or a check asks.
const Json& Data::tables() const {
  if (!_source_kept) {
    Data again;
    again._quiet = true;
    again._read(_source_dir);
    _source = std::move(again._t);
    _source_kept = true;
  }
  return _source;
}

// After the files are read: fix the tables' kinds, note where each row came from, merge the
// expansions and index the result.
void Data::_settle() {
  _normalise();
  _note_own_rows();
  _init();
  _build_index();
}

void Data::_absorb(Json tables, const std::string& origin) {
  for (auto it = tables.begin(); it != tables.end(); ++it) {
    const std::string& name = it.key();
    if (_t.contains(name)) {
      _load_error(fmt("[DATA] %s:/%s 与 %s 中的同名表重复，保留先读到的", origin, name, _origin[name]));
      continue;
    }
    _t[name] = std::move(it.value());
    _origin[name] = origin;
  }
}

// Every table the merge walks is brought to its kind, so that nothing after this point meets
// a row of the wrong shape where it appends.
void Data::_normalise() {
  auto kind_error = [this](const std::string& name, const char* what) {
    std::string e = fmt("[DATA] %s:/%s 应为%s，按空表处理", _origin[name], name, what);
    _say(e);
    _load_errors.push_back(e);
  };
  for (const char* n : LIST_TABLES) {
    std::string name(n);
    if (!_t.contains(name)) {
      _t[name] = Json::array();  // created up front: the merge must never insert while it holds rows
      continue;
    }
    if (!_t[name].is_array()) {
      kind_error(name, "列表");
      _t[name] = Json::array();
    }
  }
  for (const char* n : MAP_TABLES) {
    std::string name(n);
    if (!_t.contains(name)) {
      _t[name] = Json::object();
      continue;
    }
    if (!_t[name].is_object()) {
      kind_error(name, "对象");
      _t[name] = Json::object();
    }
  }
  // Places carry a pool list and people a talk list: the merge appends to them in place.
  for (const char* n : {"NODES", "NODES_ZY", "NODES_SB"}) {
    if (!_t.contains(n)) continue;
    for (auto& row : _t[n])
      if (row.is_object() && !row.value("pool", Json()).is_array()) row["pool"] = Json::array();
  }
  for (const char* n : {"NPCS", "NPCS_ZY", "NPCS_SB"}) {
    if (!_t.contains(n)) continue;
    for (auto& row : _t[n])
      if (row.is_object() && !row.value("talks", Json()).is_array()) row["talks"] = Json::array();
  }
}

void Data::_note_own_rows() {
  for (auto it = _t.begin(); it != _t.end(); ++it) {
    if (!it.value().is_array()) continue;
    auto& marks = _rows_from[it.key()];
    marks.clear();
    for (size_t i = 0; i < it.value().size(); ++i) marks.push_back({it.key(), i});
  }
}

// Appends the rows of `from` to `to`, each keeping the place it was read at.
void Data::_append_rows(const std::string& from, const std::string& to) {
  Json& dest = _tbl(to);  // first: creating a table must not happen while rows are held
  const Json& src = table(from);
  if (!src.is_array()) return;
  const std::vector<RowFrom>& src_marks = _rows_from[from];
  std::vector<RowFrom>& marks = _rows_from[to];
  for (size_t i = 0; i < src.size(); ++i) {
    dest.push_back(src[i]);
    marks.push_back(i < src_marks.size() ? src_marks[i] : RowFrom{from, i});
  }
}

Json& Data::_tbl(const std::string& name) {
  auto it = _t.find(name);
  if (it == _t.end()) {
    bool is_map = false;
    for (const char* m : MAP_TABLES) is_map = is_map || name == m;
    _t[name] = is_map ? Json::object() : Json::array();
    return _t[name];
  }
  return *it;
}

const Json& Data::table(std::string_view name) const {
  auto it = _t.find(name);
  return it == _t.end() ? util::empty_list() : *it;
}

bool Data::has_table(std::string_view name) const { return _t.contains(name); }

void Data::_build_index() {
  _index.clear();
  for (const Keyed& k : KEYED) {
    auto& idx = _index[k.table];
    const Json& rows = table(k.table);
    if (!rows.is_array()) continue;
    for (size_t i = 0; i < rows.size(); ++i) {
      const Json& v = util::at(rows[i], k.key);
      if (v.is_null()) continue;
      if (!k.as_text && !v.is_string()) continue;
      idx.try_emplace(to_text(v), i);  // the first row with an id wins
    }
  }
}

const Json& Data::find(std::string_view table_name, std::string_view id) const {
  if (id.empty()) return util::empty_map();
  auto t = _index.find(std::string(table_name));
  if (t == _index.end()) return util::empty_map();
  auto r = t->second.find(std::string(id));
  if (r == t->second.end()) return util::empty_map();
  return table(table_name)[r->second];
}

const Json& Data::retold(std::string_view region) const {
  const Json& r = util::at(table("RETOLD"), region);
  return r.is_object() ? r : util::empty_map();
}

std::string Data::quality_color(std::string_view q) {
  if (q == "普通") return "9a9a9a";
  if (q == "精良") return "4a7c59";
  if (q == "稀有") return "6aa2b8";
  if (q == "绝世") return "b8860b";
  return "e8e0d0";
}

void Data::_warn_merge(std::string text) {
  _say(text);
  _merge_warnings.push_back(std::move(text));
}

// Each warning keeps its own "[DATA] %s" line and is followed by its place; findings on the
// effect and condition language are printed with their place alone and do not count among the
// warnings (the rules drop such entries with their own warning at play time).
std::vector<std::string> report_content(const Data& data) {
  std::vector<std::string> warnings;
  for (const ContentProblem& p : data.problems()) {
    if (!p.listed) {
      util::log_line("[DATA] " + p.where() + ": " + p.message);
      continue;
    }
    util::log_line("[DATA] " + p.message);
    util::log_line("[DATA-AT] " + p.where());
    warnings.push_back(p.message);
  }
  if (warnings.empty())
    util::report_line("[DATA-OK] 内容数据自检通过");
  else
    util::report_line(fmt("[DATA-WARN] 内容数据自检发现 %d 处问题", static_cast<int64_t>(warnings.size())));
  return warnings;
}

}  // namespace yc
