// The story events of 青州 and 江南 as shipped in data/events.json: the rows, their gates and
// effects, their prose, and the links from them to the rest of the catalogue.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QFile>
#include <QString>

#include "catalogue/data.h"
#include "catalogue/verbs.h"
#include "catalogue_fixture.h"
#include "util/json.h"

namespace yc::test {

namespace {

using test::cat;

// The rows exactly as the events file holds them, before any merge.
const Json& file_rows() {
  // Parsed on the first call and kept, so the returned reference stays good for the whole run.
  // Every failure path gives an empty array, which the assertion of 43 rows then reports.
  static const Json rows = [] {
    // The :/ path is a Qt resource, so the rows come from the resources available to the test
    // program, not from a file in the working directory.
    QFile f(QStringLiteral(":/data/events.json"));
    if (!f.open(QIODevice::ReadOnly)) return Json::array();
    // With exceptions off, broken JSON yields a discarded value instead of a throw; is_object() is
    // false for it and the next line turns it into the empty array.
    Json doc = Json::parse(f.readAll().toStdString(), nullptr, false);
    if (!doc.is_object() || !doc.contains("EVENTS")) return Json::array();
    return doc["EVENTS"];
  }();
  return rows;
}

// Compact, and with ensure_ascii false, so Chinese text is readable in failure messages. Comparing
// dumps is also stricter than comparing values: 5 and 5.0 are equal as JSON numbers but differ as
// text.
std::string dump(const Json& j) { return j.dump(-1, ' ', false); }

// Rows, paragraphs and options of the base table, in table order.
struct Shape {
  const char* id;
  int paragraphs;
  int options;
};
// Index i here must be row i of the file and of the merged table. A base row added in the middle
// goes in at the same place here, and the literal 43 in the tests grows with it.
const Shape kBase[] = {
    {"m1_prologue", 3, 2},         {"m2_inn_letter", 3, 3},    {"m3_blade_evidence", 3, 3},
    {"m4_temple_list", 3, 3},      {"m5_final_duel", 3, 4},    {"s1_zhao_plea", 3, 2},
    {"s2_bandit_truth", 3, 2},     {"s3_bandit_choice", 3, 3}, {"s4_rescue_daughter", 3, 2},
    {"s5_hooded_night", 3, 3},     {"s6_liu_secret", 3, 3},    {"s7_sword_quest", 2, 2},
    {"s8_blade_quest", 2, 2},      {"h1_rain_temple", 3, 3},   {"h2_midautumn_ferry", 3, 3},
    {"h3_mine_deep", 2, 3},        {"r1_road_ambush", 2, 2},   {"r2_market_luck", 1, 3},
    {"r3_inn_story", 2, 3},        {"r4_fog_lost", 1, 3},      {"s17_ferry_road", 2, 2},
    {"j1_arrive", 3, 3},           {"j2_invite", 3, 3},        {"j3_sword_trial", 3, 3},
    {"j4_boat_secret", 3, 3},      {"j5_assembly", 3, 3},      {"s9_jiang_smuggle", 2, 3},
    {"s10_teahouse_gossip", 2, 2}, {"s11_su_help", 2, 3},      {"s12_aqiao_boat", 2, 3},
    {"s13_hua_wound", 2, 3},       {"s14_garden_night", 2, 3}, {"s15_smuggler_den", 2, 3},
    {"s16_yu_seven_secret", 2, 3}, {"h4_lake_dive", 2, 2},     {"ji_serpent_lair", 3, 2},
    {"ji_raider_dock", 2, 2},      {"h5_cliff_night", 2, 2},   {"h6_qiao_pet", 2, 2},
    {"h7_yuqi_truth", 2, 3},       {"r5_rain_boat", 2, 3},     {"r6_jiang_market", 2, 3},
    {"r7_market_pet", 2, 3},
};

// Smallest length of an effect array, the verb itself included: ["money", -5] has 2 elements and
// unlock4 may stand alone with 1. Longer ones pass, as combat does with a third element.
const std::map<std::string, size_t> kVerbArity = {
    {"money", 2},  {"item", 3},    {"exp", 2},     {"hp", 2},     {"mp", 2},      {"heal_pct", 2},
    {"flag", 3},   {"plot", 2},    {"world", 3},   {"favor", 3},  {"quest", 2},   {"quest_done", 2},
    {"choice", 3}, {"combat", 2},  {"move", 2},    {"learn", 2},  {"unlock4", 1}, {"unlock_map", 2},
    {"gamble", 1}, {"art_pro", 2}, {"contrib", 2}, {"escape", 2}, {"abort", 1},   {"continue", 1},
};

// Counted the same way, kind included, so ["flag", "c1", "leverage"] just meets its 3. A kind
// missing here makes every condition that uses it ill-formed.
const std::map<std::string, size_t> kCondArity = {
    {"flag", 3},    {"flag_lt", 3}, {"not_flag", 3}, {"money", 2}, {"level", 2}, {"sect", 2}, {"item", 3}, {"favor", 3},
    {"weather", 2}, {"phase", 2},   {"term", 2},     {"node", 2},  {"plot", 2},  {"or", 2},   {"not", 2},
};

// One condition or a list of conditions, well formed at every depth.
bool cond_ok(const Json& c) {
  // An empty array is refused at any depth, so neither a clause nor a nested list may be hollow.
  if (!c.is_array() || c.empty()) return false;
  // A first element that is not a string marks a list of conditions instead of one clause. The
  // condition of the final duel's second option, [["or", A, B]], goes through here, then takes its
  // or clause and checks A and B in turn.
  if (!c[0].is_string()) {
    for (const auto& e : c)
      if (!cond_ok(e)) return false;
    return true;
  }
  auto it = kCondArity.find(c[0].get<std::string>());
  if (it == kCondArity.end() || c.size() < it->second) return false;
  if (it->first == "or") {
    // Starts at 1 because element 0 is the word or itself; all alternatives must be well formed,
    // not just one.
    for (size_t i = 1; i < c.size(); ++i)
      if (!cond_ok(c[i])) return false;
  }
  if (it->first == "not") return cond_ok(c[1]);
  return true;
}

// A gate or option condition: absent, or a list of well-formed conditions (never a bare clause).
bool cond_list_ok(const Json& c) {
  // An absent field reads as null and means no condition. An empty array passes too, since the
  // loop has nothing to refuse, while cond_ok would turn it down.
  if (c.is_null()) return true;
  if (!c.is_array()) return false;
  // A bare clause fails here: for ["flag", "c1", 1] the first element handed to cond_ok is the
  // string flag, which is not an array.
  for (const auto& e : c)
    if (!cond_ok(e)) return false;
  return true;
}

// Gathers the flags a condition looks at, descending into lists and into or and not. Malformed
// parts are passed over in silence; their form is judged by cond_list_ok.
void read_flags(const Json& c, std::set<std::string>& out) {
  if (!c.is_array() || c.empty()) return;
  if (!c[0].is_string()) {
    for (const auto& e : c) read_flags(e, out);
    return;
  }
  const std::string kind = c[0].get<std::string>();
  // Conditions on money, level, items and the like name no flag and add nothing; a negated flag
  // counts as read just as a plain one does.
  if ((kind == "flag" || kind == "not_flag" || kind == "flag_lt") && c.size() >= 2 && c[1].is_string())
    out.insert(c[1].get<std::string>());
  if (kind == "or" || kind == "not")
    for (size_t i = 1; i < c.size(); ++i) read_flags(c[i], out);
}

// A flag_not entry is either the name itself or an array that begins with it. Anything else gives
// an empty string, which the form test reports and the flag test skips.
std::string flag_not_name(const Json& e) {
  if (e.is_string()) return e.get<std::string>();
  if (e.is_array() && !e.empty() && e[0].is_string()) return e[0].get<std::string>();
  return {};
}

bool in_pool(const Json& node, const std::string& id) {
  for (const auto& p : util::get_list(node, "pool"))
    if (p.is_string() && p.get<std::string>() == id) return true;
  return false;
}

bool allowed_char(char32_t c) {
  static const std::u32string punct = U"，。、：；！？「」『』（）《》——……·〔〕“”‘’";
  // The basic block of CJK ideographs. ASCII is decided on the next line, where letters, digits
  // and the space pass; an ASCII comma or quote is refused, as prose uses the marks listed in
  // punct.
  if (c >= 0x4E00 && c <= 0x9FFF) return true;
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ';
  return punct.find(c) != std::u32string::npos;
}

std::string bad_chars(const std::string& text) {
  // Returns the offending characters rather than a yes or no, so a failure shows which ones crept
  // in; an empty result means none.
  std::string bad;
  const QString q = QString::fromStdString(text);
  for (char32_t c : q.toUcs4())
    if (!allowed_char(c)) bad += QString::fromUcs4(&c, 1).toStdString();
  return bad;
}

// trimmed() strips Unicode white space as well, so a text of nothing but full-width spaces counts
// as blank.
bool blank(const std::string& s) { return QString::fromStdString(s).trimmed().isEmpty(); }

}  // namespace

TEST(ContentEvents, FileHoldsTheFortyThreeBaseRowsInTableOrder) {
  const Json& rows = file_rows();
  ASSERT_EQ(rows.size(), 43u);
  const Json& merged = cat().table("EVENTS");
  ASSERT_GE(merged.size(), 43u);
  std::set<std::string> ids;
  for (size_t i = 0; i < 43; ++i) {
    EXPECT_EQ(util::get_str(rows[i], "id"), kBase[i].id) << "row " << i;
    // The base rows lead the merged table, in the same order.
    EXPECT_EQ(util::get_str(merged[i], "id"), kBase[i].id) << "merged row " << i;
    ids.insert(util::get_str(rows[i], "id"));
  }
  EXPECT_EQ(ids.size(), 43u) << "ids repeat";
  // Compares addresses. The lookup by id returns one row, so when two rows share an id at least
  // one of them is not the row returned and fails.
  for (const auto& e : merged) EXPECT_EQ(&cat().event(util::get_str(e, "id")), &e) << "id met twice: " << dump(e["id"]);
}

TEST(ContentEvents, EveryRowHasItsParagraphsOptionsAndFieldsInOrder) {
  const std::vector<std::string> order = {"once", "id",       "name",     "chain",  "node", "phase",  "weather",
                                          "term", "flag_req", "flag_not", "chance", "text", "options"};
  const std::vector<std::string> opt_order = {"text", "cond", "hint", "pays_once", "effects"};
  const Json& rows = file_rows();
  ASSERT_EQ(rows.size(), 43u);
  for (size_t i = 0; i < 43; ++i) {
    const Json& r = rows[i];
    SCOPED_TRACE(kBase[i].id);
    EXPECT_EQ(util::get_list(r, "text").size(), size_t(kBase[i].paragraphs));
    EXPECT_EQ(util::get_list(r, "options").size(), size_t(kBase[i].options));
    // Fields stand in the row form's order.
    size_t at = 0;
    // The index at moves only forward through order and stays on a match. With name before id it
    // stands on 2, then looks for id from there, runs to the end and fails, as do the fields after
    // it.
    for (auto it = r.begin(); it != r.end(); ++it) {
      while (at < order.size() && order[at] != it.key()) ++at;
      EXPECT_LT(at, order.size()) << "field out of order or unknown: " << it.key();
    }
    for (const char* k : {"id", "name", "chain", "node", "flag_req", "flag_not", "text", "options"})
      EXPECT_TRUE(r.contains(k)) << k;
    // A row that repeats leaves once out; writing it as false fails.
    if (r.contains("once")) {
      EXPECT_EQ(r["once"], true);
    }
    if (r.contains("chance")) {
      EXPECT_TRUE(r["chance"].is_number_float()) << "a chance is a fraction";
    }
    std::vector<std::string> texts = {util::get_str(r, "name"), util::get_str(r, "chain")};
    // A paragraph that is not a string goes in as an empty text, so the blank check at the end
    // reports it.
    for (const auto& p : util::get_list(r, "text")) texts.push_back(p.is_string() ? p.get<std::string>() : "");
    for (const auto& o : util::get_list(r, "options")) {
      texts.push_back(util::get_str(o, "text"));
      if (o.contains("hint")) texts.push_back(util::get_str(o, "hint"));
      size_t oat = 0;
      for (auto it = o.begin(); it != o.end(); ++it) {
        while (oat < opt_order.size() && opt_order[oat] != it.key()) ++oat;
        EXPECT_LT(oat, opt_order.size()) << "option field out of order or unknown: " << it.key();
      }
      EXPECT_TRUE(o.contains("cond") && o.contains("effects"));
      // k starts at 1 to pass over the verb, and names among the arguments are let through by the
      // number test.
      for (const auto& fx : util::get_list(o, "effects"))
        for (size_t k = 1; k < fx.size(); ++k)
          if (fx[k].is_number()) {
            EXPECT_TRUE(fx[k].is_number_integer()) << "effect amounts are whole: " << dump(fx);
          }
    }
    for (const auto& t : texts) {
      EXPECT_FALSE(blank(t)) << "a blank text";
      EXPECT_EQ(bad_chars(t), "") << t;
    }
  }
}

// The main lines and the route south, as their tables give them.
TEST(ContentEvents, MainLineGatesAndEffects) {
  // One entry of effects for each option, in option order. Amounts, flags and their sequence are
  // all pinned, so rebalancing one of these rows means editing it here too.
  const Json cases = Json::parse(R"([
    {"id": "m1_prologue", "node": "qingzhou", "phase": "day", "once": true,
     "flag_req": [["plot", 0]], "flag_not": ["m1_done"],
     "effects": [[["money", -5], ["flag", "m1_done", 1], ["plot", 1], ["exp", 40], ["world", "fame", 2]],
                 [["flag", "m1_done", 1], ["plot", 1]]]},
    {"id": "m2_inn_letter", "node": "inn", "phase": "night", "once": true,
     "flag_req": [["plot", 1]], "flag_not": ["m2_done"],
     "effects": [[["money", 125], ["flag", "m2_done", 1], ["flag", "m2", "keep"], ["plot", 2], ["exp", 59]],
                 [["money", 112], ["flag", "m2_done", 1], ["flag", "m2", "report"], ["plot", 2], ["world", "court", 5], ["world", "demon", 3]],
                 [["money", 100], ["flag", "m2_done", 1], ["flag", "m2", "burn"], ["plot", 2], ["world", "peace", 2]]]},
    {"id": "m3_blade_evidence", "node": "road", "phase": "night", "once": true,
     "flag_req": [["plot", 2]], "flag_not": ["m3_done"],
     "effects": [[["money", 145], ["flag", "m3_done", 1], ["flag", "c1", "reveal"], ["plot", 3], ["world", "court", 8], ["world", "sect", 5], ["world", "demon", -5], ["favor", "tie", -30], ["exp", 99]],
                 [["money", 126], ["flag", "m3_done", 1], ["flag", "c1", "leverage"], ["plot", 3], ["favor", "tie", 25], ["world", "demon", 3], ["world", "court", -3], ["exp", 99]],
                 [["money", 105], ["flag", "m3_done", 1], ["flag", "c1", "burn"], ["plot", 3], ["world", "peace", 2], ["world", "fame", 5], ["exp", 40]]]},
    {"id": "m4_temple_list", "node": "temple", "phase": "night", "once": true,
     "flag_req": [["plot", 3]], "flag_not": ["m4_done"],
     "effects": [[["flag", "clue_q1", 1], ["money", 119], ["flag", "m4_done", 1], ["flag", "c2", "trust"], ["plot", 4], ["world", "demon", -8], ["favor", "xuan", 25], ["exp", 119]],
                 [["flag", "clue_q1", 1], ["money", 99], ["flag", "m4_done", 1], ["flag", "c2", "court"], ["plot", 4], ["world", "court", 12], ["world", "demon", 5], ["world", "peace", -5], ["exp", 79]],
                 [["flag", "clue_q1", 1], ["money", 79], ["flag", "m4_done", 1], ["flag", "c2", "doubt"], ["plot", 4], ["exp", 40]]]},
    {"id": "m5_final_duel", "node": "mine", "phase": "night", "once": false,
     "flag_req": [["plot", 4]], "flag_not": ["m5_done"],
     "effects": [[["exp", 119], ["money", 297], ["combat", "baixiao", "main_boss"]],
                 [["exp", 119], ["money", 238], ["flag", "m5_done", 1], ["flag", "c3", "swap"], ["world", "demon", 10], ["world", "peace", 12], ["world", "fame", 8]],
                 [["exp", 119], ["money", 198], ["flag", "m5_done", 1], ["flag", "c3", "join"], ["world", "demon", 40], ["world", "court", -12], ["world", "peace", -10]],
                 [["exp", 119], ["money", 79], ["flag", "m5_done", 1], ["flag", "c3", "flee"]]]},
    {"id": "s17_ferry_road", "node": "ferry", "phase": "day", "once": false,
     "flag_req": [], "flag_not": ["jiang_route"],
     "effects": [[["money", -10], ["unlock_map", "jiang_route"], ["flag", "jiang_route", 1], ["quest", "jq1_jiang_guest"], ["favor", "boat", 6], ["exp", 60], ["world", "fame", 2]],
                 [["exp", 20]]]},
    {"id": "j1_arrive", "node": "jiang_dock", "phase": "day", "once": true,
     "flag_req": [["flag", "jiang_route", 1]], "flag_not": ["j1_done"],
     "effects": [[["money", 40], ["flag", "j1", "huanhua"], ["flag", "j1_done", 1], ["world", "sect", 5], ["favor", "su_wanqing", 10], ["exp", 70]],
                 [["money", 90], ["flag", "j1", "caobang"], ["flag", "j1_done", 1], ["world", "fame", 3], ["favor", "lu", 10], ["exp", 60]],
                 [["money", 30], ["flag", "j1", "alone"], ["flag", "j1_done", 1], ["world", "fame", 5], ["exp", 80]]]},
    {"id": "j2_invite", "node": "jiang_city", "phase": "night", "once": true,
     "flag_req": [["flag", "j1_done", 1]], "flag_not": ["j2_done"],
     "effects": [[["money", 50], ["flag", "j2", "huanhua"], ["flag", "j2_done", 1], ["favor", "hua", 10], ["favor", "su_wanqing", 6], ["exp", 80]],
                 [["money", 120], ["flag", "j2", "caobang"], ["flag", "j2_done", 1], ["favor", "lu", 10], ["exp", 70]],
                 [["money", 60], ["flag", "j2", "alone"], ["flag", "j2_done", 1], ["world", "fame", 2], ["item", "zizhu", 2], ["exp", 90]]]},
    {"id": "j3_sword_trial", "node": "jiang_garden", "phase": "day", "once": true,
     "flag_req": [["flag", "j2_done", 1]], "flag_not": ["j3_done"],
     "effects": [[["money", 60], ["flag", "trail", "fair"], ["flag", "j3_done", 1], ["favor", "su_wanqing", 14], ["favor", "hua", 8], ["learn", "yanyu"], ["exp", 130]],
                 [["money", 90], ["flag", "trail", "dark"], ["flag", "j3_done", 1], ["favor", "su_wanqing", -12], ["favor", "lu", 10], ["world", "fame", 3], ["item", "jieyu", 1], ["exp", 150]],
                 [["money", 40], ["flag", "trail", "out"], ["flag", "j3_done", 1], ["favor", "hua", 10], ["world", "peace", 3], ["exp", 50]]]},
    {"id": "j4_boat_secret", "node": "jiang_market", "phase": "night", "once": true,
     "flag_req": [["flag", "j3_done", 1]], "flag_not": ["j4_done"],
     "effects": [[["flag", "clue_j1", 1], ["money", 70], ["flag", "j4_done", 1], ["unlock_map", "lake_garden_path"], ["item", "zizhu", 2], ["exp", 100]],
                 [["flag", "clue_j1", 1], ["money", 110], ["flag", "j4_done", 1], ["favor", "su_wanqing", 12], ["favor", "hua", 6], ["flag", "hua_heir", 1], ["world", "sect", 4], ["exp", 90]],
                 [["flag", "clue_j1", 1], ["money", 160], ["flag", "j4_done", 1], ["world", "fame", -2], ["exp", 60]]]},
    {"id": "j5_assembly", "node": "jiang_cliff", "phase": "day", "once": false,
     "flag_req": [["flag", "j4_done", 1]], "flag_not": ["j_end"],
     "effects": [[["flag", "j5", "fight"], ["exp", 200], ["flag", "zhongyuan_route", 1], ["unlock_map", "zhongyuan_route"], ["combat", "mojiao_envoy", "jiang_boss"]],
                 [["money", 600], ["exp", 260], ["flag", "j5", "champion"], ["flag", "j_end", "mengzhu"], ["world", "fame", 10], ["world", "demon", 3], ["flag", "zhongyuan_route", 1], ["unlock_map", "zhongyuan_route"], ["choice", "j_end", "mengzhu"]],
                 [["money", 900], ["exp", 220], ["flag", "j5", "deal"], ["flag", "j_end", "shadow"], ["world", "demon", 15], ["world", "court", -5], ["flag", "zhongyuan_route", 1], ["unlock_map", "zhongyuan_route"], ["choice", "j_end", "shadow"]]]}
  ])");
  for (const auto& c : cases) {
    const std::string id = c["id"];
    SCOPED_TRACE(id);
    const Json& e = cat().event(id);
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(util::get_str(e, "node"), c["node"].get<std::string>());
    EXPECT_EQ(util::get_str(e, "phase"), c["phase"].get<std::string>());
    // An empty result stands for an absent field: the main line waits on no weather or term and,
    // as checked below, on no chance.
    EXPECT_EQ(util::get_str(e, "weather"), "");
    EXPECT_EQ(util::get_str(e, "term"), "");
    EXPECT_FALSE(e.contains("chance"));
    // get_bool reads a missing once as false, which is how the repeating m5_final_duel,
    // j5_assembly and s17_ferry_road match the false in their cases.
    EXPECT_EQ(util::get_bool(e, "once"), c["once"].get<bool>());
    EXPECT_EQ(dump(e["flag_req"]), dump(c["flag_req"]));
    EXPECT_EQ(dump(e["flag_not"]), dump(c["flag_not"]));
    const Json& opts = util::get_list(e, "options");
    ASSERT_EQ(opts.size(), c["effects"].size());
    for (size_t i = 0; i < opts.size(); ++i) {
      EXPECT_EQ(dump(opts[i]["effects"]), dump(c["effects"][i])) << "option " << i + 1;
      // Only the evidence option of the final duel is gated.
      if (id == "m5_final_duel" && i == 1)
        EXPECT_EQ(dump(opts[i]["cond"]), R"([["or",["flag","c1","leverage"],["flag","c2","trust"]]])");
      else
        EXPECT_EQ(dump(opts[i]["cond"]), "[]") << "option " << i + 1;
    }
  }

