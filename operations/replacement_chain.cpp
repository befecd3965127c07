/*
 * Turns an expression chain and its parallel replacement chain into ordered steps. It applies them
 * in place to one text, each step compiling a fresh object and working on the output of the step
 * before. replaceChainTaking records the first compile failure and whether any step stopped short
 * or ran out of time. replaceChain first makes a prepared copy of a borrowed text.
 * carryReplacedSpans is separate bookkeeping: it maps the spans made by earlier steps through one
 * step's replacements into that step's result and adds the new ones. This lets a caller follow
 * which parts of the final text came from replacements.
 */
#include "operations/replacement_chain.h"

#include <algorithm>

#include "regex/deelx_regex_object.h"

namespace lcr {

std::vector<ReplacementStep> replacementSteps(std::u16string_view chain,
                                              std::u16string_view replacements) {
    const std::vector<std::u16string> expressions = splitChain(chain);
    std::vector<std::u16string> texts = splitChain(replacements);
    // Pads missing replacements with empty texts and drops extra ones, so texts[i] exists for
    // every expression.
    texts.resize(expressions.size());
    std::vector<ReplacementStep> steps;
    for (std::size_t i = 0; i < expressions.size(); ++i) {
        if (!expressions[i].empty()) {
            // pieceIndex is the place in the full chain, counting the empty expressions skipped
            // here.
            steps.push_back({expressions[i], texts[i], i});
        }
    }
    return steps;
}

StepOutcome replaceInPlace(DeelxRegexObject& re, std::u16string& text,
                           std::u16string_view replacement, std::vector<ReplacedSpan>* replaced) {
    // A nullopt count lets replace use the replace-all choice kept at create.
    text = re.replace(text, replacement, std::nullopt, replaced);
    StepOutcome outcome;
    outcome.incomplete = re.lastRunIncomplete();
    outcome.timedOut = re.lastRunTimedOut();
    return outcome;
}

StepOutcome applyReplacementStep(std::u16string& text, const ReplacementStep& step,
                                 const MatchOptions& options, std::vector<ReplacedSpan>* replaced,
                                 const StopFlag* stop) {
    DeelxRegexObject re;
    // The replacement still runs when compiling failed; DeelxRegexObject::replace then leaves a
    // malformed pattern's text as it was.
    const bool compiled = createWithOptions(re, step.expression, options);
    re.setStopFlag(stop);
    StepOutcome outcome = replaceInPlace(re, text, step.replacement, replaced);
    if (!compiled) {
        outcome.compileError = re.compileError();
    }
    return outcome;
}

std::vector<std::int32_t> carryReplacedSpans(const std::vector<std::int32_t>& earlier,
                                             const std::vector<ReplacedSpan>& replaced) {
    // Where a position of the step's input lands in its result: shifted by
    // the replacements before it; inside a replaced match, at the
    // replacement's start (for a span's start) or end (for a span's end).
    // The earlier spans come in order, so the replacements before a start
    // (and before an end) are found by moving on from those of the last
    // one: the whole carry is one pass over both lists.
    std::size_t nextForStart = 0;
    std::size_t nextForEnd = 0;
    // For a start, a replacement ending exactly at the position counts as before it; for an end,
    // one starting exactly there counts as after it. Example: one replacement turns source [5,8)
    // into result [5,10). Start 3 stays 3. Start 6 lies inside, so it becomes 5. End 8 lies
    // inside, so it becomes 10. Start 8 is past the replacement, so it shifts by 10-8 to 10. Start
    // 12 becomes 14.
    auto shifted = [&replaced](std::int32_t position, bool isEnd, std::size_t& next) {
        while (next < replaced.size() && (isEnd ? replaced[next].sourceEnd < position
                                                : replaced[next].sourceEnd <= position)) {
            ++next;
        }
        if (next < replaced.size() && (isEnd ? replaced[next].sourceStart < position
                                             : replaced[next].sourceStart <= position)) {
            return isEnd ? replaced[next].resultEnd : replaced[next].resultStart;
        }
        return next == 0 ? position
                         : position + (replaced[next - 1].resultEnd - replaced[next - 1].sourceEnd);
    };
    std::vector<std::pair<std::int32_t, std::int32_t>> carried;
    carried.reserve(earlier.size() / 2);
    // earlier holds start, end pairs; an odd last value is ignored by the i + 1 test.
    for (std::size_t i = 0; i + 1 < earlier.size(); i += 2) {
        const std::int32_t start = shifted(earlier[i], false, nextForStart);
        // The max keeps every carried span from ending before its start.
        carried.emplace_back(start, std::max(start, shifted(earlier[i + 1], true, nextForEnd)));
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> added;
    added.reserve(replaced.size());
    for (const ReplacedSpan& s : replaced) {
        added.emplace_back(s.resultStart, s.resultEnd);
    }
    // Both lists are in order: a merge puts them in one.
    std::vector<std::pair<std::int32_t, std::int32_t>> spans(carried.size() + added.size());
    // Pairs compare by start, then end, so the output is ordered by start.
    std::merge(carried.begin(), carried.end(), added.begin(), added.end(), spans.begin());
    std::vector<std::int32_t> merged;
    merged.reserve(2 * spans.size());
    for (const auto& [start, end] : spans) {
        // An overlap only extends the last span's end: (2,6) followed by (4,9) becomes (2,9).
        if (!merged.empty() && start < merged.back()) {
            merged.back() = std::max(merged.back(), end);
        } else {
            merged.push_back(start);
            merged.push_back(end);
        }
    }
    return merged;
}

ReplacementResult replaceChain(std::u16string_view text, std::u16string_view chain,
                               std::u16string_view replacements, const MatchOptions& options) {
    MatchOptions prepared = options;
    // The original options still drive prepareSource, but replaceChainTaking gets them with
    // correctNewlines off so the text is not prepared twice.
    prepared.correctNewlines = false;  // done here, on the copy
    return replaceChainTaking(prepareSource(text, options), chain, replacements, prepared);
}

ReplacementResult replaceChainTaking(std::u16string text, std::u16string_view chain,
                                     std::u16string_view replacements,
                                     const MatchOptions& options) {
    ReplacementResult result;
    result.text = options.correctNewlines ? prepareSource(text, options) : std::move(text);
    for (const ReplacementStep& step : replacementSteps(chain, replacements)) {
        const StepOutcome outcome = applyReplacementStep(result.text, step, options);
        // Only the first failing step is recorded; the steps after it still run on the text.
        if (outcome.compileError && !result.compileError) {
            result.compileError = outcome.compileError;
            result.failedPiece = step.pieceIndex;
        }
        // Each flag stays set once any step sets it.
        result.incomplete = result.incomplete || outcome.incomplete;
        result.timedOut = result.timedOut || outcome.timedOut;
    }
    return result;
}

}  // namespace lcr
