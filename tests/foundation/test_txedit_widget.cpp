// TxEdit driven key by key on the offscreen platform.
#include "EntryCommit.h"
#include "MessageRecorder.h"
#include "xEdit.h"
#include "TextLiterals.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

namespace {


// A window with three entry controls and a button, in tab order.
class EditWindow : public QDialog {
public:
    EditWindow()
    {
        auto *l = new QVBoxLayout(this);
        first = new TxEdit(this);
        second = new TxEdit(this);
        third = new TxEdit(this);
        button = new QPushButton("OK", this);
        button->setAutoDefault(false);
        l->addWidget(first);
        l->addWidget(second);
        l->addWidget(third);
        l->addWidget(button);
        show();
        QApplication::setActiveWindow(this);
        [[maybe_unused]] bool active = QTest::qWaitForWindowActive(this);
    }
    TxEdit *first;
    TxEdit *second;
    TxEdit *third;
    QPushButton *button;
};

int caretChar(const TxEdit *e) { return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition(); }

// Types text that has no key of its own (Korean syllables) as key events carrying it.
void typeChars(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

void focusByTab(QWidget *target, QWidget *before)
{
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(target->hasFocus());
}

} // namespace

TEST(TxEditWidget, DefaultsAtCreation)
{
    TxEdit e;
    EXPECT_TRUE(e.keyEnter());
    EXPECT_TRUE(e.keyArrow());
    EXPECT_EQ(e.maxLength(), 0);
    EXPECT_EQ(e.color(), QColor(Qt::white));
    EXPECT_EQ(e.width(), 62);
    EXPECT_EQ(e.font().families().value(0), q("굴림체"));
    EXPECT_EQ(e.font().pointSize(), 11);
    e.SetTextFormat("9999.99.99");
    EXPECT_EQ(e.maxLength(), 10);
    e.setMaxLength(4); // a positional mask keeps its own limit
    EXPECT_EQ(e.maxLength(), 10);
    EXPECT_EQ(e.GetText(), q("    .  .  "));
    e.SetTextFormat("");
    EXPECT_EQ(e.maxLength(), 0);
}

TEST(TxEditWidget, TypingADateKeyByKey)
{
    EditWindow w;
    w.first->SetTextFormat("9999.99.99");
    w.first->SetText("");
    w.first->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(w.first, "20.");
    EXPECT_EQ(w.first->shownText(), q("20  .  .  "));
    // The caret stands on the first month position, shown as that position selected.
    EXPECT_EQ(caretChar(w.first), 5);
    EXPECT_EQ(w.first->selectedText().size(), 1);
    QTest::keyClicks(w.first, "0105");
    EXPECT_EQ(w.first->GetText(), q("20  .01.05"));
    QTest::keyClick(w.first, Qt::Key_Home);
    QTest::keyClicks(w.first, "2024");
    EXPECT_EQ(w.first->GetText(), q("2024.01.05"));
    EXPECT_TRUE(w.first->isModified());

    QSignalSpy refused(w.first, &TxEdit::inputRefused);
    QTest::keyClick(w.first, Qt::Key_Home);
    QTest::keyClicks(w.first, "a+");
    EXPECT_EQ(refused.count(), 2);
    EXPECT_EQ(w.first->GetText(), q("2024.01.05"));

    w.second->SetTextFormat("####.##.##");
    w.second->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(w.second, Qt::Key_Home);
    QTest::keyClicks(w.second, "+");
    EXPECT_EQ(w.second->shownText(), q("+   .  .  "));
}

TEST(TxEditWidget, DeleteBackspaceAndArrows)
{
    EditWindow w;
    w.first->SetTextFormat("9999.99.99");
    w.first->SetText("2024.01.05");
    w.first->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(w.first, Qt::Key_Home);
    QTest::keyClick(w.first, Qt::Key_Right);
    QTest::keyClick(w.first, Qt::Key_Right);
    QTest::keyClick(w.first, Qt::Key_Right);
    QTest::keyClick(w.first, Qt::Key_Right);
    EXPECT_EQ(caretChar(w.first), 5); // the literal is skipped
    QTest::keyClick(w.first, Qt::Key_Delete);
    EXPECT_EQ(w.first->shownText(), q("2024. 1.05"));
    QTest::keyClick(w.first, Qt::Key_Backspace);
    EXPECT_EQ(w.first->shownText(), q("202 . 1.05"));
    EXPECT_EQ(caretChar(w.first), 3);
    QTest::keyClick(w.first, Qt::Key_End);
    EXPECT_FALSE(w.first->hasSelectedText());
    EXPECT_EQ(w.first->cursorPosition(), 10);
    QTest::keyClick(w.first, Qt::Key_Backspace);
    EXPECT_EQ(w.first->shownText(), q("202 . 1.0 "));
    // Shift+Home selects back to the start.
    QTest::keyClick(w.first, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(w.first->selectionStart(), 0);
    // Ctrl+Z does not undo around the mask.
    QTest::keyClick(w.first, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.first->shownText(), q("202 . 1.0 "));
}

TEST(TxEditWidget, EnterAndArrowsMoveTheFocus)
{
    EditWindow w;
    w.first->setFocus();
    QTest::keyClick(w.first, Qt::Key_Return);
    EXPECT_TRUE(w.second->hasFocus());
    QTest::keyClick(w.second, Qt::Key_Down);
    EXPECT_TRUE(w.third->hasFocus());
    QTest::keyClick(w.third, Qt::Key_Up);
    EXPECT_TRUE(w.second->hasFocus());

    // With both properties off Enter and the arrows stay in the control.
    w.second->setKeyEnter(false);
    w.second->setKeyArrow(false);
    QTest::keyClick(w.second, Qt::Key_Return);
    QTest::keyClick(w.second, Qt::Key_Down);
    EXPECT_TRUE(w.second->hasFocus());

    // A key-down handler that clears the key stops the move.
    w.third->setOnKeyDown([](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return)
            key = 0;
    });
    w.third->setFocus();
    QTest::keyClick(w.third, Qt::Key_Return);
    EXPECT_TRUE(w.third->hasFocus());
}

TEST(TxEditWidget, GroupingFormatsWhenTheFocusLeaves)
{
    EditWindow w;
    w.first->SetTextFormat("99,999,999");
    w.first->SetText("");
    w.first->setFocus();
    w.first->selectAll(); // as when entered by keyboard
    QString seenAtExit;
    QObject::connect(w.first, &TxEdit::exited, [&] { seenAtExit = w.first->GetText(); });
    QTest::keyClicks(w.first, "9876543");
    EXPECT_EQ(w.first->shownText(), q("9876543")); // plain while typing
    QTest::keyClick(w.first, Qt::Key_Tab);
    EXPECT_EQ(w.first->GetText(), q(" 9,876,543"));
    EXPECT_EQ(seenAtExit, q(" 9,876,543"));

    w.first->setFocus();
    w.first->selectAll();
    QTest::keyClicks(w.first, "987654321098"); // no length limit by itself
    QTest::keyClick(w.first, Qt::Key_Tab);
    EXPECT_EQ(w.first->GetText(), q("54,321,098"));

    w.first->SetText("-500");
    EXPECT_EQ(w.first->GetText(), q("      -500"));
}

// Reaching a field with the mouse: the click lands mid-field, then the user types.
TEST(TxEditWidget, TypingAfterAMouseClickStartsAtTheFirstFreePosition)
{
    struct Case {
        const char *mask;
        const char *before;
        int clickAt; // character index the click lands on
        const char *typed;
        const char *after;
    } cases[] = {
        {"999999-9999999", "", 10, "8501011234567", "850101-1234567"},
        {"####-#########", "", 8, "021234567", "0212-34567    "},
        {"9999.99.99", "2024", 9, "0105", "2024.01.05"},
        // A click on a filled position keeps it, to mend that character.
        {"9999.99.99", "2024.01.05", 6, "2", "2024.02.05"},
        {"9999.99.99", "2024.  .05", 5, "03", "2024.03.05"},
    };
    for (const Case &c : cases) {
        EditWindow w;
        w.first->setMinimumWidth(300);
        w.first->SetTextFormat(q(c.mask));
        w.first->SetText(q(c.before));
        w.second->setFocus();
        QApplication::processEvents();
        w.first->setCursorPosition(c.clickAt);
        const QPoint at = w.first->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        w.first->setCursorPosition(0);
        QTest::mouseClick(w.first, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_TRUE(w.first->hasFocus()) << c.mask;
        QTest::keyClicks(w.first, c.typed);
        QTest::keyClick(w.first, Qt::Key_Tab);
        EXPECT_EQ(w.first->GetText(), q(c.after)) << c.mask << " / " << c.before;
    }
}

TEST(TxEditWidget, TypingAfterAMouseClickIntoAnAmount)
{
    struct Case {
        const char *before;
        int clickAt;
        const char *typed;
        const char *after;
    } cases[] = {
        {"", 5, "1234567", " 1,234,567"},
        {"", 0, "500", "       500"},
        {"5678", 10, "9", "    56,789"}, // shown «     5,678», clicked behind it
    };
    for (const Case &c : cases) {
        EditWindow w;
        w.first->setMinimumWidth(300);
        w.first->SetTextFormat("99,999,999");
        w.first->setMaxLength(10); // as the record windows set it
        w.first->SetText(q(c.before));
        ASSERT_EQ(w.first->shownText().size(), 10);
        w.second->setFocus();
        QApplication::processEvents();
        w.first->setCursorPosition(c.clickAt);
        const QPoint at = w.first->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QTest::mouseClick(w.first, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_TRUE(w.first->hasFocus());
        EXPECT_FALSE(w.first->isModified());
        QTest::keyClicks(w.first, c.typed);
        QTest::keyClick(w.first, Qt::Key_Tab);
        EXPECT_EQ(w.first->GetText(), q(c.after)) << c.before << " + " << c.typed;
    }
}

TEST(TxEditWidget, ADateThatDoesNotExistKeepsTheFocus)
{
    struct Case {
        const char *mask;
        const char *typed;
        bool refused;
        int caret; // where the caret goes back to when refused
    } cases[] = {
        {"9999.99.99", "20240230", true, 8},  {"9999.99.99", "20241331", true, 5},
        {"9999.99.99", "20230229", true, 8},  {"9999.99.99", "20240010", true, 5},
        {"9999.99.99", "20240100", true, 8},  {"####.##.##", "20240431", true, 8},
        {"9999.99.99", "20240229", false, 0}, {"9999.99.99", "20241231", false, 0},
        {"9999.99.99", "2024", false, 0}, // a date not yet complete is left alone
        {"9999.99.99", "00000000", false, 0}, // "0000.00.00": no date
        {"9999.99", "202413", false, 0},   // not a date control
    };
    for (const Case &c : cases) {
        dqtest::MessageRecorder messages;
        EditWindow w;
        w.first->SetTextFormat(q(c.mask));
        w.first->SetText("");
        w.first->setFocus();
        QTest::keyClick(w.first, Qt::Key_Home);
        QTest::keyClicks(w.first, c.typed);
        QTest::keyClick(w.first, Qt::Key_Tab);
        QApplication::processEvents();
        if (c.refused) {
            ASSERT_EQ(messages.messages.size(), 1) << c.typed;
            EXPECT_TRUE(messages.messages[0].startsWith(q("없는 날짜입니다"))) << c.typed;
            EXPECT_TRUE(w.first->hasFocus()) << c.typed;
            EXPECT_EQ(caretChar(w.first), c.caret) << c.typed;
        } else {
            EXPECT_TRUE(messages.messages.isEmpty()) << c.typed;
            EXPECT_TRUE(w.second->hasFocus()) << c.typed;
        }
    }
    // A blank date and a date written by the window are not checked.
    dqtest::MessageRecorder messages;
    EditWindow w;
    w.first->SetTextFormat("9999.99.99");
    w.first->SetText("2024.02.30");
    w.first->setFocus();
    QTest::keyClick(w.first, Qt::Key_Tab);
    w.second->SetTextFormat("9999.99.99");
    w.second->SetText("2024.01.05");
    QTest::keyClick(w.second, Qt::Key_Home);
    QTest::keyClick(w.second, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(w.second, Qt::Key_Delete);
    QTest::keyClick(w.second, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(w.second->GetText(), q("    .  .  "));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("|").toStdString();
}

TEST(TxEditWidget, MaxLengthCountsBytes)
{
    EditWindow w;
    w.first->setMaxLength(5);
    w.first->setFocus();
    typeChars(w.first, q("가나다"));
    EXPECT_EQ(w.first->GetText(), q("가나"));
    QTest::keyClicks(w.first, "ab");
    EXPECT_EQ(w.first->GetText(), q("가나a"));
    // Writing Text is never cut.
    w.first->SetText(q("가나다라"));
    EXPECT_EQ(w.first->GetText(), q("가나다라"));
    // A paste takes what fits.
    w.first->SetText("");
    QApplication::clipboard()->setText(q("abc가나"));
    QTest::keyClick(w.first, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.first->GetText(), q("abc가"));
}

TEST(TxEditWidget, KoreanInALetterMask)
{
    EditWindow w;
    w.first->SetTextFormat("LLLLL");
    w.first->SetText("");
    w.first->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(w.first, Qt::Key_Home);
    QSignalSpy refused(w.first, &TxEdit::inputRefused);
    typeChars(w.first, q("가나다"));
    EXPECT_EQ(w.first->GetText(), q("가나 "));
    EXPECT_EQ(refused.count(), 1); // 다 would need positions 5 and 6
    QTest::keyClick(w.first, Qt::Key_Home);
    QTest::keyClick(w.first, Qt::Key_Right);
    EXPECT_EQ(w.first->selectedText(), q("나"));
}

TEST(TxEditWidget, PasteIntoADate)
{
    EditWindow w;
    w.first->SetTextFormat("9999.99.99");
    w.first->SetText("");
    w.first->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(w.first, Qt::Key_Home);
    QApplication::clipboard()->setText("20240105");
    QTest::keyClick(w.first, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.first->GetText(), q("2024.01.05"));

    QTest::keyClick(w.first, Qt::Key_Home);
    QTest::keyClick(w.first, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(w.first, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), q("2024.01.05"));
    EXPECT_EQ(w.first->GetText(), q("    .  .  "));
}

TEST(TxEditWidget, EscapeRestoresOnlyAModifiedMask)
{
    EditWindow w;
    w.first->SetTextFormat("9999.99.99");
    w.first->SetText("2024.01.05");
    w.first->setFocus(Qt::MouseFocusReason);
    QSignalSpy rejected(&w, &QDialog::rejected);
    QTest::keyClick(w.first, Qt::Key_Home);
    QTest::keyClicks(w.first, "1999");
    QTest::keyClick(w.first, Qt::Key_Escape);
    EXPECT_EQ(w.first->GetText(), q("2024.01.05"));
    EXPECT_EQ(rejected.count(), 0);
    EXPECT_TRUE(w.isVisible());
    // Not modified: the window sees Escape.
    QTest::keyClick(w.first, Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
    // A plain control always lets the window have it.
    w.show();
    w.second->setFocus();
    QTest::keyClicks(w.second, "abc");
    QTest::keyClick(w.second, Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 2);
}

TEST(TxEditWidget, InputMethodTextGoesThroughTheMask)
{
    EditWindow w;
    w.first->SetTextFormat("9999.99.99");
    w.first->SetText("");
    w.first->setFocus(Qt::MouseFocusReason);
    w.first->PlaceCaret(0);
    QInputMethodEvent preedit(q("가"), {});
    QApplication::sendEvent(w.first, &preedit);
    EXPECT_EQ(w.first->shownText(), q("    .  .  "));
    QInputMethodEvent commit;
    commit.setCommitString("2024x01");
    QApplication::sendEvent(w.first, &commit);
    EXPECT_EQ(w.first->shownText(), q("2024.01.  "));
    // Text the line edit would insert by itself is turned back.
    w.first->insert("zz");
    EXPECT_EQ(w.first->shownText(), q("2024.01.  "));
    w.first->PlaceCaret(6);
    EXPECT_EQ(w.first->selectedText(), q("1"));
    w.first->PlaceCaret(99);
    EXPECT_FALSE(w.first->hasSelectedText());
    EXPECT_EQ(w.first->cursorPosition(), 10);
}

TEST(TxEditWidget, FocusColour)
{
    EditWindow w;
    // An empty plain control turns yellow when entered, white when left.
    w.first->setFocus();
    EXPECT_EQ(w.first->color(), TxEdit::kFocusColor);
    w.second->setFocus();
    EXPECT_EQ(w.first->color(), QColor(Qt::white));
    // Entered by keyboard with the whole text selected: stays white.
    w.third->SetText("abc");
    focusByTab(w.third, w.second);
    EXPECT_TRUE(w.third->hasSelectedText());
    EXPECT_EQ(w.third->color(), QColor(Qt::white));
    // A control the window made yellow turns white after it first loses the focus.
    w.first->setColor(TxEdit::kFocusColor);
    w.first->setFocus();
    w.second->setFocus();
    EXPECT_EQ(w.first->color(), QColor(Qt::white));
}

TEST(TxEditWidget, SwitchingTheFormatAtRunTime)
{
    TxEdit e;
    e.SetTextFormat("999-999");
    e.SetText("987654");
    EXPECT_EQ(e.GetText(), q("987-   "));
    e.SetText("987-654");
    e.SetTextFormat("###-###");
    EXPECT_EQ(e.shownText(), q("987-654"));
    e.SetTextFormat("");
    EXPECT_EQ(e.shownText(), q("987654"));
    EXPECT_EQ(e.maxLength(), 0);
    e.SetTextFormat("###-###");
    EXPECT_EQ(e.shownText(), q("987-654"));
    e.SetTextFormat("");
    e.SetText("987-654");
    e.SetTextFormat("###-###");
    EXPECT_EQ(e.shownText(), q("987--654"));
    e.clear();
    EXPECT_EQ(e.GetText(), q("   -   "));
    EXPECT_EQ(e.GetTextLength(), 7);
    // Text written through the QLineEdit interface is laid into the mask as well.
    e.SetTextFormat("9999.99.99");
    static_cast<QLineEdit &>(e).setText("20240105");
    EXPECT_EQ(e.shownText(), q("2024.  .  "));
}

TEST(TxEditWidget, RequiredPositionSendsTheFocusBack)
{
    dqtest::MessageRecorder messages;
    EditWindow w;
    w.first->SetTextFormat("0000");
    w.first->SetText("");
    w.first->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(w.first, Qt::Key_Home);
    QTest::keyClicks(w.first, "12");
    QTest::keyClick(w.first, Qt::Key_Tab);
    QTest::qWait(20);
    QApplication::processEvents();
    EXPECT_TRUE(w.first->hasFocus());
    EXPECT_EQ(caretChar(w.first), 2);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0], TxEdit::kInputErrorText);

    // Called directly, the check raises the error.
    EXPECT_THROW(w.first->CheckInput(), EDBEditError);
    int pos = -1;
    EXPECT_FALSE(w.first->CheckText("12  ", pos));
    EXPECT_EQ(pos, 2);

    // Escape gives back the text of entry, which passes.
    QTest::keyClick(w.first, Qt::Key_Escape);
    EXPECT_EQ(w.first->shownText(), q("    "));
    QTest::keyClick(w.first, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(w.second->hasFocus());
    EXPECT_EQ(messages.messages.size(), 1);
}

// An entry window that stores its first box on F12, through the shared commit step.
class SaveWindow : public EditWindow {
public:
    SaveWindow()
    {
        auto *f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
        connect(f12, &QShortcut::activated, this, [this] {
            if (!commitFocusedEntry(this))
                return;
            stored << first->StoredText();
        });
    }
    QStringList stored;
};

// F12 with the caret still in a box typed half full where its mask asks for every position:
// the input error is told once, the caret is at the gap, nothing is stored; the gap filled,
// the next F12 stores the whole value.
TEST(TxEditWidget, F12InAHalfTypedRequiredMaskToldOnceAndNothingStoredUntilFilled)
{
    struct Case {
        const char *mask;
        const char *typed;
        int gap;
        const char *rest;
        const char *expected;
    };
    const Case cases[] = {
        {"0000", "12", 2, "34", "1234"},
        {"000-00-00000", "12345", 7, "67890", "123-45-67890"},
        {"0000.00.00", "2026021", 9, "5", "2026.02.15"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mask);
        dqtest::MessageRecorder messages;
        SaveWindow w;
        w.first->SetTextFormat(q(c.mask));
        w.first->SetText("");
        w.first->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(w.first, Qt::Key_Home);
        QTest::keyClicks(w.first, c.typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        QTest::qWait(20);
        QApplication::processEvents();
        EXPECT_EQ(w.stored, QStringList()) << "nothing is stored";
        EXPECT_EQ(messages.messages, QStringList{TxEdit::kInputErrorText});
        ASSERT_TRUE(w.first->hasFocus());
        EXPECT_EQ(caretChar(w.first), c.gap);

        messages.messages.clear();
        QTest::keyClicks(w.first, c.rest);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        QTest::qWait(20);
        QApplication::processEvents();
        EXPECT_EQ(w.stored, QStringList{q(c.expected)});
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(" | ").toStdString();
    }
}

TEST(TxEditWidget, ClickPlacesTheOverwriteCaret)
{
    EditWindow w;
    w.first->resize(300, w.first->height());
    w.first->SetTextFormat("9999.99.99");
    w.first->SetText("2024.01.05");
    QTest::mouseClick(w.first, Qt::LeftButton, {}, QPoint(4, w.first->height() / 2));
    EXPECT_TRUE(w.first->hasFocus());
    EXPECT_EQ(w.first->selectedText().size(), 1);
    EXPECT_EQ(caretChar(w.first), 0);
}

// What a save stores of a box: nothing while a mask shows no typed position, whatever the
// mask (every format the windows use), else the Text; a plain or grouping box gives its Text.
// A line edit with an input mask, which gives its separators when empty, is read the same.
TEST(TxEditWidget, ABoxShowingOnlyItsMaskStoresNothing)
{
    const struct {
        const char *format;
        const char *typed; // a value laid in, partly filled
    } cases[] = {
        {"9999.99.99", "2024.3"},  {"####.##.##", "2024"},     {"9999.99", "2024"},         {"9999", "24"},
        {"99", "5"},               {"99:99", "9"},             {"##:##", "09:3"},           {"99.99", "8.5"},
        {"999-999", "110"},        {"###-###", "110-05"},      {"999-99-99999", "123-45"},  {"999999-9999999", "850101"},
        {"####-#########", "02"},  {"###-##########", "010"},  {"9999999999", "1000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        TxEdit e;
        e.SetTextFormat(QString::fromLatin1(c.format));
        EXPECT_FALSE(e.shownText().isEmpty()) << "the empty mask is shown";
        EXPECT_EQ(e.StoredText(), QString());
        EXPECT_EQ(xStoredText(&e), QString());
        e.SetText(QString::fromLatin1(c.typed));
        EXPECT_FALSE(e.StoredText().isEmpty());
        EXPECT_EQ(e.StoredText(), e.GetText());
        e.SetText(QString());
        EXPECT_EQ(e.StoredText(), QString()) << "emptied again";
    }
    for (const char *format : {"", "99,999,999"}) {
        TxEdit e;
        e.SetTextFormat(QString::fromLatin1(format));
        e.SetText(QStringLiteral("  "));
        EXPECT_EQ(e.StoredText(), e.GetText()) << format;
    }
    QLineEdit masked;
    masked.setInputMask(QStringLiteral("999-99-99999"));
    EXPECT_EQ(masked.text(), QStringLiteral("--"));
    EXPECT_EQ(xStoredText(&masked), QString());
    masked.setText(QStringLiteral("1234567890"));
    EXPECT_EQ(xStoredText(&masked), QStringLiteral("123-45-67890"));
}

// Blanks a window starts a box with give way to the first thing typed or pasted into them,
// wherever the caret stands among them; a blank the user types, and text the window wrote,
// stay. The same for the entry control and for a plain line edit started with them.
TEST(TxEditWidget, TheBlanksAWindowStartsABoxWithGiveWayToWhatIsTyped)
{
    struct Case {
        const char *what;
        QString start;    // what the window writes
        int limit;        // the entry control's byte limit (0: none)
        bool caretAtHome; // else behind the text, where a click into the box leaves it
        std::function<void(QLineEdit *)> type;
        QString expected;
    };
    auto keys = [](const char *text) { return [text](QLineEdit *e) { QTest::keyClicks(e, text); }; };
    auto committed = [](const QString &text) {
        return [text](QLineEdit *e) {
            QInputMethodEvent typed;
            typed.setCommitString(text);
            QApplication::sendEvent(e, &typed);
        };
    };
    const Case cases[] = {
        {"keys behind the blank", q(" "), 0, false, keys("ab"), q("ab")},
        {"keys before the blank", q(" "), 0, true, keys("ab"), q("ab")},
        {"a Korean syllable into a two-byte box", q(" "), 2, false, committed(q("양")), q("양")},
        {"a word filling four blanks' four bytes", q("    "), 4, false, committed(q("서울")), q("서울")},
        {"keys typed as Korean characters", q(" "), 0, false, [](QLineEdit *e) { typeChars(e, q("결혼")); }, q("결혼")},
        {"pasted", q(" "), 4, false,
         [](QLineEdit *e) {
             QApplication::clipboard()->setText(q("가나"));
             QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
         },
         q("가나")},
        {"the user's own blank first", q(" "), 0, false, keys(" x"), q(" x")},
        {"the blank rubbed out first", q(" "), 0, false,
         [](QLineEdit *e) {
             QTest::keyClick(e, Qt::Key_Backspace);
             QTest::keyClicks(e, "a");
         },
         q("a")},
        {"text the window wrote", q(" x"), 0, false, keys("y"), q(" xy")},
    };
    for (const Case &c : cases) {
        for (bool entryControl : {true, false}) {
            if (c.limit > 0 && !entryControl)
                continue;
            SCOPED_TRACE(std::string(c.what) + (entryControl ? " (TxEdit)" : " (QLineEdit)"));
            QDialog window;
            auto *l = new QVBoxLayout(&window);
            QLineEdit *box = entryControl ? new TxEdit(&window) : new QLineEdit(&window);
            l->addWidget(box);
            window.show();
            if (auto *edit = qobject_cast<TxEdit *>(box)) {
                edit->setMaxLength(c.limit);
                edit->SetText(c.start);
            } else {
                xSetStartBlanks(box, c.start);
            }
            box->setFocus(Qt::MouseFocusReason);
            box->setCursorPosition(c.caretAtHome ? 0 : int(c.start.size()));
            c.type(box);
            EXPECT_EQ(box->text().toStdString(), c.expected.toStdString());
            EXPECT_EQ(box->cursorPosition(), box->text().size()) << "the caret behind what was typed";
        }
    }
}