  // The guidance finds step k as the first row that names m<k>_done first in its gate.
  const Json& all = cat().table("EVENTS");
  // Order in the merged table matters: a row placed earlier whose flag_not begins with m2_done
  // would take step 2 away from m2_inn_letter.
  for (int k = 1; k <= 5; ++k) {
    const std::string step = "m" + std::to_string(k) + "_done";
    std::string first;
    for (const auto& e : all) {
      const Json& fn = util::get_list(e, "flag_not");
      if (!fn.empty() && flag_not_name(fn[0]) == step) {
        first = util::get_str(e, "id");
        break;
      }
    }
    // If no row was found, first is empty, substr(0, 3) gives an empty string and the comparison
    // fails with the step's name.
    EXPECT_EQ(first.substr(0, 3), "m" + std::to_string(k) + "_") << step;
  }
}

TEST(ContentEvents, OnlyTheTabledOptionsCarryHints) {
  // Option index from zero, then the exact hint. An empty hint means the wording is judged
  // separately.
  const std::map<std::string, std::pair<size_t, std::string>> hinted = {
      {"s4_rescue_daughter", {1, "需银两 176"}},
      {"s6_liu_secret", {2, "需银两 110"}},
      {"s7_sword_quest", {0, "需 2 级"}},
      {"s8_blade_quest", {0, "需 3 级"}},
      {"m5_final_duel", {1, ""}},  // its own words, naming both ways in
  };
  for (const auto& r : file_rows()) {
    const std::string id = util::get_str(r, "id");
    const Json& opts = util::get_list(r, "options");
    for (size_t i = 0; i < opts.size(); ++i) {
      auto it = hinted.find(id);
      const bool want = it != hinted.end() && it->second.first == i;
      // Holds both ways: a tabled option without a hint fails, and so does a hint on an option
      // that is not tabled.
      EXPECT_EQ(opts[i].contains("hint"), want) << id << " option " << i + 1;
      if (want && !it->second.second.empty()) {
        EXPECT_EQ(util::get_str(opts[i], "hint"), it->second.second) << id;
      }
      if (want) {
        EXPECT_FALSE(blank(util::get_str(opts[i], "hint"))) << id;
      }
    }
  }
  const Json& duel = util::get_list(cat().event("m5_final_duel"), "options");
  ASSERT_EQ(duel.size(), 4u);
  // This option opens on c1 being leverage or c2 being trust, so its hint has to speak of both
  // ways.
  const std::string h = util::get_str(duel[1], "hint");
  EXPECT_NE(h.find("账本"), std::string::npos) << h;
  EXPECT_NE(h.find("玄机子"), std::string::npos) << h;
  EXPECT_EQ(util::get_str(duel[0], "text"), "拔剑，正面强攻");
}

