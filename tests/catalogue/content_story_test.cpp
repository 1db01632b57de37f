// The people, endings and quests of 青州 and 江南: the rows as the story needs them, and the
// links from these rows into the rest of the catalogue (places, people, sects, items, foes,
// events and the flags the events write).
#include <gtest/gtest.h>

#include <QFile>
#include <cctype>
#include <map>
#include <set>

#include "catalogue/data.h"
#include "catalogue/verbs.h"
#include "util/json.h"
#include "util/text.h"

namespace yc::test {

using util::get_list;
using util::get_str;

namespace {

// One shipped content file as written, before any merge.
Json raw_file(const char* name) {
  QFile f(QStringLiteral(":/data/") + QString::fromLatin1(name));
  // A file that cannot be opened gives an empty object instead of an exception. The callers notice
  // it through the row counts they expect, since an empty object holds no NPCS, ENDINGS or QUESTS.
  if (!f.open(QIODevice::ReadOnly)) return Json::object();
  QByteArray bytes = f.readAll();
  // The last argument turns parse exceptions off, so broken JSON comes back as a discarded value.
  // That is neither an object nor an array, which is why the callers check is_object, is_discarded
  // or the number of rows before relying on the content.
  return Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
}

// The merged catalogue, loaded on the first call and then shared by the tests of this file through
// a const reference. Tests that need the rows as they were before the merge take raw_file instead.
const Data& catalogue() {
  static std::unique_ptr<Data> d = Data::load();
  return *d;
}

// Stops at the shorter of n and the table's length. A table with too few rows gives a shorter
// list, so the comparison fails with both lists printed and no row past the end is read.
std::vector<std::string> first_ids(const Json& rows, size_t n) {
  std::vector<std::string> out;
  for (size_t i = 0; i < rows.size() && i < n; ++i) out.push_back(get_str(rows[i], "id"));
  return out;
}

// "kind:target kind:target" for a quest's stages.
std::string stage_line(const Json& q) {
  // The order of the stages is kept, because a quest is compared as one text: m1_rumor gives
  // "arrive:qingzhou flag:m1_done", and swapping its two stages would no longer match.
  std::vector<std::string> parts;
  for (const auto& s : get_list(q, "stages")) parts.push_back(get_str(s, "kind") + ":" + get_str(s, "target"));
  return util::join(parts, " ");
}

// Declared ahead because the two checks call each other: a condition value is made of clauses, and
// an or or a not clause holds condition values in turn.
bool clause_ok(const Json& c);
// A condition value: an empty list, one clause, or a list of clauses.
bool cond_value_ok(const Json& v) {
  if (!v.is_array()) return false;
  if (v.empty()) return true;
  // The first element tells the two forms apart. Text there means the array is itself one clause,
  // as in ["flag","m2","keep"]; an array there means a list, in which each clause has to be valid.
  if (v[0].is_string()) return clause_ok(v);
  for (const auto& c : v)
    if (!clause_ok(c)) return false;
  return true;
}
bool clause_ok(const Json& c) {
  if (!c.is_array() || c.empty() || !c[0].is_string()) return false;
  const CondKind* k = cond_kind(c[0].get<std::string>());
  // An unknown kind has no entry and is refused. The length that is compared with arity counts the
  // whole clause, the kind's name included, and it is a minimum: extra elements are not refused.
  if (!k || c.size() < static_cast<size_t>(k->arity)) return false;
  if (k->kind == "or") {
    // Starts at 1 to step over the word or itself. Each alternative may be a single clause or a
    // list of clauses, so it goes back through cond_value_ok, and one bad alternative spoils the
    // whole clause.
    for (size_t i = 1; i < c.size(); ++i)
      if (!cond_value_ok(c[i])) return false;
  }
  if (k->kind == "not") return cond_value_ok(c[1]);
  return true;
}

// What a talk answers under a given story state: the first conditional group whose clauses
// all hold, else the default group. Only the clause kinds the people use are understood.
struct Story {
  // A value is either a number, as in m3_done = 1, or a word, as in c1 = "leverage". A flag that
  // was not set has no entry, and clause_holds decides what that means for the value asked for.
  std::map<std::string, Json> flags;
  std::map<std::string, int> favor;
  int plot = 0;
};
// Declared ahead for the same kind of mutual call as above: an or clause evaluates its
// alternatives with holds, which calls clause_holds for the clauses inside.
bool holds(const Json& v, const Story& s);
bool clause_holds(const Json& c, const Story& s) {
  const std::string kind = c[0].get<std::string>();
  if (kind == "flag") {
    auto it = s.flags.find(c[1].get<std::string>());
    // When a whole number is asked for, an unset flag counts as 0 and a flag holding text counts
    // as 1; the two numbers must then be equal. So hooded = 3 does not satisfy a clause asking for
    // 1, while a flag set to a word does.
    if (c[2].is_number_integer()) {
      int64_t have = it == s.flags.end() ? 0 : (it->second.is_string() ? 1 : util::as_int(it->second));
      return have == c[2].get<int64_t>();
    }
    // For a word the flag has to be set and equal to it. With c1 = "reveal" the clause asking for
    // "leverage" does not hold, and neither does it when c1 is unset.
    return it != s.flags.end() && it->second == c[2];
  }
  if (kind == "favor") {
    auto it = s.favor.find(c[1].get<std::string>());
    // A threshold and not an exact match, unlike the flags: a favour of 20 or more satisfies a
    // clause asking for 20, and 19 does not. Someone without an entry stands at 0.
    return (it == s.favor.end() ? 0 : it->second) >= util::as_int(c[2]);
  }
  if (kind == "plot") return s.plot >= util::as_int(c[1]);
  if (kind == "or") {
    // One alternative that holds is enough, and the search stops there. An or with no alternatives
    // comes out false.
    for (size_t i = 1; i < c.size(); ++i)
      if (holds(c[i], s)) return true;
    return false;
  }
  // A new clause kind in the rows has to be noticed, since a quiet false would look like a talk
  // that merely does not apply. The failure is recorded and the clause then counts as not holding.
  ADD_FAILURE() << "talk condition of a kind this test does not know: " << c.dump();
  return false;
}
bool holds(const Json& v, const Story& s) {
  // An empty condition holds, so a group carrying one would answer as soon as the search reaches
  // it. Null and default do not get this far, because answering_group deals with them first.
  if (!v.is_array() || v.empty()) return true;
  if (v[0].is_string()) return clause_holds(v, s);
  for (const auto& c : v)
    if (!clause_holds(c, s)) return false;
  return true;
}
// Index of the group that answers, or -1.
int answering_group(const Json& npc, const Story& s) {
  int fallback = -1;
  const Json& talks = get_list(npc, "talks");
  for (size_t i = 0; i < talks.size(); ++i) {
    const Json& cond = util::at(talks[i], "cond");
    if (cond.is_null() || cond == "default") {
      // Remembered, not returned: default stands first in the base rows, and answering with it at
      // once would leave the conditional groups behind it unheard. If a person had two default
      // groups, the later one would be kept.
      fallback = static_cast<int>(i);
      continue;
    }
    // The first group that holds wins, which makes the order of the groups part of their meaning.
    // With m3_done = 1 and c1 = "burn", two groups of tie hold, and the one for burn answers
    // because it stands earlier.
    if (holds(cond, s)) return static_cast<int>(i);
  }
  return fallback;
}
// Writes what makes one clause hold (the first alternative of an `or`).
void force(const Json& c, Story& s) {
  // The smallest story that satisfies the clause is written: the exact flag value, or just the
  // threshold for favor and plot. For the clause of liu with hooded or a favour of 20, hooded
  // becomes 1 and the favour stays unset.
  const std::string kind = c[0].get<std::string>();
  if (kind == "flag") s.flags[c[1].get<std::string>()] = c[2];
  if (kind == "favor") s.favor[c[1].get<std::string>()] = static_cast<int>(util::as_int(c[2]));
  if (kind == "plot") s.plot = static_cast<int>(util::as_int(c[1]));
  // The first alternative may be a clause or a list of clauses, told apart by whether its first
  // element is text. From a list, just the first clause is written, so a first alternative that
  // needs several clauses would not be met in full.
  if (kind == "or") force(c[1][0].is_string() ? c[1] : c[1][0], s);
}

// Flag names written by a `flag` effect of some option of some event.
std::set<std::string> flags_written_by_events(const Data& d) {
  // Collects names without their values, and a set because many options can write the same flag.
  // It looks at option effects alone: a flag that is written when a fight is won does not appear
  // through that fight.
  std::set<std::string> out;
  for (const auto& e : d.table("EVENTS"))
    for (const auto& o : get_list(e, "options"))
      for (const auto& fx : get_list(o, "effects"))
        if (fx.is_array() && fx.size() >= 3 && fx[0] == "flag" && fx[1].is_string())
          out.insert(fx[1].get<std::string>());
  return out;
}

// The order counts in these three lists, because they are compared with the first ids of the
// merged tables. They are also the ids that the later tests look up, so a base row added to the
// data has to be added here too.
const std::vector<std::string> BASE_PEOPLE = {"zhao",       "liu", "tie", "xuan",   "boat",
                                              "su_wanqing", "hua", "lu",  "a_qiao", "yu"};
const std::vector<std::string> BASE_ENDINGS = {"qinglang", "bingli", "moyan", "guiyin", "mengzhu", "shade"};
const std::vector<std::string> BASE_QUESTS = {
    "t1_arts",      "t2_map",          "t3_inn",           "t4_win",         "m1_rumor",   "m2_letter",
    "m3_ledger",    "m4_list",         "m5_final",         "s_daughter",     "s_bandit",   "s_ferry",
    "h_list",       "jq1_jiang_guest", "jq2_suzhou_night", "jq_a3_garden",   "jq_a4_boat", "jq3_cliff_meet",
    "jq4_qiao_cat", "jq5_water_way",   "jq6_lake_deep",    "jq7_mei_promise"};

}  // namespace

TEST(ContentStory, BaseRowsStandFirstInTableOrder) {
  const Json people = raw_file("people.json");
  const Json endings = raw_file("endings.json");
  const Json quests = raw_file("quests.json");
  // A file that did not parse is not an object and stops the test here, before rows are asked of
  // it.
  ASSERT_TRUE(people.is_object() && endings.is_object() && quests.is_object());
  // The counts 10, 6 and 22 are also the lengths of the three id lists, so the comparison of first
  // ids further down covers the base rows completely. A row added at the end of a base file would
  // be caught by the count first.
  EXPECT_EQ(util::at(people, "NPCS").size(), 10u);
  EXPECT_EQ(util::at(endings, "ENDINGS").size(), 6u);
  EXPECT_EQ(util::at(quests, "QUESTS").size(), 22u);
  // The expansions append their rows after these, so the merged tables open with them.
  const Data& d = catalogue();
  EXPECT_EQ(first_ids(d.table("NPCS"), 10), BASE_PEOPLE);
  EXPECT_EQ(first_ids(d.table("ENDINGS"), 6), BASE_ENDINGS);
  EXPECT_EQ(first_ids(d.table("QUESTS"), 22), BASE_QUESTS);
}

TEST(ContentStory, PeopleRowsAsTabled) {
  struct Case {
    const char* id;
    const char* name;
    const char* day;
    const char* night;
    const char* mid;
    std::vector<std::string> relations;
    std::vector<std::string> conds;  // the printed cond of each talk group, in order
  };
  // The cases stand in the order of the rows, since the loop below pairs them by index. The
  // conditions are listed in order as well, because the earliest group that holds is the one that
  // answers.
  const std::vector<Case> cases = {
      {"zhao",
       "赵掌柜",
       "inn",
       "inn",
       "inn",
       {"liu", "tie", "boat"},
       {"default", R"([["flag","zhao_daughter","open"]])", R"([["flag","zhao_daughter","saved"]])",
        R"([["flag","m2","keep"]])", R"([["flag","m2","report"]])", R"([["flag","m2","burn"]])"}},
      {"liu",
       "柳如烟",
       "qingzhou",
       "road",
       "temple",
       {"zhao", "xuan", "boat"},
       {"default", R"([["flag","liu_deep",1]])", R"([["or",["flag","hooded",1],["favor","liu",20]]])"}},
      // The ledger's three ways are heard before the plain after-the-ledger talk, which every way also sets.
      {"tie",
       "铁横江",
       "qingzhou",
       "qingzhou",
       "road",
       {"zhao", "sword", "boat"},
       {"default", R"([["flag","c1","leverage"]])", R"([["flag","c1","reveal"]])", R"([["flag","c1","burn"]])",
        R"([["flag","m3_done",1]])"}},
      {"xuan",
       "玄机子",
       "temple",
       "temple",
       "temple",
       {"liu", "boat", "court"},
       {"default", R"([["flag","xuan_secret",1]])", R"([["plot",3]])"}},
      {"boat",
       "神秘船夫",
       "ferry",
       "ferry",
       "ferry",
       {"xuan", "tie", "liu"},
       {"default", R"([["flag","boat_story",1]])", R"([["flag","c3","join"]])"}},
      {"su_wanqing",
       "苏晚晴",
       "jiang_garden",
       "jiang_city",
       "jiang_garden",
       {"hua", "lu", "liu"},
       {"default", R"([["flag","j1","huanhua"]])", R"([["flag","j3_done",1]])"}},
      {"hua",
       "花无咎",
       "jiang_garden",
       "jiang_garden",
       "jiang_garden",
       {"su_wanqing", "yu", "xuan"},
       {"default", R"([["flag","j2","huanhua"]])", R"([["flag","hua_heir",1]])"}},
      {"lu",
       "陆川",
       "jiang_market",
       "jiang_city",
       "jiang_market",
       {"a_qiao", "su_wanqing", "tie"},
       {"default", R"([["flag","j1","caobang"]])", R"([["flag","lu_secret",1]])"}},
      {"a_qiao",
       "阿乔",
       "jiang_market",
       "jiang_market",
       "jiang_lake",
       {"lu", "su_wanqing", "boat"},
       {"default", R"([["flag","comp_aqiao",1]])", R"([["flag","aqiao_secret",1]])"}},
      {"yu",
       "余七",
       "jiang_cliff",
       "jiang_city",
       "jiang_cliff",
       {"hua", "su_wanqing", "xuan"},
       {"default", R"([["flag","yu_probe",1]])", R"([["flag","j5","win"]])"}},
  };
  // The titles as the table writes them: two halves set apart by a middle dot with a space each side.
  const std::map<std::string, std::string> titles = {
      {"zhao", "悦来客栈掌柜 · 前青州府书吏"},
      {"liu", "卖花剑客 · 清风剑派记名弟子"},
      {"tie", "铁刀门二当家"},
      {"xuan", "破庙老僧 · 前朝廷缇骑密探"},
      {"boat", "秘密渡口艄公 · 前魔教左护法「鬼渡」"},
      {"su_wanqing", "浣花剑派首徒 · 掌门弟子"},
      {"hua", "浣花剑派掌门 · 旧伤缠身"},
      {"lu", "漕帮少帮主 · 水路掌事"},
      {"a_qiao", "木渎水市船娘 · 养猫十只"},
      {"yu", "听雨崖酒客 · 来历不明"},
  };
  // The document gets a variable of its own so that rows, bound to a part of it on the next line,
  // has something living behind it until the test ends.
  const Json people_doc = raw_file("people.json");
  const Json& rows = util::at(people_doc, "NPCS");
  // Guards both indexes of the loop: with equal sizes, cases[i] and rows[i] exist for each i.
  ASSERT_EQ(rows.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const Json& p = rows[i];
    SCOPED_TRACE(c.id);
    EXPECT_EQ(get_str(p, "id"), c.id);
    EXPECT_EQ(get_str(p, "name"), c.name);
    // The titles are looked up by id, and at throws when there is none, so a person added to the
    // cases needs a title in the map too.
    EXPECT_EQ(get_str(p, "title"), titles.at(c.id));
    EXPECT_FALSE(get_str(p, "secret").empty());
    const Json& sched = util::get_map(p, "schedule");
    // The size is checked along with the three names, so a fourth entry in the schedule fails even
    // when day, night and mid are right.
    EXPECT_EQ(sched.size(), 3u);
    EXPECT_EQ(get_str(sched, "day"), c.day);
    EXPECT_EQ(get_str(sched, "night"), c.night);
    EXPECT_EQ(get_str(sched, "mid"), c.mid);
    std::vector<std::string> targets;
    for (const auto& r : get_list(p, "relations")) {
      ASSERT_TRUE(r.is_array() && r.size() == 2);
      targets.push_back(util::to_text(r[0]));
      EXPECT_FALSE(util::to_text(r[1]).empty());
    }
    EXPECT_EQ(targets, c.relations);
    std::vector<std::string> conds;
    for (const auto& g : get_list(p, "talks")) {
      const Json& cond = util::at(g, "cond");
      // Text is taken bare and anything else is printed, so the expected lists can write default
      // without quotation marks and still give the arrays as JSON.
      conds.push_back(cond.is_string() ? cond.get<std::string>() : cond.dump());
      // Two or three lines a group; the plain after-the-ledger talk of 铁横江 has two.
      size_t want = (c.id == std::string("tie") && conds.back() == R"([["flag","m3_done",1]])") ? 2 : 3;
      EXPECT_EQ(get_list(g, "lines").size(), want) << conds.back();
    }
    EXPECT_EQ(conds, c.conds);
  }
}

// Runs over the merged table, so it holds the people of the expansions to the same rules: three
// groups or more, a default among them, and conditions whose kinds and lengths cond_value_ok
// accepts.
TEST(ContentStory, EveryTalkGroupHasLinesAndAValidCond) {
  const Data& d = catalogue();
  for (const auto& p : d.table("NPCS")) {
    const std::string id = get_str(p, "id");
    SCOPED_TRACE(id);
    const Json& talks = get_list(p, "talks");
    EXPECT_GE(talks.size(), 3u);
    bool has_default = false;
    for (const auto& g : talks) {
      const Json& cond = util::at(g, "cond");
      // A missing condition and the word default mean the same, and either one gives the person a
      // default group. Any other text is an error, because a real condition is an array.
      if (cond.is_null() || cond.is_string()) {
        EXPECT_TRUE(cond.is_null() || cond == "default") << cond.dump();
        has_default = true;
      } else {
        EXPECT_TRUE(cond_value_ok(cond)) << cond.dump();
      }
      const Json& lines = get_list(g, "lines");
      EXPECT_FALSE(lines.empty()) << cond.dump();
      for (const auto& l : lines) {
        // Asserted before the text is taken out, as asking a JSON value of another type for a
        // string throws. The line after it then refuses a text made up of blanks, tabs and line
        // breaks alone.
        ASSERT_TRUE(l.is_string()) << cond.dump();
        EXPECT_NE(l.get<std::string>().find_first_not_of(" \t\r\n"), std::string::npos) << cond.dump();
      }
    }
    EXPECT_TRUE(has_default);
  }
}

// For each conditional group the test builds a story that just meets its condition and then asks
// who answers. A group hidden behind an earlier one that holds in the same story would be found
// this way.
TEST(ContentStory, EveryConditionalTalkGroupCanBeHeard) {
  const Json people_doc = raw_file("people.json");
  const Json& rows = util::at(people_doc, "NPCS");
  for (const auto& p : rows) {
    const Json& talks = get_list(p, "talks");
    for (size_t i = 0; i < talks.size(); ++i) {
      const Json& cond = util::at(talks[i], "cond");
      if (!cond.is_array()) continue;
      Story s;
      // The elements of the condition are taken as clauses, so the rows have to write even a
      // single clause inside a list, as in [["plot",3]]. Clauses are applied in turn, and a later
      // one on the same flag would replace the earlier value.
      for (const auto& c : cond) force(c, s);
      // For the last group of tie the story holds m3_done = 1 and no c1. The three groups for c1
      // fail, the search goes on to the last, and its own index comes back.
      EXPECT_EQ(answering_group(p, s), static_cast<int>(i)) << get_str(p, "id") << " " << cond.dump();
    }
    // With nothing of the story yet, everyone talks everyday talk.
    int g = answering_group(p, Story{});
    ASSERT_GE(g, 0) << get_str(p, "id");
    EXPECT_EQ(get_str(talks[g], "cond"), "default") << get_str(p, "id");
  }
}

TEST(ContentStory, TalkFollowsTheStoryAsPlayed) {
  // Story states as the events leave them, and the group that must answer.
  struct Case {
    const char* npc;
    Story story;
    const char* want;  // printed cond of the answering group
  };
  // The three parts of a story are given in the order of its fields: flags, favour, plot. An empty
  // pair of braces leaves that part without entries.
  const std::vector<Case> cases = {
      // Every ledger choice sets both m3_done and c1: the choice itself must be what 铁横江 talks about.
      {"tie", {{{"m3_done", 1}, {"c1", "leverage"}}, {}, 3}, R"([["flag","c1","leverage"]])"},
      {"tie", {{{"m3_done", 1}, {"c1", "reveal"}}, {}, 3}, R"([["flag","c1","reveal"]])"},
      {"tie", {{{"m3_done", 1}, {"c1", "burn"}}, {}, 3}, R"([["flag","c1","burn"]])"},
      {"tie", {{{"m3_done", 1}}, {}, 3}, R"([["flag","m3_done",1]])"},
      // The rescue outranks the letter.
      {"zhao", {{{"zhao_daughter", "saved"}, {"m2", "keep"}}, {}, 2}, R"([["flag","zhao_daughter","saved"]])"},
      {"zhao", {{{"m2", "report"}}, {}, 2}, R"([["flag","m2","report"]])"},
      // 柳如烟 opens up at hooded exactly 1 or at favour 20; hooded 3 alone does not do it.
      {"liu", {{{"hooded", 1}}, {}, 0}, R"([["or",["flag","hooded",1],["favor","liu",20]]])"},
      {"liu", {{}, {{"liu", 20}}, 0}, R"([["or",["flag","hooded",1],["favor","liu",20]]])"},
      {"liu", {{{"hooded", 3}}, {{"liu", 19}}, 0}, "default"},
      {"xuan", {{}, {}, 2}, "default"},
      {"xuan", {{}, {}, 3}, R"([["plot",3]])"},
      {"yu", {{{"j5", "champion"}}, {}, 0}, "default"},
      {"yu", {{{"j5", "win"}}, {}, 0}, R"([["flag","j5","win"]])"},
  };
  // Measured on the rows as written here: the merge may put expansion groups in front of them.
  const Json people_doc = raw_file("people.json");
  const Json& rows = util::at(people_doc, "NPCS");
  for (const auto& c : cases) {
    const Json* row = nullptr;
    for (const auto& r : rows)
      if (get_str(r, "id") == c.npc) row = &r;
    // Without a row for the id the pointer stays null, and it is followed right below, so the test
    // has to stop here.
    ASSERT_NE(row, nullptr) << c.npc;
    // The pair of cases for xuan shows the threshold at work: at plot 2 the condition asking for 3
    // fails and default is kept as the fallback, and at plot 3 the group answers.
    int g = answering_group(*row, c.story);
    ASSERT_GE(g, 0) << c.npc;
    const Json& cond = (*row)["talks"][g]["cond"];
    EXPECT_EQ(cond.is_string() ? cond.get<std::string>() : cond.dump(), c.want) << c.npc;
  }
}

TEST(ContentStory, PeopleStandAtPlacesAndNameWhoTheyKnow) {
  const Data& d = catalogue();
  for (const auto& id : BASE_PEOPLE) {
    const Json& p = d.npc(id);
    SCOPED_TRACE(id);
    for (const char* ph : {"day", "night", "mid"}) {
      std::string place = get_str(util::get_map(p, "schedule"), ph);
      EXPECT_FALSE(d.node(place).empty()) << ph << " " << place;
    }
    for (const auto& r : get_list(p, "relations")) {
      std::string t = util::to_text(r[0]);
      if (t == "court") continue;  // a remark about the court alone, no person or sect
      // A relation may point at a person or at a sect, so one successful lookup is enough. Both go
      // through the merged catalogue.
      EXPECT_TRUE(!d.npc(t).empty() || !d.sect(t).empty()) << t;
    }
  }
}

TEST(ContentStory, EndingsAsTabled) {
  struct Case {
    const char* id;
    const char* name;
    const char* sub;
  };
  const std::vector<Case> cases = {
      {"qinglang", "青州清朗", "侠名远扬"}, {"bingli", "双刀并立", "江湖制衡"},  {"moyan", "魔焰滔天", "一念入魔"},
      {"guiyin", "孤舟蓑笠", "归隐江湖"},   {"mengzhu", "烟雨盟主", "江南夺魁"}, {"shade", "影落江南", "与魔同流"},
  };
  const Json endings_doc = raw_file("endings.json");
  const Json& rows = util::at(endings_doc, "ENDINGS");
  ASSERT_EQ(rows.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const Json& e = rows[i];
    SCOPED_TRACE(cases[i].id);
    std::vector<std::string> keys;
    for (auto it = e.begin(); it != e.end(); ++it) keys.push_back(it.key());
    // The keys are compared in the order they are walked, which is not alphabetical, so the check
    // depends on a Json type that keeps the order of the file. It also refuses an extra key or one
    // left out.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "sub", "cond", "hint", "epilogue"}));
    EXPECT_EQ(get_str(e, "id"), cases[i].id);
    EXPECT_EQ(get_str(e, "name"), cases[i].name);
    EXPECT_EQ(get_str(e, "sub"), cases[i].sub);
    // Counted in code points and not in bytes: 青州清朗 has 4 of them, although it takes 12 bytes in
    // UTF-8.
    EXPECT_EQ(util::cp_len(get_str(e, "name")), 4u);
    EXPECT_EQ(util::cp_len(get_str(e, "sub")), 4u);
    EXPECT_FALSE(get_str(e, "cond").empty());
    EXPECT_FALSE(get_str(e, "hint").empty());
    const Json& ep = get_list(e, "epilogue");
    EXPECT_EQ(ep.size(), 4u);
    for (const auto& line : ep) EXPECT_FALSE(util::to_text(line).empty());
  }
  const Data& d = catalogue();
  // The rows above come from the file itself; here the same six ids must also be found through the
  // catalogue's own lookup after the merge.
  for (const auto& id : BASE_ENDINGS) EXPECT_FALSE(d.ending(id).empty()) << id;
}

TEST(ContentStory, QuestRowsAsTabled) {
  struct Case {
    const char* id;
    const char* name;
    const char* kind;
    const char* chain;
    const char* node;
    const char* offered;  // printed `need`, "auto" or "" (only as a successor or by an effect)
    const char* stages;
    const char* rewards;
    const char* next;
  };
  // The rows follow the file, and next links them into one long line: t1_arts leads through the
  // tutorial to m1_rumor, on to m5_final, then to jq1_jiang_guest and at last to jq3_cliff_meet,
  // where it ends with an empty next.
  const std::vector<Case> cases = {
      {"t1_arts", "字为武", "引导", "初入江湖", "qingzhou", "auto", "tab:martial", R"([["money",30],["exp",10]])",
       "t2_map"},
      {"t2_map", "初观舆图", "引导", "初入江湖", "qingzhou", "", "overlay:map", R"([["money",20]])", "t3_inn"},
      {"t3_inn", "悦来客栈", "引导", "初入江湖", "inn", "", "arrive:inn", R"([["money",60],["item","huiqi",1]])",
       "t4_win"},
      {"t4_win", "露一手", "引导", "初入江湖", "road", "", "win:any", R"([["exp",30],["item","jinchuang",2]])",
       "m1_rumor"},
      {"m1_rumor", "暗桩风闻", "主线", "青州暗桩", "qingzhou", "", "arrive:qingzhou flag:m1_done",
       R"([["money",50],["exp",30]])", "m2_letter"},
      {"m2_letter", "柜底密信", "主线", "青州暗桩", "inn", "", "arrive:inn flag:m2_done",
       R"([["exp",40],["money",60]])", "m3_ledger"},
      {"m3_ledger", "山道账本", "主线", "青州暗桩", "road", "", "arrive:road flag:m3_done",
       R"([["money",80],["exp",50]])", "m4_list"},
      {"m4_list", "破庙名单", "主线", "青州暗桩", "temple", "", "arrive:temple talk:xuan",
       R"([["exp",60],["unlock4",1]])", "m5_final"},
      // Finishes on the won duel alone: the other ways out of the finale leave it at its second stage.
      {"m5_final", "矿洞终局", "主线", "青州暗桩", "mine", "", "arrive:mine win:baixiao",
       R"([["money",300],["exp",150]])", "jq1_jiang_guest"},
      {"s_daughter", "掌柜的女儿", "支线", "青州旧事", "inn", R"({"pos":"inn"})", "talk:zhao arrive:road",
       R"([["money",120],["favor","zhao",10]])", ""},
      {"s_bandit", "土匪的真相", "支线", "青州旧事", "road", R"({"pos":"road"})", "explore:road flag:bandit_choice",
       R"([["money",80],["item","jinchuang",3]])", ""},
      {"s_ferry", "渡口艄公", "支线", "青州旧事", "ferry", R"({"pos":"ferry"})", "arrive:ferry talk:any",
       R"([["money",50],["item","huiqi",2]])", ""},
      {"h_list", "雨夜名单", "隐藏", "暗桩之外", "temple", R"({"flag":["m2_done",1]})", "arrive:temple explore:temple",
       R"([["exp",80],["unlock_map","temple_ferry"]])", ""},
      {"jq1_jiang_guest", "江南来客", "主线", "江南大会", "jiang_dock", R"({"flag":["jiang_route",1]})",
       "arrive:jiang_dock flag:j1_done", R"([["money",120],["exp",80]])", "jq2_suzhou_night"},
      {"jq2_suzhou_night", "姑苏夜帖", "主线", "江南大会", "jiang_city", R"({"quest_done":"jq1_jiang_guest"})",
       "arrive:jiang_city talk:su_wanqing", R"([["money",140],["exp",120]])", "jq_a3_garden"},
      {"jq_a3_garden", "别院试剑", "主线", "江南大会", "jiang_garden", R"({"quest_done":"jq2_suzhou_night"})",
       "arrive:jiang_garden flag:j3_done", R"([["money",160],["exp",140]])", "jq_a4_boat"},
      {"jq_a4_boat", "乌篷船底", "主线", "江南大会", "jiang_market", R"({"quest_done":"jq_a3_garden"})",
       "arrive:jiang_market flag:j4_done", R"([["money",180],["exp",150]])", "jq3_cliff_meet"},
      {"jq3_cliff_meet", "听雨崖之约", "主线", "江南大会", "jiang_cliff", R"({"quest_done":"jq_a4_boat"})",
       "arrive:jiang_cliff flag:j_end", R"([["money",400],["exp",300],["item","punuhai",1]])", ""},
      {"jq4_qiao_cat", "船娘的猫", "支线", "水上朋友", "jiang_market", R"({"quest_done":"jq1_jiang_guest"})",
       "talk:a_qiao flag:pet_once", R"([["money",80],["exp",90],["item","zizhu",2]])", ""},
      {"jq5_water_way", "水路清障", "支线", "水上朋友", "jiang_dock", R"({"quest_done":"jq1_jiang_guest"})",
       "win:jiang_raider", R"([["money",100],["exp",120],["item","zizhu",1]])", ""},
      {"jq6_lake_deep", "石坞深处", "支线", "水上朋友", "jiang_lake", R"({"quest_done":"jq1_jiang_guest"})",
       "explore:jiang_lake win:lake_serpent", R"([["money",180],["exp",200],["item","taishishi",2]])", ""},
      {"jq7_mei_promise", "别院梅约", "支线", "浣花旧事", "jiang_garden", R"({"quest_done":"jq1_jiang_guest"})",
       "talk:hua flag:hua_heir", R"([["money",150],["exp",160],["item","puhuanhua",1]])", ""},
  };
  const Json quests_doc = raw_file("quests.json");
  const Json& rows = util::at(quests_doc, "QUESTS");
  ASSERT_EQ(rows.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const Json& q = rows[i];
    SCOPED_TRACE(c.id);
    EXPECT_EQ(get_str(q, "id"), c.id);
    EXPECT_EQ(get_str(q, "name"), c.name);
    EXPECT_EQ(get_str(q, "kind"), c.kind);
    EXPECT_EQ(get_str(q, "chain"), c.chain);
    EXPECT_EQ(get_str(q, "node"), c.node);
    // A need object takes precedence and is printed in compact form; without one, auto = 1 gives
    // the word auto, and anything else gives an empty text. A quest with both would show its need
    // and hide the auto.
    std::string offered = util::at(q, "need").is_object() ? util::at(q, "need").dump()
                          : util::get_int(q, "auto") == 1 ? "auto"
                                                          : "";
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(stage_line(q), c.stages);
    // The rewards are compared as printed, so their order, the amounts and the kind of number all
    // count. For t3_inn the money has to stand ahead of the item.
    EXPECT_EQ(util::at(q, "rewards").dump(), c.rewards);
    EXPECT_EQ(get_str(q, "next"), c.next);
    EXPECT_FALSE(get_str(q, "brief").empty());
    for (const auto& s : get_list(q, "stages")) EXPECT_FALSE(get_str(s, "text").empty());
  }
  // The tutorial's stage texts name the navigation labels the player taps.
  EXPECT_NE(get_str(rows[0]["stages"][0], "text").find("武学"), std::string::npos);
  // A navigation label that is renamed has to be changed in these stage texts too, or the tutorial
  // would point at a name the text and the screen no longer share.
  EXPECT_NE(get_str(rows[1]["stages"][0], "text").find("舆图"), std::string::npos);
}

// Follows the ids in the merged quests to their targets. A quest may leave next, node or its need
// empty, and an empty id passes; an id that is given has to resolve.
TEST(ContentStory, QuestLinksResolve) {
  const std::set<std::string> kinds = {"tab", "overlay", "arrive", "win", "flag", "talk", "explore"};
  const Data& d = catalogue();
  for (const auto& q : d.table("QUESTS")) {
    const std::string id = get_str(q, "id");
    SCOPED_TRACE(id);
    const std::string next = get_str(q, "next");
    EXPECT_TRUE(next.empty() || !d.quest(next).empty()) << next;
    const std::string node = get_str(q, "node");
    EXPECT_TRUE(node.empty() || !d.node(node).empty()) << node;
    const std::string before = get_str(util::get_map(q, "need"), "quest_done");
    EXPECT_TRUE(before.empty() || !d.quest(before).empty()) << before;
    const std::string pos = get_str(util::get_map(q, "need"), "pos");
    EXPECT_TRUE(pos.empty() || !d.node(pos).empty()) << pos;
    for (const auto& s : get_list(q, "stages")) {
      const std::string kind = get_str(s, "kind");
      const std::string target = get_str(s, "target");
      EXPECT_TRUE(kinds.count(kind)) << kind;
      // The targets of tab, overlay and flag stages get no lookup here, just this check that they
      // are not empty. For the base quests the next test follows the flags further.
      EXPECT_FALSE(target.empty()) << kind;
      if (kind == "arrive" || kind == "explore") {
        EXPECT_FALSE(d.node(target).empty()) << target;
      }
      // The word any stands for no particular foe or person, as in win:any of t4_win and talk:any
      // of s_ferry, so it is kept out of the lookups.
      if (kind == "win" && target != "any") {
        EXPECT_FALSE(d.enemy(target).empty()) << target;
      }
      if (kind == "talk" && target != "any") {
        EXPECT_FALSE(d.npc(target).empty()) << target;
      }
    }
    for (const auto& fx : get_list(q, "rewards")) {
      // The shape is asserted first, since the verb is read as text from the first element. Verbs
      // without a branch below, such as money, exp and unlock4, pass with this check alone.
      ASSERT_TRUE(fx.is_array() && !fx.empty() && fx[0].is_string()) << fx.dump();
      const std::string verb = fx[0].get<std::string>();
      if (verb == "item") {
        // An item reward has exactly three parts: the verb, the item's id and a count above zero,
        // as in ["item","huiqi",1]. The size is asserted because the next two lines read the
        // second and third parts.
        ASSERT_EQ(fx.size(), 3u) << fx.dump();
        EXPECT_FALSE(d.item(util::to_text(fx[1])).empty()) << fx.dump();
        EXPECT_GT(util::as_int(fx[2]), 0) << fx.dump();
      }
      if (verb == "favor") {
        EXPECT_FALSE(d.npc(util::to_text(fx[1])).empty()) << fx.dump();
      }
      if (verb == "quest" || verb == "quest_done") {
        EXPECT_FALSE(d.quest(util::to_text(fx[1])).empty()) << fx.dump();
      }
    }
  }
}

// A stage or a need that waits on a flag no event option writes would have nothing there to
// complete it. The names are gathered once from the merged events and then looked up for the base
// quests.
TEST(ContentStory, FlagStagesAndNeedsWaitOnFlagsTheStoryWrites) {
  const Data& d = catalogue();
  const std::set<std::string> written = flags_written_by_events(d);
  for (const auto& id : BASE_QUESTS) {
    const Json& q = d.quest(id);
    for (const auto& s : get_list(q, "stages")) {
      if (get_str(s, "kind") == "flag") {
        EXPECT_TRUE(written.count(get_str(s, "target"))) << id << " " << get_str(s, "target");
      }
    }
    const Json& need_flag = util::at(util::get_map(q, "need"), "flag");
    if (need_flag.is_array()) {
      // The need keeps its flag as a pair, as in ["m2_done",1] of h_list. Just the name is looked
      // up; whether some option writes the value 1 is not checked.
      EXPECT_TRUE(written.count(util::to_text(need_flag[0]))) << id;
    }
  }
}

TEST(ContentStory, TheQingzhouFinaleQuestWaitsOnTheDuelThatOnlyTheHeadOnAnswerOffers) {
  const Data& d = catalogue();
  const Json& stages = get_list(d.quest("m5_final"), "stages");
  ASSERT_EQ(stages.size(), 2u);
  EXPECT_EQ(get_str(stages[1], "kind"), "win");
  EXPECT_EQ(get_str(stages[1], "target"), "baixiao");
  // The way out by the duel leaves m5_done to the won main-boss fight; every other way writes it
  // itself and fights no one, so the quest stays at its second stage on those endings.
  const Json& options = get_list(d.event("m5_final_duel"), "options");
  // Exactly four options, because the check at the end of the loop gives the first one a special
  // role. Putting another option in front, or changing their order, would break that reading.
  ASSERT_EQ(options.size(), 4u);
  for (size_t i = 0; i < options.size(); ++i) {
    bool writes = false, fights = false;
    for (const auto& fx : get_list(options[i], "effects")) {
      // Both marks are gathered over the whole effect list before they are judged, so the order of
      // the effects does not matter. The fight counts when it is against baixiao and is tagged
      // main_boss; another tag would leave it unseen.
      if (fx.is_array() && fx.size() >= 3 && fx[0] == "flag" && fx[1] == "m5_done") writes = true;
      if (fx.is_array() && fx.size() >= 3 && fx[0] == "combat" && fx[1] == "baixiao" && fx[2] == "main_boss")
        fights = true;
    }
    // The first option has to fight and must not write m5_done; the other three have to write it
    // and must not fight. The message counts options from 1, so i = 0 is reported as option 1.
    EXPECT_TRUE(i == 0 ? (fights && !writes) : (writes && !fights)) << "option " << i + 1;
  }
  // And the 江南 line follows the finale quest.
  EXPECT_EQ(get_str(d.quest("m5_final"), "next"), "jq1_jiang_guest");
}

TEST(ContentStory, TextsUseOnlyTheHousePunctuation) {
  const std::u32string allowed = U"，。、：；！？「」『』（）《》——……·〔〕“”‘’";
  // The one space a text may hold stands on each side of the middle dot that joins the two halves
  // of a title ("悦来客栈掌柜 · 前青州府书吏").
  const std::u32string spaced_dot = U" · ";
  // The function receives itself as the last argument, since a lambda kept in an auto variable
  // cannot name itself inside its own body. That lets it walk down through arrays and objects of
  // any depth.
  auto check = [&](const Json& v, const std::string& where, auto& self) -> void {
    if (v.is_string()) {
      const std::u32string text = util::to_u32(v.get<std::string>());
      for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        // A space is accepted as the first or the last character of the three in spaced_dot, so
        // the text is compared from i and from i - 2. In 掌柜 · 前 the spaces are at 2 and 4, and
        // both comparisons start at 2. The test for i >= 2 keeps the unsigned index from wrapping
        // below zero.
        const bool in_spaced_dot =
            c == U' ' && (text.compare(i, 3, spaced_dot) == 0 || (i >= 2 && text.compare(i - 2, 3, spaced_dot) == 0));
        // Ids and verbs are strings in the same files, hence the ASCII letters, digits and the
        // underscore. ASCII commas, full stops and hyphens are refused. The check for c < 0x80
        // comes before isalnum, which is defined for a limited range of values.
        bool ok = (c >= 0x4E00 && c <= 0x9FFF) || allowed.find(c) != std::u32string::npos || in_spaced_dot ||
                  (c < 0x80 && (std::isalnum(static_cast<int>(c)) || c == '_'));
        EXPECT_TRUE(ok) << where << ": " << util::from_u32(std::u32string(1, c)) << " in " << v.get<std::string>();
      }
    } else if (v.is_array() || v.is_object()) {
      // The walk visits values and not keys, so the names of the fields are not held to these
      // rules. Numbers and flags match neither branch and are passed over.
      for (auto it = v.begin(); it != v.end(); ++it) self(it.value(), where, self);
    }
  };
  for (const char* f : {"people.json", "endings.json", "quests.json"}) {
    Json doc = raw_file(f);
    // A discarded document has nothing to walk and would pass with no text looked at, so it has to
    // be refused before the check runs.
    ASSERT_FALSE(doc.is_discarded()) << f;
    check(doc, f, check);
  }
}

}  // namespace yc::test
