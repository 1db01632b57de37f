// The release audit and the package scan bound to the packaged files and the shipped values.
#include "selfcheck/release_audit.h"
#include "selfcheck/selfcheck.h"

namespace yc::selfcheck {

void register_release_checks(SelfCheck& sc) {
  sc.add_check("_check_release", [] { return check_release(PackedFiles(), ReleaseFacts::shipped()); });
  sc.add_check("_check_pack_refs", [] { return check_pack_refs(PackedFiles()); });
  sc.set_release_todos([] { return release_todos(ReleaseFacts::shipped()); });
}

}  // namespace yc::selfcheck
