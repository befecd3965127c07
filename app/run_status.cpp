/*
 * Keeps the extract and replace pages' run feedback in step: each page's expression box, its two
 * heading labels and the shared status line. showOutcome records a page's error or
 * incomplete-result message, restyles the headings, underlines the failing character through
 * markError and setErrorMark, and sets the box's tooltip. showCurrentPageMessage then copies the
 * current tab's message into the status line. An edit that changes the box's revision away from
 * the one the error was recorded at calls clear. showBriefly overrides the status line for a
 * while, and a generation counter makes sure only the newest timer restores the page message.
 */
#include "app/run_status.h"

#include <QLabel>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>

#include "app/main_window.h"
#include "app/palette_colors.h"
#include "app/plain_tooltip.h"
#include "app/qt_text.h"
#include "dialogs/program_text_edit.h"
#include "operations/expression_chain.h"

namespace lcr {

namespace {

// The box's error mark is one extra selection among others (the group under
// the caret has its own): only the mark is replaced.
constexpr auto kErrorMarkTag = "expression-error";

// Drops every selection tagged with kErrorMarkTag and keeps all the others in order, then appends
// `mark` if one is given, so passing null only removes the mark.
void setErrorMark(QPlainTextEdit& box, const QTextEdit::ExtraSelection* mark) {
    QList<QTextEdit::ExtraSelection> selections = box.extraSelections();
    selections.erase(std::remove_if(selections.begin(), selections.end(),
                                    [](const QTextEdit::ExtraSelection& s) {
                                        return s.format.property(QTextFormat::UserProperty) ==
                                               QString::fromLatin1(kErrorMarkTag);
                                    }),
                     selections.end());
    if (mark) {
        selections.append(*mark);
    }
    box.setExtraSelections(selections);
}

const QColor kHeadingRed(0xFF, 0, 0);
const QColor kStatusRed(0xB0, 0, 0);

// The document position of program-text position `pos`: the box holds each
// CR LF as one line break.
int documentPosition(const QString& programText, std::size_t pos) {
    // Positions past the text are clamped to its length. For example, "a\r\nb" at pos 3 (the 'b')
    // counts one CR LF pair before it and returns 2, which is where 'b' sits in the box's "a",
    // break, "b".
    const int end = static_cast<int>(std::min<std::size_t>(pos, programText.size()));
    int breaks = 0;
    for (int i = 0; i + 1 < end; ++i) {
        if (programText[i] == u'\r' && programText[i + 1] == u'\n') {
            ++breaks;
        }
    }
    return end - breaks;
}

// The box's tooltip: the message, if any, over the box's own hint (the
// dynamic property "baseToolTip").
void showToolTip(ProgramTextEdit& box, const QString& message) {
    // The two parts are joined with a blank line only when both are non-empty; otherwise plain
    // concatenation yields whichever one exists, or an empty tooltip.
    const QString hint = box.property("baseToolTip").toString();
    box.setToolTip(plainToolTip(message.isEmpty() || hint.isEmpty()
                                    ? message + hint
                                    : message + QStringLiteral("\n\n") + hint));
}

}  // namespace

// Sums the earlier pieces plus one separator after each. For pieces of sizes 3 and 5, piece 2
// starts at 8 plus twice the separator's size. An index past the last piece stops at
// pieces.size().
std::size_t pieceStart(std::u16string_view chain, std::size_t pieceIndex) {
    std::size_t start = 0;
    const std::vector<std::u16string> pieces = splitChain(chain);
    for (std::size_t i = 0; i < pieceIndex && i < pieces.size(); ++i) {
        start += pieces[i].size() + kChainSeparator.size();
    }
    return start;
}

RunStatus::RunStatus(MainWindow& window, QLabel& statusLine, QTabWidget& tabs)
    : QObject(&window), m_window(window), m_statusLine(statusLine), m_tabs(tabs) {
    // Captions are read from the labels' text once, here, so setHeading can later restore the
    // plain caption after a warning has replaced it.
    auto parts = [&window](const char* box, const char* expressionHeading,
                           const char* resultHeading) {
        PageParts p;
        p.expressionBox = window.editBox(box);
        p.expressionHeading = window.control<QLabel>(QString::fromUtf8(expressionHeading));
        p.expressionCaption = p.expressionHeading->text();
        p.resultHeading = window.control<QLabel>(QString::fromUtf8(resultHeading));
        p.resultCaption = p.resultHeading->text();
        return p;
    };
    m_pages[Extract] = parts("编辑框提取表达式", "标签1", "标签3");
    m_pages[Replace] = parts("编辑框匹配表达式", "标签6", "标签7");
    for (Page page : {Extract, Replace}) {
        // An edit of the expression takes away what the error was about; a
        // run the edit starts (自动执行) shows its own result after this.
        connect(m_pages[page].expressionBox, &ProgramTextEdit::textChanged, this, [this, page] {
            const PageParts& p = m_pages[page];
            // A textChanged that leaves the revision equal to the one recorded for the error keeps
            // the mark and message.
            if (p.broken && p.expressionBox->revision() != p.brokenRevision) {
                clear(page);
            }
        });
    }
    // The status line is shared, so switching tabs swaps in the new page's message.
    connect(&m_tabs, &QTabWidget::currentChanged, this, [this] { showCurrentPageMessage(); });
}

void RunStatus::setHeading(QLabel* heading, const QString& text, bool warning) {
    // An empty style sheet puts back the label's normal look.
    heading->setStyleSheet(warning ? warningTextStyle(m_window.palette(), kHeadingRed) : QString());
    heading->setText(text);
}

// Three cases: a count (with a suffix when broken), broken with no count, or no matches at all,
// which is also shown as a warning.
void RunStatus::showExtractionCount(int total, int groups, bool broken) {
    const PageParts& p = m_pages[Extract];
    if (total > 0) {
        QString text = QStringLiteral("%1 - 提取数量:%2,子文本数量:%3")
                           .arg(p.resultCaption.trimmed())
                           .arg(total)
                           .arg(groups);
        if (broken) {
            text += QStringLiteral(" - 表达式有误");
        }
        setHeading(p.resultHeading, text, broken);
    } else if (broken) {
        setHeading(p.resultHeading, p.resultCaption.trimmed() + QStringLiteral(" - 表达式有误"),
                   true);
    } else {
        setHeading(p.resultHeading,
                   p.resultCaption.trimmed() + QStringLiteral(" - 完全没有匹配项目"), true);
    }
}

void RunStatus::showOutcome(Page page, const Outcome& outcome) {
    PageParts& p = m_pages[page];
    // The old mark and message go first, so a run without an error leaves neither behind.
    setErrorMark(*p.expressionBox, nullptr);
    p.broken = outcome.error.has_value();
    p.message.clear();
    if (outcome.error) {
        const CompileError& e = *outcome.error;
        // Recorded so the textChanged handler clears the error only once the text really changes.
        p.brokenRevision = p.expressionBox->revision();
        // Piece index and offset are shown 1-based.
        p.message = QStringLiteral("第 %1 个表达式有误（第 %2 个字符处）：%3")
                        .arg(outcome.errorPiece + 1)
                        .arg(e.offset + 1)
                        .arg(toQString(e.message));
        // The piece is named when the chain has more than one.
        const bool chain = splitChain(toU16(p.expressionBox->programText())).size() > 1;
        const QString piece =
            chain ? QStringLiteral("第 %1 个表达式").arg(outcome.errorPiece + 1) : QString();
        setHeading(p.expressionHeading,
                   QStringLiteral("%1 - %2第 %3 个字符处有误：%4")
                       .arg(p.expressionCaption, piece, QString::number(e.offset + 1),
                            toQString(e.message)),
                   true);
        markError(p, e, outcome.errorPiece);
        // Only Replace's result heading is set here; Extract's comes from showExtractionCount.
        if (page == Replace) {
            setHeading(p.resultHeading, p.resultCaption + QStringLiteral(" - 表达式有误"), true);
        }
    } else {
        setHeading(p.expressionHeading, p.expressionCaption, false);
        if (page == Replace) {
            setHeading(p.resultHeading, p.resultCaption, false);
        }
    }
    // An error message takes priority; the incomplete-result text is used only when there is no
    // error.
    if (outcome.incomplete && p.message.isEmpty()) {
        if (outcome.timedOut && page == Replace) {
            p.message = QStringLiteral(
                "结果不完整：替换用完了时间限制，此后的文本保持原样。请简化表达式或缩短文本。");
        } else if (outcome.timedOut) {
            p.message = QStringLiteral(
                "结果不完整：搜索用完了时间限制，只列出了此前找到的匹配。请简化表达式或缩短文本。");
        } else if (page == Replace) {
            p.message = QStringLiteral(
                "结果不完整：有些位置超出了引擎的回溯限制，这些位置保持原样。请简化表达式（例如"
                "避免嵌套的重复）。");
        } else {
            p.message = QStringLiteral(
                "结果不完整：搜索超出了引擎的回溯限制，只列出了此前找到的匹配。请简化表达式（例如"
                "避免嵌套的重复）。");
        }
    }
    showToolTip(*p.expressionBox, p.message);
    showCurrentPageMessage();
}

void RunStatus::markError(PageParts& p, const CompileError& error, std::size_t pieceIndex) {
    const QString chain = p.expressionBox->programText();
    const std::u16string chain16 = toU16(chain);
    const std::size_t start = pieceStart(chain16, pieceIndex);
    std::size_t pos = start + error.offset;
    // An error at the piece's end (a missing ")") marks its last character.
    const std::vector<std::u16string> pieces = splitChain(chain16);
    // When the index is past the last piece, pieceEnd equals start and no clamping happens.
    const std::size_t pieceEnd =
        start + (pieceIndex < pieces.size() ? pieces[pieceIndex].size() : 0);
    // For example, piece "(ab" starting at 0 with offset 3 gives pos 2, the 'b'.
    if (pos >= pieceEnd && pieceEnd > start) {
        pos = pieceEnd - 1;
    }
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(p.expressionBox->document());
    const int at = documentPosition(chain, pos);
    mark.cursor.setPosition(at);
    // characterCount() includes the document's final separator, so at the very end the selection
    // is clamped and may be empty.
    mark.cursor.setPosition(std::min(at + 1, p.expressionBox->document()->characterCount() - 1),
                            QTextCursor::KeepAnchor);
    mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    mark.format.setUnderlineColor(kHeadingRed);
    mark.format.setBackground(QColor(0xFF, 0, 0, 0x50));
    mark.format.setProperty(QTextFormat::UserProperty, QString::fromLatin1(kErrorMarkTag));
    setErrorMark(*p.expressionBox, &mark);
}

void RunStatus::clear(Page page) {
    PageParts& p = m_pages[page];
    setErrorMark(*p.expressionBox, nullptr);
    showToolTip(*p.expressionBox, QString());
    setHeading(p.expressionHeading, p.expressionCaption, false);
    // The result heading is reset only when it was set for the error; otherwise it may hold a
    // count from showExtractionCount that should stay.
    if (p.broken) {
        setHeading(p.resultHeading, p.resultCaption, false);
    }
    p.broken = false;
    p.message.clear();
    showCurrentPageMessage();
}

void RunStatus::showBriefly(const QString& text, int ms) {
    m_statusLine.setStyleSheet(QString());
    m_statusLine.setText(text);
    // Only the last of quick repeats brings the message back.
    const int generation = ++m_briefGeneration;
    QTimer::singleShot(ms, this, [this, generation] {
        if (generation == m_briefGeneration) {
            showCurrentPageMessage();
        }
    });
}

void RunStatus::showCurrentPageMessage() {
    ++m_briefGeneration;  // a new message ends a brief text early
    const int page = m_tabs.currentIndex();
    // Any other tab has no message, so the status line is emptied.
    const QString message = page == Extract || page == Replace ? m_pages[page].message : QString();
    m_statusLine.setText(message);
    m_statusLine.setStyleSheet(
        message.isEmpty() ? QString() : warningTextStyle(m_window.palette(), kStatusRed));
}

}  // namespace lcr
