// What keeps an edit box quick on a large text, and must never show in
// what the program reads from it: a box the program fills with its results
// takes a large text piece by piece (the program sees the whole text at
// once, the document gets it between the window's events, and nothing the
// user does sees half of it); a box follows each edit into the text it
// keeps instead of reading its whole document again.
#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <random>

#include "dialogs/program_text_edit.h"

namespace lcr {
namespace {

constexpr qsizetype kPiece = ProgramTextEdit::kFillPiece;

// A text of several pieces with what a cut could break near every cut: CR LF
// lines, lone CR and LF, the characters the document holds as marked line
// separators, and a long line of surrogate pairs that starts at an odd
// position, so that pieces cut inside it fall between two halves.
QString largeResult() {
    QString text;
    for (int i = 0; text.size() < 2 * kPiece; ++i) {
        text += QStringLiteral("第%1行 a=b\r\n").arg(i);
        if (i % 997 == 0) {
            text += QChar(0x2029) + QStringLiteral("x\rlone\nlf") + QChar(0xFDD0) +
                    QStringLiteral("\r\n");
        }
    }
    text += u'a';
    while (text.size() < 5 * kPiece) {
        text += QString::fromUtf8("😀");
    }
    text += QStringLiteral("\r\n尾");
    return text;
}

class ResultBoxFill : public ::testing::Test {
protected:
    void SetUp() override {
        box.setRecordsProgramWrites(false);
        box.resize(400, 300);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    }
    void runEventsUntilFilled() {
        for (int i = 0; i < 10'000 && box.isFilling(); ++i) {
            QApplication::processEvents();
        }
        ASSERT_FALSE(box.isFilling());
    }
    // What the document holds, read through the box's own copy.
    QString copiedDocument() {
        box.selectAll();
        box.copy();
        return toProgramLineBreaks(QApplication::clipboard()->text());
    }

    ProgramTextEdit box;
};

TEST_F(ResultBoxFill, TheProgramSeesTheWholeTextAtOnceAndTheDocumentGetsAllOfIt) {
    const QString text = largeResult();
    QSignalSpy changed(&box, &ProgramTextEdit::textChanged);
    box.setProgramText(text);
    EXPECT_TRUE(box.isFilling());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(box.programText(), toProgramLineBreaks(text));
    const quint64 revision = box.revision();

    runEventsUntilFilled();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(box.revision(), revision);
    EXPECT_EQ(box.textCursor().position(), 0);
    EXPECT_TRUE(copiedDocument() == toProgramLineBreaks(text));
}

TEST_F(ResultBoxFill, ANewTextDuringTheFillReplacesAllOfTheOldOne) {
    const QString first = largeResult();
    const QString second = QStringLiteral("新") + largeResult();
    for (const QString& next : {second, QStringLiteral("短\r\n结果")}) {
        box.setProgramText(first);
        QApplication::processEvents();
        ASSERT_TRUE(box.isFilling());
        box.setProgramText(next);
        runEventsUntilFilled();
        EXPECT_TRUE(copiedDocument() == toProgramLineBreaks(next));
        EXPECT_TRUE(box.programText() == toProgramLineBreaks(next));
    }
}

TEST_F(ResultBoxFill, TypingDuringTheFillEditsTheWholeText) {
    const QString text = largeResult();
    box.setProgramText(text);
    ASSERT_TRUE(box.isFilling());
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_X);
    EXPECT_FALSE(box.isFilling());
    EXPECT_TRUE(box.programText() == u'x' + toProgramLineBreaks(text));
    EXPECT_TRUE(copiedDocument() == u'x' + toProgramLineBreaks(text));
}

// Every kind of edit, at random places, over the characters the document
// holds in its own way: after each, the text the box keeps is the text its
// document holds, read afresh through its copy.
TEST(EditBoxFollowsEdits, TheKeptTextIsTheDocumentsAfterEveryEdit) {
    ProgramTextEdit box;
    box.resize(300, 200);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
    const QString pieces[] = {QStringLiteral("ab"),
                              QStringLiteral("\r\n"),
                              QStringLiteral("x\ry"),
                              QStringLiteral("\n"),
                              QString(QChar(0x2029)),
                              QString(QChar(0x2028)),
                              QString(QChar(0xFDD0)) + QStringLiteral("中"),
                              QString::fromUtf8("😀")};
    box.setProgramText(QStringLiteral("第一行\r\n第二行") + QChar(0x2029) + QStringLiteral("三"));
    std::mt19937 random(7);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 400; ++step) {
        QTextCursor cursor = box.textCursor();
        const int end = box.document()->characterCount() - 1;
        cursor.setPosition(pick(end + 1));
        if (pick(3) == 0) {
            cursor.setPosition(pick(end + 1), QTextCursor::KeepAnchor);
        }
        box.setTextCursor(cursor);
        switch (pick(8)) {
            case 0:
                QTest::keyClicks(&box, QStringLiteral("k"));
                break;
            case 1:
                QTest::keyClick(&box, Qt::Key_Return);
                break;
            case 2:
                QTest::keyClick(&box, Qt::Key_Backspace);
                break;
            case 3:
                QTest::keyClick(&box, Qt::Key_Delete);
                break;
            case 4:
                box.undo();
                break;
            case 5:
                box.redo();
                break;
            case 6:
                QApplication::clipboard()->setText(pieces[pick(std::size(pieces))]);
                QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
                break;
            default:
                box.replaceSelection(pieces[pick(std::size(pieces))]);
                break;
        }
        const QString kept = box.programText();
        const QTextCursor before = box.textCursor();
        QApplication::clipboard()->clear();  // an empty box copies nothing
        box.selectAll();
        box.copy();
        box.setTextCursor(before);
        ASSERT_TRUE(kept == toProgramLineBreaks(QApplication::clipboard()->text()))
            << "step " << step << ": " << kept.toStdString();
    }
}

}  // namespace
}  // namespace lcr
