#pragma once
// The content audits of the full self-check. Each returns its findings in order and prints
// nothing; those that start throw-away runs leave the last of them in memory, as said below,
// since the next audit of the aggregator starts from it.
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "selfcheck/selfcheck_modes.h"
#include "util/json.h"

class QObject;

namespace yc {
class Data;
class GameState;
}  // namespace yc

namespace yc::selfcheck {

class SelfCheck;

// Sizes of the merged tables, the fields every row must carry, and the ranges of arts, items
// and foes. Reads the catalogue only.
Findings audit_tables(const Data& data);

// The outer arts the catalogue holds: each can be cast in a fight, every other art is inner or light.
inline constexpr int64_t OUTER_ART_COUNT = 22;

// Every art can be taught ("武学侠"), the inner and light arts raise the player's maxima and
// passives ("被动侠"), and the outer arts are 22. Leaves the second run in memory.
Findings audit_arts(GameState& game);
// Every art has a way into a run: an origin's starting arts, an event's teaching, or a manual
// that a sect shop, an event or a quest gives. Leaves the last origin's run ("出处侠") in memory.
Findings audit_art_sources(GameState& game);
// The sum of a passives map's numbers, each true counting 1; other values add nothing.
double audit_passive_sum(const Json& passives);
// Whether the glyph is one of the martial characters.
bool audit_char_known(const Data& data, std::string_view glyph);

// Every event fires once its gate is forced, and stands in its place's pool. One throw-away
// run ("触发侠") per event; the last stays in memory.
Findings audit_event_triggerable(GameState& game);
// Event and option structure: places, phases, weathers, texts, option counts, conditions and
// effect entries. Starts no run.
Findings audit_events(GameState& game);
// Every option's effects show in the run state. One throw-away run ("验效侠") per option; the
// last, with its effects applied, stays in memory.
Findings audit_option_results(GameState& game);
// The flag names an event's `flag_not` excludes: text entries, and the first element of lists.
std::vector<std::string> audit_flag_not_keys(const Json& flag_not);
// Whether one effect entry landed, judged on the whole option's totals: a finding, or "".
std::string audit_effect_landed(const GameState& game, const Json& entry, const Json& before, const Json& after,
                                const Json& result, const std::string& place);
// Whether some row of the table has that id.
bool audit_in_table(const Data& data, std::string_view id, std::string_view table);

// Flag references of the content, as an ordered map of name to count (first met first).
void audit_note(Json& refs, const std::string& name);
void audit_walk_cond(const Json& cond, Json& refs);
void audit_collect_refs(const Data& data, Json& refs);
// The forms in which the rules engine's code writes the flag F: a subscript of the flags map
// (`flags["F"]`, `"flags")["F"]`, `["flags"]["F"]`) assigned with "=", and the call
// `set_flag("F", value)`. `head` names the flag; `sep` stands between it and the value.
struct FlagWriteForm {
  std::string head;
  std::string_view sep;
  bool call;  // the call form: only the head followed by its separator is a write
};
std::vector<FlagWriteForm> flag_write_forms(std::string_view flag);
// Whether the pieces stand in the text one after another, each from the next apart by a run
// of spaces and tabs (or by nothing).
bool text_has_spaced(std::string_view text, std::initializer_list<std::string_view> pieces);
// Whether the rules engine's source text writes the flag under that fixed name.
bool audit_engine_writes(std::string_view source, std::string_view flag);
// Whether the flag's name begins as the names the rules engine writes by itself do: lodgers,
// shown endings, once-only events, quest stages and finished quests.
bool audit_engine_prefixed(std::string_view name);
// Flags read but never written, places cut off from 青州城 or without events, and quest
// stages that point at nothing. `source` is the rules engine's packaged source text. Reads
// the run in memory (flag stages) and changes nothing.
Findings audit_graph(const GameState& game, std::string_view source);

// Twenty people, each with at least three talk groups, a default one, and every conditional
// group heard once its condition is forced. One throw-away run ("对话侠") per conditional group.
Findings audit_dialogs(GameState& game);

// The ending matrix: each case in a fresh run "结局侠" decides its tabled ending and lets the run
// go on without deciding it again; then every ending row has its condition text and epilogue.
Findings audit_endings(GameState& game);
// The final fight of 青州 pays nothing before it is won and locks nothing when lost. Leaves the
// run "败者侠" with the fight won.
Findings audit_final_duel_lost(GameState& game);
// The main line walked in a run "通关侠" per way out of the final event, from the tutorial played
// through the four acts; the run of the last branch, ended with `guiyin`, stays.
Findings audit_flow(GameState& game);
// Whether some event option's `flag` effect or some quest reward writes the flag.
bool audit_flag_set_somewhere(const Data& data, std::string_view flag);

// Whether an option of some event writes the flag with a `flag` entry (quest rewards and the
// rules engine's own writes do not count).
bool audit_flag_settable(const Data& data, std::string_view flag);
// Whether the node is one of the six places of the region ("江南", "中原" or "塞北").
bool audit_region_holds(std::string_view region, std::string_view node);
// Whether a run given back by the save migration holds the road as true among its map secrets.
bool audit_road_open(const Json& migrated, std::string_view road);
// The 江南 places and acts, then the side systems; leaves the run "收尾" with its tutorial skipped.
Findings check_jiang(GameState& game);
// Companions, home, pet, codex, daily challenge, endless trial and achievement kinds played in
// throw-away runs, and the references between their tables; leaves "收尾", tutorial skipped.
Findings audit_side_systems(GameState& game);
// The 中原 chapter: places, acts, the road from 江南, the boss outcome and its ending, hooks,
// companions, the old save; leaves the run "收尾" with its tutorial not skipped.
Findings check_zhongyuan(GameState& game);
// The 塞北 chapter: places, act flags, the road out of 中原, the four finale runs, listed
// content, companions and lodging, hooks, the old save; leaves "收尾" with its tutorial not
// skipped, or "塞北侠" when its finale event is missing and it ends early.
Findings check_saibei(GameState& game);

// The bond chains of 阿蛮, 石三娘, 拓跋琳 and 慧然 played through, the supplementary talks and
// the two side-line echoes; leaves the run "收尾" with its tutorial not skipped.
Findings check_partner_lines(GameState& game);
// The bond chains of 阿乔, 苏晚晴, 陆川, 柳如烟 and 铁横江 played through into their gatherings,
// their keepsakes and duel foes; leaves the run "伙伴侠二" with what it played.
Findings check_partner_lines2(GameState& game);
// The nine companions' late lines, gates, NPC rows and relations, and the switch to the late
// line played for every weather and term; leaves the run "闲话收尾", tutorial not skipped.
Findings check_companion_late_lines(GameState& game);

// The quest web row by row: prerequisite chains that end within 40 steps without a loop, flag
// stages some option writes, rewards that name an existing item or person. Reads only.
Findings audit_quest_web(const Data& data);
// The places reached from 青州城 over every road, each both ways, whatever its hidden gate.
std::set<std::string> audit_reach_from_start(const Data& data);
// Whether an event's `flag`, `sect` and `not_flag` requirements can be met with the flags
// produced so far (flag name to the highest value something writes); other kinds pass.
bool audit_ev_req_ok(const Json& ev, const Json& produced);
// An event's own effect entries, then those of each option in order.
std::vector<Json> audit_ev_effects(const Json& ev);
// Whether a quest can be offered: its `need` holds over what the fixed point has reached.
bool audit_q_need_reachable(const Json& quest, const Json& produced, const std::set<std::string>& offered,
                            const std::set<std::string>& reach, int64_t plot);
// The deep quest audit: the fixed point from the starting place, quests never offered, stage
// targets nothing meets, gates on missing quests and the repair of lost stage flags; prints its
// "[QUEST-" lines and, as its very last step, marks the check node's completion witness. The
// repair probe runs on the run in memory and puts back only its flags and quest records.
Findings audit_quests_deep(GameState& game, SelfCheck& sc);
// Whether some row of a foe's source listing is near at hand: a rank of 3 (a daily challenge)
// or less; a row without a rank counts as far.
bool audit_near_source(const Json& rows);
// Adds "flag|value" for each `flag` condition of at least three elements, looking into `or`.
void audit_collect_reads(const Json& cond, std::set<std::string>& keys);
// The quest-stage hints: every stage says what is missing and where and when the deciding
// event happens, fight targets are near at hand, and the report for the content's authors;
// prints its "[HINT-" and "[CHOICE-" lines. Puts back the run's flags, plot step and quest
// records; the position stays where the branch probes left it ("mine").
Findings audit_quest_hints(GameState& game);

// The aggregator: the audits in their fixed order (the live combat audit only with a root view;
// any other step this build does not carry is a finding), the deep quest audit's completion demand, the quest hints,
// the
// "[AUDIT-OK]" line when nothing was found, and a closing saved run "收尾" with its tutorial done.
Findings audit_all(SelfCheck& sc, GameState& game, QObject* root);
// Registers the content audits this build carries and their aggregator `_audit_all`.
void register_audits(SelfCheck& sc, const Data& data, GameState& game);

}  // namespace yc::selfcheck