// Rows whose decisive step can be put off or lost come back until their story is settled:
// each repeats, and the flag its settling option writes closes it.
TEST(ContentEvents, PostponableRowsReturnUntilSettled) {
  struct Row {
    const char* id;
    const char* settles;
  };
  const Row rows[] = {
      {"m5_final_duel", "m5_done"},  // a lost final fight leaves it unset
      {"j5_assembly", "j_end"},      // likewise on 听雨崖
      {"z5_longmen", "l_end"},       // and before the iron coffin, where the fight alone writes it
      {"s17_ferry_road", "jiang_route"},
      {"s7_sword_quest", "sword_task_done"},
      {"s8_blade_quest", "blade_task_done"},
      {"s12_aqiao_boat", "comp_aqiao"},
      {"sb5_cheng", "s_end"},  // the frontier's last wall, where a won duel writes it
  };
  // An answer that leaves the row due pays at most once: otherwise each return would pay anew.
  auto pays = [](const Json& option) {
    // An option pays if even one of its effects is a verb classed as Bears::pays; an effect with
    // no verb string, or a verb effect_verb does not know, counts as not paying.
    for (const auto& fx : util::get_list(option, "effects"))
      if (const EffectVerb* v =
              fx.is_array() && !fx.empty() && fx[0].is_string() ? effect_verb(fx[0].get<std::string>()) : nullptr;
          v && v->bears == Bears::pays)
        return true;
    return false;
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.id);
    const Json& e = cat().event(r.id);
    ASSERT_FALSE(e.empty());
    // A once-only row would be spent at the first meeting, even with the fight lost or the offer
    // declined.
    EXPECT_FALSE(util::get_bool(e, "once"));
    EXPECT_FALSE(e.contains("chance"));
    bool closes = false;
    // Two ways of closing count: the flag named in flag_not, or a flag_req clause that wants it to
    // be 0, which stops holding once another value is written.
    for (const auto& f : util::get_list(e, "flag_not")) closes |= flag_not_name(f) == r.settles;
    for (const auto& c : util::get_list(e, "flag_req"))
      closes |= c.size() == 3 && c[0] == "flag" && c[1] == r.settles && c[2] == 0;
    EXPECT_TRUE(closes) << "nothing closes the row once settled";
    bool written = false;
    const Json& options = util::get_list(e, "options");
    for (size_t i = 0; i < options.size(); ++i) {
      // settles belongs to a single option, written gathers them over the row. It takes one
      // settling option for the row to be closable at all, while the pay rule is put to every
      // option.
      bool settles = false;
      for (const auto& fx : util::get_list(options[i], "effects"))
        settles |= fx.size() >= 3 && fx[0] == "flag" && fx[1] == r.settles;
      written |= settles;
      // The first option of m5_final_duel gives exp and money, then starts a fight, and does not
      // write m5_done itself, so it has to satisfy one of the other two conditions.
      EXPECT_TRUE(settles || util::get_bool(options[i], "pays_once") || !pays(options[i]))
          << "option " << i + 1 << " leaves the row due and pays on every answer";
    }
    EXPECT_TRUE(written) << "no option settles it";
  }
  // The rest of the base rows that are not chance or quest rows stay once-only.
  std::set<std::string> repeating = {"m5_final_duel",  "j5_assembly",    "s17_ferry_road",  "s7_sword_quest",
                                     "s8_blade_quest", "s12_aqiao_boat", "ji_serpent_lair", "ji_raider_dock"};
  for (const auto& e : file_rows()) {
    const std::string id = util::get_str(e, "id");
    // z5_longmen and sb5_cheng are tested above but are not in the repeating set, since the base
    // file has no such rows; ji_serpent_lair and ji_raider_dock are the quest rows. Chance rows
    // are passed over.
    if (e.contains("chance") || repeating.count(id)) continue;
    EXPECT_TRUE(util::get_bool(e, "once")) << id;
  }
}

