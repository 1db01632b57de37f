// The object type behind yc::Json keeps insertion order and answers lookups through its index
// after every kind of change; nlohmann's own ordered_json is the reference for what it must do.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "util/json.h"

namespace yc::test {

using yc::Json;
using Ref = nlohmann::ordered_json;

namespace {

std::string key_of(int i) { return "k" + std::to_string(i); }

std::vector<std::string> keys_of(const Json& j) {
  std::vector<std::string> out;
  for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
  return out;
}

// Every member is found where iteration sees it, through each way basic_json looks a key up,
// and keys the map lacks are not found.
void expect_lookups_agree(const Json& j) {
  size_t pos = 0;
  for (auto it = j.begin(); it != j.end(); ++it, ++pos) {
    const std::string& k = it.key();
    auto found = j.find(k);
    ASSERT_NE(found, j.end()) << k;
    EXPECT_EQ(std::distance(j.begin(), found), static_cast<std::ptrdiff_t>(pos)) << k;
    EXPECT_EQ(&*found, &*it) << k;
    EXPECT_TRUE(j.contains(std::string_view(k))) << k;
    EXPECT_EQ(j.count(k.c_str()), 1u) << k;
    EXPECT_EQ(&j.at(k), &*it) << k;
  }
  for (const char* absent : {"", "absent", "k-1", "k"}) {
    EXPECT_EQ(j.find(absent), j.end()) << absent;
    EXPECT_FALSE(j.contains(absent)) << absent;
  }
}

// A map of `n` members k0 … k(n-1) whose values are their numbers.
Json numbered(int n) {
  Json j = Json::object();
  for (int i = 0; i < n; ++i) j[key_of(i)] = i;
  return j;
}

// Sizes on both sides of where the index starts, and a large one.
constexpr int SIZES[] = {0, 1, 15, 16, 17, 18, 33, 64, 65, 3000};

}  // namespace

TEST(OrderedHashMap, KeepsInsertionOrderAndFindsEveryKey) {
  for (int n : SIZES) {
    SCOPED_TRACE(n);
    Json j = Json::object();
    std::vector<std::string> want;
    // Keys that sort and hash in no relation to the order they came in.
    for (int i = 0; i < n; ++i) {
      const std::string k = key_of((i * 7919) % 10007);
      j[k] = i;
      want.push_back(k);
    }
    EXPECT_EQ(keys_of(j), want);
    expect_lookups_agree(j);
    for (int i = 0; i < n; ++i) EXPECT_EQ(j.at(want[static_cast<size_t>(i)]), i);
    // Writing a present key changes its value in place.
    if (n > 0) {
      j[want.front()] = "first";
      j.emplace(want.back(), "ignored");
      EXPECT_EQ(j.size(), static_cast<size_t>(n));
      EXPECT_EQ(j.begin().value(), "first");
      EXPECT_EQ(keys_of(j), want);
    }
  }
}

// Parsed text, lists of pairs and pushed pairs treat a repeated key as ordered_json does: the
// parser keeps the last value at the first key's place, the other forms keep the first value.
TEST(OrderedHashMap, RepeatedKeysMatchOrderedJson) {
  std::string many = "{";
  for (int i = 0; i < 40; ++i) many += "\"" + key_of(i) + "\":" + std::to_string(i) + ",";
  many += R"("k3":"late","k39":"last","new":1,"k0":{"deep":[1,2]}})";
  const std::string texts[] = {
      R"({"a":1,"b":2,"a":3})",
      R"({"a":1,"a":2,"a":3})",
      R"({"x":{"a":1,"b":2,"a":{"c":1}},"x":{"b":5,"b":6}})",
      many,
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const Json ours = Json::parse(text);
    EXPECT_EQ(ours.dump(), Ref::parse(text).dump());
    expect_lookups_agree(ours);
  }
  const Json listed = {{"a", 1}, {"b", 2}, {"a", 3}};
  const Ref listed_ref = {{"a", 1}, {"b", 2}, {"a", 3}};
  EXPECT_EQ(listed.dump(), listed_ref.dump());
  Json pushed = numbered(20);
  pushed.push_back({"k4", "again"});
  pushed.emplace("k19", "again");
  pushed += {"k20", 20};
  EXPECT_EQ(pushed, numbered(21));
}

// Erasing by key, by iterator and by range closes the gap in order and leaves every other key
// findable, at the front, in the middle and at the end, on both sides of the index threshold.
TEST(OrderedHashMap, EraseKeepsTheOrderOfTheRest) {
  struct Cut {
    const char* what;
    int from;  // from the front when >= 0, from the back when < 0
    int count;
  } cuts[] = {{"front", 0, 1},           {"back", -1, 1},         {"middle", 5, 1},      {"range at front", 0, 4},
              {"range in middle", 3, 9}, {"range to end", -6, 6}, {"everything", 0, -1}, {"empty range", 2, 0}};
  for (int n : {16, 17, 18, 20, 40, 3000}) {
    for (const Cut& c : cuts) {
      SCOPED_TRACE(std::to_string(n) + " " + c.what);
      Json j = numbered(n);
      Ref ref = Ref::object();
      for (int i = 0; i < n; ++i) ref[key_of(i)] = i;
      const int from = c.from >= 0 ? c.from : n + c.from;
      const int count = c.count >= 0 ? c.count : n;
      auto next = j.erase(std::next(j.begin(), from), std::next(j.begin(), from + count));
      ref.erase(std::next(ref.begin(), from), std::next(ref.begin(), from + count));
      EXPECT_EQ(std::distance(j.begin(), next), from);
      EXPECT_EQ(j.dump(), ref.dump());
      expect_lookups_agree(j);
      for (int i = from; i < from + count; ++i) EXPECT_FALSE(j.contains(key_of(i)));
      // The map goes on taking keys after the cut, at its end.
      j["after"] = true;
      EXPECT_EQ(keys_of(j).back(), "after");
      expect_lookups_agree(j);
    }
  }
  Json j = numbered(30);
  EXPECT_EQ(j.erase("k12"), 1u);
  EXPECT_EQ(j.erase("k12"), 0u);
  j.erase(j.find("k0"));
  j.erase(std::string_view("k29"));
  EXPECT_EQ(keys_of(j).front(), "k1");
  EXPECT_EQ(keys_of(j).back(), "k28");
  EXPECT_EQ(j.size(), 27u);
  expect_lookups_agree(j);
  // One key at a time down through the threshold, each lookup right on the way.
  Json shrinking = numbered(40);
  for (int i = 39; i >= 0; i -= 2) {
    shrinking.erase(key_of(i));
    expect_lookups_agree(shrinking);
  }
  EXPECT_EQ(shrinking.size(), 20u);
}

TEST(OrderedHashMap, CopiesMovesAndClearsKeepTheirOwnIndex) {
  for (int n : {3, 17, 500}) {
    SCOPED_TRACE(n);
    const Json original = numbered(n);
    Json copy = original;
    copy["extra"] = 1;
    copy.erase("k0");
    EXPECT_EQ(original, numbered(n));
    expect_lookups_agree(original);
    expect_lookups_agree(copy);

    Json assigned = Json::object();
    assigned["old"] = 1;
    assigned = copy;
    EXPECT_EQ(assigned, copy);
    expect_lookups_agree(assigned);
    assigned = assigned;  // NOLINT: assigning to itself keeps it whole
    EXPECT_EQ(assigned, copy);

    Json moved = std::move(copy);
    expect_lookups_agree(moved);
    Json taken = Json::object();
    taken = std::move(moved);
    expect_lookups_agree(taken);
    EXPECT_EQ(taken, assigned);

    Json a = numbered(n), b = Json::object();
    b["only"] = 1;
    a.swap(b);
    EXPECT_EQ(keys_of(a), std::vector<std::string>{"only"});
    EXPECT_EQ(b, numbered(n));
    expect_lookups_agree(a);
    expect_lookups_agree(b);

    Json cleared = numbered(n);
    cleared.clear();
    EXPECT_TRUE(cleared.empty());
    EXPECT_FALSE(cleared.contains("k0"));
    for (int i = n; i > 0; --i) cleared[key_of(i)] = i;
    expect_lookups_agree(cleared);
    EXPECT_EQ(cleared.begin().key(), key_of(n));
  }
}

// Equality and ordering follow member order, as ordered_json's do.
TEST(OrderedHashMap, ComparesMemberByMemberInOrder) {
  const char* pairs[][2] = {
      {R"({"a":1,"b":2})", R"({"a":1,"b":2})"},
      {R"({"a":1,"b":2})", R"({"b":2,"a":1})"},
      {R"({"a":1})", R"({"a":1,"b":2})"},
      {R"({"a":1,"b":2})", R"({"a":1,"b":3})"},
      {R"({"a":{"x":[1]}})", R"({"a":{"x":[1.0]}})"},
  };
  for (const auto& p : pairs) {
    SCOPED_TRACE(std::string(p[0]) + " vs " + p[1]);
    const Json a = Json::parse(p[0]), b = Json::parse(p[1]);
    const Ref ra = Ref::parse(p[0]), rb = Ref::parse(p[1]);
    EXPECT_EQ(a == b, ra == rb);
    EXPECT_EQ(a < b, ra < rb);
    EXPECT_EQ(b < a, rb < ra);
  }
  std::string big;
  for (int i = 0; i < 100; ++i) big += (i ? ",\"" : "{\"") + key_of(i) + "\":" + std::to_string(i);
  big += "}";
  EXPECT_EQ(Json::parse(big), numbered(100));
  EXPECT_EQ(Json::parse(big).dump(), Ref::parse(big).dump());
}

// Thousands of random changes to a nested map, made alike to ordered_json: after each the two
// print the same and every member is found where it stands.
TEST(OrderedHashMap, RandomChangesMatchOrderedJson) {
  std::mt19937 rng(20240607);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  Json ours = Json::object();
  Ref ref = Ref::object();
  Json snapshot = ours;
  Ref ref_snapshot = ref;
  for (int step = 0; step < 6000; ++step) {
    // Few keys early and late, many in between, so the maps cross the threshold both ways.
    const int span = step < 1000 || step > 5000 ? 24 : 400;
    const std::string k = key_of(pick(span));
    const std::string sub = pick(4) == 0 ? "nested" : "";
    Json& o = sub.empty() ? ours : ours[sub];
    Ref& r = sub.empty() ? ref : ref[sub];
    if (!o.is_object()) o = Json::object(), r = Ref::object();
    const int op = pick(100);
    if (op < 35) {
      o[k] = step;
      r[k] = step;
    } else if (op < 45) {
      o.emplace(k, -step);
      r.emplace(k, -step);
    } else if (op < 60) {
      EXPECT_EQ(o.erase(k), r.erase(k));
    } else if (op < 66 && !o.empty()) {
      const int at = pick(static_cast<int>(o.size()));
      o.erase(std::next(o.begin(), at));
      r.erase(std::next(r.begin(), at));
    } else if (op < 70 && !o.empty()) {
      const int at = pick(static_cast<int>(o.size()));
      const int len = pick(static_cast<int>(o.size()) - at + 1);
      o.erase(std::next(o.begin(), at), std::next(o.begin(), at + len));
      r.erase(std::next(r.begin(), at), std::next(r.begin(), at + len));
    } else if (op < 74) {
      Json add = Json::object();
      for (int i = 0; i < 5; ++i) add[key_of(pick(span))] = i;
      const Ref add_ref = Ref::parse(add.dump());
      if (pick(2)) {
        o.update(add);
        r.update(add_ref);
      } else {
        o.insert(add.begin(), add.end());
        r.insert(add_ref.begin(), add_ref.end());
      }
    } else if (op < 77) {
      snapshot = ours;
      ref_snapshot = ref;
    } else if (op < 79) {
      ours = snapshot;
      ref = ref_snapshot;
    } else if (op < 81) {
      Json reread = Json::parse(ours.dump());
      ours = std::move(reread);
    } else if (op < 82) {
      o.clear();
      r.clear();
    } else {
      EXPECT_EQ(o.contains(k), r.contains(k));
      if (r.contains(k)) {
        EXPECT_EQ(o.at(k).dump(), r.at(k).dump());
      } else {
        EXPECT_THROW(static_cast<void>(o.at(k)), Json::out_of_range);
      }
    }
    ASSERT_EQ(ours.dump(), ref.dump()) << "step " << step;
    if (step % 50 == 0) {
      expect_lookups_agree(ours);
      if (ours.contains("nested") && ours["nested"].is_object()) expect_lookups_agree(ours["nested"]);
    }
  }
}

// A map far past any file the game writes keeps every key findable after cuts.
TEST(OrderedHashMap, LargeMapStaysWhole) {
  Json j = numbered(200000);
  j.erase(std::next(j.begin(), 1000), std::next(j.begin(), 101000));
  j.erase("k0");
  EXPECT_EQ(j.size(), 99999u);
  EXPECT_EQ(j.begin().key(), "k1");
  for (int i = 1; i < 200000; ++i) {
    const bool kept = i < 1000 || i >= 101000;
    ASSERT_EQ(j.contains(key_of(i)), kept) << i;
    if (kept) {
      ASSERT_EQ(j.at(key_of(i)), i);
    }
  }
  const Json reread = Json::parse(j.dump());
  EXPECT_EQ(reread, j);
}

}  // namespace yc::test
