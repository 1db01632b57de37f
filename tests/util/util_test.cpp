/*
 * Checks the small helpers on fixed inputs: JSON reading, printing and clamping, text formatting
 * and parsing, random draws, the clock, log capture and the poll timer. Many tests walk a table of
 * inputs and wanted results and print the input on a mismatch, so a new case is usually one more
 * row. The tests keep their data local except for the clock, which is reached by reference through
 * game_clock() and must be put back after use. The timer test pumps Qt events itself, since no
 * event loop runs around it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "util/poll_timer.h"

#include <limits>
#include <set>

#include "util/clock.h"
#include "util/fmt.h"
#include "util/json.h"
#include "util/json_fill.h"
#include "util/log.h"
#include "util/rng.h"
#include "util/text.h"

namespace yc::test {

using namespace yc::util;

// Numbers of any kind become int64: -2.9 is cut toward zero to -2, and values above the range stop
// at the maximum instead of wrapping. A boolean counts as 1, while text and a missing key give the
// caller's default, 42 here.
TEST(JsonAccess, ReadsAnyNumberKindAndNeverInserts) {
  Json row = Json::parse(R"({"i": 7, "u": 18446744073709551615, "f": -2.9, "big": 1e30, "s": "x", "b": true,
                              "l": [1], "m": {"k": 1}})");
  // Compared again at the end, so a getter that added "missing" while looking it up would fail the
  // test.
  const Json before = row;
  struct Case {
    const char* key;
    int64_t want;
  } cases[] = {{"i", 7},       {"u", std::numeric_limits<int64_t>::max()},
               {"f", -2},      {"big", std::numeric_limits<int64_t>::max()},
               {"s", 42},      {"b", 1},
               {"missing", 42}};
  for (const auto& c : cases) EXPECT_EQ(get_int(row, c.key, 42), c.want) << c.key;
  EXPECT_DOUBLE_EQ(get_num(row, "i"), 7.0);
  EXPECT_EQ(get_str(row, "s"), "x");
  // A number read as text is printed, but a list falls back to the default.
  EXPECT_EQ(get_str(row, "i"), "7");
  EXPECT_EQ(get_str(row, "l", "d"), "d");
  // Asking for the wrong kind of container gives an empty one, even though "m" itself holds an
  // entry.
  EXPECT_EQ(get_list(row, "m").size(), 0u);
  EXPECT_EQ(get_map(row, "m").size(), 1u);
  // The root need not be an object: a bare number or an array behaves as if the key were absent.
  EXPECT_TRUE(get_list(Json(5), "x").is_array());
  EXPECT_EQ(get_int(Json::array(), "x", 3), 3);
  EXPECT_EQ(row, before);
}

// A string on its own loses its quotes but keeps them inside a list or map, and null prints as
// nothing. Maps get a space inside their braces; lists get none inside their brackets.
TEST(JsonAccess, PrintedForm) {
  struct Case {
    const char* json;
    const char* text;
  } cases[] = {
      {R"("青州")", "青州"},
      {"12", "12"},
      {"1.5", "1.5"},
      {"1.0", "1.0"},
      {"true", "true"},
      {"null", ""},
      {R"(["flag", "c3", 1, false])", R"(["flag", "c3", 1, false])"},
      {R"({"a": 1, "b": ["x"]})", R"({ "a": 1, "b": ["x"] })"},
      {"[]", "[]"},
  };
  for (const auto& c : cases) EXPECT_EQ(to_text(Json::parse(c.json)), c.text) << c.json;
}

TEST(Format, DirectivesAndConversions) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {fmt("%s得银两 %d", "你", 5), "你得银两 5"},
      {fmt("%+d", 3), "+3"},
      {fmt("%+d", -3), "-3"},
      {fmt("%+d", 0), "+0"},
      {fmt("%.1f", 2.25), "2.2"},  // binary 2.25 is exact; round-half-even in to_chars
      {fmt("%.1f", 2.35), "2.4"},
      {fmt("%.2f", 1.0 / 3), "0.33"},
      {fmt("%d%%", 50), "50%"},
      {fmt("%04d-%02d-%02d", 2026, 1, 5), "2026-01-05"},
      {fmt("%d", 3.9), "3"},
      {fmt("%d", -3.9), "-3"},
      {fmt("%s", 12), "12"},
      {fmt("%.1f", 3), "3.0"},
      {fmt("缺参数：%s|%d"), "缺参数：|"},
      {fmt("%q 原样"), "%q 原样"},
      {fmt("%5s|", "ab"), "   ab|"},
      {fmt("%-3d|", 7), "7  |"},
      {fmt("末尾%"), "末尾%"},
      {fmt("%.1f", -0.04), "0.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Text, CodePointsAndRounding) {
  EXPECT_EQ(cp_len("砚川行记"), 4u);
  EXPECT_EQ(cp_len("a砚b"), 3u);
  EXPECT_EQ(cp_len(std::string("\xE7\xA0", 2)), 2u);  // a broken sequence counts byte by byte
  EXPECT_EQ(cp_slice("砚川行记", 1, 2), "川行");
  // A start past the end gives empty text.
  EXPECT_EQ(cp_slice("砚川", 5, 2), "");
  EXPECT_EQ(cp_split("劈刺").size(), 2u);
  EXPECT_EQ(from_u32(to_u32("江湖 ok")), "江湖 ok");

  // Halves move away from zero on both sides, so 2.5 gives 3 and -2.5 gives -3, and a value too
  // large for int64 stops at its maximum.
  struct R {
    double in;
    int64_t out;
  } rounds[] = {{0.5, 1}, {1.5, 2}, {2.5, 3}, {-0.5, -1}, {-2.5, -3}, {2.4999, 2}, {1e300, INT64_MAX}};
  for (auto r : rounds) EXPECT_EQ(round_half_away(r.in), r.out) << r.in;
  EXPECT_EQ(div_trunc(7, 2), 3);
  EXPECT_EQ(div_trunc(-7, 2), -3);
  // Dividing by zero yields 0 instead of trapping.
  EXPECT_EQ(div_trunc(7, 0), 0);
}

// Wrapping happens only for right-to-left letters or direction controls. NUL is dropped, and a
// closing mark already in the text is removed first, or it would end the isolate before the
// override that follows it. The NUL row passes its length of 7 bytes because a plain literal would
// stop at the NUL.
TEST(Text, APlayersTextIsIsolatedOnlyWhenItCouldTurnTheLineAround) {
  const std::string fsi = "\u2068", pdi = "\u2069";
  struct Case {
    const char* what;
    std::string text, want;
  } cases[] = {
      {"plain", "沈砚", "沈砚"},
      {"markup is not its business", "<h1>大</h1>", "<h1>大</h1>"},
      {"digits and Latin", "Li 3", "Li 3"},
      {"right-to-left override", "\u202E反转", fsi + "\u202E反转" + pdi},
      {"right-to-left letters", "שלום", fsi + "שלום" + pdi},
      {"NUL", std::string("沈\0砚", 7), "沈砚"},
      {"a mark that would close the isolate early", "\u2069\u202Eab", fsi + "\u202Eab" + pdi},
  };
  for (const Case& c : cases) EXPECT_EQ(isolate(c.text), c.want) << c.what;
}

TEST(Text, SaturatingAdditionHoldsAtTheEnds) {
  constexpr int64_t MAX = std::numeric_limits<int64_t>::max(), MIN = std::numeric_limits<int64_t>::min();
  const struct {
    int64_t a, b, want;
  } cases[] = {{1, 2, 3},      {MAX, 1, MAX},      {MAX, MAX, MAX},   {MIN, -1, MIN}, {MIN, MIN, MIN},
               {MIN, MAX, -1}, {-5, MAX, MAX - 5}, {MAX - 1, 1, MAX}, {0, MIN, MIN}};
  for (const auto& c : cases) EXPECT_EQ(sat_add(c.a, c.b), c.want) << c.a << " + " << c.b;
}

// Every number at any depth is held to the range, keeping its kind; others are left alone.
TEST(JsonFill, NumbersAreHeldToTheirRangeAtEveryDepth) {
  Json j = Json::parse(R"({"a": 1e300, "b": -9223372036854775808, "c": 18446744073709551615,
                           "d": {"e": [5, -1e300, 2.5]}, "f": "text", "g": 7})");
  std::vector<std::string> seen;
  // The callback runs only for numbers that were changed; 5, 2.5 and 7 go unreported. Paths join
  // keys and list positions with dots, so the second item of "e" is d.e.1.
  clamp_numbers(j, -100, 100, [&](const std::string& path, const Json&, int64_t kept) {
    seen.push_back(path + "=" + std::to_string(kept));
  });
  EXPECT_EQ(j.dump(), R"({"a":100.0,"b":-100,"c":100,"d":{"e":[5,-100.0,2.5]},"f":"text","g":7})");
  EXPECT_EQ(seen, (std::vector<std::string>{"a=100", "b=-100", "c=100", "d.e.1=-100"}));
}

TEST(Text, Fnv1a32KnownValues) {
  EXPECT_EQ(fnv1a32(""), 2166136261u);
  EXPECT_EQ(fnv1a32("a"), 0xe40c292cu);
  EXPECT_EQ(fnv1a32("foobar"), 0xbf9cf968u);
}

TEST(Random, SeededDrawsRepeatAndStayInRange) {
  Rng a(12345), b(12345), c(54321);
  bool differs = false;
  for (int i = 0; i < 200; ++i) {
    uint32_t x = a.next_u32();
    EXPECT_EQ(x, b.next_u32());
    // One equal draw between different seeds could be chance, so a single difference in 200 is
    // enough.
    differs = differs || x != c.next_u32();
  }
  EXPECT_TRUE(differs);

  Rng r(7);
  std::set<int64_t> seen;
  for (int i = 0; i < 5000; ++i) {
    double f = r.randf();
    ASSERT_GE(f, 0.0);
    ASSERT_LT(f, 1.0);
    double g = r.randf_incl();
    ASSERT_GE(g, 0.0);
    ASSERT_LE(g, 1.0);
    int64_t k = r.randi_range(-2, 3);
    ASSERT_GE(k, -2);
    ASSERT_LE(k, 3);
    seen.insert(k);
  }
  // The range -2 to 3 includes both ends, which makes six values; 5000 draws make missing one
  // practically impossible.
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(r.randi_range(5, 5), 5);
  // Bounds given in reverse still draw from between them.
  int64_t sw = r.randi_range(9, 1);
  EXPECT_TRUE(sw >= 1 && sw <= 9);
}

// Jumping ahead lands where drawing one by one does, for counts around the powers of two.
TEST(Random, DiscardMatchesDrawingOneByOne) {
  for (uint64_t n : {0ull, 1ull, 2ull, 3ull, 63ull, 64ull, 1000ull, 233600ull}) {
    Rng stepped(99), jumped(99);
    for (uint64_t i = 0; i < n; ++i) stepped.next_u32();
    jumped.discard(n);
    EXPECT_EQ(jumped.state(), stepped.state()) << n;
    EXPECT_EQ(jumped.next_u32(), stepped.next_u32()) << n;
  }
}

// The second before the epoch belongs to the previous day, so the day count must round down, not
// toward zero.
TEST(ClockTest, DateKeyIsUtcAndSettable) {
  struct Case {
    int64_t t;
    const char* key;
  } cases[] = {{0, "1970-01-01"},          {86399, "1970-01-01"},      {86400, "1970-01-02"}, {951782400, "2000-02-29"},
               {1798761599, "2026-12-31"}, {1798761600, "2027-01-01"}, {-1, "1969-12-31"}};
  for (auto c : cases) EXPECT_EQ(Clock::date_key_of(c.t), c.key) << c.t;

  Clock& k = game_clock();
  // Starts 100 seconds before midnight UTC, so the advance lands exactly on the new day.
  k.set_unix(1798761500);
  EXPECT_EQ(k.date_key(), "2026-12-31");
  k.advance(100);
  EXPECT_EQ(k.date_key(), "2027-01-01");
  // Only the length is checked, since the local time depends on the machine's zone.
  EXPECT_EQ(k.local_datetime_text().size(), 19u);
  int64_t m0 = k.mono_ms();
  k.advance_ms(800);
  EXPECT_GE(k.mono_ms() - m0, 800);
  k.reset();
}

TEST(Logging, CaptureCollectsTaggedLines) {
  LogCapture cap;
  log_line("[SAVE] 写入失败");
  EXPECT_TRUE(cap.contains("[SAVE]"));
  EXPECT_EQ(cap.lines().size(), 1u);
}

// started() records what the caller asked for and running() whether ticks can come now; suspension
// clears only the second.
TEST(PollTimer, RunsOnlyWhileStartedAndStandsStillWhileTheApplicationIsAway) {
  std::vector<double> ticks;
  yc::util::PollTimer t(5, [&ticks](double dt) { ticks.push_back(dt); });
  EXPECT_FALSE(t.running()) << "nothing runs until started";
  t.start();
  EXPECT_TRUE(t.running());
  t.on_app_state(Qt::ApplicationSuspended);
  EXPECT_FALSE(t.running());
  EXPECT_TRUE(t.started());
  t.start();
  EXPECT_FALSE(t.running()) << "a start while away waits for the return";
  t.on_app_state(Qt::ApplicationActive);
  EXPECT_TRUE(t.running());
  // The wait ends at the first tick or after two seconds, so a timer that never fires fails the
  // test instead of hanging it.
  QElapsedTimer wait;
  wait.start();
  while (ticks.empty() && wait.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_FALSE(ticks.empty());
  // The 5 ms interval arrives in seconds, and the exact comparison holds because it is not
  // measured time.
  EXPECT_EQ(ticks.front(), 0.005) << "each tick hands on one interval";
  t.stop();
  t.on_app_state(Qt::ApplicationActive);
  EXPECT_FALSE(t.running()) << "a stopped timer stays stopped on the return";
}

TEST(Text, ParseIntReadsWholeNumbersAndGivesTheDefaultForAnythingElse) {
  struct Case {
    const char* text;
    int64_t want;
  };
  // Surrounding blanks and a sign are accepted, but the rest must be digits to the end, so "12x"
  // gives the default. Numbers beyond int64 stop at the nearer limit instead of counting as
  // errors.
  const Case cases[] = {{"42", 42},
                        {" -7\t", -7},
                        {"+3", 3},
                        {"", -1},
                        {"  ", -1},
                        {"abc", -1},
                        {"12x", -1},
                        {"1.5", -1},
                        {"-", -1},
                        {"0", 0},
                        {"99999999999999999999", INT64_MAX},
                        {"-99999999999999999999", INT64_MIN},
                        {"-9223372036854775808", INT64_MIN}};
  for (const Case& c : cases) EXPECT_EQ(yc::util::parse_int(c.text, -1), c.want) << c.text;
}

}  // namespace yc::test