TEST(ContentEvents, GatesConditionsAndEffectsAreWellFormed) {
  const std::set<std::string> phases = {"day", "night", "mid"};
  const std::set<std::string> weathers = {"sunny", "rain", "snow", "fog", "wind"};
  const std::set<std::string> terms = {"qingming", "duanwu", "midautumn", "dongzhi"};
  // Goes over the merged table, so rows that come from the other regions' and companions' tables
  // are held to the same rules as the base file.
  for (const auto& e : cat().table("EVENTS")) {
    const std::string id = util::get_str(e, "id");
    SCOPED_TRACE(id);
    EXPECT_TRUE(cond_list_ok(util::at(e, "flag_req"))) << dump(util::at(e, "flag_req"));
    const std::string ph = util::get_str(e, "phase"), we = util::get_str(e, "weather"), te = util::get_str(e, "term");
    if (!ph.empty()) {
      EXPECT_TRUE(phases.count(ph)) << ph;
    }
    if (!we.empty()) {
      EXPECT_TRUE(weathers.count(we)) << we;
    }
    if (!te.empty()) {
      EXPECT_TRUE(terms.count(te)) << te;
    }
    for (const auto& f : util::get_list(e, "flag_not")) EXPECT_FALSE(flag_not_name(f).empty()) << dump(f);
    const Json& opts = util::get_list(e, "options");
    EXPECT_GE(opts.size(), 2u);
    EXPECT_LE(opts.size(), 4u);
    EXPECT_FALSE(util::get_list(e, "text").empty());
    for (const auto& o : opts) {
      EXPECT_FALSE(blank(util::get_str(o, "text")));
      EXPECT_TRUE(cond_list_ok(util::at(o, "cond"))) << dump(util::at(o, "cond"));
      for (const auto& fx : util::get_list(o, "effects")) {
        ASSERT_TRUE(fx.is_array() && !fx.empty() && fx[0].is_string()) << dump(fx);
        auto it = kVerbArity.find(fx[0].get<std::string>());
        // An assertion, because the arity on the next line is read through the iterator, which
        // must not be end().
        ASSERT_NE(it, kVerbArity.end()) << "unknown verb " << dump(fx);
        EXPECT_GE(fx.size(), it->second) << dump(fx);
        // Rows never write the rules' own flags.
        if ((it->first == "flag" || it->first == "choice") && fx.size() >= 2) {
          const std::string name = fx[1].is_string() ? fx[1].get<std::string>() : "";
          EXPECT_FALSE(name.empty()) << dump(fx);
          // rfind(p, 0) can match at position 0 alone, which makes it a test for a prefix:
          // qstage_x is refused, a name with qstage_ further in is not.
          for (const char* p : {"_", "qstage_", "qdone_", "lodge_"}) EXPECT_NE(name.rfind(p, 0), 0u) << dump(fx);
        }
      }
    }
  }
}

