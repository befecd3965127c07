/*
 * Checks how an expression chain is split on "<#lc#>" and run over a text: matches numbered per
 * expression, group cells, option mapping, empty pieces and compile failures. The helper rows
 * flattens an ExtractionResult into strings "number|match|group1|...". streamedRows rebuilds the
 * same strings from the callbacks of extractChainStreaming, and heldRows from extractChain, each
 * adding an "end" row per piece, so the two paths can be compared as plain string lists.
 */
#include "operations/extraction.h"

#include <gtest/gtest.h>

#include "text/gb18030.h"

namespace lcr {
namespace {

// The table the window would show: one string per row, cells joined by "|".
std::vector<std::string> rows(const ExtractionResult& r) {
    std::vector<std::string> out;
    for (const ExpressionMatches& e : r.expressions) {
        // Match numbers run from 1 to matchCount, and the first cell after the number is the whole
        // match.
        for (int k = 1; k <= e.matchCount(); ++k) {
            std::u16string row =
                fromUtf8(std::to_string(k)) + u"|" + std::u16string(e.matchText(k));
            // A group that took no part gives an empty cell, so "1 2x" against "(\d)(x)?" yields
            // "1|1|1|" with a trailing bar.
            for (int g = 1; g <= e.groupCount(); ++g) {
                row += u"|" + std::u16string(e.groupText(k, g));
            }
            out.push_back(toUtf8(row));
        }
    }
    return out;
}

// Only multiline and replaceAll are switched on; every other option keeps the struct's own
// default.
MatchOptions defaults() {
    MatchOptions o;
    o.multiline = true;
    o.replaceAll = true;
    return o;
}

TEST(SplitChain, FollowsTheSplitRule) {
    using V = std::vector<std::u16string>;
    EXPECT_EQ(splitChain(u"a<#lc#>b"), (V{u"a", u"b"}));
    // An empty piece between two markers is kept, a trailing marker adds no piece, and an empty
    // chain gives no pieces at all.
    EXPECT_EQ(splitChain(u"a<#lc#><#lc#>b"), (V{u"a", u"", u"b"}));
    EXPECT_EQ(splitChain(u"<#lc#>a"), (V{u"", u"a"}));
    EXPECT_EQ(splitChain(u"a<#lc#>"), (V{u"a"}));
    EXPECT_EQ(splitChain(u""), V{});
}

TEST(ExtractChain, RowsInChainOrderNumberedPerExpression) {
    // In "ab a", "a" matches twice (rows 1 and 2), then "b" starts again at row 1, after all of
    // the first expression's rows.
    const auto r = extractChain(u"ab a", u"a<#lc#>b", defaults());
    EXPECT_EQ(rows(r), (std::vector<std::string>{"1|a", "2|a", "1|b"}));
    EXPECT_EQ(r.totalMatches(), 3);
    EXPECT_EQ(r.expressions.back().groupCount(), 0);
}

TEST(ExtractChain, GroupsThatDidNotTakePartAreEmptyCells) {
    const auto r = extractChain(u"1 2x", u"(\\d)(x)?", defaults());
    EXPECT_EQ(rows(r), (std::vector<std::string>{"1|1|1|", "2|2x|2|x"}));
    EXPECT_EQ(r.expressions[0].groupCount(), 2);
}

TEST(ExtractChain, TrailingBarsAreRemovedAndEmptyPiecesSkipped) {
    EXPECT_EQ(rows(extractChain(u"xabcx abc", u"abc||", defaults())),
              rows(extractChain(u"xabcx abc", u"abc", defaults())));
    // Once its trailing bar is removed, "|" is empty and is skipped, so no expression remains.
    EXPECT_TRUE(extractChain(u"abc", u"|", defaults()).expressions.empty());
    // The split gives "", "a", "||" and "", and only "a" survives; pieceIndex keeps its place in
    // the split, which is 1.
    const auto r = extractChain(u"a", u"<#lc#>a<#lc#>||<#lc#>", defaults());
    ASSERT_EQ(r.expressions.size(), 1u);
    EXPECT_EQ(r.expressions[0].pieceIndex, 1u);
}

TEST(ExtractChain, EmptyMatchAtTheStartGivesNoRows) {
    // The count is 0 even though "1" follows, so an empty first match ends that expression's
    // search.
    EXPECT_EQ(extractChain(u"a1", u"\\d*", defaults()).totalMatches(), 0);
    EXPECT_EQ(extractChain(u"", u"a", defaults()).totalMatches(), 0);
}

TEST(ExtractChain, CorrectNewlinesDecidesWhatCrLfFinds) {
    MatchOptions o = defaults();
    // Without correctNewlines only the real CR LF in "a\rb\nc\r\nd" matches; with it, the lone CR
    // and lone LF match as well, giving 3.
    EXPECT_EQ(extractChain(u"a\rb\nc\r\nd", u"\\r\\n", o).totalMatches(), 1);
    o.correctNewlines = true;
    EXPECT_EQ(extractChain(u"a\rb\nc\r\nd", u"\\r\\n", o).totalMatches(), 3);
}

TEST(ExtractChain, OptionsMapOntoTheEngine) {
    MatchOptions o;
    EXPECT_EQ(extractChain(u"A\na", u"^a$", o).totalMatches(), 0);
    o.multiline = true;
    EXPECT_EQ(extractChain(u"A\na", u"^a$", o).totalMatches(), 1);
    o.ignoreCase = true;
    EXPECT_EQ(extractChain(u"A\na", u"^a$", o).totalMatches(), 2);
    o.singleLine = true;
    EXPECT_EQ(extractChain(u"a\nb", u"a.b", o).totalMatches(), 1);
    o.extended = true;
    EXPECT_EQ(extractChain(u"ab", u"a b # c", o).totalMatches(), 1);
}

TEST(ExtractChain, ACompileFailureIsReportedAndTheChainGoesOn) {
    const auto r = extractChain(u"a1", u"(<#lc#>\\d", defaults());
    ASSERT_EQ(r.expressions.size(), 2u);
    ASSERT_NE(r.firstCompileFailure(), nullptr);
    EXPECT_EQ(r.firstCompileFailure()->pieceIndex, 0u);
    EXPECT_EQ(r.expressions[1].matchCount(), 1);
}

// The same table from extractChainStreaming, in batches of two, with one
// "end" row per piece: its index, whether it compiled, its match count.
std::vector<std::string> streamedRows(const std::u16string& text, std::u16string_view chain,
                                      const MatchOptions& options) {
    std::vector<std::string> out;
    std::size_t k = 0;
    ExtractionStream stream;
    // With batches of two, any piece with more than two matches spans several callbacks, so
    // numbering must carry across batches.
    stream.batchSize = 2;
    stream.matchesFound = [&](std::u16string_view source, const MatchList& batch) {
        for (std::size_t i = 0; i < batch.size(); ++i) {
            std::u16string row = fromUtf8(std::to_string(++k)) + u"|" +
                                 std::u16string(batch.groupText(source, i, 0));
            for (int g = 1; g <= batch.groupCount(); ++g) {
                row += u"|" + std::u16string(batch.groupText(source, i, g));
            }
            out.push_back(toUtf8(row));
        }
        return true;
    };
    stream.pieceEnded = [&](const StreamedPiece& p) {
        out.push_back("end " + std::to_string(p.piece.pieceIndex) +
                      (p.compileError ? " error " : " ") + std::to_string(p.summary.matchCount));
        // Resetting the counter restarts numbering for each piece, as extractChain numbers per
        // expression.
        k = 0;
    };
    extractChainStreaming(text, chain, options, stream);
    return out;
}

// What extractChain keeps, with the same "end" rows.
std::vector<std::string> heldRows(const std::u16string& text, std::u16string_view chain,
                                  const MatchOptions& options) {
    const ExtractionResult r = extractChain(text, chain, options);
    std::vector<std::string> out;
    for (const ExpressionMatches& e : r.expressions) {
        // Each expression is wrapped in a result of its own so that rows gives only its rows
        // before its "end" row.
        ExtractionResult one;
        one.expressions.push_back(e);
        for (const std::string& row : rows(one)) {
            out.push_back(row);
        }
        out.push_back("end " + std::to_string(e.pieceIndex) + (e.compileError() ? " error " : " ") +
                      std::to_string(e.matchCount()));
    }
    return out;
}

TEST(ExtractChainStreaming, FindsWhatExtractChainKeeps) {
    MatchOptions corrected = defaults();
    corrected.correctNewlines = true;
    const struct {
        std::u16string text;
        std::u16string chain;
        MatchOptions options;
    } cases[] = {
        {u"ab a b aa", u"a<#lc#>b", defaults()},
        {u"1 2x 3 4x 5", u"(\\d)(x)?", defaults()},
        {u"a1 b2", u"(<#lc#><#lc#>\\d||<#lc#>(?<n>[a-z])", defaults()},
        {u"a\rb\nc\r\nd", u"\\r\\n<#lc#>^.", corrected},
        {u"a1", u"\\d*", defaults()},
    };
    for (const auto& c : cases) {
        // Whole lists are compared, so row order, numbering, compile errors and per-piece counts
        // must all agree.
        EXPECT_EQ(streamedRows(c.text, c.chain, c.options), heldRows(c.text, c.chain, c.options))
            << toUtf8(c.chain);
    }
}

}  // namespace
}  // namespace lcr
