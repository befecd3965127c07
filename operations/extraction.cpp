/*
 * Splits a chain into its non-empty pieces and runs each piece as its own expression over one
 * source text. extractChain keeps every piece's compiled and searched object, through extractOne.
 * extractChainStreaming hands matches to a stream in batches and keeps none. Both paths prepare
 * the source at most once, when correctNewlines is set, so every piece sees the same text.
 */
#include "operations/extraction.h"

namespace lcr {

std::vector<ExtractionPiece> extractionPieces(std::u16string_view chain) {
    std::vector<ExtractionPiece> pieces;
    const std::vector<std::u16string> split = splitChain(chain);
    for (std::size_t i = 0; i < split.size(); ++i) {
        // Trailing bars are removed before the emptiness test, so a piece made only of "|" is
        // skipped as well.
        const std::u16string_view expression = withoutTrailingBars(split[i]);
        if (!expression.empty()) {
            // i counts split pieces, not kept ones, so skipped pieces leave gaps: with piece 1
            // empty, the kept pieces carry indexes 0 and 2.
            pieces.push_back({std::u16string(expression), i});
        }
    }
    return pieces;
}

ExpressionMatches extractOne(const ExtractionPiece& piece,
                             const std::shared_ptr<const std::u16string>& source,
                             const MatchOptions& options, const StopFlag* stop) {
    // Shared so that ExpressionMatches can hold it; the regex keeps the shared source, so the
    // views groupText returns stay valid as long as the result lives.
    auto regex = std::make_shared<DeelxRegexObject>();
    // The compile result is not checked here; a failure shows later through
    // ExpressionMatches::compileError.
    createWithOptions(*regex, piece.expression, options);
    regex->setStopFlag(stop);
    regex->searchAll(source);
    regex->setStopFlag(nullptr);  // the flag need not outlive the search
    return {piece.expression, piece.pieceIndex, std::move(regex)};
}

int ExtractionResult::totalMatches() const {
    int total = 0;
    for (const ExpressionMatches& e : expressions) {
        total += e.matchCount();
    }
    return total;
}

const ExpressionMatches* ExtractionResult::firstCompileFailure() const {
    for (const ExpressionMatches& e : expressions) {
        if (e.compileError()) {
            return &e;
        }
    }
    return nullptr;
}

bool ExtractionResult::anyIncomplete() const {
    for (const ExpressionMatches& e : expressions) {
        if (e.incomplete()) {
            return true;
        }
    }
    return false;
}

ExtractionResult extractChain(std::u16string text, std::u16string_view chain,
                              const MatchOptions& options) {
    ExtractionResult result;
    // Built once and shared by every piece's regex; without correctNewlines the caller's text is
    // moved in, not copied.
    const auto source = std::make_shared<const std::u16string>(
        options.correctNewlines ? prepareSource(text, options) : std::move(text));
    for (const ExtractionPiece& piece : extractionPieces(chain)) {
        result.expressions.push_back(extractOne(piece, source, options));
    }
    return result;
}

void extractChainStreaming(std::u16string text, std::u16string_view chain,
                           const MatchOptions& options, const ExtractionStream& stream) {
    // A local is enough because nothing is kept: batches get views into it that are valid only
    // during the callbacks.
    const std::u16string source =
        options.correctNewlines ? prepareSource(text, options) : std::move(text);
    for (const ExtractionPiece& piece : extractionPieces(chain)) {
        DeelxRegexObject regex;
        createWithOptions(regex, piece.expression, options);
        const SearchSummary summary = regex.searchEach(
            source, stream.batchSize,
            [&](const MatchList& batch) { return stream.matchesFound(source, batch); });
        // Called for every piece, compiled or not; StreamedPiece refers to this iteration's piece
        // and regex, so it must not be kept past the callback.
        stream.pieceEnded({piece, regex.compileError(), summary});
    }
}

}  // namespace lcr
