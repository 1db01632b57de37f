#pragma once
// Moves written in martial characters: what each character brings as the dominant or a
// secondary character, the principle links between neighbouring characters, the figures of an
// improvised move and the short texts that describe a move. Pure rules over the catalogue.
#include <cstdint>
#include <string>
#include <string_view>

#include "util/json.h"

namespace yc {
class Data;
}

namespace yc::rules {

// Ceiling of a fraction that merging adds up.
inline constexpr double FX_CAP = 0.6;

// The one-word effect name of a character, "" for a character that has none.
std::string zi_desc(std::string_view ch);
// The kind of a character from `CHARS`, "" when the character is not in the table.
std::string char_kind(const Data& data, std::string_view ch);
// The effects a character brings as the dominant character or as a secondary one.
Json zi_fx(std::string_view ch, bool dominant);

// Merges one effect into a record: two fractions add up to FX_CAP, two whole numbers add, a
// missing key is copied and values of different kinds leave the record's own. With `link` set a
// hit count takes the larger of the two (a record without one counts as one hit).
void merge_fx(Json& fx, const std::string& key, const Json& value, bool link);

// The `VEMO` rows that the adjacent characters of a string form, in string order.
Json vemo_of(const Data& data, std::string_view chars);
// The improvised move of a string: {known false, chars, len, coeff, cost, cd, fx}.
Json improvised_move(const Data& data, std::string_view chars);
// An art with its principle links merged into a copy of its `fx`; a record whose `fx` already
// names its links is handed back as it is, so that wrapping twice adds nothing.
Json wrap_vemo(const Data& data, const Json& art);

// One line of a move's effects, segments joined by " · ".
std::string fx_brief(const Json& fx);
// The preview of an improvised move: its characters with their roles, its links, its effects.
std::string improvised_text(const Json& move);

}  // namespace yc::rules
