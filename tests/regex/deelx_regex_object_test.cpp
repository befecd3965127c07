/*
 * Checks DeelxRegexObject, whose create sets a pattern and its options. searchAll keeps the
 * matches of a text so they can be read back by a 1-based match number and a group number.
 * replace, matchFirst/matchNext and searchEach work on a text without leaving kept matches behind.
 * The cases pin down the defaults of create, the message returned for a match index out of range,
 * and how missing or unset groups read. They also show that create leaves the kept matches alone,
 * and that a copy carries its pattern, flags and matches on its own.
 */
#include "regex/deelx_regex_object.h"

#include <gtest/gtest.h>

namespace lcr {
namespace {

TEST(DeelxRegexObject, CreateDefaultsAreIgnoreCaseMultilineAndReplaceAll) {
    DeelxRegexObject re;
    ASSERT_TRUE(re.create(u"^b"));
    // The text starts with 'a', so ^ holds only after each CR LF. Both the uppercase B and the
    // lowercase b count, which gives 2.
    EXPECT_EQ(re.searchAll(u"a\r\nB\r\nb"), 2);     // ignore case and multiline
    EXPECT_EQ(re.replace(u"b\nb", u"x"), u"x\nx");  // replace all
    EXPECT_EQ(re.patternText(), u"^b");
}

// The search ends at an empty match at the start or right after the previous match. So "a*" on
// "baaa" counts 0 (empty at 0), and on "aab" it keeps "aa" and then stops at the empty match at 2.
// "." on two CJK characters gives 2, one per character.
TEST(DeelxRegexObject, SearchAllCountsByTheStopRule) {
    struct Case {
        std::u16string pattern, text;
        int count;
        std::u16string first;
    };
    for (const Case& c :
         {Case{u"a", u"aaa", 3, u"a"}, Case{u"a*", u"baaa", 0, {}}, Case{u"a*", u"aab", 1, u"aa"},
          Case{u"x|", u"axb", 0, {}}, Case{u"^$", u"", 0, {}}, Case{u".", u"中文", 2, u"中"}}) {
        DeelxRegexObject re;
        ASSERT_TRUE(re.create(c.pattern));
        EXPECT_EQ(re.searchAll(c.text), c.count);
        // matchCount repeats the number searchAll returned, and matchText numbers matches from 1,
        // so index 1 is the first.
        EXPECT_EQ(re.matchCount(), c.count);
        if (c.count > 0) {
            EXPECT_EQ(re.matchText(1), c.first);
        }
    }
}

// An out-of-range match index gives a message text rather than an empty string. rangeMessage fills
// in the kept total and the index as asked, 0 before any search. Index 0 is out of range because
// numbering starts at 1, and negative indexes appear as given.
TEST(DeelxRegexObject, IndexOutsideTheMatchesGivesTheRangeMessage) {
    DeelxRegexObject re;
    EXPECT_EQ(re.matchText(1), u"匹配索引超出范围。匹配总数：0，当前匹配索引：1");
    re.create(u"a");
    re.searchAll(u"aa");
    std::int32_t start = 77, end = 77;
    EXPECT_EQ(re.matchText(0, &start, &end), u"匹配索引超出范围。匹配总数：2，当前匹配索引：0");
    // The match index alone decides the range check here: 3 is past the two matches, whatever the
    // group number.
    EXPECT_EQ(re.subMatchText(3, 0), u"匹配索引超出范围。匹配总数：2，当前匹配索引：3");
    EXPECT_EQ(re.matchText(-5), u"匹配索引超出范围。匹配总数：2，当前匹配索引：-5");
    EXPECT_EQ(start, 77);  // no out-value is set
    EXPECT_EQ(end, 77);
}

// subMatchCount is the pattern's group count, 2. Unlike a bad match index, a group that did not
// take part (2) or does not exist (3, -1) gives an empty string, not the range message.
TEST(DeelxRegexObject, GroupsThatDoNotExistOrDidNotTakePartAreEmpty) {
    DeelxRegexObject re;
    re.create(u"(a)(b)?");
    ASSERT_EQ(re.searchAll(u"xa"), 1);
    EXPECT_EQ(re.subMatchCount(), 2);
    EXPECT_EQ(re.subMatchText(1, 1), u"a");
    EXPECT_EQ(re.subMatchText(1, 2), u"");
    EXPECT_EQ(re.subMatchText(1, 3), u"");
    EXPECT_EQ(re.subMatchText(1, -1), u"");
    std::int32_t start = -1, end = -1;
    // "a" sits at index 1 of "xa" and end is one past it.
    EXPECT_EQ(re.subMatchText(1, 1, &start, &end), u"a");
    EXPECT_EQ(start, 1);  // the whole match's positions
    EXPECT_EQ(end, 2);
}

// With no kept matches the group count reads 0, even though the pattern has two groups.
TEST(DeelxRegexObject, SubMatchCountIsZeroWithoutMatches) {
    DeelxRegexObject re;
    re.create(u"(a)(b)");
    EXPECT_EQ(re.searchAll(u"zz"), 0);
    EXPECT_EQ(re.subMatchCount(), 0);
}

// A positive count caps the replacements and -1 replaces every match. Leaving the count out falls
// back on the replaceAll flag given to create.
TEST(DeelxRegexObject, ReplaceCountFollowsTheArgumentOrTheReplaceAllFlag) {
    DeelxRegexObject re;
    re.create(u"a", true, true, /*replaceAll=*/false);
    EXPECT_EQ(re.replace(u"a-a-a", u"b", 1), u"b-a-a");
    EXPECT_EQ(re.replace(u"a-a-a", u"b"), u"b-a-a");
    EXPECT_EQ(re.replace(u"a-a-a", u"b", -1), u"b-b-b");
    re.create(u"a", true, true, /*replaceAll=*/true);
    EXPECT_EQ(re.replace(u"a-a-a", u"b"), u"b-b-b");
    // Replacing in an empty text gives an empty text.
    EXPECT_EQ(re.replace(u"", u"b"), u"");
}

// An empty pattern fails to compile and sets compileError. replace then returns an empty string,
// unlike a malformed pattern below, which gives the text back unchanged.
TEST(DeelxRegexObject, EmptyPatternCompilesToNothing) {
    DeelxRegexObject re;
    EXPECT_FALSE(re.create(u""));
    EXPECT_EQ(re.searchAll(u"abc"), 0);
    EXPECT_EQ(re.replace(u"abc", u"x"), u"");
    EXPECT_EQ(re.patternText(), u"");
    ASSERT_TRUE(re.compileError().has_value());
}

// Offset 2 is the end of "(a", where the closing parenthesis is missing.
TEST(DeelxRegexObject, MalformedPatternLeavesTheTextToReplaceAlone) {
    DeelxRegexObject re;
    EXPECT_FALSE(re.create(u"(a"));
    EXPECT_EQ(re.replace(u"abc", u"x"), u"abc");
    EXPECT_EQ(re.compileError()->offset, 2u);
    EXPECT_EQ(re.searchAll(u"abc"), 0);
}

// create, even when it succeeds, does not clear what the earlier searchAll kept, so both digits
// stay readable under the new pattern.
TEST(DeelxRegexObject, CreateLeavesTheKeptMatchesAlone) {
    DeelxRegexObject re;
    re.create(u"\\d");
    re.searchAll(u"1 2");
    re.create(u"z");
    EXPECT_EQ(re.matchCount(), 2);
    EXPECT_EQ(re.matchText(2), u"2");
}

// matchFirst takes the text and a group number and returns that group of the first match. Each
// matchNext goes on from the previous match with its own group argument.
TEST(DeelxRegexObject, MatchFirstAndMatchNextWalkTheText) {
    DeelxRegexObject re;
    re.create(u"(\\d)(\\d)");
    EXPECT_EQ(re.matchNext(), u"");  // before any match
    EXPECT_EQ(re.matchFirst(u"12 34 56", 2), u"2");
    EXPECT_EQ(re.matchNext(), u"34");
    EXPECT_EQ(re.matchNext(-3), u"56");  // group 0 or less is the whole match
    EXPECT_EQ(re.matchNext(), u"");
    EXPECT_EQ(re.matchNext(), u"");  // after a failed match
    // The third argument starts the search at offset 1, so "12" cannot match because only its "2"
    // remains. The first match is then "34".
    EXPECT_EQ(re.matchFirst(u"12 34", 0, 1), u"34");
    EXPECT_EQ(re.matchCount(), 0);  // nothing kept
}

// Recompiling and searching with the original afterwards must not reach the copy's pattern, flag
// or two kept matches.
TEST(DeelxRegexObject, CopyIsIndependent) {
    DeelxRegexObject re;
    re.create(u"(b)", true, true, false);
    re.searchAll(u"abcb");
    DeelxRegexObject copy = re;
    re.create(u"z");
    re.searchAll(u"zzz");
    EXPECT_EQ(copy.matchCount(), 2);
    EXPECT_EQ(copy.subMatchText(2, 1), u"b");
    EXPECT_EQ(copy.replace(u"bb", u"x"), u"xb");  // pattern and replace-all flag came along
}

// The shared overload searches the caller's buffer itself, which the pointer comparison on
// searchedText checks.
TEST(DeelxRegexObject, SharedTextSearchAvoidsACopy) {
    auto text = std::make_shared<const std::u16string>(u"a1b2");
    DeelxRegexObject re;
    re.create(u"\\d");
    EXPECT_EQ(re.searchAll(text), 2);
    EXPECT_EQ(re.searchedText().data(), text->data());
    EXPECT_EQ(re.matchText(2), u"2");
}

// With a batch size of 2 the three digits arrive as batches of 2 and 1. The summary counts 3, and
// the matches kept by the earlier searchAll are cleared, so index 1 gives the range message for a
// total of 0.
TEST(DeelxRegexObject, SearchEachHandsTheMatchesOverAndKeepsNone) {
    DeelxRegexObject re;
    ASSERT_TRUE(re.create(u"\\d"));
    ASSERT_EQ(re.searchAll(u"1 2"), 2);
    std::size_t handed = 0;
    const SearchSummary summary = re.searchEach(u"3 4 5", 2, [&](const MatchList& batch) {
        handed += batch.size();
        return true;
    });
    EXPECT_EQ(summary.matchCount, 3u);
    EXPECT_EQ(handed, 3u);
    EXPECT_EQ(re.matchCount(), 0);  // the earlier kept matches are gone too
    EXPECT_EQ(re.matchText(1), DeelxRegexObject::rangeMessage(0, 1));
    EXPECT_FALSE(re.lastRunIncomplete());
}

// Both helpers are called without an object: a wildcard becomes a pattern, and escapeAll escapes
// the metacharacters.
TEST(DeelxRegexObject, PatternHelpersAreStatic) {
    EXPECT_EQ(DeelxRegexObject::wildcardToPattern(u"*.txt"), u".*\\.txt");
    EXPECT_EQ(DeelxRegexObject::escapeAll(u"a|b"), u"a\\|b");
}

}  // namespace
}  // namespace lcr
