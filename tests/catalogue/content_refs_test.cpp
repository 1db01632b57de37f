// Integrity of the shipped tables of 青州 and 江南 taken together: unique keys, every reference
// resolving in the merged catalogue, values that two tables state alike, and the start-up
// content check staying quiet about them.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/data.h"
#include "catalogue_fixture.h"
#include "util/json.h"
#include "util/text.h"

namespace yc::test {

using util::at;
using util::get_int;
using util::get_list;
using util::get_map;
using util::get_str;

namespace {

using test::cat;

// One reference from a row to another table: where it stands, what it names, and how to find it.
struct Ref {
  // Names the row that holds the reference, in a form such as SECTS/<id>/shop. It is printed when
  // a lookup fails and plays no part in the lookup itself.
  std::string where;
  std::string id;
};

// Calls pick once for each row, in table order, and pick may append no reference, one or several.
// That freedom lets one helper serve tables with a single field, a nested list or an optional
// field. The result owns its strings, so it can be joined to other lists and checked later.
std::vector<Ref> collect(const char* table, const std::function<void(const Json&, std::vector<Ref>&)>& pick) {
  std::vector<Ref> out;
  for (const Json& row : cat().table(table)) pick(row, out);
  return out;
}

// Fits tables whose rows carry an id. REALMS rows are labelled by name and SIGNIN rows by day, so
// their callers build the text themselves.
std::string label(const char* table, const Json& row) { return std::string(table) + "/" + get_str(row, "id"); }

// Every [item id, count] pair of a list.
void pairs(const std::string& where, const Json& list, std::vector<Ref>& out) {
  // For an entry like ["x", 3] the reference is x and the count is ignored here. An entry that is
  // no list, or an empty one, is not skipped: it goes in as the text of a null value, so the
  // malformed row still reaches the lookup.
  for (const Json& p : list) out.push_back({where, util::to_text(p.is_array() && !p.empty() ? p[0] : Json())});
}

// The effect names an outer art may carry. A new strike effect in the data has to be added here
// too, or the shape test below reports the art that uses it.
const std::set<std::string> STRIKE_KEYS = {"aoe",  "hits",      "pierce",    "crit",    "weaken", "seal",   "stun",
                                           "slow", "break_atk", "lifesteal", "mp_gain", "parry",  "counter"};
// The counterpart for arts of the other two types. The two sets share no name, so an effect placed
// on the wrong type of art is caught.
const std::set<std::string> PASSIVE_KEYS = {"dodge",   "mp_regen",  "hp_regen", "atk_pct",    "dmg_reduce", "mp_max",
                                            "spd_pct", "mp_on_hit", "travel",   "last_stand", "escape"};

}  // namespace

TEST(ContentRefs, ShippedTablesLoadAndPassTheContentCheck) {
  EXPECT_TRUE(cat().load_errors().empty()) << util::join(cat().load_errors(), "\n");
  // Warnings that would name these tables: their sizes, their ids and the sects' references.
  const char* mine[] = {"表 CHARS", "表 ARTS", "表 ITEMS", "表 SECTS", "表 ENEMIES", "门派 "};
  // The match is on a substring anywhere in the warning, so "表 ARTS" also catches a longer table
  // name that begins the same way. Warnings that contain none of these strings are tolerated.
  for (const std::string& w : cat().validate())
    for (const char* m : mine) EXPECT_EQ(w.find(m), std::string::npos) << w;
}

TEST(ContentRefs, KeysAreUniqueWithinEachTable) {
  // Pairs each table with the field that identifies its rows: a character for CHARS, a day number
  // for SIGNIN, an id for the rest.
  const std::pair<const char*, const char*> tables[] = {
      {"CHARS", "ch"},        {"ARTS", "id"},       {"ITEMS", "id"},  {"SECTS", "id"},      {"ENEMIES", "id"},
      {"TUTORIAL", "id"},     {"COMPANIONS", "id"}, {"PETS", "id"},   {"CHALLENGES", "id"}, {"DAILIES", "id"},
      {"ACHIEVEMENTS", "id"}, {"SHOPS", "id"},      {"SIGNIN", "day"}};
  for (const auto& [table, key] : tables) {
    std::set<std::string> seen;
    for (const Json& row : cat().table(table)) {
      // Converting to text lets numeric keys such as the sign-in day go through the same set and
      // the same emptiness check as string ids.
      const std::string k = util::to_text(at(row, key));
      EXPECT_FALSE(k.empty()) << table;
      EXPECT_TRUE(seen.insert(k).second) << table << " repeats " << k;
    }
  }
  // HOME keeps its rows one level down, under "rooms", so the loop above cannot walk them.
  std::set<std::string> rooms;
  for (const Json& r : get_list(cat().table("HOME"), "rooms")) EXPECT_TRUE(rooms.insert(get_str(r, "id")).second);
  // Art strings are unique too: a composed move finds the first art with its characters. The
  // frontier's 冰河心法 is the one art typed like another (寒江独钓, which stands first and is
  // the one a composition finds); it is learned from its manual only.
  std::set<std::string> strings;
  for (const Json& a : cat().table("ARTS")) {
    // The exempt row must be skipped before the insert, since its characters are already claimed
    // by hanjiang or would clash with it. Requiring the two strings to be equal ties the exemption
    // to its reason: if either is retyped, the test fails and the exception has to be
    // reconsidered.
    if (get_str(a, "id") == "binghe_xinfa") {
      EXPECT_EQ(get_str(a, "chars"), get_str(cat().art("hanjiang"), "chars"));
      continue;
    }
    EXPECT_TRUE(strings.insert(get_str(a, "chars")).second) << get_str(a, "id");
  }
}

TEST(ContentRefs, ItemReferencesResolve) {
  std::vector<Ref> refs;
  auto add = [&refs](std::vector<Ref> more) { refs.insert(refs.end(), more.begin(), more.end()); };
  add(collect("REALMS", [](const Json& r, std::vector<Ref>& out) {
    pairs("REALMS/" + get_str(r, "name"), get_list(r, "mats"), out);
  }));
  add(collect("SHOPS", [](const Json& s, std::vector<Ref>& out) {
    // Goods are plain ids rather than [id, count] pairs, which is why they do not go through
    // pairs().
    for (const Json& g : get_list(s, "goods")) out.push_back({label("SHOPS", s), util::to_text(g)});
  }));
  add(collect("SECTS", [](const Json& s, std::vector<Ref>& out) {
    for (const Json& e : get_list(s, "shop")) out.push_back({label("SECTS", s) + "/shop", get_str(e, "item")});
    for (const Json& t : get_list(s, "tasks")) out.push_back({label("SECTS", s) + "/tasks", get_str(t, "drop")});
  }));
  add(collect("PETS", [](const Json& p, std::vector<Ref>& out) {
    // There is no contains() guard here, so a feed item is required of each pet; the same holds
    // for a sect task's drop.
    out.push_back({label("PETS", p), get_str(p, "feed")});
  }));
  add(collect("CHALLENGES", [](const Json& c, std::vector<Ref>& out) {
    // The item is optional in this table and in ACHIEVEMENTS. Rows without one are passed over
    // instead of being looked up under a missing id.
    if (c.contains("item")) out.push_back({label("CHALLENGES", c), get_str(c, "item")});
  }));
  add(collect("ACHIEVEMENTS", [](const Json& a, std::vector<Ref>& out) {
    if (a.contains("item")) out.push_back({label("ACHIEVEMENTS", a), get_str(a, "item")});
  }));
  add(collect("SIGNIN", [](const Json& s, std::vector<Ref>& out) {
    pairs("SIGNIN/" + util::to_text(at(s, "day")), get_list(s, "items"), out);
  }));
  // Both the base and the add block of a room must name a material, and the suffix in the label
  // tells which of the two failed.
  for (const Json& r : get_list(cat().table("HOME"), "rooms")) {
    refs.push_back({"HOME/" + get_str(r, "id") + "/base", get_str(get_map(r, "base"), "mat")});
    refs.push_back({"HOME/" + get_str(r, "id") + "/add", get_str(get_map(r, "add"), "mat")});
  }
  // COMPANION_UP, ENDLESS and NGPLUS are single objects rather than lists of rows, so they are
  // read directly instead of through collect().
  refs.push_back({"COMPANION_UP", get_str(cat().table("COMPANION_UP"), "mat")});
  refs.push_back({"ENDLESS/every5", get_str(get_map(cat().table("ENDLESS"), "every5"), "item")});
  pairs("NGPLUS", get_list(cat().table("NGPLUS"), "items"), refs);

  // Guards against an empty pass: if a table or field were renamed, its loop would gather nothing
  // and the check below would have nothing to fail on.
  ASSERT_GT(refs.size(), 80u);
  for (const Ref& r : refs) EXPECT_FALSE(cat().item(r.id).empty()) << r.where << " names no item: " << r.id;
}

TEST(ContentRefs, EnemyArtAndCharacterReferencesResolve) {
  // Collects the foes of the sect tasks; the challenges and the endless trial's base are added to
  // the same list, so one loop checks them together.
  std::vector<Ref> foes = collect("SECTS", [](const Json& s, std::vector<Ref>& out) {
    for (const Json& t : get_list(s, "tasks")) out.push_back({label("SECTS", s), get_str(t, "enemy")});
  });
  for (const Json& c : cat().table("CHALLENGES")) foes.push_back({label("CHALLENGES", c), get_str(c, "enemy")});
  foes.push_back({"ENDLESS/base", get_str(cat().table("ENDLESS"), "base")});
  for (const Ref& r : foes) EXPECT_FALSE(cat().enemy(r.id).empty()) << r.where << " names no enemy: " << r.id;

  for (const Json& it : cat().table("ITEMS"))
    for (const Json& fx : get_list(it, "fx")) {
      // An effect is a list led by its verb. An entry of another shape yields the text of a null
      // value, matches neither verb below and is left alone by this test.
      const std::string verb = util::to_text(fx.is_array() && !fx.empty() ? fx[0] : Json());
      if (verb == "learn") {
        EXPECT_FALSE(cat().art(util::to_text(fx[1])).empty()) << label("ITEMS", it);
      }
      // Unlike learn, whose argument is an art id, this verb's argument is looked up as a
      // character of CHARS.
      if (verb == "art_bonus") {
        EXPECT_FALSE(cat().char_info(util::to_text(fx[1])).empty()) << label("ITEMS", it);
      }
    }

  std::set<std::string> kinds;
  for (const Json& k : cat().table("KIND_ORDER")) kinds.insert(util::to_text(k));
  for (const Json& c : cat().table("CHARS")) {
    // Counts code points, not bytes: a common 汉字 takes three bytes in UTF-8 but must count as one
    // here.
    EXPECT_EQ(util::cp_len(get_str(c, "ch")), 1u);
    // With no KIND_ORDER rows there is nothing to compare against, so the check of the kind is
    // skipped rather than failing for each character.
    if (!kinds.empty()) {
      EXPECT_TRUE(kinds.count(get_str(c, "kind"))) << get_str(c, "ch");
    }
  }
  for (const Json& a : cat().table("ARTS"))
    for (const std::string& ch : util::cp_split(get_str(a, "chars")))
      EXPECT_FALSE(cat().char_info(ch).empty()) << label("ARTS", a) << " uses " << ch;
}

TEST(ContentRefs, ArtShapesAgreeWithTheirCharactersAndType) {
  int outer = 0;
  for (const Json& a : cat().table("ARTS")) {
    const std::string id = label("ARTS", a);
    EXPECT_TRUE(util::is_int(at(a, "len"))) << id;
    // The stored length must equal the number of characters, so an art written with three 汉字 has
    // len 3. Changing an art's characters means changing len with them.
    EXPECT_EQ(get_int(a, "len"), static_cast<int64_t>(util::cp_len(get_str(a, "chars")))) << id;
    EXPECT_GE(get_int(a, "len"), 2) << id;
    EXPECT_LE(get_int(a, "len"), 4) << id;
    EXPECT_TRUE(util::is_int(at(a, "cost")) && util::is_int(at(a, "cd"))) << id;
    // The JSON type matters, not just the value: a coefficient written as 0 is an integer and
    // fails, while 0.0 passes.
    EXPECT_TRUE(at(a, "coeff").is_number_float()) << id;
    EXPECT_GE(util::get_num(a, "coeff"), 0.0) << id;
    EXPECT_LE(util::get_num(a, "coeff"), 10.0) << id;
    const std::string type = get_str(a, "type");
    const bool is_outer = type == "外功";
    outer += is_outer ? 1 : 0;
    EXPECT_TRUE(is_outer || type == "内功" || type == "轻功") << id;
    EXPECT_TRUE(std::set<std::string>({"精良", "稀有", "绝世"}).count(get_str(a, "quality"))) << id;
    // Inner and light arts must have no cost, cooldown or coefficient. The fields still have to be
    // present with the right number types, because the checks above run for these arts as well.
    if (!is_outer) {
      EXPECT_EQ(get_int(a, "cost"), 0) << id;
      EXPECT_EQ(get_int(a, "cd"), 0) << id;
      EXPECT_EQ(util::get_num(a, "coeff"), 0.0) << id;
    }
    // Outer arts carry only strike keys, inner and light arts only passive keys.
    const auto& allowed = is_outer ? STRIKE_KEYS : PASSIVE_KEYS;
    // Begin and end come from separate get_map calls, so this loop depends on both calls returning
    // the same object and not a fresh copy.
    for (auto it = get_map(a, "fx").begin(); it != get_map(a, "fx").end(); ++it)
      EXPECT_TRUE(allowed.count(it.key())) << id << " carries " << it.key();
  }
  // The base rows and the central plains' six; the northern frontier brings the rest of the 22.
  EXPECT_EQ(outer, cat().table("ARTS_SB").empty() ? 16 : 22);
}

TEST(ContentRefs, ValuesStatedTwiceAgree) {
  const Json& ap = cat().table("AP");
  const Json& cost = cat().table("AP_COST");
  const Json& signin = cat().table("SIGNIN");
  // An assertion, not an expectation, because signin[6] is read below and must exist.
  ASSERT_EQ(signin.size(), 7u);
  for (size_t i = 0; i < signin.size(); ++i) EXPECT_EQ(get_int(signin[i], "day"), static_cast<int64_t>(i + 1));
  EXPECT_EQ(get_int(signin[6], "ap"), 30);
  // If AP has no signin7 entry, the fallback of 30 is compared instead, so leaving the constant
  // out counts as agreement.
  EXPECT_EQ(get_int(signin[6], "ap"), get_int(ap, "signin7", 30));

  // 醒神散 restores the action points that the rule constants name for it.
  EXPECT_EQ(at(cat().item("xingshen"), "fx").dump(), "[[\"ap\"," + std::to_string(get_int(ap, "item", 15)) + "]]");

  const Json& inn = cat().table("INN");
  EXPECT_EQ(get_int(inn, "ap_full"), get_int(cost, "inn", 1));
  EXPECT_EQ(get_int(inn, "ap_small"), get_int(cost, "rest", 1));

  // Every breakthrough material is sold at the market and says where it is found.
  std::set<std::string> goods;
  // Reads the first shop alone, so the market has to stay at the head of SHOPS. A material sold
  // just in a later shop would fail.
  for (const Json& g : get_list(cat().table("SHOPS")[0], "goods")) goods.insert(util::to_text(g));
  for (const Json& r : cat().table("REALMS"))
    for (const Json& m : get_list(r, "mats")) {
      const std::string id = util::to_text(m[0]);
      EXPECT_TRUE(goods.count(id)) << id;
      EXPECT_FALSE(get_str(cat().item(id), "source").empty()) << id;
      // A pair without a count is read as null here instead of indexing past its end.
      EXPECT_GT(util::as_int(m.size() > 1 ? m[1] : Json()), 0) << id;
    }

  // The rivals pair up.
  for (const Json& s : cat().table("SECTS")) {
    // Hostility must be mutual: if A names B, then B must name A. A ring in which A names B, B
    // names C and C names A fails.
    const Json& rival = cat().sect(get_str(s, "hostile"));
    ASSERT_FALSE(rival.empty()) << get_str(s, "id");
    EXPECT_EQ(get_str(rival, "hostile"), get_str(s, "id"));
  }

  // The endless trial's base foe is the foe every floor is made from.
  EXPECT_EQ(get_str(cat().table("ENDLESS"), "base"), "jiang_raider");

  // The base ids of the elite list name base enemies.
  for (const char* id : {"mojiao_elder", "wuming_jian", "caobang_brute", "huanhua_disciple", "assasin", "jiang_raider"})
    EXPECT_FALSE(cat().enemy(id).empty()) << id;
}

TEST(ContentRefs, CompanionPetAndAchievementKindsAreOnesTheRulesKnow) {
  // Narrower than PASSIVE_KEYS: these names all occur there too, but a companion may not carry the
  // remaining ones, such as mp_max or escape.
  const std::set<std::string> companion_keys = {"travel", "dodge", "atk_pct", "mp_regen", "hp_regen", "dmg_reduce"};
  for (const Json& c : cat().table("COMPANIONS")) {
    for (auto it = get_map(c, "passive").begin(); it != get_map(c, "passive").end(); ++it)
      EXPECT_TRUE(companion_keys.count(it.key())) << label("COMPANIONS", c) << " " << it.key();
    for (const char* f : {"rate", "dmg", "heal"})
      EXPECT_TRUE(at(c, f).is_number_float()) << label("COMPANIONS", c) << f;
    // One clause, or a flag and a favour together (慧然 asks both).
    const Json& cond = get_list(c, "cond");
    ASSERT_GE(cond.size(), 1u) << label("COMPANIONS", c);
    ASSERT_LE(cond.size(), 2u) << label("COMPANIONS", c);
    for (const Json& clause : cond) {
      // A clause has exactly three parts, led by its kind. With two clauses the kinds are checked
      // one at a time.
      const std::string kind = util::to_text(clause[0]);
      EXPECT_TRUE(kind == "flag" || kind == "favor") << label("COMPANIONS", c);
      EXPECT_EQ(clause.size(), 3u) << label("COMPANIONS", c);
    }
  }
  for (const Json& p : cat().table("PETS")) {
    // The keys are gathered into vectors, so bonus and grow must list the same names in the same
    // iteration order. A bonus with no growth entry, or the reverse, fails.
    std::vector<std::string> bonus, grow;
    for (auto it = get_map(p, "bonus").begin(); it != get_map(p, "bonus").end(); ++it) bonus.push_back(it.key());
    for (auto it = get_map(p, "grow").begin(); it != get_map(p, "grow").end(); ++it) grow.push_back(it.key());
    EXPECT_EQ(bonus, grow) << label("PETS", p);
  }
  // A closed list: an achievement of a new kind needs its name added here. The dailies have their
  // own, shorter list further down.
  const std::set<std::string> achv_kinds = {
      "win",    "art",   "realm",     "explore_nodes", "custom", "choice",    "ending",      "daily",
      "signin", "jiang", "companion", "home",          "pet",    "challenge", "endless_max", "codex"};
  for (const Json& a : cat().table("ACHIEVEMENTS")) {
    EXPECT_TRUE(achv_kinds.count(get_str(a, "kind"))) << label("ACHIEVEMENTS", a);
    EXPECT_GT(get_int(a, "target"), 0) << label("ACHIEVEMENTS", a);
  }
  const std::set<std::string> counters = {"win", "explore", "choice", "travel", "seclude", "shop", "rest"};
  for (const Json& d : cat().table("DAILIES")) EXPECT_TRUE(counters.count(get_str(d, "kind"))) << label("DAILIES", d);
}

}  // namespace yc::test
