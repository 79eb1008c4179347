// The document-number renumbering window (" 문서번호정리") driven by the keys: the width is
// typed into the drop-down and taken as typed, the run asks first naming the width and the
// count, its progress window stops on the user's "작업중단[F12]" between two documents, and a
// second run while one goes on is refused. Results are read back from the tables.
#include "MessageRecorder.h"
#include "RenumberJournal.h"
#include "TaxFixture.h"
#include "TaxRenumber.h"
#include "TaxTables.h"
#include "uDQTaxDialogs.h"
#include "uProgressTerm.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using taxtest::TaxTablesFixture;

namespace {

class TaxRenumberWindow : public TaxTablesFixture {
protected:
    void SetUp() override
    {
        TaxTablesFixture::SetUp();
        taxtest::createTable(folder, QStringLiteral("DQEVENT.DBF")); // every changed number is audited
    }
    // The stored document numbers (trimmed), in record order.
    QStringList numbers()
    {
        const int order = header.order();
        header.setOrder(0);
        QStringList out;
        for (bool ok = header.first(); ok && !header.eof(); ok = header.next())
            out << header.field(QStringLiteral("DQTAX01")).trimmed();
        header.setOrder(order);
        return out;
    }
    // Types text into the width box as a user does: the old text selected, the new typed over it.
    static void typeWidth(TFormDQTaxChange &dialog, const QString &text)
    {
        QLineEdit *edit = dialog.ComboBoxDigit->lineEdit();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    dqtest::MessageRecorder messages;
};

TEST_F(TaxRenumberWindow, TheTypedWidthIsTakenAsTypedAndTheRunAsksFirst)
{
    store(doc(QStringLiteral("10"), {"x", "y"}));
    store(doc(QStringLiteral("2000"), {"z"}));
    store(doc(QStringLiteral("9"), {"w"}));
    TFormDQTaxChange dialog;
    dialog.HeaderTable = &header;
    dialog.LineTable = &lines;
    dialog.show();
    QLineEdit *edit = dialog.ComboBoxDigit->lineEdit();

    // "1" stays "1" (no completion to "10"); the question names width 1 and no change; "no"
    // leaves everything as it was and the window open.
    typeWidth(dialog, QStringLiteral("1"));
    EXPECT_EQ(dialog.ComboBoxDigit->currentText(), QStringLiteral("1"));
    messages.answers = {false};
    QTest::keyClick(edit, Qt::Key_F12);
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(messages.questions[0].contains(QStringLiteral("1자리"))) << messages.questions[0].toStdString();
    EXPECT_TRUE(messages.questions[0].contains(QStringLiteral("전체 3건 중 0건")));
    EXPECT_TRUE(messages.questions[0].endsWith(QStringLiteral("계속하겠습니까 ?")));
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(numbers(), (QStringList{"10", "2000", "9"}));

    // Width 4, "yes": two documents change and their lines follow them.
    typeWidth(dialog, QStringLiteral("4"));
    EXPECT_EQ(dialog.ComboBoxDigit->currentText(), QStringLiteral("4"));
    messages.answers = {true};
    QTest::keyClick(edit, Qt::Key_F12);
    ASSERT_EQ(messages.questions.size(), 2);
    EXPECT_EQ(messages.questions[1], TaxRenumber::confirmText({4, 3, 2, QString()}));
    EXPECT_EQ(messages.messages, QStringList{TaxRenumber::kDoneText});
    EXPECT_EQ(numbers(), (QStringList{"0010", "2000", "0009"}));
    EXPECT_EQ(storedLines(QStringLiteral("0010")), (QStringList{"1:x", "2:y"}));
    EXPECT_EQ(storedLines(QStringLiteral("0009")), QStringList{"1:w"});
    EXPECT_TRUE(storedLines(QStringLiteral("10")).isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // A width refused before any question: too narrow for three documents.
    TFormDQTaxChange again;
    again.HeaderTable = &header;
    again.LineTable = &lines;
    again.show();
    typeWidth(again, QStringLiteral("0"));
    messages.messages.clear();
    QTest::keyClick(again.ComboBoxDigit->lineEdit(), Qt::Key_F12);
    EXPECT_EQ(messages.messages, QStringList{TaxRenumber::kTooNarrowText});
    EXPECT_EQ(messages.questions.size(), 2);
}

TEST_F(TaxRenumberWindow, StoppedFromTheProgressWindowEveryDocumentIsOldOrNewWithItsLines)
{
    const int kDocs = 40;
    for (int i = 1; i <= kDocs; ++i)
        store(doc(QString::number(i), {QStringLiteral("a%1").arg(i), QStringLiteral("b%1").arg(i)}));
    TFormDQTaxChange dialog;
    dialog.HeaderTable = &header;
    dialog.LineTable = &lines;
    dialog.show();
    typeWidth(dialog, QStringLiteral("5"));

    // While another PC renumbers, the run is refused before the question and changes nothing.
    {
        RenumberJournal elsewhere(folder, QStringLiteral("DQTAX.DBF"));
        ASSERT_EQ(elsewhere.take(), RenumberJournal::Hold::Taken);
        QTest::keyClick(dialog.ComboBoxDigit->lineEdit(), Qt::Key_F12);
        EXPECT_EQ(messages.messages, QStringList{RenumberJournal::busyText()});
        EXPECT_TRUE(messages.questions.isEmpty());
        EXPECT_EQ(numbers().first(), QStringLiteral("1"));
    }

    // The user presses "작업중단[F12]" in the progress window a few documents in.
    int ticks = 0;
    QTimer stopper;
    stopper.setInterval(0);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<TFormProgressTerm *>(w); p && p->isVisible() && ++ticks == 6)
                QTest::mouseClick(p->BitBtnStop, Qt::LeftButton);
    });
    stopper.start();
    messages.messages.clear();
    messages.answers = {true};
    QTest::keyClick(dialog.ComboBoxDigit->lineEdit(), Qt::Key_F12);
    stopper.stop();
    ASSERT_GE(ticks, 6) << "the progress window was never shown";

    int renumbered = 0;
    for (int i = 1; i <= kDocs; ++i) {
        const QString oldNo = QString::number(i), newNo = oldNo.rightJustified(5, QLatin1Char('0'));
        const QStringList items{QStringLiteral("1:a%1").arg(i), QStringLiteral("2:b%1").arg(i)};
        const bool moved = storedLines(newNo) == items;
        EXPECT_TRUE(moved || storedLines(oldNo) == items) << i;
        EXPECT_TRUE(moved ? storedLines(oldNo).isEmpty() : storedLines(newNo).isEmpty()) << i;
        EXPECT_EQ(numbers().contains(newNo), moved) << i;
        renumbered += moved ? 1 : 0;
    }
    EXPECT_GT(renumbered, 0);
    EXPECT_LT(renumbered, kDocs);
    EXPECT_EQ(messages.messages, QStringList{TaxRenumber::stoppedText(renumbered)});
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("%1건").arg(renumbered)));
}

} // namespace
