/*
 * Wraps one EngineExpression with the state the classic interface needs. That state is the
 * replace-all default from create, the matches and shared text kept by searchAll, and a separate
 * text and resume position for matchFirst and matchNext. The index-based readers depend on
 * searchAll having run; they check the index against the kept count and cut group texts out of the
 * kept text. searchEach and replace set the incomplete flags but keep nothing to read back. Both
 * texts start as the one shared empty string, so their dereferences never meet a null pointer.
 */
#include "regex/deelx_regex_object.h"

#include "regex/pattern_helpers.h"

namespace lcr {

namespace {

// std::to_string yields only ASCII digits and a possible minus sign, so widening each char is
// exact: -12 gives u"-12".
std::u16string decimal(std::int32_t n) {
    std::u16string out;
    for (char c : std::to_string(n)) {
        out.push_back(static_cast<char16_t>(c));
    }
    return out;
}

const std::shared_ptr<const std::u16string>& emptyText() {
    // One empty string shared by every object, so an empty or null text needs no allocation.
    static const auto empty = std::make_shared<const std::u16string>();
    return empty;
}

}  // namespace

DeelxRegexObject::DeelxRegexObject() : m_searchedText(emptyText()), m_continueText(emptyText()) {}

std::u16string DeelxRegexObject::wildcardToPattern(std::u16string_view text) {
    return lcr::wildcardToPattern(text);
}
std::u16string DeelxRegexObject::escapeAll(std::u16string_view text) {
    return lcr::escapeAll(text);
}
std::u16string DeelxRegexObject::escapeKeepAlternation(std::u16string_view text) {
    return lcr::escapeKeepAlternation(text);
}
std::u16string DeelxRegexObject::escapeKeepGroups(std::u16string_view text) {
    return lcr::escapeKeepGroups(text);
}

bool DeelxRegexObject::create(std::u16string_view pattern, bool ignoreCase, bool multiline,
                              bool replaceAll, bool singleLine, bool global, bool extended,
                              bool rightToLeft) {
    m_replaceAll = replaceAll;
    // Example with the header's values: ignoreCase and multiline alone give 8 | 2 = 10.
    const int bits = (ignoreCase ? kIgnoreCase : 0) | (multiline ? kMultiline : 0) |
                     (singleLine ? kSingleLine : 0) | (global ? kGlobal : 0) |
                     (extended ? kExtended : 0) | (rightToLeft ? kRightToLeft : 0);
    return m_expression.compile(pattern, bits);
}

std::int32_t DeelxRegexObject::searchAll(std::u16string_view text) {
    // Any other text is copied once into a new shared string, which searchAll then keeps.
    return searchAll(text.empty() ? emptyText() : std::make_shared<const std::u16string>(text));
}

std::int32_t DeelxRegexObject::searchAll(std::shared_ptr<const std::u16string> text) {
    // A null pointer is replaced by the empty text, so the readers can always dereference it.
    m_searchedText = text ? std::move(text) : emptyText();
    m_matches = m_expression.matchAll(*m_searchedText);
    m_incomplete = m_matches.incomplete();
    m_timedOut = m_matches.timedOut();
    m_matchCount = static_cast<std::int32_t>(m_matches.size());
    return m_matchCount;
}

SearchSummary DeelxRegexObject::searchEach(std::u16string_view text, std::size_t batchSize,
                                           const MatchBatchSink& sink) {
    // Kept matches are cleared, so index readers report out of range afterwards; positions in the
    // batches refer to the caller's text, not to a kept one.
    m_searchedText = emptyText();
    m_matches = MatchList();
    m_matchCount = 0;
    const SearchSummary summary = m_expression.forEachMatch(text, batchSize, sink);
    m_incomplete = summary.incomplete;
    return summary;
}

std::u16string DeelxRegexObject::matchFirst(std::u16string_view text, int group,
                                            std::int32_t start) {
    // Copied so that matchNext still works after the caller's text is gone.
    m_continueText = std::make_shared<const std::u16string>(text);
    // A negative start is read as 0.
    m_continueFrom = static_cast<std::size_t>(start < 0 ? 0 : start);
    return matchNext(group);
}

std::u16string DeelxRegexObject::matchNext(int group) {
    if (!m_continueFrom) {
        return {};
    }
    const MatchRecord record = m_expression.match(*m_continueText, *m_continueFrom);
    if (!record.matched) {
        m_continueFrom.reset();
        return {};
    }
    // The next matchNext starts where this match ended.
    m_continueFrom = static_cast<std::size_t>(record.end());
    // A negative group is read as 0, the whole match.
    return std::u16string(record.groupText(*m_continueText, group < 0 ? 0 : group));
}

std::u16string DeelxRegexObject::patternText() const {
    return m_expression.pattern();
}

std::u16string DeelxRegexObject::replace(std::u16string_view text, std::u16string_view replacement,
                                         std::optional<int> count,
                                         std::vector<ReplacedSpan>* replaced) {
    // Reset first, so the early return below reports neither flag.
    m_incomplete = false;
    m_timedOut = false;
    if (!m_expression.isCompiled()) {
        // Nothing compiled (no pattern, an empty one) gives an empty text. A
        // malformed pattern leaves the text as it was: a half-typed
        // expression in a replacement chain must not wipe out the text.
        const auto& error = m_expression.error();
        const bool malformed = error && error->code != kErrorEmptyPattern;
        return malformed ? std::u16string(text) : std::u16string();
    }
    // -1 replaces all matches and 1 only the first.
    const int n = count.value_or(m_replaceAll ? -1 : 1);
    SearchReport report;
    std::u16string result = m_expression.replace(text, replacement, n, &report, replaced);
    m_incomplete = report.incomplete;
    m_timedOut = report.timedOut;
    return result;
}

std::u16string DeelxRegexObject::rangeMessage(std::int32_t count, std::int32_t index) {
    // Builds the message from the count and the index written as decimals.
    return u"匹配索引超出范围。匹配总数：" + decimal(count) + u"，当前匹配索引：" + decimal(index);
}

std::u16string DeelxRegexObject::matchText(std::int32_t index, std::int32_t* outStart,
                                           std::int32_t* outEnd) const {
    return subMatchText(index, 0, outStart, outEnd);
}

std::u16string DeelxRegexObject::subMatchText(std::int32_t index, int group, std::int32_t* outStart,
                                              std::int32_t* outEnd) const {
    if (!inRange(index)) {
        // The out-values are left untouched; the message comes back as the result text.
        return rangeMessage(m_matchCount, index);
    }
    // Indexes count from 1 and the list from 0: index 1 reads entry 0.
    const auto k = static_cast<std::size_t>(index - 1);
    if (outStart) {
        *outStart = m_matches.start(k);
    }
    if (outEnd) {
        *outEnd = m_matches.end(k);
    }
    return std::u16string(m_matches.groupText(*m_searchedText, k, group));
}

std::int32_t DeelxRegexObject::subMatchCount() const {
    // Zero while no match is kept, even when the expression has groups.
    return m_matchCount <= 0 ? 0 : m_matches.groupCount();
}

}  // namespace lcr
