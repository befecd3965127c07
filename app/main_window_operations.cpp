// The main window's operations and their bindings: extraction, replacement,
// the option check boxes, auto-execution, the clear/paste/copy labels, quick
// insertion and the tab rule. The rules themselves live in operations/; this
// file reads the controls, calls them and shows their results.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include "app/batch_controls.h"
#include "app/main_window.h"
#include "app/match_highlighting.h"
#include "app/palette_colors.h"
#include "app/platform_services.h"
#include "app/program_state.h"
#include "app/qt_text.h"
#include "app/result_table_model.h"
#include "app/window_widgets.h"
#include "operations/copy_format.h"
#include "operations/extraction.h"
#include "operations/replacement_chain.h"
#include "operations/yield_to_ui.h"
#include "text/program_text.h"

namespace lcr {

namespace {

// How long, in milliseconds, the 已复制 caption stays on a copy label before copyWithFeedback puts 复制
// back; a newer press on the same label restarts the wait.
constexpr int kCopyFeedbackMs = 1000;

// One press binding: the design name of an action label, what its press does, and the design name
// of the edit box it acts on; bindOperations looks both names up once, when it connects the press.
struct ActionBinding {
    const char* label;
    enum Kind { Clear, Paste, Copy } kind;
    const char* box;
};

// The sixteen clear, paste and copy labels and the box each acts on.
constexpr ActionBinding kActions[] = {
    {"标签23", ActionBinding::Clear, "编辑框提取文本"},
    {"标签10", ActionBinding::Paste, "编辑框提取文本"},
    {"标签11", ActionBinding::Copy, "编辑框提取文本"},
    {"标签22", ActionBinding::Clear, "编辑框提取表达式"},
    {"标签8", ActionBinding::Paste, "编辑框提取表达式"},
    {"标签9", ActionBinding::Copy, "编辑框提取表达式"},
    {"标签27", ActionBinding::Clear, "编辑框替换文本"},
    {"标签20", ActionBinding::Paste, "编辑框替换文本"},
    {"标签21", ActionBinding::Copy, "编辑框替换文本"},
    {"标签25", ActionBinding::Clear, "编辑框匹配表达式"},
    {"标签14", ActionBinding::Paste, "编辑框匹配表达式"},
    {"标签15", ActionBinding::Copy, "编辑框匹配表达式"},
    {"标签24", ActionBinding::Clear, "编辑框替换表达式"},
    {"标签16", ActionBinding::Paste, "编辑框替换表达式"},
    {"标签17", ActionBinding::Copy, "编辑框替换表达式"},
    {"标签18", ActionBinding::Copy, "编辑框替换结果"},
};

// The option check boxes whose click reruns the current page's operation. 选择框自动执行 is one of them,
// so checking it runs the page at once; readOptions reads the other six, as 自动执行 is no match
// option.
constexpr const char* kOptionBoxes[] = {"选择框忽略大小写", "选择框多行模式", "选择框单行模式",
                                        "选择框扩展模式",   "选择框替换全部", "选择框矫正换行",
                                        "选择框自动执行"};

}  // namespace

// Yields nullptr when no control has that design name or the control is no ProgramTextEdit.
ProgramTextEdit* MainWindow::editBox(const char* name) const {
    return control<ProgramTextEdit>(QString::fromUtf8(name));
}

// The text is whatever RunStatus last wrote on the status line.
QString MainWindow::statusText() const {
    return m_statusLine->text();
}

// Reads the boxes at the moment of the call, so two calls during one run may differ; both
// operations call it again before each expression or step.
MatchOptions MainWindow::readOptions() const {
    auto checked = [this](const char* name) {
        return control<QCheckBox>(QString::fromUtf8(name))->isChecked();
    };
    MatchOptions o;
    o.ignoreCase = checked("选择框忽略大小写");
    o.multiline = checked("选择框多行模式");
    o.singleLine = checked("选择框单行模式");
    o.extended = checked("选择框扩展模式");
    o.replaceAll = checked("选择框替换全部");
    o.correctNewlines = checked("选择框矫正换行");
    return o;
}

// Text edits start only their own page's operation, and only while 自动执行 is checked at that moment.
// Option clicks go through runCurrentOperation, which picks the operation by the current page.
void MainWindow::bindOperations() {
    auto* autoRun = control<QCheckBox>(QStringLiteral("选择框自动执行"));
    for (const char* name : kOptionBoxes) {
        connect(control<QCheckBox>(QString::fromUtf8(name)), &QCheckBox::clicked, this,
                &MainWindow::runCurrentOperation);
    }
    for (const char* name : {"编辑框提取文本", "编辑框提取表达式"}) {
        // autoRun is tested on every change, not at bind time, so unchecking the box stops these
        // runs at once.
        connect(editBox(name), &ProgramTextEdit::textChanged, this, [this, autoRun] {
            if (autoRun->isChecked()) {
                extract();
            }
        });
    }
    for (const char* name : {"编辑框替换文本", "编辑框匹配表达式", "编辑框替换表达式"}) {
        connect(editBox(name), &ProgramTextEdit::textChanged, this, [this, autoRun] {
            if (autoRun->isChecked()) {
                replaceChain();
            }
        });
    }
    // Only the three expression boxes become the quick-insert target; focusing a text box leaves
    // the last expression box as the target.
    for (const char* name : {"编辑框提取表达式", "编辑框匹配表达式", "编辑框替换表达式"}) {
        ProgramTextEdit* box = editBox(name);
        connect(box, &ProgramTextEdit::focusReceived, this,
                [this, box] { m_state.insertTarget = box; });
    }
    // The label is captured as well, so a Copy press can show its feedback on the label that was
    // pressed.
    for (const ActionBinding& action : kActions) {
        auto* label = control<ActionLabel>(QString::fromUtf8(action.label));
        ProgramTextEdit* box = editBox(action.box);
        connect(label, &ActionLabel::pressed, this, [this, action, label, box] {
            switch (action.kind) {
                case ActionBinding::Clear:
                    // Clearing goes through setProgramText like pasting, so the box's revision and
                    // change handling follow the same path.
                    box->setProgramText({});
                    break;
                case ActionBinding::Paste:
                    // The box's own rule turns the clipboard's line breaks,
                    // whatever they are, into its own.
                    box->setProgramText(m_services.clipboardText());
                    break;
                case ActionBinding::Copy:
                    copyWithFeedback(label, box->programText());
                    break;
            }
        });
    }
    // The run labels call the operations directly, so they work whether or not 自动执行 is checked.
    connect(control<ActionLabel>(QStringLiteral("标签提取")), &ActionLabel::pressed, this,
            &MainWindow::extract);
    connect(control<ActionLabel>(QStringLiteral("标签替换")), &ActionLabel::pressed, this,
            &MainWindow::replaceChain);
    connect(control<ActionLabel>(QStringLiteral("标签13")), &ActionLabel::pressed, this,
            &MainWindow::copyResultTable);
    connect(control<ActionLabel>(QStringLiteral("标签19")), &ActionLabel::pressed, this,
            &MainWindow::editCopyFormat);
    // Each page change shows or hides the options frame and enables or disables 替换全部 for the new
    // page.
    connect(m_tabs, &QTabWidget::currentChanged, this, &MainWindow::applyTabRule);
    bindBatchRuns(*this, m_state, m_services);
}

// The copy format is kept as the "tag" property of 标签19, which editCopyFormat rewrites. The first
// two columns are 序号 and 提取文本, so a table of 5 columns has 3 group columns; std::max keeps the
// count at 0 for a table of fewer than two columns.
void MainWindow::copyResultTable() {
    auto* formatLabel = control<QLabel>(QStringLiteral("标签19"));
    const std::u16string format = toU16(formatLabel->property("tag").toString());
    const int groupColumns = std::max(0, m_resultModel->columnCount() - 2);
    // Every row offers as many groups as the table has group columns: a
    // row of an expression with fewer groups has empty cells there.
    std::vector<std::u16string_view> groups(static_cast<std::size_t>(groupColumns));
    const std::u16string text = copyResultRows(
        format, static_cast<std::size_t>(m_resultModel->rowCount()), [&](std::size_t row) {
            int k = 0;
            // Maps the table row to the index of its expression and writes the row's match number
            // within that expression to k.
            const int e = m_resultModel->expressionOfRow(static_cast<int>(row), &k);
            const ExpressionMatches& matches = m_resultModel->expression(e);
            for (int g = 1; g <= groupColumns; ++g) {
                groups[static_cast<std::size_t>(g - 1)] =
                    g <= matches.groupCount() ? matches.groupText(k, g) : std::u16string_view();
            }
            return ResultRow{static_cast<std::size_t>(k), matches.matchText(k), groups};
        });
    copyWithFeedback(control<QLabel>(QStringLiteral("标签13")), toQString(text));
}

// The dialog opens on the current format. The tag changes only when showInputDialog returns true,
// so a cancelled dialog keeps the old format.
void MainWindow::editCopyFormat() {
    auto* formatLabel = control<QLabel>(QStringLiteral("标签19"));
    QString format = formatLabel->property("tag").toString();
    const QString prompt = QStringLiteral(
        "请输入要复制的列：## 序号列，#0 提取文本列，子文本列按顺序引用 #1 #2 #3 ...\r\n"
        "可以多列组合引用（批量提取时使用这里的设置格式输出保存）：");
    if (m_dialogs.showInputDialog(format, prompt, QString(), this, &format, 0, false, 0, 50)) {
        formatLabel->setProperty("tag", format);
    }
}

// The options frame 框4 shows on pages 0 and 1 only. 替换全部 is disabled on page 0, the extraction
// page, and enabled on every other page.
void MainWindow::applyTabRule(int page) {
    control<QWidget>(QStringLiteral("框4"))->setVisible(page < 2);
    control<QCheckBox>(QStringLiteral("选择框替换全部"))->setEnabled(page != 0);
}

// Page 0 extracts; any other page replaces. Nothing runs while 自动执行 is unchecked, and that
// includes the first run the window schedules at start.
void MainWindow::runCurrentOperation() {
    if (!control<QCheckBox>(QStringLiteral("选择框自动执行"))->isChecked()) {
        return;
    }
    if (m_tabs->currentIndex() == 0) {
        extract();
    } else {
        replaceChain();
    }
}

// insertTarget is set only by the focus handlers in bindOperations, so this does nothing until an
// expression box has had the focus.
void MainWindow::quickInsert(const QString& text) {
    ProgramTextEdit* target = m_state.insertTarget;
    if (!target) {
        return;
    }
    target->replaceSelection(text);
    target->setFocus(Qt::OtherFocusReason);
}

// The clipboard gets desktop line breaks. A per-label generation decides which timer restores the
// caption: a press at 0 s takes generation 1 and one at 0.5 s takes generation 2, so at 1.0 s the
// first timer sees 2 ≠ 1 and leaves 已复制, and at 1.5 s the second timer writes 复制.
void MainWindow::copyWithFeedback(QLabel* label, const QString& text) {
    m_services.setClipboardText(toDesktopLineBreaks(text));
    label->setText(QStringLiteral("已复制"));
    // A press during the second starts it over; only the last one's end
    // brings the caption back.
    const int generation = ++m_copyFeedbackGeneration[label];
    QTimer::singleShot(kCopyFeedbackMs, label, [this, label, generation] {
        if (m_copyFeedbackGeneration.value(label) == generation) {
            label->setText(QStringLiteral("复制"));
        }
    });
}

// Runs nothing before the window is ready or while the expression box is empty; once ready, an
// empty box also clears the extraction status. While rows are shown the window's events run, so an
// edit can call extract again inside a run; that inner call only sets the restart request and the
// stop flag, and the outer loop below runs again.
void MainWindow::extract() {
    ProgramTextEdit* expressionBox = editBox("编辑框提取表达式");
    if (m_state.mainWindowReady && expressionBox->programText().isEmpty()) {
        m_runStatus->clear(RunStatus::Extract);  // no expression, nothing wrong with it
    }
    if (!m_state.mainWindowReady || expressionBox->programText().isEmpty()) {
        return;
    }
    if (m_state.extractRunning) {
        // The running extraction sees this when its search has stopped or
        // before its next row, and starts over with the current input.
        m_state.extractRestartRequested = true;
        m_extractStop = true;
        return;
    }
    m_state.extractRunning = true;
    // Repeats until a run ends with no restart request pending, including one that arrived after
    // the last row had been shown.
    for (;;) {
        m_state.extractRestartRequested = false;
        const bool finished = runExtractionOnce();
        if (finished && !m_state.extractRestartRequested) {
            break;
        }
        // Restarted: the new run reads texts and options afresh, and does
        // nothing when the expression box has been emptied meanwhile.
        if (expressionBox->programText().isEmpty()) {
            break;
        }
    }
    // Both flags are cleared on either way out, so the next call starts a fresh run instead of
    // only asking for a restart.
    m_state.extractRestartRequested = false;
    m_state.extractRunning = false;
}

// Clears the results and the extraction highlighting first, so a restarted run never shows rows of
// the run before it. The prepared source is rebuilt only when the text box's revision or 矫正换行 has
// changed since it was made; an expression edit over the same text reuses the cached copy.
bool MainWindow::runExtractionOnce() {
    auto* view = control<QTableView>(QStringLiteral("提取结果"));
    ProgramTextEdit* expressionBox = editBox("编辑框提取表达式");
    m_resultModel->clear();
    m_highlighting->extractionStarted();

    const std::vector<ExtractionPiece> pieces =
        extractionPieces(toU16(expressionBox->programText()));
    ProgramTextEdit* textBox = editBox("编辑框提取文本");
    const MatchOptions startOptions = readOptions();
    if (!m_extractSource.text || m_extractSource.revision != textBox->revision() ||
        m_extractSource.corrected != startOptions.correctNewlines) {
        const QString text = textBox->programText();
        m_extractSource = {
            textBox->revision(), startOptions.correctNewlines,
            std::make_shared<const std::u16string>(prepareSource(viewOf(text), startOptions))};
    }
    // The search runs on this copy of the pointer.
    const std::shared_ptr<const std::u16string> source = m_extractSource.text;

    std::optional<CompileError> firstError;
    std::size_t errorPiece = 0;
    bool incomplete = false;
    bool timedOut = false;
    int total = 0;
    // Cleared before the first piece, since the stop that asked for this run left it set.
    m_extractStop = false;
    for (const ExtractionPiece& piece : pieces) {
        // The options are read before each expression, so a box changed
        // during a run counts from the next expression on. The search runs
        // off the window's thread; a request to start over stops it.
        const MatchOptions options = readOptions();
        ExpressionMatches matches;
        // The search gets the window's stop flag; an inner extract call sets it, the search ends
        // early, and the run returns false before any of its partial matches are shown.
        runOffUiThread([&] { matches = extractOne(piece, source, options, &m_extractStop); });
        if (m_state.extractRestartRequested) {
            return false;
        }
        const int n = matches.matchCount();
        const int groups = matches.groupCount();
        // Only the first compile error is kept, with the piece it came from; the pieces after it
        // still run.
        if (matches.compileError() && !firstError) {
            firstError = matches.compileError();
            errorPiece = piece.pieceIndex;
        }
        incomplete = incomplete || matches.incomplete();
        total += n;
        timedOut = timedOut || matches.regex->matches().timedOut();
        // The count is refreshed after each expression with the running total, and with the group
        // count of the expression just searched.
        m_runStatus->showExtractionCount(total, groups, firstError.has_value());

        m_highlighting->expressionExtracted(matches, m_extractSource.revision);
        m_resultModel->beginExpression(std::move(matches));
        // Group columns grow only for an expression that found something, so an expression with
        // many groups but no match adds no empty columns.
        if (n > 0) {
            m_resultModel->ensureGroupColumns(groups);
        }
        int pending = 0;
        auto flush = [this, &pending] {
            m_resultModel->showRows(pending);
            pending = 0;
        };
        // Rows are counted in pending and shown together whenever yieldToUi runs the window's
        // events, so the table grows in chunks. When a restart is seen, the rows counted so far
        // are shown before the run gives up.
        for (int k = 1; k <= n; ++k) {
            // Rows appear in chunks each time the window's events run; a
            // request that arrived meanwhile is seen before the next row.
            yieldToUi(flush);
            if (m_state.extractRestartRequested) {
                flush();
                return false;
            }
            ++pending;
        }
        flush();
    }
    // Only a finished run shows its outcome and fits the columns; a restarted run leaves both to
    // the run that replaces it.
    m_runStatus->showOutcome(RunStatus::Extract, {firstError, errorPiece, incomplete, timedOut});
    fitColumns(view);
    return true;
}

// A column fits its contents only when some cell is longer in GBK bytes than its title. For
// example, 序号 is 4 bytes, so a cell "12345" of 5 bytes widens the column, while "1234" keeps the
// header's own size. An empty table is left as it is. The result model answers this itself; other
// models are scanned cell by cell and the scan stops at the first longer cell.
void MainWindow::fitColumns(QTableView* view) {
    QAbstractItemModel* model = view->model();
    if (model->rowCount() == 0) {
        return;
    }
    auto* results = qobject_cast<ResultTableModel*>(model);
    for (int c = 0; c < model->columnCount(); ++c) {
        const std::size_t titleBytes =
            gbkByteLength(toU16(model->headerData(c, Qt::Horizontal).toString()));
        bool longer = false;
        if (results) {
            longer = results->anyCellLongerThan(c, titleBytes);
        } else {
            for (int r = 0; r < model->rowCount() && !longer; ++r) {
                longer = gbkByteLength(toU16(model->index(r, c).data().toString())) > titleBytes;
            }
        }
        if (longer) {
            view->resizeColumnToContents(c);
        } else {
            view->horizontalHeader()->resizeSection(c,
                                                    view->horizontalHeader()->sectionSizeHint(c));
        }
    }
}

// Has the same guards as extract. Since the window's events run during the search, a newer call
// can start inside this one: it takes the next generation and sets this call's stop flag, and this
// call returns without writing when it sees that the generation has changed. Each call keeps its
// own pointer to its flag, so replacing m_replaceStop does not free a flag that a search still
// reads.
void MainWindow::replaceChain() {
    ProgramTextEdit* matchBox = editBox("编辑框匹配表达式");
    if (m_state.mainWindowReady && matchBox->programText().isEmpty()) {
        m_runStatus->clear(RunStatus::Replace);
    }
    if (!m_state.mainWindowReady || matchBox->programText().isEmpty()) {
        return;
    }
    // A replacement started from the events of this one (a keystroke with
    // 自动执行 on) computes from newer input: its result must not be
    // overwritten by this one's when this one finishes, and this one's
    // search stops at once.
    const int generation = ++m_replaceGeneration;
    if (m_replaceStop) {
        *m_replaceStop = true;
    }
    m_replaceStop = std::make_shared<StopFlag>(false);
    const std::shared_ptr<StopFlag> stop = m_replaceStop;
    const std::vector<ReplacementStep> steps = replacementSteps(
        toU16(matchBox->programText()), toU16(editBox("编辑框替换表达式")->programText()));
    const quint64 sourceRevision = editBox("编辑框替换文本")->revision();
    // The source is prepared once, with the options at the start; each step then rewrites text in
    // place.
    std::u16string text =
        prepareSource(viewOf(editBox("编辑框替换文本")->programText()), readOptions());
    std::vector<ReplacedSpan> replaced;
    std::vector<std::int32_t> sourceSpans;
    std::vector<std::int32_t> resultSpans;
    std::optional<CompileError> firstError;
    std::size_t errorPiece = 0;
    bool incomplete = false;
    bool timedOut = false;
    for (const ReplacementStep& step : steps) {
        replaced.clear();
        const MatchOptions options = readOptions();
        StepOutcome outcome;
        runOffUiThread(
            [&] { outcome = applyReplacementStep(text, step, options, &replaced, stop.get()); });
        if (generation != m_replaceGeneration) {
            return;
        }
        // Source spans come from the first step only, as positions in the prepared source. The
        // result spans pass through carryReplacedSpans with each step's replacements.
        if (&step == &steps.front()) {
            for (const ReplacedSpan& r : replaced) {
                sourceSpans.insert(sourceSpans.end(), {r.sourceStart, r.sourceEnd});
            }
        }
        resultSpans = carryReplacedSpans(resultSpans, replaced);
        if (outcome.compileError && !firstError) {
            firstError = outcome.compileError;
            errorPiece = step.pieceIndex;
        }
        incomplete = incomplete || outcome.incomplete;
        timedOut = timedOut || outcome.timedOut;
    }
    // The result box, the highlighting and the status are written once, after the last step, and
    // only by the newest call.
    editBox("编辑框替换结果")->setProgramText(toQString(text));
    m_highlighting->replaced(std::move(sourceSpans), sourceRevision, text, std::move(resultSpans));
    m_runStatus->showOutcome(RunStatus::Replace, {firstError, errorPiece, incomplete, timedOut});
}

}  // namespace lcr
