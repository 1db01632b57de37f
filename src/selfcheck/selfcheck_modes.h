#pragma once
// The self-check modes: which command-line option selects which mode, and how each mode
// reports what it found. Pure functions, so the contract is testable without running checks.
#include <QString>
#include <string>
#include <vector>

namespace yc::selfcheck {

// A fixed finding text is added with emplace_back: GCC 12 at -O3 with the precompiled header
// reports the move of such a string into the list as an overrun, which it is not.
using Findings = std::vector<std::string>;

enum class RootNeed { None, ShowTab, OpenQuest, ScreenChecksOnly };

struct Mode {
  const char* option;
  const char* tag;
  int frames;  // frames waited before anything else (the full self-check waits per step)
  RootNeed root;
  const char* prefix;
  const char* pass;
  const char* count;
};

// The twelve modes in the order they are tested.
const std::vector<Mode>& modes();
// The first mode of that order whose option equals one argument as a whole; null for none.
const Mode* choose_mode(const std::vector<std::string>& args);

struct Report {
  std::vector<std::string> lines;
  int exit_code = 0;
};

// A single mode (all but --fit and --verify): findings, the release to-do lines, the closing line.
Report single_report(const Mode& mode, const Findings& findings, const std::vector<std::string>& todos = {});
// The fit block: the pass line, or "[FIT-FAIL] " and one "  · " line per finding.
Report fit_report(const Findings& findings);
// What a mode or a step says of a check that this build does not carry: the single modes give
// the bare text, the full self-check and the content audit name the check.
inline constexpr const char* NOT_BUILT = "本版本尚未包含此项自检";
std::string not_built_finding(const std::string& check);
// A screen mode that found no root view.
Report no_root_report(const Mode& mode);

// A fresh, empty scratch folder of the self-check's own under the system's temporary folder.
// Empty when none could be made (the caller then refuses to run rather than touch the player's files).
QString make_scratch_dir();
// Removes a folder made by make_scratch_dir; refuses any other path (empty, the player's folder,
// or not one of ours). Returns whether it removed it.
bool remove_scratch_dir(const QString& dir);

}  // namespace yc::selfcheck
