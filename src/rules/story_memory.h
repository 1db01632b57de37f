#pragma once
// What the run remembers: the home page's log, the chronicle of notable moments, the five
// world standings, the clues toward the cross-region case, and the echoes and retellings by
// which later regions remember how earlier ones ended.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/run.h"
#include "util/json.h"

namespace yc::rules {

inline constexpr size_t LOG_CAP = 120;
inline constexpr size_t CHRON_CAP = 240;
inline constexpr int64_t CASE_NEED_DEFAULT = 6;

inline constexpr std::pair<std::string_view, std::string_view> CHRON_KINDS[] = {
    {"choice", "抉择"}, {"meet", "相逢"},   {"secret", "秘闻"}, {"world", "世势"},
    {"echo", "回响"},   {"ending", "结局"}, {"bond", "收束"},   {"clue", "线索"},
};

// The five standings with their start values and display names.
struct WorldKey {
  std::string_view key;
  int64_t start;
  std::string_view name;
};
inline constexpr WorldKey WORLD_KEYS[] = {
    {"demon", 50, "魔教势力"}, {"court", 40, "朝廷威望"}, {"sect", 50, "门派关系"},
    {"peace", 60, "百姓安定"}, {"fame", 30, "江湖声望"},
};

// The region of a place: its `region`, or 青州 for a place without one or an unknown place.
std::string node_region(const Data& data, std::string_view node_id);

// Drops the oldest entries of a list past `cap` at once; answers how many went.
size_t trim_oldest(Json& list, size_t cap);

void add_log(Run& run, const std::string& line);
std::vector<std::string> recent_log(const Json& state, int64_t n = 8);

void chron_add(Run& run, std::string_view kind, std::string_view title, std::string_view text);
// Newest first; only the given kind unless it is ""; at most `most` of them.
Json chron_list(const Json& state, std::string_view kind = "", size_t most = SIZE_MAX);
int64_t chron_count(const Json& state, std::string_view kind = "");
std::string chron_kind_name(std::string_view kind);

int64_t world(const Json& state, std::string_view key);
void set_world(Json& state, std::string_view key, int64_t value);
std::string world_name(std::string_view key);
// The standing when the run was last started or loaded; a missing base is taken from now.
int64_t world_base(Json& state, std::string_view key);
int64_t world_delta(Json& state, std::string_view key);
// "high" at 68 or more, "low" at 32 or less, else "mid".
std::string world_band_key(int64_t value);
// The verdict line of the standing's band, "" when the catalogue has none.
std::string world_band(const Json& state, const Data& data, std::string_view key);

std::vector<std::string> clues_got(const Json& state, const Data& data);
int64_t clues_count(const Json& state, const Data& data);
bool clue_got(const Json& state, std::string_view clue_id);
int64_t case_need(const Data& data);
void case_check(Run& run);

Json retold_latest(const Json& state, const Data& data);
void echoes_check(Run& run);
void bonds_check(Run& run);

}  // namespace yc::rules