TEST(ContentEvents, EveryFlagAGateReadsIsWrittenSomewhere) {
  const Data& d = cat();
  std::set<std::string> written;
  auto note_writes = [&](const Json& effects) {
    // choice counts as a write of its name just as flag does; j5_assembly, for one, carries both
    // for j_end side by side.
    for (const auto& fx : effects)
      if (fx.is_array() && fx.size() >= 2 && (fx[0] == "flag" || fx[0] == "choice") && fx[1].is_string())
        written.insert(fx[1].get<std::string>());
  };
  for (const auto& e : d.table("EVENTS")) {
    note_writes(util::get_list(e, "effects"));
    for (const auto& o : util::get_list(e, "options")) note_writes(util::get_list(o, "effects"));
  }
  // Quests write flags through their rewards, which have the form of effects.
  for (const auto& q : d.table("QUESTS")) note_writes(util::get_list(q, "rewards"));
  // Names the rules engine writes by itself: the computed families and the fixed outcome marks.
  const std::vector<std::string> prefixes = {"_once_", "_end_", "qstage_", "qdone_", "lodge_"};
  // Kept by hand: the test does not look at the rules themselves, so this list has to follow them
  // when a mark is renamed.
  const std::set<std::string> by_rules = {"c3",    "m5_done", "j5",          "j_end",        "l_end",    "z5_open",
                                          "s_end", "s5_open", "baiju_ready", "revive_ready", "_cap_hint"};
  std::set<std::string> sect_marks;
  // A mark for each sect, built from its id: an id of sword gives sword_task_done.
  for (const auto& s : d.table("SECTS")) sect_marks.insert(util::get_str(s, "id") + "_task_done");

  // emplace keeps the first entry, so a failure names the first reader met even when many rows
  // read the flag.
  std::map<std::string, std::string> reads;  // flag -> first reader
  auto note_reads = [&](const Json& cond, const std::string& where) {
    std::set<std::string> names;
    read_flags(cond, names);
    for (const auto& n : names) reads.emplace(n, where);
  };
  for (const auto& e : d.table("EVENTS")) {
    const std::string id = util::get_str(e, "id");
    note_reads(util::at(e, "flag_req"), id);
    // Names in flag_not are reads too: a flag that nothing writes would never close its row.
    for (const auto& f : util::get_list(e, "flag_not"))
      if (!flag_not_name(f).empty()) reads.emplace(flag_not_name(f), id);
    for (const auto& o : util::get_list(e, "options")) note_reads(util::at(o, "cond"), id);
  }
  // The people of the central plains and of the frontier answer to flags of their region's
  // story, which comes in a table of its own: until it has landed, what they read waits for it.
  std::set<std::string> story_later;
  // The exemption ends by itself: as soon as EVENTS_ZY or EVENTS_SB has rows, the people of that
  // region are checked like the rest.
  for (const auto& [people, story] : {std::pair{"NPCS_ZY", "EVENTS_ZY"}, std::pair{"NPCS_SB", "EVENTS_SB"}})
    if (d.table(story).empty())
      for (const auto& p : d.table(people)) story_later.insert(util::get_str(p, "id"));
  for (const auto& p : d.table("NPCS")) {
    if (story_later.count(util::get_str(p, "id"))) continue;
    for (const auto& g : util::get_list(p, "talks")) note_reads(util::at(g, "cond"), util::get_str(p, "id"));
  }
  // s17_ferry_road and j1_arrive both read it, so its absence means the gathering itself failed
  // and the loop below would have proved little.
  ASSERT_TRUE(reads.count("jiang_route"));
  for (const auto& [name, where] : reads) {
    bool ok = written.count(name) || by_rules.count(name) || sect_marks.count(name);
    for (const auto& p : prefixes) ok |= name.rfind(p, 0) == 0;
    EXPECT_TRUE(ok) << "flag " << name << " read by " << where << " is never written";
  }
}

