#pragma once
// The release-readiness audit and the package-reference scan. Both read the program's packaged
// texts without starting the game: the audit holds the notices, the start-up gates, the back and
// pause handling, the versions of code and packaging, the font licence and the absence of an
// update check of the game's own; the scan holds every module's resource references to files the
// package carries. The audit also draws up the to-do list of what is left outside the program.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "selfcheck/packed_files.h"
#include "selfcheck/selfcheck_modes.h"

namespace yc::selfcheck {

class SelfCheck;

// What the audit reads of the program directly: the constants of Compliance and the catalogue's
// version, so that a test can hand it other values.
struct ReleaseFacts {
  std::string summary, age_tip, health_tip, operator_name, contact, policy_url, icp_no;
  std::string version;
  int version_code = 0;
  // The values this build ships.
  static ReleaseFacts shipped();
};

inline constexpr const char* EXPORT_PRESETS = ":/export_presets.cfg";
inline constexpr const char* FONT_LICENCE = ":/assets/fonts/OFL.txt";
// The domain of an outside code-hosting site, where a self-built update check would look for
// new versions; written in two halves so that this text does not hold it whole.
std::string code_hosting_domain();

// Findings of the audit, in the order of its steps.
Findings check_release(const PackedFiles& pack, const ReleaseFacts& facts);
// The update-gate steps, given the text of main and the export presets as read (empty or not).
Findings check_update_gate(const PackedFiles& pack, const ReleaseFacts& facts, const std::string& main_text,
                           const std::string& presets);
// Version code and version name as the export presets give them; -1 and "" without such lines.
std::pair<int, std::string> presets_version(const std::string& presets);
// Comparison operators written twice, over (packaged path, text) pairs in listing order.
Findings check_dup_operators(const std::vector<std::pair<std::string, std::string>>& modules);
std::vector<std::string> release_todos(const ReleaseFacts& facts);
// The definition of a function, from the line that begins with its return type and qualified
// name ("void RootView::_on_terms_ok(") to before the next line that begins a definition the
// same way, or to the end of the text; "" when it is not defined there.
std::string func_body(const std::string& text, const std::string& qualified_name);

// The folders at the top of the packaged files that the export leaves out.
inline constexpr std::array<const char*, 5> PACK_EXCLUDED = {":/tools/", ":/_shots/", ":/_rec/", ":/store/",
                                                             ":/build/"};
Findings check_pack_refs(const PackedFiles& pack);

// The two checks and the to-do list, on the packaged files and the shipped values.
void register_release_checks(SelfCheck& sc);

}  // namespace yc::selfcheck
