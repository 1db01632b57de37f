// The check of the content's two little languages, over the tables as they were read so that
// every place is exact: any `effects` or `rewards` list is an effect list, any `cond` or
// `flag_req` list a condition value, at whatever depth of a row it stands. It reports what the
// rules would drop with a warning at play time: unknown verbs and kinds, entries too short for
// their verb or kind, and clauses naming a thing the catalogue lacks. Effects that name a
// missing thing are the reference check's (`_check_effect_ref`).
#include "catalogue/data.h"
#include "catalogue/verbs.h"
#include "util/fmt.h"

namespace yc {
using util::fmt;
using util::to_text;
using Ptr = Json::json_pointer;

namespace {

// The word for what a clause's first argument names, as the warning shows it.
const char* names_word(Names what) {
  switch (what) {
    case Names::item:
      return "物品";
    case Names::npc:
      return "NPC";
    case Names::sect:
      return "门派";
    case Names::weather:
      return "天气";
    case Names::phase:
      return "时辰";
    case Names::term:
      return "节气";
    case Names::node:
      return "地图节点";
    default:
      return "条目";
  }
}

class LanguageCheck {
 public:
  LanguageCheck(const Data& data, std::vector<ContentProblem>& out) : _data(data), _out(out) {}
  void enter(const std::string& table) { _path.push_back(table); }
  void leave() { _path.pop_back(); }

  // The walk keeps its place as a stack of keys and makes a pointer of it only for a report:
  // the content has tens of thousands of values, and few of them are reported.
  void walk(const std::string& file, const Json& v) {
    if (v.is_array()) {
      for (size_t i = 0; i < v.size(); ++i) {
        _path.push_back(std::to_string(i));
        walk(file, v[i]);
        _path.pop_back();
      }
      return;
    }
    if (!v.is_object()) return;
    for (auto it = v.begin(); it != v.end(); ++it) {
      const std::string& k = it.key();
      _path.push_back(k);
      if ((k == "effects" || k == "rewards") && it.value().is_array())
        effects(file, it.value(), here());
      else if ((k == "cond" || k == "flag_req") && it.value().is_array())
        condition(file, it.value(), here());
      else
        walk(file, it.value());
      _path.pop_back();
    }
  }

 private:
  void report(const std::string& file, const Ptr& at, std::string message) {
    _out.push_back({file, at.to_string(), std::move(message), false});
  }

  // Malformed entries are the event check's and are skipped here, as the interpreter skips them.
  void effects(const std::string& file, const Json& list, const Ptr& at) {
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& e = list[i];
      if (!e.is_array() || e.empty() || !e[0].is_string()) continue;
      const std::string& verb = e[0].get_ref<const std::string&>();
      const EffectVerb* v = effect_verb(verb);
      if (!v)
        report(file, at / i, fmt("未知效果运算符「%s」：%s", verb, to_text(e)));
      else if (static_cast<int>(e.size()) < v->arity)
        report(file, at / i,
               fmt("效果「%s」参数不足（需要 %d 个，实际 %d 个）：%s", verb, v->arity, static_cast<int64_t>(e.size()),
                   to_text(e)));
    }
  }

  // A condition value: an empty list, one clause led by its kind, or a list of clauses.
  void condition(const std::string& file, const Json& v, const Ptr& at) {
    if (!v.is_array() || v.empty()) return;
    if (v[0].is_string()) return clause(file, v, at);
    for (size_t i = 0; i < v.size(); ++i) clause(file, v[i], at / i);
  }

  void clause(const std::string& file, const Json& c, const Ptr& at) {
    if (!c.is_array() || c.empty() || !c[0].is_string()) return report(file, at, fmt("条件写法非法：%s", to_text(c)));
    const std::string& kind = c[0].get_ref<const std::string&>();
    const CondKind* k = cond_kind(kind);
    if (!k) return report(file, at, fmt("未知条件运算符「%s」：%s", kind, to_text(c)));
    if (static_cast<int>(c.size()) < k->arity)
      return report(file, at,
                    fmt("条件「%s」参数不足（需要 %d 个，实际 %d 个）：%s", kind, k->arity,
                        static_cast<int64_t>(c.size()), to_text(c)));
    if (kind == "or")
      for (size_t i = 1; i < c.size(); ++i) condition(file, c[i], at / i);
    if (kind == "not") condition(file, c[1], at / 1);
    const std::string ref = c[1].is_string() ? c[1].get<std::string>() : to_text(c[1]);
    if (!_data.names_known(k->first, ref))
      report(file, at, fmt("条件引用不存在的%s「%s」：%s", names_word(k->first), ref, to_text(c)));
  }

  Ptr here() const {
    Ptr at;
    for (const std::string& k : _path) at /= k;
    return at;
  }

  const Data& _data;
  std::vector<ContentProblem>& _out;
  std::vector<std::string> _path;
};

}  // namespace

void Data::_check_language(Problems& out) const {
  LanguageCheck check(*this, out);
  for (auto it = _source.begin(); it != _source.end(); ++it) {
    auto file = _origin.find(it.key());
    check.enter(it.key());
    check.walk(file == _origin.end() ? "" : file->second, it.value());
    check.leave();
  }
}

}  // namespace yc