TEST(ContentEvents, EverythingARowNamesExists) {
  const Data& d = cat();
  // Only edges with a non-empty hidden field have a key; unlock_map is checked against these
  // names.
  std::set<std::string> road_keys;
  for (const auto& r : d.table("EDGES"))
    if (!util::get_str(r, "hidden").empty()) road_keys.insert(util::get_str(r, "hidden"));
  const std::set<std::string> standings = {"demon", "court", "sect", "peace", "fame"};
  // The lambda receives itself as self, since it cannot use its own name while its return and type
  // are being set up; callers therefore pass it in as the last argument.
  auto check_cond_refs = [&](const Json& c, const std::string& where, auto&& self) -> void {
    if (!c.is_array() || c.empty()) return;
    if (!c[0].is_string()) {
      for (const auto& x : c) self(x, where, self);
      return;
    }
    const std::string k = c[0].get<std::string>();
    // A second element that is not a string leaves a empty. That does no harm for kinds such as
    // money or or, where a is not used.
    const std::string a = c.size() >= 2 && c[1].is_string() ? c[1].get<std::string>() : "";
    if (k == "favor") {
      EXPECT_FALSE(d.npc(a).empty()) << where << " favour of " << a;
    }
    if (k == "sect") {
      EXPECT_FALSE(d.sect(a).empty()) << where << " sect " << a;
    }
    if (k == "item") {
      EXPECT_FALSE(d.item(a).empty()) << where << " item " << a;
    }
    if (k == "or" || k == "not")
      for (size_t i = 1; i < c.size(); ++i) self(c[i], where, self);
  };
  for (const auto& e : d.table("EVENTS")) {
    const std::string id = util::get_str(e, "id"), node = util::get_str(e, "node");
    // travel and home are accepted as they stand, without a place or a pool behind them.
    if (node != "travel" && node != "home") {
      const Json& n = d.node(node);
      EXPECT_FALSE(n.empty()) << id << " stands at no place: " << node;
      // A place lists every event that happens there, so its rumour line can name it; the two
      // quest-linked events join their pools through the companions' pool additions.
      const bool added_later = id.rfind("ji_", 0) == 0 && d.table("POOL_ADD2").empty();
      // The ji_ rows get this leave while POOL_ADD2 is empty; once it has rows, they must be in
      // their pools like the others.
      if (!added_later) {
        EXPECT_TRUE(in_pool(n, id)) << id << " missing from the pool of " << node;
      }
    }
    check_cond_refs(util::at(e, "flag_req"), id, check_cond_refs);
    for (const auto& o : util::get_list(e, "options")) {
      check_cond_refs(util::at(o, "cond"), id, check_cond_refs);
      for (const auto& fx : util::get_list(o, "effects")) {
        // Effects whose second element is not a string name nothing to look up: ["money", -5] is
        // passed over. Length is tested first, as fx[1] needs two elements.
        if (!fx.is_array() || fx.size() < 2 || !fx[0].is_string() || !fx[1].is_string()) continue;
        const std::string v = fx[0], a = fx[1];
        if (v == "item") {
          EXPECT_FALSE(d.item(a).empty()) << id << " item " << a;
        }
        if (v == "learn") {
          EXPECT_FALSE(d.art(a).empty()) << id << " art " << a;
        }
        if (v == "combat" || v == "escape") {
          EXPECT_FALSE(d.enemy(a).empty()) << id << " foe " << a;
        }
        if (v == "move") {
          EXPECT_FALSE(d.node(a).empty()) << id << " place " << a;
        }
        if (v == "quest" || v == "quest_done") {
          EXPECT_FALSE(d.quest(a).empty()) << id << " quest " << a;
        }
        if (v == "favor") {
          EXPECT_FALSE(d.npc(a).empty()) << id << " person " << a;
        }
        if (v == "world") {
          EXPECT_TRUE(standings.count(a)) << id << " standing " << a;
        }
        // The roads into 中原 and 塞北 come with those regions' own tables.
        const bool road_later = (a == "zhongyuan_route" && d.table("EDGES_ZY").empty()) ||
                                (a == "saibei_route" && d.table("EDGES_SB").empty());
        // For ["unlock_map", "jiang_route"] some edge must have jiang_route as its hidden field,
        // otherwise the effect would open nothing.
        if (v == "unlock_map" && !road_later) {
          EXPECT_TRUE(road_keys.count(a)) << id << " opens no road: " << a;
        }
      }
    }
  }
  // The two bosses of the main lines are bosses, and the fights name the types the rules know.
  EXPECT_TRUE(util::get_bool(d.enemy("baixiao"), "boss"));
  EXPECT_TRUE(util::get_bool(d.enemy("mojiao_envoy"), "boss"));
}

