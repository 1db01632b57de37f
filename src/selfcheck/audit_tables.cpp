// The table audit: the merged catalogue's exact sizes, the keys every row must carry, unique
// ids, and the ranges of arts, items and foes that the rest of the game takes for granted.
#include <algorithm>
#include <set>

#include "catalogue/data.h"
#include "selfcheck/audits.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::selfcheck {
using util::at;
using util::fmt;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;
using util::to_text;

namespace {

// The count is exact, not a minimum: a row added to or taken from the catalogue needs the number
// changed here too.
struct RowCount {
  const char* table;
  int rows;
};
// The merged tables, expansion rows included, in the order they are compared.
constexpr RowCount ROW_COUNTS[] = {
    {"ARTS", 40},    {"ITEMS", 56},   {"SECTS", 8},      {"NPCS", 20},   {"NODES", 24},     {"EDGES", 38},
    {"ENEMIES", 38}, {"EVENTS", 154}, {"ENDINGS", 11},   {"QUESTS", 95}, {"WEATHER", 5},    {"TERMS", 4},
    {"PHASES", 3},   {"CHARS", 12},   {"TUTORIAL", 5},   {"REALMS", 7},  {"SHOPS", 1},      {"ACHIEVEMENTS", 24},
    {"DAILIES", 9},  {"SIGNIN", 7},   {"COMPANIONS", 9}, {"PETS", 4},    {"CHALLENGES", 8},
};
constexpr int HOME_ROOMS = 4;
constexpr int CODEX_SECTIONS = 6;
// Compared with a section's whole text, so a longer title that merely contains it does not count.
constexpr const char* CODEX_GLYPHS = "字理";
// The limit itself is allowed: 10.0 passes and 10.01 is a finding.
constexpr double COEFF_MAX = 10.0;

// The keys each row of one table must hold. Only their presence is asked for; the values are left
// to audit_ranges.
struct Required {
  const char* table;
  std::vector<const char*> keys;
};
// Built on the first call and kept from then on. A table missing from this list, such as SECTS or
// EDGES, has its rows counted but gets neither the key check nor the check for repeated ids.
const std::vector<Required>& required_keys() {
  static const std::vector<Required> r = {
      {"ARTS",
       {"id", "name", "chars", "len", "type", "quality", "cost", "cd", "coeff", "fx", "effect", "desc", "unlock"}},
      {"ITEMS", {"id", "name", "type", "quality", "fx", "use", "price", "source", "desc"}},
      {"NODES", {"id", "name", "type", "danger", "desc", "pool"}},
      {"ENEMIES", {"id", "name", "hp", "atk", "def", "spd", "exp", "money"}},
      {"EVENTS", {"id", "name", "node", "text", "options"}},
      {"QUESTS", {"id", "name", "kind", "stages", "rewards"}},
      {"ENDINGS", {"id", "name", "cond", "epilogue"}},
      {"NPCS", {"id", "name", "title", "talks", "relations", "schedule", "secret"}},
      {"ACHIEVEMENTS", {"id", "name", "desc", "kind", "target", "money", "exp"}},
      {"DAILIES", {"id", "name", "desc", "kind", "target", "money", "exp"}},
      {"COMPANIONS", {"id", "name", "title", "cond", "assist", "passive"}},
      {"PETS", {"id", "name", "kind", "feed", "bonus", "skill"}},
      {"CHALLENGES", {"id", "name", "desc", "enemy", "money", "exp"}},
  };
  return r;
}

// The array's length is deduced from the argument, so a list of allowed words can grow without a
// count to keep in step.
template <size_t N>
bool one_of(const std::string& v, const char* const (&allowed)[N]) {
  // The left side is a std::string, so this compares the text and not the pointers.
  return std::any_of(std::begin(allowed), std::end(allowed), [&](const char* a) { return v == a; });
}

void audit_sizes(const Data& d, Findings& out) {
  for (const RowCount& c : ROW_COUNTS) {
    const auto n = static_cast<int64_t>(d.table(c.table).size());
    if (n != c.rows) out.push_back(fmt("条数不符：%s 应为 %d 条，实际 %d 条", c.table, c.rows, n));
  }
  // HOME and CODEX are maps and not lists of rows, so the list inside each is counted instead of
  // the table.
  const auto rooms = static_cast<int64_t>(get_list(get_map(d.tables(), "HOME"), "rooms").size());
  if (rooms != HOME_ROOMS) out.push_back(fmt("别院应为 %d 处屋舍，实际 %d 处", HOME_ROOMS, rooms));
  const Json& sections = get_list(get_map(d.tables(), "CODEX"), "sections");
  if (static_cast<int64_t>(sections.size()) != CODEX_SECTIONS)
    out.push_back(fmt("图鉴应为 %d 段，实际 %d 段", CODEX_SECTIONS, static_cast<int64_t>(sections.size())));
  // The type is tested first because get<std::string>() throws on a value that is not a string. An
  // empty section list also ends in this finding, as none_of is true for an empty range.
  if (std::none_of(sections.begin(), sections.end(),
                   [](const Json& s) { return s.is_string() && s.get<std::string>() == CODEX_GLYPHS; }))
    out.emplace_back("图鉴缺少字理段");
}

void audit_required(const Data& d, Findings& out) {
  for (const Required& r : required_keys()) {
    // Started afresh for each table, so two tables may share an id. An id that stands three times
    // in one table gives two findings.
    std::set<std::string> seen;
    for (const Json& row : d.table(r.table)) {
      const std::string id = to_text(at(row, "id"));
      if (!seen.insert(id).second) out.push_back(fmt("%s 出现重复 id：%s", r.table, id));
      // A key whose value is null or empty still counts as present. A row that is not an object
      // fails for every key.
      for (const char* key : r.keys)
        if (!row.is_object() || !row.contains(key)) out.push_back(fmt("%s 的「%s」缺字段「%s」", r.table, id, key));
    }
  }
}

// A range test reads only a field the row holds: a missing key is already a finding of its own.
bool has(const Json& row, const char* key) { return row.is_object() && row.contains(key); }

// Checks one art by itself. The tests are independent, so one row can give several findings.
void audit_art_row(const Data& d, const Json& a, Findings& out) {
  static const char* const TYPES[] = {"内功", "外功", "轻功"};
  const std::string id = to_text(at(a, "id"));
  const std::string type = get_str(a, "type");
  if (has(a, "type") && !one_of(type, TYPES))
    out.push_back(fmt("武学 %s 的 type「%s」不在允许范围（内功/外功/轻功）", id, type));
  const int64_t len = get_int(a, "len");
  // Both ends are included: 2, 3 and 4 pass.
  if (has(a, "len") && (len < 2 || len > 4)) out.push_back(fmt("武学 %s 的 len=%d 应为 2/3/4", id, len));
  const std::string chars = get_str(a, "chars");
  // Split into code points because `len` counts characters and not bytes: a name part of three
  // Chinese characters is nine bytes in UTF-8 but must match a `len` of 3.
  const auto glyphs = util::cp_split(chars);
  if (has(a, "len") && has(a, "chars") && static_cast<int64_t>(glyphs.size()) != len)
    out.push_back(fmt("武学 %s 的字组合「%s」长度与 len=%d 不符", id, chars, len));
  // Runs once for each position, so an unknown character used twice is reported twice.
  for (const auto& g : glyphs)
    if (!audit_char_known(d, g)) out.push_back(fmt("武学 %s 用了字库以外的字「%s」", id, g));
  const double coeff = util::get_num(a, "coeff");
  // Zero is allowed for all three, so an art may cost nothing or have no cooldown.
  if (get_int(a, "cost") < 0 || get_int(a, "cd") < 0 || coeff < 0.0)
    out.push_back(fmt("武学 %s 出现负的消耗/冷却/系数", id));
  if (coeff > COEFF_MAX) out.push_back(fmt("武学 %s 的系数 %.2f 离谱", id, coeff));
}

void audit_ranges(const Data& d, Findings& out) {
  for (const Json& a : d.table("ARTS")) audit_art_row(d, a, out);
  static const char* const ITEM_TYPES[] = {"丹药", "秘籍", "材料", "装备", "任务物品"};
  static const char* const QUALITIES[] = {"普通", "精良", "稀有", "绝世"};
  for (const Json& it : d.table("ITEMS")) {
    const std::string id = to_text(at(it, "id"));
    const std::string type = get_str(it, "type"), quality = get_str(it, "quality");
    if (has(it, "type") && !one_of(type, ITEM_TYPES)) out.push_back(fmt("物品 %s 的 type「%s」不在允许范围", id, type));
    if (has(it, "quality") && !one_of(quality, QUALITIES))
      out.push_back(fmt("物品 %s 的 quality「%s」不在允许范围", id, quality));
    // A price of 0 passes; only a negative one is a finding.
    if (get_int(it, "price") < 0) out.push_back(fmt("物品 %s 的价格为负", id));
  }
  for (const Json& e : d.table("ENEMIES")) {
    const int64_t hp = get_int(e, "hp"), atk = get_int(e, "atk"), def = get_int(e, "def"), spd = get_int(e, "spd");
    // Defence may be 0, while life, attack and speed must be at least 1.
    if (hp <= 0 || atk <= 0 || def < 0 || spd <= 0)
      out.push_back(fmt("敌人 %s 数值异常（hp=%d atk=%d def=%d spd=%d）", to_text(at(e, "id")), hp, atk, def, spd));
  }
}

}  // namespace

// The three parts run one after another whatever the earlier ones found, so the findings stand in
// a fixed order: sizes, then keys and ids, then ranges.
Findings audit_tables(const Data& data) {
  Findings out;
  audit_sizes(data, out);
  audit_required(data, out);
  audit_ranges(data, out);
  return out;
}

}  // namespace yc::selfcheck
