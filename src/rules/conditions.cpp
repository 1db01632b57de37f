/*
 * Decides whether conditions written as JSON arrays hold for a run's state, and keeps the records
 * of the people in it. cond_ok takes a single clause or a list that must hold as a whole and
 * passes each clause to cond_ok_single, which checks its shape before it dispatches on the
 * operator; "or" and "not" lead back into cond_ok. Flag clauses read through flag_val or flag_text
 * depending on the type of the wanted value. A clause that cannot be understood is logged and
 * counts as not holding.
 */
#include "rules/conditions.h"

#include <algorithm>
#include <cmath>

#include "rules/inventory.h"
#include "rules/run.h"
#include "util/fmt.h"
#include "util/log.h"
#include "util/text.h"

namespace yc::rules {

using util::as_int;
using util::at;
using util::get_int;
using util::get_map;
using util::get_str;

namespace {

// Values of different kinds never count as equal; whole and fractional numbers compare by value.
bool same_value(const Json& a, const Json& b) {
  if (a.is_number() && b.is_number()) {
    // Whole numbers are compared as integers, since large ones lose digits as doubles and could
    // seem equal.
    if (util::is_int(a) && util::is_int(b)) return as_int(a) == as_int(b);
    return a.get<double>() == b.get<double>();
  }
  if (a.type() != b.type()) return false;
  return a == b;
}

// Lets a name be written as a number in a clause; it is looked up by its text.
std::string arg_text(const Json& v) { return v.is_string() ? v.get<std::string>() : util::to_text(v); }

// A missing or non-text value matches nothing, not even an empty string.
bool text_equals(const Json& stored, const Json& want) {
  return stored.is_string() && want.is_string() &&
         stored.get_ref<const std::string&>() == want.get_ref<const std::string&>();
}

void warn_malformed(const Json& clause) {
  util::log_line(util::fmt("[COND] 条件写法非法，按不成立处理：%s", util::to_text(clause)));
}

// The type of `want` picks the reading. A whole number goes through flag_val, where stored text
// counts as 1; text compares with flag_text, so a stored 3 or 3.0 matches "3"; the rest needs the
// same kind and value.
bool flag_equals(const Json& state, FlagMemo& memo, const std::string& name, const Json& want) {
  if (util::is_int(want)) return flag_val(state, memo, name) == as_int(want);
  const Json& stored = flag(state, name);
  if (stored.is_null()) return false;
  if (want.is_string()) return flag_text(stored) == want.get_ref<const std::string&>();
  return same_value(stored, want);
}

// The exact opposite of flag_equals, branch by branch, so an unset flag passes when `want` is not
// a whole number. A change to one must be made in the other.
bool not_flag_holds(const Json& state, FlagMemo& memo, const std::string& name, const Json& want) {
  if (util::is_int(want)) return flag_val(state, memo, name) != as_int(want);
  const Json& stored = flag(state, name);
  if (stored.is_null()) return true;
  if (want.is_string()) return flag_text(stored) != want.get_ref<const std::string&>();
  return !same_value(stored, want);
}

}  // namespace

const Json& flag(const Json& state, std::string_view name) { return at(get_map(state, "flags"), name); }

std::string flag_text(const Json& v) {
  if (v.is_null()) return "";
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_float()) {
    double d = v.get<double>();
    // A whole double is written without a fraction, so 3.0 gives "3". The bound keeps the value
    // where doubles hold whole numbers exactly and the cast fits.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) return std::to_string(static_cast<int64_t>(d));
  }
  return util::to_text(v);
}

int64_t flag_val(const Json& state, FlagMemo& memo, std::string_view name, int64_t def) {
  const Json& v = flag(state, name);
  if (v.is_null()) return def;
  if (v.is_number() || v.is_boolean()) return as_int(v);
  if (v.is_string()) {
    // The memo holds the names already reported, so a flag read again and again is logged once per
    // memo.
    auto [it, fresh] = memo.emplace(std::string(name));
    if (fresh)
      util::log_line(util::fmt("[FLAG]「%s」是字符串值「%s」，已按“已设置”=1 处理。建议改为整数编码。", name,
                               v.get_ref<const std::string&>()));
    return 1;
  }
  return def;
}

// No condition, or an empty one, holds. A text in first place marks a single clause, such as
// ["money", 100]; otherwise each element is a clause and all must hold, as in [["money", 100],
// ["level", 3]].
bool cond_ok(const Json& state, FlagMemo& memo, const Json& cond) {
  if (!cond.is_array() || cond.empty()) return true;
  if (cond.front().is_string()) return cond_ok_single(state, memo, cond);
  for (const Json& clause : cond)
    if (!cond_ok_single(state, memo, clause)) return false;
  return true;
}

