/*
 * Batch extract and batch replace both follow one path. The chain's expressions are compiled once,
 * each listed file is read through RunFrame, the expressions run on its text off the UI thread
 * under a per-file FileDeadline, and the resulting text goes to RunFrame::write. RunFrame's
 * constructor makes one output folder per source folder and records every source's file identity.
 * write refuses any output that lands on a source or on an output already claimed, then queues the
 * bytes in an AtomicWriteBatch. finish must come last: it commits the queued writes, whose
 * outcomes are counted through a callback, and orders the problems by file.
 */
#include "batch/batch_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "fswrap/folder_files.h"
#include "fswrap/whole_file.h"
#include "operations/copy_format.h"
#include "operations/extraction.h"
#include "operations/replacement_chain.h"
#include "operations/yield_to_ui.h"
#include "regex/deelx_regex_object.h"
#include "text/gb18030.h"

namespace lcr {

namespace {

// Widens each ASCII digit of std::to_string to one UTF-16 unit, e.g. 42 gives u"42"; this only
// works because to_string yields plain digits.
std::u16string decimal(std::size_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// A file as the file system knows it, whatever path leads to it.
using FileIdentity = std::pair<dev_t, ino_t>;

// stat follows links, so a link to a source gives that source's (device, inode). A path stat
// cannot reach, such as an output not yet written, gives nothing and so never matches a source.
std::optional<FileIdentity> identityOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{info.st_dev, info.st_ino};
}

// What both kinds of run share: the output folders, the guards that keep
// every source unchanged and every output to one source, the hooks and the
// summary.
class RunFrame {
public:
    // For an empty list this returns before front(), which would be undefined on an empty
    // outputFolders. Otherwise the first file always adds a folder, and every output folder exists
    // before any file is read.
    RunFrame(const FileList& files, BatchKind kind, const BatchRunHooks& hooks)
        : m_files(files), m_kind(kind), m_hooks(hooks) {
        m_result.ran = !files.empty();
        m_result.summary.total = files.size();
        if (!m_result.ran) {
            return;
        }
        for (const ListedFile& file : files) {
            // Links in an output folder (or a source listed from inside it)
            // must never lead a write onto a source.
            if (const auto identity = identityOf(file.path)) {
                m_sources.insert(*identity);
            }
            outputFolderOf(file);
        }
        m_result.outputFolder = m_result.outputFolders.front();
        m_result.outputFolderText = pathToText(m_result.outputFolder);
    }

    BatchRunResult& result() { return m_result; }
    BatchRunSummary& summary() { return m_result.summary; }

    // Reads the source; nothing (and the file counted as handled) when it
    // is not to be processed.
    std::optional<TextFileContent> read(std::size_t index, TextCharset requested,
                                        bool mustBeExact) {
        // Counted before any check, so skipped files are handled too.
        ++m_result.summary.handled;
        TextFileContent content = ReadTextFile(m_files[index].path, requested);
        if (content.status != FileStatus::Ok) {
            problem(index, BatchProblemKind::SourceUnreadable, content.status);
            return std::nullopt;
        }
        if (content.binary) {
            problem(index, BatchProblemKind::Binary);
            return std::nullopt;
        }
        // BatchReplace passes true and BatchExtract false.
        if (mustBeExact && !content.exact) {
            problem(index, BatchProblemKind::NotExact);
            return std::nullopt;
        }
        return content;
    }

    void started(std::size_t index) {
        if (m_hooks.fileStarted) {
            // Hooks number files from 1, so index 0 is reported as 1 of n.
            m_hooks.fileStarted(index + 1, m_files.size(), m_files[index]);
        }
    }

    // The flag latches: once the hook has said true, later calls return true without a stop hook
    // or even if it answers false.
    bool stopRequested() {
        if (m_hooks.stopRequested && m_hooks.stopRequested()) {
            m_result.summary.stopped = true;
        }
        return m_result.summary.stopped;
    }

    void searched(std::size_t index, bool incomplete, bool timedOut) {
        // Skips a repeat of the last index, so several incomplete searches of one file record it
        // once; this relies on one file's searches being reported one after another.
        const auto note = [index](std::vector<std::size_t>& files) {
            if (files.empty() || files.back() != index) {
                files.push_back(index);
            }
        };
        // A timed-out search lands in both lists.
        if (incomplete || timedOut) {
            note(m_result.summary.incompleteFiles);
        }
        if (timedOut) {
            note(m_result.summary.timedOutFiles);
        }
    }

