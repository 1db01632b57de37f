/*
 * Runs the checks of the chosen mode and turns their findings into printed lines and an exit code.
 * start() posts run_now() to the event loop, which sends --verify and --fit to their own runners
 * and the other options to run_single(). Checks are looked up by name at that point, so
 * registration has to be finished before the timer fires.
 */
#include "selfcheck/selfcheck.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaMethod>
#include <QTimer>

#include "util/log.h"

namespace yc::selfcheck {
namespace {
// The checks of each single mode, in order. Set-up steps are checks that return nothing.
const std::map<std::string, std::vector<std::string>>& single_checks() {
  // run_single() reads this with at(), which throws on a missing key, so a new mode that is
  // neither --fit nor --verify needs an entry here.
  static const std::map<std::string, std::vector<std::string>> m = {
      {"--lvl", {"_setup_lvl", "_check_level_chain"}},
      {"--release", {"_check_release"}},
      {"--balance", {"_setup_balance", "_balance_all"}},
      {"--fx", {"_check_fx"}},
      {"--retain", {"_check_retention"}},
      {"--story", {"_check_chronicle"}},
      {"--chain", {"_check_chain"}},
      {"--partners", {"_check_partner_lines", "_check_partner_lines2", "_check_companion_late_lines"}},
      {"--pack", {"_check_pack_refs"}},
      {"--touch", {"_check_touch"}},
  };
  return m;
}

const std::vector<std::string> VERIFY_HEADLESS = {
    "_check_data",  "_check_pack_refs", "_check_gameplay", "_check_story",     "_check_chronicle",
    "_check_chain", "_check_quests",    "_check_release",  "_check_retention", "_check_round3"};
}  // namespace

// The loop keeps delivering events while it waits, so timers and slots can run in the middle of
// the calling check.
void wait_ms(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  // A nested loop leaves what was given deleteLater outside it alive; the wait frees it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void wait_frames(int n) {
  for (int i = 0; i < n; ++i) wait_ms(16);
}

// The method table includes inherited methods, but only signals, slots and Q_INVOKABLE members
// appear in it; an ordinary member function is not found.
bool offers(const QObject* obj, const char* method) {
  if (!obj) return false;
  const QMetaObject* mo = obj->metaObject();
  for (int i = 0; i < mo->methodCount(); ++i)
    if (mo->method(i).name() == method) return true;
  return false;
}

SelfCheck::SelfCheck(std::vector<std::string> args, QObject* parent)
    : QObject(parent), _args(std::move(args)), _mode(choose_mode(_args)) {
  // exit() does nothing before the application's event loop runs; the timer in start() puts the
  // call inside it.
  _quit = [](int code) { QCoreApplication::exit(code); };
}

void SelfCheck::start() {
  if (!_mode) return;
  QTimer::singleShot(0, this, [this] { run_now(); });
}

void SelfCheck::print(const Report& r) const {
  for (const auto& l : r.lines) util::report_line(l);
}

// A plain check wins over a root check of the same name, and root is then unused. An unknown name
// gives an empty list, just as a pass does, so callers that must tell them apart read ran.
Findings SelfCheck::run_check(const std::string& name, QObject* root, bool* ran) {
  if (ran) *ran = false;
  if (auto it = _checks.find(name); it != _checks.end()) {
    if (ran) *ran = true;
    return it->second();
  }
  if (auto it = _root_checks.find(name); it != _root_checks.end()) {
    if (ran) *ran = true;
    return it->second(root);
  }
  return {};
}

// Any need other than OpenQuest is tested for show_tab. A missing finder, a null root and a root
// without the method all give null.
QObject* SelfCheck::find_root(RootNeed need) const {
  QObject* root = _find_root ? _find_root() : nullptr;
  const char* method = need == RootNeed::OpenQuest ? "open_quest" : "show_tab";
  return offers(root, method) ? root : nullptr;
}

int SelfCheck::run_now() {
  if (!_mode) return 0;
  std::string opt = _mode->option;
  int code = opt == "--verify" ? run_verify() : opt == "--fit" ? run_fit() : run_single();
  if (_quit) _quit(code);
  return code;
}

int SelfCheck::run_single() {
  wait_frames(_mode->frames);
  QObject* root = nullptr;
  if (_mode->root == RootNeed::ShowTab || _mode->root == RootNeed::OpenQuest) {
    root = find_root(_mode->root);
    if (!root) {
      Report r = no_root_report(*_mode);
      print(r);
      return r.exit_code;
    }
  }
  Findings all;
  bool any = false;
  for (const auto& name : single_checks().at(_mode->option)) {
    bool ran = false;
    Findings f = run_check(name, root, &ran);
    // A set-up step alone does not count: with only _setup_lvl registered, --lvl still reports
    // NOT_BUILT.
    if (ran && name.rfind("_setup", 0) != 0) any = true;
    all.insert(all.end(), f.begin(), f.end());
  }
  // A mode whose checks this build does not carry must not claim to have passed.
  if (!any) all.emplace_back(NOT_BUILT);
  std::vector<std::string> todos;
  if (std::string(_mode->option) == "--release" && _todos) todos = _todos();
  Report r = single_report(*_mode, all, todos);
  print(r);
  return r.exit_code;
}

int SelfCheck::run_fit() {
  wait_frames(_mode->frames);
  QObject* root = find_root(RootNeed::ShowTab);
  if (!root) {
    Report r = no_root_report(*_mode);
    print(r);
    return r.exit_code;
  }
  bool ran = false;
  Findings f = run_check("_check_fit", root, &ran);
  if (!ran) f.emplace_back(NOT_BUILT);
  print(fit_report(f));
  return 0;
}

int SelfCheck::run_verify() {
  // Its findings are dropped and its absence is not reported, unlike the checks that go through
  // listed().
  run_check("_idle_claim", nullptr);
  Findings all;
  auto add = [&all](Findings f) { all.insert(all.end(), f.begin(), f.end()); };
  // A check of the list that this build does not carry is a finding: the pass line must not
  // stand over checks that never ran.
  auto listed = [this](const std::string& name, QObject* root) {
    bool ran = false;
    Findings f = run_check(name, root, &ran);
    if (!ran) f.push_back(not_built_finding(name));
    return f;
  };
  for (const auto& name : VERIFY_HEADLESS) add(listed(name, nullptr));

  wait_frames(2);
  QObject* root = find_root(RootNeed::ShowTab);
  if (root) {
    for (const char* n : {"_check_ui"}) add(listed(n, root));
    // The input check runs before the modal and text checks, but its findings are held back and
    // printed after theirs.
    Findings held = listed("_check_input", root);
    for (const char* n : {"_check_modal", "_check_terms_modal", "_check_narrow_text", "_check_growth_narrow"})
      add(listed(n, root));
    add(held);
    add(listed("_check_touch", root));
    // Run directly, not through listed(), because the fit block is also printed on its own; its
    // findings appear again below as [VERIFY-FAIL] lines.
    if (has_check("_check_fit")) {
      Findings fit = run_check("_check_fit", root);
      print(fit_report(fit));
      add(fit);
    } else {
      add({not_built_finding("_check_fit")});
    }
    for (const char* n : {"_check_repeat_combat", "_check_breakthrough", "_check_fx", "_check_main_path"})
      add(listed(n, root));
  }
  add(listed("_check_robustness", nullptr));
  for (const char* n : {"_audit_all", "_balance_all"}) add(listed(n, root));

  for (const auto& f : all) util::report_line("[VERIFY-FAIL] " + f);
  if (all.empty()) {
    util::report_line("[VERIFY-OK] 全部检查通过");
    if (_info) util::report_line(_info());
  }
  // Findings make the exit code 1 here, while single_report() and fit_report() leave it at 0.
  return all.empty() ? 0 : 1;
}

}  // namespace yc::selfcheck