bool cond_ok_single(const Json& state, FlagMemo& memo, const Json& c) {
  if (!c.is_array() || c.empty() || !c.front().is_string()) {
    warn_malformed(c);
    return false;
  }
  const std::string& kind = c.front().get_ref<const std::string&>();
  const int need = cond_arity(kind);
  if (need == 0) {
    util::log_line(util::fmt("[COND] 未知条件运算符「%s」，按不成立处理：%s", kind, util::to_text(c)));
    return false;
  }
  const int have = static_cast<int>(c.size());
  // The size includes the operator itself. This test has to come before the reads of c[1] and c[2]
  // below, which do not check the bounds.
  if (have < need) {
    util::log_line(util::fmt("[COND]「%s」参数不足（需要 %d 个，实际 %d 个），按不成立处理：%s", kind, need, have,
                             util::to_text(c)));
    return false;
  }
  const Json& a1 = c[1];
  const Json& player = get_map(state, "player");
  auto state_text_is = [&](std::string_view key) { return text_equals(at(state, key), a1); };

  // An operator needs both an entry in cond_arity and a branch here. One that has only the entry
  // would fall through to the last line and be read as "not".
  if (kind == "flag") return flag_equals(state, memo, arg_text(a1), c[2]);
  if (kind == "not_flag") return not_flag_holds(state, memo, arg_text(a1), c[2]);
  if (kind == "flag_lt") return flag_val(state, memo, arg_text(a1)) < as_int(c[2]);
  if (kind == "money") return get_int(player, "money") >= as_int(a1);
  if (kind == "level") return get_int(player, "level", 1) >= as_int(a1);
  if (kind == "sect") return a1.is_string() && get_str(state, "sect") == a1.get_ref<const std::string&>();
  if (kind == "item") return count_item(state, arg_text(a1)) >= as_int(c[2]);
  if (kind == "favor") return favor(state, arg_text(a1)) >= as_int(c[2]);
  if (kind == "weather") return state_text_is("weather");
  if (kind == "phase") return state_text_is("phase");
  if (kind == "term") return state_text_is("term");
  if (kind == "node") return state_text_is("pos");
  if (kind == "plot") return get_int(state, "plot") >= as_int(a1);
  // Each alternative goes through cond_ok, so it may be a clause or a list that must hold as a
  // whole; an empty alternative makes the "or" hold.
  if (kind == "or") {
    for (size_t i = 1; i < c.size(); ++i)
      if (cond_ok(state, memo, c[i])) return true;
    return false;
  }
  // "not"
  return !cond_ok(state, memo, a1);
}

// Every entry must pass. A plain name needs a flag value of 0, so a flag holding text blocks; a
// pair such as ["x", 2] is checked as ["not_flag", "x", 2]. Entries of other types are passed
// over.
bool flag_not_ok(const Json& state, FlagMemo& memo, const Json& list) {
  if (!list.is_array()) return true;
  for (const Json& e : list) {
    if (e.is_string()) {
      if (flag_val(state, memo, e.get_ref<const std::string&>()) != 0) return false;
    } else if (e.is_array()) {
      Json clause = Json::array({"not_flag"});
      for (const Json& x : e) clause.push_back(x);
      if (!cond_ok_single(state, memo, clause)) return false;
    }
  }
  return true;
}

// The readers leave the state alone; only npc_record adds a person.
int64_t favor(const Json& state, std::string_view id) { return get_int(get_map(get_map(state, "npc"), id), "favor"); }
int64_t hate(const Json& state, std::string_view id) { return get_int(get_map(get_map(state, "npc"), id), "hate"); }
bool npc_known(const Json& state, std::string_view id) {
  return util::get_bool(get_map(get_map(state, "npc"), id), "known");
}

namespace {
Json& npc_record(Json& state, std::string_view id) {
  Json& npcs = obj_member(state, "npc");
  Json& rec = npcs[std::string(id)];
  // A new record starts out known, so a first change of favor also makes the person known.
  if (!rec.is_object()) rec = Json{{"favor", 0}, {"hate", 0}, {"known", true}};
  return rec;
}
}  // namespace

void add_favor(Json& state, std::string_view id, int64_t n) {
  Json& rec = npc_record(state, id);
  int64_t change = n;
  // The trinket scales losses as well as gains: 10 becomes 11, -10 becomes -11, and 4 stays 4
  // after rounding.
  if (get_str(get_map(state, "equip"), "trinket") == "yufei")
    change = util::round_half_away(static_cast<double>(n) * 1.1);
  // The change is limited first and the total afterwards: 95 plus 11 ends at 100.
  rec["favor"] =
      std::clamp<int64_t>(util::sat_add(get_int(rec, "favor"), std::clamp<int64_t>(change, -1000, 1000)), -100, 100);
}

void mark_known(Json& state, std::string_view id) { npc_record(state, id)["known"] = true; }

}  // namespace yc::rules