    void write(std::size_t index, std::u16string_view text, TextCharset charset, bool withMark) {
        const ListedFile& source = m_files[index];
        const OutputFolder& folder = outputFolderOf(source);
        if (!folder.ready) {
            problem(index, BatchProblemKind::NoOutputFolder);
            return;
        }
        // The output keeps the source's own file name inside the folder made for the source's
        // folder.
        const std::filesystem::path output = folder.path / source.path.filename();
        // Catches a link or hard link in the output folder that leads to any listed source,
        // whatever its name.
        if (const auto identity = identityOf(output); identity && m_sources.contains(*identity)) {
            problem(index, BatchProblemKind::OutputIsASource);
            return;
        }
        // The same output twice: the same source listed again, or two sources
        // whose output folders are one folder by two paths.
        const std::optional<FileIdentity> sourceIdentity = identityOf(source.path);
        std::error_code ignored;
        // Canonical, so two spellings of one output path share one entry of m_outputs.
        const std::filesystem::path key = std::filesystem::weakly_canonical(output, ignored);
        if (const auto earlier = m_outputs.find(key); earlier != m_outputs.end()) {
            // ListedTwice when the earlier claimant has this source's identity, otherwise
            // OutputTaken.
            problem(index, sourceIdentity && earlier->second == *sourceIdentity
                               ? BatchProblemKind::ListedTwice
                               : BatchProblemKind::OutputTaken);
            return;
        }
        EncodedText encoded;
        try {
            // An allocation or length failure while encoding is reported as a too-large output,
            // not thrown out of the run.
            encoded = encodeFileBytes(text, charset, withMark);
        } catch (const std::exception&) {  // std::bad_alloc, std::length_error
            problem(index, BatchProblemKind::OutputNotWritten, FileStatus::TooLarge);
            return;
        }
        if (encoded.unrepresentable) {
            // Unlike problem(), this keeps the encoder's unrepresentable value and the charset
            // tried.
            m_result.summary.problems.push_back({index, BatchProblemKind::Unrepresentable,
                                                 FileStatus::Ok, encoded.unrepresentable, charset});
            return;
        }
        // The output is claimed only after encoding succeeded, so a source that failed here does
        // not block a later source from that path.
        m_outputs.emplace(key, sourceIdentity.value_or(FileIdentity{}));
        // Done or failed when its write is committed (`written`).
        m_writes.write(output, encoded.bytes, index);
    }

    // Commits the outputs still pending and gives the result, its problems
    // in the order of the list.
    BatchRunResult finish() {
        // Committing first makes the write failures reported through written part of the sort
        // below.
        m_writes.commit();
        // stable_sort keeps several problems of one file in the order they were recorded.
        std::stable_sort(
            m_result.summary.problems.begin(), m_result.summary.problems.end(),
            [](const BatchProblem& a, const BatchProblem& b) { return a.fileIndex < b.fileIndex; });
        return std::move(m_result);
    }

    void compiled(const DeelxRegexObject& regex, std::size_t pieceIndex) {
        if (regex.compileError()) {
            m_result.summary.expressionErrors.push_back({pieceIndex, *regex.compileError()});
        }
    }

private:
    struct OutputFolder {
        std::filesystem::path path;
        bool ready = false;
    };

    const OutputFolder& outputFolderOf(const ListedFile& file) {
        // One folder by two paths ("in" and "in/.") is one folder.
        std::error_code error;
        // An empty parent means the current folder, so "a.txt" and "./a.txt" share a key; on error
        // the lexically normal parent is the key instead.
        std::filesystem::path sourceFolder = std::filesystem::weakly_canonical(
            file.path.parent_path().empty() ? "." : file.path.parent_path(), error);
        if (error) {
            sourceFolder = file.path.parent_path().lexically_normal();
        }
        auto found = m_folders.find(sourceFolder);
        if (found == m_folders.end()) {
            OutputFolder folder;
            // Built from the raw parent, not the key. A creation error is ignored, and ready only
            // tells whether a directory is there afterwards, new or reused.
            folder.path = batchOutputFolder(file.path.parent_path(), m_kind);
            std::error_code ignored;
            std::filesystem::create_directory(folder.path, ignored);
            folder.ready = std::filesystem::is_directory(folder.path, ignored);
            m_result.outputFolders.push_back(folder.path);
            found = m_folders.emplace(sourceFolder, std::move(folder)).first;
        }
        return found->second;
    }

    // Called by m_writes for each queued output once its commit succeeds or fails.
    void written(std::size_t index, FileStatus status) {
        if (status == FileStatus::Ok) {
            ++m_result.summary.done;
        } else {
            problem(index, BatchProblemKind::OutputNotWritten, status);
        }
    }

    void problem(std::size_t index, BatchProblemKind kind, FileStatus status = FileStatus::Ok) {
        m_result.summary.problems.push_back(
            {index, kind, status, std::nullopt, TextCharset::Detect});
    }

