/*
 * Turns a string of martial characters into a move and describes it in short texts.
 * improvised_move picks the dominant character, lays down its effects, merges in the lesser
 * effects of the others and then the bonuses of the links that vemo_of finds between neighbours.
 * All merging goes through merge_fx, whose rules differ for links. The list stored under `vemo`
 * names the links and also tells wrap_vemo that they have been applied. Nothing is kept between
 * calls.
 */
#include "rules/combo.h"

#include <algorithm>
#include <map>
#include <vector>

#include "catalogue/data.h"
#include "util/fmt.h"
#include "util/text.h"

namespace yc::rules {
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;

namespace {

struct CharFx {
  const char* ch;
  const char* desc;
  const char* dominant;   // JSON of the effects as the dominant character
  const char* secondary;  // JSON of the effects as a secondary character
};

// ZI_DESC and the character effects, in `CHARS` order.
constexpr CharFx ZI_TABLE[] = {
    {"劈", "破防", R"({"pierce": 0.25})", R"({"pierce": 0.125})"},
    {"刺", "连击", R"({"hits": 2})", R"({"pierce": 0.08})"},
    {"守", "格挡反击", R"({"parry": true, "counter": 0.8})", R"({"dodge": 0.1})"},
    {"震", "眩晕", R"({"stun": 0.2})", R"({"stun": 0.1})"},
    {"绕", "闪避", R"({"dodge": 0.15})", R"({"dodge": 0.075})"},
    {"卸", "回内力", R"({"mp_gain": 15})", R"({"mp_gain": 8})"},
    {"崩", "削敌攻", R"({"break_atk": 0.3})", R"({"break_atk": 0.15})"},
    {"引", "吸血", R"({"lifesteal": 0.12})", R"({"lifesteal": 0.06})"},
    {"点", "封穴", R"({"seal": 0.3})", R"({"seal": 0.15})"},
    {"扫", "群攻", R"({"aoe": true, "pierce": 0.15})", R"({"weaken": 1})"},
    {"缠", "减速", R"({"slow": 0.3})", R"({"slow": 0.15})"},
    {"爆", "暴击", R"({"crit": 0.25})", R"({"crit": 0.125})"},
};

// Points into the constant table, so the row stays valid; null means the character has no effects.
const CharFx* zi_row(std::string_view ch) {
  for (const auto& row : ZI_TABLE)
    if (ch == row.ch) return &row;
  return nullptr;
}

// Keys that only the dominant character of a move brings.
bool dominant_only(const std::string& key) { return key == "hits" || key == "aoe" || key == "parry"; }

// Rounds instead of cutting off, so the secondary 0.125 reads as 13 percent.
int pct(double fraction) { return static_cast<int>(util::round_half_away(fraction * 100.0)); }

// Clears the tail that binary fractions leave in a sum, so a coefficient such as 1.6 + 0.30 is
// stored as 1.9.
double hundredths(double v) { return static_cast<double>(util::round_half_away(v * 100.0)) / 100.0; }

}  // namespace

std::string zi_desc(std::string_view ch) {
  const CharFx* row = zi_row(ch);
  return row ? row->desc : "";
}

std::string char_kind(const Data& data, std::string_view ch) { return get_str(data.char_info(ch), "kind"); }

// Parses the text anew on each call, so the caller owns the record. An unknown character gives an
// empty object, which merges as nothing.
Json zi_fx(std::string_view ch, bool dominant) {
  const CharFx* row = zi_row(ch);
  if (!row) return Json::object();
  return Json::parse(dominant ? row->dominant : row->secondary);
}

void merge_fx(Json& fx, const std::string& key, const Json& value, bool link) {
  if (!fx.is_object()) fx = Json::object();
  // A link raises the hit count without stacking: 2 hits with a link of 3 become 3, not 5. This
  // comes before the missing-key case so that the result is at least 1.
  if (link && key == "hits") {
    fx[key] = std::max<int64_t>(get_int(fx, "hits", 1), util::as_int(value, 1));
    return;
  }
  auto it = fx.find(key);
  if (it == fx.end()) {
    // A first value is copied as it stands; the ceiling applies only when two fractions meet,
    // which is why a `counter` of 0.8 stays 0.8.
    fx[key] = value;
    return;
  }
  Json& cur = *it;
  // 0.25 and 0.125 make 0.375, while 0.5 and 0.25 stop at 0.6. A whole number and a fraction do
  // not mix, so a share written as 1 in the tables would not add to 0.25.
  if (cur.is_number_float() && value.is_number_float()) {
    cur = std::min(FX_CAP, cur.get<double>() + value.get<double>());
  } else if (util::is_int(cur) && util::is_int(value)) {
    cur = util::as_int(cur) + util::as_int(value);
  }
}

namespace {

// A composed move's damage coefficient and inner-force cost by its length (four and beyond
// count as four); each repeated character adds to both.
struct MoveShape {
  double coeff;
  int64_t cost;
};
constexpr MoveShape SHAPE_OF_TWO{1.1, 10}, SHAPE_OF_THREE{1.6, 16}, SHAPE_OF_FOUR{2.6, 30};
constexpr double REPEAT_COEFF = 0.15;
constexpr int64_t REPEAT_COST = 2;
// The most side characters whose lesser effects join the dominant one.
constexpr size_t MAX_SUBS = 3;

// Merges each link's bonus into a move's effects and names the links under `vemo`.
void merge_links(Json& fx, const Json& links) {
  Json names = Json::array();
  for (const Json& link : links) {
    const Json& bonus = get_map(link, "fx");
    for (auto it = bonus.begin(); it != bonus.end(); ++it) merge_fx(fx, it.key(), it.value(), true);
    names.push_back(get_str(link, "name"));
  }
  // Written after the bonuses; wrap_vemo tests this key to avoid merging them again.
  fx["vemo"] = std::move(names);
}

}  // namespace

// Looks at overlapping pairs, so three characters can form two links. The same row appears twice
// when two pairs match it, and its bonus is then merged twice.
Json vemo_of(const Data& data, std::string_view chars) {
  Json links = Json::array();
  const std::vector<std::string> glyphs = util::cp_split(chars);
  const Json& table = data.table("VEMO");
  for (size_t i = 1; i < glyphs.size(); ++i) {
    const std::string from = char_kind(data, glyphs[i - 1]);
    const std::string to = char_kind(data, glyphs[i]);
    // A character without a kind forms no link; its empty kind would otherwise match a row that
    // lacks `from` or `to`.
    if (from.empty() || to.empty()) continue;
    for (const Json& row : table) {
      if (get_str(row, "from") == from && get_str(row, "to") == to) {
        // One link per pair: the first matching row of the table wins.
        links.push_back(row);
        break;
      }
    }
  }
  return links;
}

Json improvised_move(const Data& data, std::string_view chars) {
  const std::vector<std::string> glyphs = util::cp_split(chars);
  const auto len = static_cast<int64_t>(glyphs.size());

  std::map<std::string, int64_t> counts;
  std::vector<std::string> distinct;
  std::string dominant;
  int64_t best = 0;
  for (const auto& g : glyphs) {
    if (counts[g]++ == 0) distinct.push_back(g);
    // The strict comparison gives a tie to the character that reaches the highest count first. In
    // 劈刺刺劈 that is 刺, which gets to two before 劈 does; with no repeats it is the first character.
    if (counts[g] > best) {
      best = counts[g];
      dominant = g;
    }
  }
  const auto repeats = len - static_cast<int64_t>(distinct.size());

  const MoveShape& shape = len == 2 ? SHAPE_OF_TWO : len == 3 ? SHAPE_OF_THREE : SHAPE_OF_FOUR;
  // 劈刺刺劈 has 4 characters, 2 of them distinct, so 2 repeats: the coefficient is 2.6 + 0.30 = 2.9
  // and the cost 30 + 4 = 34.
  const double coeff = hundredths(shape.coeff + REPEAT_COEFF * static_cast<double>(repeats));
  const int64_t cost = shape.cost + REPEAT_COST * repeats;

  Json fx = Json::object();
  fx["dominant"] = dominant;
  const Json own = zi_fx(dominant, true);
  // The dominant effects go in first, so that the secondary ones add to them.
  for (auto it = own.begin(); it != own.end(); ++it) fx[it.key()] = it.value();

  Json subs = Json::array();
  for (const auto& g : distinct) {
    if (g == dominant) continue;
    // Further distinct characters bring no effects of their own, but they still count towards
    // length and links.
    if (subs.size() >= MAX_SUBS) break;
    subs.push_back(g);
    const Json side = zi_fx(g, false);
    for (auto it = side.begin(); it != side.end(); ++it)
      if (!dominant_only(it.key())) merge_fx(fx, it.key(), it.value(), false);
  }
  fx["subs"] = std::move(subs);

  const Json links = vemo_of(data, chars);
  if (!links.empty()) merge_links(fx, links);

  Json move = Json::object();
  move["known"] = false;
  move["chars"] = std::string(chars);
  move["len"] = len;
  move["coeff"] = coeff;
  move["cost"] = cost;
  // One turn less than the length, and at least 1: two characters give 1, four give 3.
  move["cd"] = std::max<int64_t>(1, len - 1);
  move["fx"] = std::move(fx);
  return move;
}

Json wrap_vemo(const Data& data, const Json& art) {
  if (!util::at(get_map(art, "fx"), "vemo").is_null()) return art;
  const Json links = vemo_of(data, get_str(art, "chars"));
  if (links.empty()) return art;
  // The bonuses go into copies, so the record passed in keeps its own `fx`.
  Json out = art;
  Json fx = get_map(art, "fx");
  merge_links(fx, links);
  out["fx"] = std::move(fx);
  return out;
}

// The order of the segments is fixed here and does not follow the record. Keys without a line
// below, such as `counter` or `subs`, are not shown. A record with pierce 0.25 and dodge 0.1 reads
// "破防 25% · 闪避 10%".
std::string fx_brief(const Json& fx) {
  std::vector<std::string> parts;
  auto has = [&](const char* key) { return !util::at(fx, key).is_null(); };
  auto share = [&](const char* key, const char* tmpl) {
    if (has(key)) parts.push_back(util::fmt(tmpl, pct(util::get_num(fx, key))));
  };
  if (util::get_bool(fx, "aoe")) parts.emplace_back("群攻");
  // One hit is the normal case and is left out.
  if (get_int(fx, "hits", 1) > 1) parts.push_back(util::fmt("%d 段", get_int(fx, "hits")));
  share("pierce", "破防 %d%%");
  if (util::get_bool(fx, "parry")) parts.emplace_back("格挡反击");
  share("dodge", "闪避 %d%%");
  share("crit", "暴击 %d%%");
  share("lifesteal", "吸血 %d%%");
  share("stun", "眩晕 %d%%");
  share("seal", "封穴 %d%%");
  share("slow", "减速 %d%%");
  share("break_atk", "削敌攻 %d%%");
  if (has("weaken")) parts.emplace_back("破绽");
  if (has("mp_gain")) parts.push_back(util::fmt("回内 %d", get_int(fx, "mp_gain")));
  return util::join(parts, " · ");
}

// Reads the `dominant`, `subs` and `vemo` entries that improvised_move stores in `fx`, so the
// roles shown are those used for the figures.
std::string improvised_text(const Json& move) {
  const Json& fx = get_map(move, "fx");
  const std::string dominant = get_str(fx, "dominant");
  std::vector<std::string> roles;
  roles.push_back(util::fmt("「%s」主·%s", dominant, zi_desc(dominant)));
  for (const Json& sub : get_list(fx, "subs")) {
    const std::string ch = sub.is_string() ? sub.get<std::string>() : std::string();
    roles.push_back(util::fmt("「%s」副·%s", ch, zi_desc(ch)));
  }
  std::string text = util::join(roles, "  ");
  for (const Json& name : get_list(fx, "vemo"))
    if (name.is_string()) text += util::fmt("\n【%s】合字理", name.get<std::string>());
  const std::string brief = fx_brief(fx);
  if (!brief.empty()) text += "\n打出来：" + brief;
  return text;
}

}  // namespace yc::rules
