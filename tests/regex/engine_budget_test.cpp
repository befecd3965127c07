// Runaway searches end in bounded time without losing the matches around the
// place that ran away: a start position that meets the backtracking limits is
// passed over and marked, and the time budget ends the rest. Budgets are set
// small by each case; the cases assert outcomes, never times.
#include <gtest/gtest.h>

#include <thread>

#include "regex/engine.h"
#include "tests/regex/test_support.h"

namespace lcr {
namespace {

using namespace std::chrono_literals;
using lcr::testing::allMatches;

std::u16string repeat(std::u16string_view piece, int times) {
    std::u16string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

struct RunawayCase {
    const char* what;
    std::u16string pattern;
    int options;
    std::u16string text;
    std::vector<std::u16string> mustFind;  // in order, as the first matches
};

class EngineRunaway : public ::testing::TestWithParam<RunawayCase> {};

TEST_P(EngineRunaway, EndsMarkedIncompleteWithTheMatchesAroundTheBadSpot) {
    const RunawayCase& c = GetParam();
    EngineExpression e;
    ASSERT_TRUE(e.compile(c.pattern, c.options)) << c.what;
    e.setTimeBudget(60s);  // far above what passing the bad positions over takes
    const MatchList list = e.matchAll(c.text);
    EXPECT_TRUE(list.incomplete()) << c.what;
    EXPECT_FALSE(list.timedOut()) << c.what << ": every bad start position should be passed over";
    const auto found = allMatches(e, c.text);
    EXPECT_EQ(found, c.mustFind) << c.what << ": got " << lcr::testing::show(found);

    std::vector<std::u16string> streamed;
    const SearchSummary summary = e.forEachMatch(c.text, 1, [&](const MatchList& batch) {
        streamed.emplace_back(batch.groupText(c.text, 0, 0));
        return true;
    });
    EXPECT_TRUE(summary.incomplete) << c.what;
    EXPECT_FALSE(summary.timedOut) << c.what;
    EXPECT_EQ(streamed, c.mustFind) << c.what << ": streamed " << lcr::testing::show(streamed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EngineRunaway,
    ::testing::Values(RunawayCase{"matches before and after a catastrophic spot",
                                  u"(a+)+b|\\d+",
                                  0,
                                  u"1 " + repeat(u"a", 40) + u"c 2",
                                  {u"1", u"2"}},
                      RunawayCase{"nested repeats on a long line, then short lines",
                                  u".*.*.*=.*",
                                  0,
                                  repeat(u"x", 100'000) + u"\nk=v\nk=v",
                                  {u"k=v", u"k=v"}},
                      RunawayCase{"(x+x+)+y between two good matches",
                                  u"(x+x+)+y|ok",
                                  0,
                                  u"ok " + repeat(u"x", 40) + u" ok",
                                  {u"ok", u"ok"}},
                      // Every one of the 10,000 start positions in the run
                      // meets the limits; at the full limit each, they
                      // would outlast any budget.
                      RunawayCase{"a long run of bad start positions, then a match",
                                  u"\\d|(\\w+\\s?)+$",
                                  0,
                                  u"1 " + repeat(u"a", 10'000) + u"!\nx 7",
                                  {u"1", u"x 7"}}));

TEST(EngineBudget, ASearchThatOutrunsItsBudgetStopsAndSaysSo) {
    // Every line start is expensive and none reaches the limits quickly
    // enough for the whole text to be searched within the budget.
    EngineExpression e;
    ASSERT_TRUE(e.compile(u"(a+)+$|x", kMultiline));
    e.setTimeBudget(200ms);
    const std::u16string text = u"x\n" + repeat(u"aaaaaaaaaaaaaaaaaaaaaaaab\n", 400) + u"x";
    const MatchList list = e.matchAll(text);
    EXPECT_TRUE(list.incomplete());
    EXPECT_TRUE(list.timedOut());
    ASSERT_GE(list.size(), 1u);
    EXPECT_EQ(list.groupText(text, 0, 0), u"x");  // what was found before the end is kept

    SearchReport report;
    const std::u16string replaced = e.replace(text, u"y", -1, &report);
    EXPECT_TRUE(report.incomplete);
    EXPECT_TRUE(report.timedOut);
    EXPECT_EQ(replaced.substr(0, 2), u"y\n");
    EXPECT_EQ(replaced.size(), text.size());  // the rest is left as it was
}

TEST(EngineBudget, ReplaceGoesOnAfterTheBadSpot) {
    EngineExpression e;
    ASSERT_TRUE(e.compile(u"(a+)+b|\\d", 0));
    e.setTimeBudget(60s);  // far above what passing the bad positions over takes
    const std::u16string text = u"1 " + repeat(u"a", 40) + u"c 2";
    SearchReport report;
    EXPECT_EQ(e.replace(text, u"#", -1, &report), u"# " + repeat(u"a", 40) + u"c #");
    EXPECT_TRUE(report.incomplete);
    EXPECT_FALSE(report.timedOut);  // the limits, not the budget
}

TEST(EngineBudget, AStopFlagSetFromAnotherThreadEndsTheSearch) {
    // The same runaway text with a budget far beyond the test's run: only
    // the flag can end these searches early.
    EngineExpression e;
    ASSERT_TRUE(e.compile(u"(a+)+$|x", kMultiline));
    e.setTimeBudget(600s);
    StopFlag stop{false};
    e.setStopFlag(&stop);
    const std::u16string text = u"x\n" + repeat(u"aaaaaaaaaaaaaaaaaaaaaaaab\n", 4000) + u"x";
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(100ms);
        stop = true;
    });
    const MatchList list = e.matchAll(text);
    SearchReport report;
    e.replace(text, u"y", -1, &report);
    stopper.join();
    EXPECT_TRUE(list.timedOut());
    ASSERT_GE(list.size(), 1u);
    EXPECT_EQ(list.groupText(text, 0, 0), u"x");
    EXPECT_TRUE(report.timedOut);
}

}  // namespace
}  // namespace lcr