namespace {
// Every paragraph of a row's prose, joined.
std::string prose_of(const Json& row) {
  // Joined without a separator, so a phrase is found even where it runs over the end of a
  // paragraph.
  std::string out;
  for (const Json& t : util::get_list(row, "text")) out += util::to_text(t);
  return out;
}
}  // namespace

// Prose fits every hour and outcome its row allows: a scene that may play at night or midnight
// names no morning, a talk line said at any hour sends no one away until dark, the market scene
// (drawn after exploring has let the hours pass) names no hour, and the scene of 柳如烟's old paper,
// whose first two choices end without a fight, does not open with a blade drawn.
TEST(ContentEvents, ProseFitsEveryHourAndOutcomeItsRowAllows) {
  struct Case {
    const char* words;
    const char*
        where;  // "after_dark": events that may play at night or midnight; "talk": every talk line; else a row id
  } cases[] = {{"晨雾还没散", "after_dark"}, {"起晚了", "after_dark"}, {"早集", "after_dark"},
               {"天黑了再来", "talk"},       {"白日里老衲", "talk"},   {"早集", "r2_market_luck"},
               {"探出了刀尖", "ccd_liu2"}};
  for (const Case& c : cases) {
    const std::string where = c.where;
    if (where == "talk") {
      for (const Json& npc : cat().table("NPCS"))
        for (const Json& g : util::get_list(npc, "talks"))
          for (const Json& line : util::get_list(g, "lines"))
            EXPECT_EQ(util::to_text(line).find(c.words), std::string::npos)
                << util::get_str(npc, "id") << ": " << c.words;
      continue;
    }
    // Counts the rows picked, so that a renamed id, which would match nothing, fails at the end
    // instead of passing with nothing searched.
    int rows = 0;
    for (const Json& ev : cat().table("EVENTS")) {
      const std::string phase = util::get_str(ev, "phase");
      // after_dark takes rows with phase night or mid and those with no phase, since these can
      // come up at any hour.
      const bool pick = where == "after_dark" ? phase != "day" : util::get_str(ev, "id") == where;
      if (!pick) continue;
      ++rows;
      EXPECT_EQ(prose_of(ev).find(c.words), std::string::npos) << util::get_str(ev, "id") << ": " << c.words;
    }
    EXPECT_GT(rows, 0) << c.where;
  }
}

}  // namespace yc::test