    const FileList& m_files;
    BatchKind m_kind;
    const BatchRunHooks& m_hooks;
    BatchRunResult m_result;
    std::set<FileIdentity> m_sources;
    std::map<std::filesystem::path, OutputFolder> m_folders;
    std::map<std::filesystem::path, FileIdentity> m_outputs;
    // Every output is synced to the disk before it takes its name; a group
    // of outputs is synced at a time, which costs about what one costs.
    AtomicWriteBatch m_writes{
        [this](std::size_t index, FileStatus status) { written(index, status); }};
};

}  // namespace

ExtractOutputCharset extractOutputCharsetAt(int position) {
    // Position 1 is UTF-8 and 2 is the source's charset; 0, -1 or 7 all give GBK.
    switch (position) {
        case 1:
            return ExtractOutputCharset::Utf8;
        case 2:
            return ExtractOutputCharset::Source;
        default:
            return ExtractOutputCharset::Gbk;
    }
}

std::u16string_view outputFolderName(BatchKind kind) {
    return kind == BatchKind::Extract ? kBatchExtractFolderName : kBatchReplaceFolderName;
}

std::filesystem::path batchOutputFolder(const std::filesystem::path& sourceFolder, BatchKind kind) {
    return sourceFolder / toUtf8(outputFolderName(kind));
}

// "a/b/c.txt" gives "a/b", "/c.txt" gives "/", and "c.txt" gives an empty string.
std::u16string FolderOfPath(std::u16string_view path) {
    const std::size_t slash = path.rfind(u'/');
    if (slash == std::u16string_view::npos) {
        return {};
    }
    if (slash == 0) {
        return u"/";
    }
    return std::u16string(path.substr(0, slash));
}

std::u16string FileNameOfPath(std::u16string_view path) {
    const std::size_t slash = path.rfind(u'/');
    // A path ending in "/" gives an empty name.
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::u16string progressCaption(std::size_t i, std::size_t n, std::u16string_view name) {
    // For i 3, n 10 and name "x.txt": "总 10 个文件，正处理第 3 个文件：x.txt".
    return u"总 " + decimal(n) + u" 个文件，正处理第 " + decimal(i) + u" 个文件：" +
           std::u16string(name);
}

namespace {

// When the matching of one file has to end.
class FileDeadline {
public:
    explicit FileDeadline(const FileTimeBudget& budget)
        : m_end(budget ? std::optional(std::chrono::steady_clock::now() + *budget) : std::nullopt) {
    }
    bool passed() const { return m_end && std::chrono::steady_clock::now() >= *m_end; }
    // Gives the next search of the file what is left of the file's budget,
    // when that is less than the engine's own.
    void limit(DeelxRegexObject& regex) const {
        std::chrono::milliseconds budget = defaultSearchTimeBudget();
        if (m_end) {
            // Rounding up turns 0.4 ms left into 1 ms rather than 0.
            budget = std::min(budget, std::chrono::ceil<std::chrono::milliseconds>(
                                          *m_end - std::chrono::steady_clock::now()));
        }
        regex.setTimeBudget(budget);
    }

private:
    std::optional<std::chrono::steady_clock::time_point> m_end;
};

}  // namespace

BatchRunResult BatchExtract(const FileList& files, const BatchExtractInput& input,
                            const BatchRunHooks& hooks) {
    RunFrame run(files, BatchKind::Extract, hooks);
    if (files.empty()) {
        return run.finish();
    }
    const CopyFormat format(input.copyFormat.empty() ? std::u16string_view(u"#0")
                                                     : std::u16string_view(input.copyFormat));
    // The regex is shared because ExpressionMatches keeps hold of it along with the matches.
    struct Compiled {
        ExtractionPiece piece;
        std::shared_ptr<DeelxRegexObject> regex;
    };
    std::vector<Compiled> expressions;
    for (ExtractionPiece& piece : extractionPieces(input.chain)) {
        auto regex = std::make_shared<DeelxRegexObject>();
        createWithOptions(*regex, piece.expression, input.options);
        // A failed compile is recorded with its piece index, but the object is kept and still
        // searched.
        run.compiled(*regex, piece.pieceIndex);
        expressions.push_back({std::move(piece), std::move(regex)});
    }

    // Reused for every file, so their storage is kept between files.
    std::u16string lines;
    std::vector<std::u16string_view> groups;
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::optional<TextFileContent> source = run.read(i, input.requested, false);
        // A skipped file still lets the window run and can stop the run.
        if (!source) {
            yieldToUi();
            if (run.stopRequested()) {
                break;
            }
            continue;
        }
        // Shared, because searchAll takes shared text and the kept matches point into it.
        const auto text = std::make_shared<const std::u16string>(
            input.options.correctNewlines ? prepareSource(source->text, input.options)
                                          : std::move(source->text));
        run.started(i);
        yieldToUi();
        lines.clear();
        // Starts after the read and the fileStarted hook, so reading does not use the file's
        // budget.
        const FileDeadline deadline(input.timeBudget);
        for (const Compiled& e : expressions) {
            if (deadline.passed()) {
                // The expressions left are not run on this file; the lines found so far are still
                // written below.
                run.searched(i, true, true);
                break;
            }
            deadline.limit(*e.regex);
            // The search may run on a worker thread while window events, and so a stop request,
            // are handled.
            runOffUiThread([&] { e.regex->searchAll(text); });
            const ExpressionMatches matches{e.piece.expression, e.piece.pieceIndex, e.regex};
            run.searched(i, matches.incomplete(), matches.timedOut());
            const int count = matches.matchCount();
            // A negative group count is treated as no groups.
            groups.resize(static_cast<std::size_t>(std::max(matches.groupCount(), 0)));
            // Match numbers start at 1 and restart with each expression.
            for (int k = 1; k <= count; ++k) {
                for (std::size_t g = 0; g < groups.size(); ++g) {
                    groups[g] = matches.groupText(k, static_cast<int>(g) + 1);
                }
                format.appendRow({static_cast<std::size_t>(k), matches.matchText(k), groups},
                                 lines);
                lines += u"\r\n";
                yieldToUi();
            }
            // A stop leaves this loop only; the file's lines are still written, then the latched
            // flag ends the outer loop.
            if (run.stopRequested()) {
                break;
            }
        }
        switch (input.outputCharset) {
            case ExtractOutputCharset::Gbk:
                run.write(i, lines, TextCharset::Gbk, false);
                break;
            case ExtractOutputCharset::Utf8:
                run.write(i, lines, TextCharset::Utf8, false);
                break;
            case ExtractOutputCharset::Source:
                // The source's charset comes with its mark, so the output keeps a byte-order mark
                // exactly when the source had one.
                run.write(i, lines, source->charset, source->hasMark);
                break;
        }
        yieldToUi();
        if (run.stopRequested()) {
            break;
        }
    }
    // The kept matches point into the last file's text; let both go now.
    expressions.clear();
    return run.finish();
}

BatchRunResult BatchReplace(const FileList& files, const BatchReplaceInput& input,
                            const BatchRunHooks& hooks) {
    RunFrame run(files, BatchKind::Replace, hooks);
    if (files.empty()) {
        return run.finish();
    }
    const std::vector<ReplacementStep> steps = replacementSteps(input.chain, input.replacements);
    // Default-constructed in place, then each one is created with the run's options.
    std::vector<DeelxRegexObject> expressions(steps.size());
    for (std::size_t j = 0; j < steps.size(); ++j) {
        createWithOptions(expressions[j], steps[j].expression, input.options);
        run.compiled(expressions[j], steps[j].pieceIndex);
    }

    for (std::size_t i = 0; i < files.size(); ++i) {
        // A text that would not come back as the same bytes is not written:
        // the output would differ from its source beyond the replacements.
        std::optional<TextFileContent> source = run.read(i, input.requested, true);
        if (!source) {
            // Here stop is asked before yielding, the reverse of extract's order.
            if (run.stopRequested()) {
                break;
            }
            yieldToUi();
            continue;
        }
        // Owned and edited in place, so step j works on what step j-1 left.
        std::u16string text = input.options.correctNewlines
                                  ? prepareSource(source->text, input.options)
                                  : std::move(source->text);
        run.started(i);
        const FileDeadline deadline(input.timeBudget);
        for (std::size_t j = 0; j < steps.size(); ++j) {
            if (deadline.passed()) {
                // The remaining steps are skipped, yet the partly replaced text is still written
                // below.
                run.searched(i, true, true);
                break;
            }
            // Without a count, 替换全部 (kept by create) decides between every
            // match and the first one.
            deadline.limit(expressions[j]);
            StepOutcome outcome;
            runOffUiThread(
                [&] { outcome = replaceInPlace(expressions[j], text, steps[j].replacement); });
            run.searched(i, outcome.incomplete, outcome.timedOut);
            yieldToUi();
        }
        // Written in the charset and mark the source was read with.
        run.write(i, text, source->charset, source->hasMark);
        // Replace asks about stopping only here, after the file's output is queued.
        if (run.stopRequested()) {
            break;
        }
        yieldToUi();
    }
    return run.finish();
}

}  // namespace lcr
