// The personal ledger's renumbering by the keys: F3 with the caret in the grid, the first
// number typed into the dialog, F12; the persons, their ledger lines and their calls read back.
// While another PC renumbers, F2 and F3 are refused before their dialogs.
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "customers/persons/PersonTable.h"
#include "TestSupport.h"
#include "customers/ledgers/uPriRep.h"

#include "Dataset.h"
#include "RenumberJournal.h"
#include "RenumberLogic.h"
#include "uDQEvent.h"
#include "uLibDQ.h"
#include "xChangeNoAuto.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace {

using dq::xbase::Dataset;

// Gives a number in the padded form the tables store; the read-backs below trim it, so person 1
// compares as plain "1".
QString code(int n) { return PersonTable::padCode(QString::number(n)); }

// Three persons, each with one ledger line and one call, tied to their person by number in
// different shapes: DQLST01 holds the padded number plus "M", DQDOC01 holds "M" plus the number,
// CIDSERI holds the number alone. A renumbering has to rewrite each shape, or the row no longer
// points at its person.
class PriRepRenumber : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQCCM.DBF", "DQMS.DBF", "DQEVENT.DBF", "DQSYNC.DBF", "DQCOM.DBF",
                                             "DQRASA.DBF", "YQDOC.DBF", "DQREL.DBF", "DQDOC.DBF", "DQLST.DBF",
                                             "DQFAM.DBF", "DQCMEM.DBF", "DQCIDT.DBF", "DQCID.DBF"});
        // The setter hands back the procedure that was in force, which TearDown puts back so that
        // later tests in the process don't run with this one.
        previous_ = xSetEventAddProc(xEventAddProc());
        Dataset dqm, lst, cidt, doc;
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        ASSERT_TRUE(dq::openerByName("OpenTableDQDOC")(folder.path(), doc, false, false));
        ASSERT_TRUE(dq::openerByName("OpenTableDQLST")(folder.path(), lst, false, false));
        ASSERT_TRUE(dq::openerByName("OpenTableDQCIDT")(folder.path(), cidt, false, false));
        // Starting at 15 makes a run that changed nothing visible: the numbers would still read
        // 15, 16 and 17 instead of 1, 2 and 3.
        for (int n : {15, 16, 17}) {
            dqtest::appendRow(dqm, {{"DQM05", code(n)}, {"DQM01", QStringLiteral("사람%1").arg(n)}});
            dqtest::appendRow(lst, {{"DQLST01", code(n) + "M"}, {"DQLST02", "2026.01.01"}});
            // CIDNAME carries the same text as the person's DQM01, so the two maps made by byName
            // can be compared key by key.
            dqtest::appendRow(cidt, {{"CIDSERI", code(n)}, {"CIDMODE", "P"}, {"CIDNAME", QStringLiteral("사람%1").arg(n)}});
        }
        // Person 15's documents in two rows, as two PCs' first saves at once stored them once.
        for (const char *file : {"a.hwp", "b.hwp"})
            dqtest::appendRow(doc, {{"DQDOC01", "M" + code(15)}, {"DQDOC02", "1"}, {"DQDOC11", QStringLiteral("사람15")},
                                    {"DQDOC12", file}});
    }
    void TearDown() override { xSetEventAddProc(previous_); }

    // name -> number (trimmed) of a table's rows.
    std::map<QString, QString> byName(const char *opener, const char *nameColumn, const char *numberColumn, int cut)
    {
        Dataset t;
        EXPECT_TRUE(dq::openerByName(opener)(folder.path(), t, false, false));
        t.setOrder(0);
        std::map<QString, QString> out;
        for (bool more = t.first(); more && !t.eof(); more = t.next()) {
            QString v = t.field(numberColumn);
            // Drops the suffix before trimming, so the suffix must be the last character of the
            // field: with cut 1, a line's number plus "M" leaves the number.
            v.chop(cut);
            // Rows that share a name would overwrite each other in the map. Where the table has no
            // name to key on, nullptr makes the record number the key and keeps each row apart.
            out[nameColumn ? t.field(nameColumn).trimmed() : QString::number(t.recNo())] = v.trimmed();
        }
        return out;
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    TEventAddProc previous_;
};

TEST_F(PriRepRenumber, F3TypedStartNumberMovesEveryPersonWithTheirLinesAndCalls)
{
    TFormPriRep ledger;
    ledger.show();
    ASSERT_TRUE(ledger.BitBtnAuto->isEnabled());
    ledger.DBGrid1->setFocus();
    QTest::keyClick(ledger.DBGrid1, Qt::Key_Home, Qt::ControlModifier);
    bool dialogSeen = false;
    // Queued before F3 is pressed, because the dialog is modal and keyClick doesn't return until
    // it closes; the timer fires inside the dialog's own event loop. A failed ASSERT here leaves
    // just the lambda, so the test checks dialogSeen afterwards.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TFormChangeNoAuto *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialogSeen = true;
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        EXPECT_TRUE(dialog->xEditANo->hasFocus()) << "the caret starts in the new number";
        QTest::keyClicks(dialog->xEditANo, "1");
        QTest::keyClick(dialog->xEditANo, Qt::Key_F12);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "F12 did not close the dialog";
            dialog->reject(); // never leave the test waiting on it
        }
    });
    QTest::keyClick(ledger.DBGrid1, Qt::Key_F3);
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(messages.messages, QStringList{RenumberLogic::kEndText});

    const auto persons = byName("OpenTableDQM", "DQM01", "DQM05", 0);
    QStringList numbers;
    for (const auto &[name, no] : persons)
        numbers << no;
    // Sorting as text is enough for one-digit numbers; with ten persons "10" would come before
    // "2".
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{"1", "2", "3"}));
    // Each call names the number its person holds now.
    const auto calls = byName("OpenTableDQCIDT", "CIDNAME", "CIDSERI", 0);
    // Comparing whole maps catches a call that got another person's new number, not just one left
    // at its old number.
    EXPECT_EQ(calls, persons);
    QStringList lines;
    for (const auto &[rec, no] : byName("OpenTableDQLST", nullptr, "DQLST01", 1))
        lines << no;
    lines.sort();
    // The ledger lines carry no name, so this compares the set of numbers: no line may keep an old
    // number, and no two may end on the same one.
    EXPECT_EQ(lines, numbers);
    Dataset doc;
    ASSERT_TRUE(dq::openerByName("OpenTableDQDOC")(folder.path(), doc, false, false));
    QStringList documents;
    for (bool more = doc.first(); more && !doc.eof(); more = doc.next())
        documents << doc.field("DQDOC12").trimmed() + "@" + doc.field("DQDOC01").trimmed();
    // The trimmed number is padded again to build the stored key. Person 15 has two document rows
    // under one key, so a renumbering that stops after the first match would leave b.hwp behind.
    const QString owner = "M" + code(persons.at(QStringLiteral("사람15")).toInt());
    EXPECT_EQ(documents, (QStringList{"a.hwp@" + owner, "b.hwp@" + owner})) << "every document row goes with its person";
    EXPECT_EQ(QFileInfo(folder.file("DQM.RNJ")).size(), 0) << "the journal is empty after a whole run";

    // Another PC renumbers now: F3 and F2 are refused before their dialogs.
    RenumberJournal elsewhere(folder.path(), "DQM.DBF");
    // A second journal object on the same folder and table plays the other PC. It lives to the end
    // of the test, so both key presses below meet a journal that is taken.
    ASSERT_EQ(elsewhere.take(), RenumberJournal::Hold::Taken);
    messages.messages.clear();
    bool dialogShown = false;
    // A way out if a dialog does open: it would block keyClick, so the timer notes it and closes
    // it. If none opens, processEvents below lets the timer run while dialogShown is still there
    // to write to.
    QTimer::singleShot(0, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            dialogShown = true;
            w->close();
        }
    });
    QTest::keyClick(ledger.DBGrid1, Qt::Key_F3);
    QTest::keyClick(ledger.DBGrid1, Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(messages.messages, (QStringList{RenumberJournal::busyText(), RenumberJournal::busyText()}));
    // The refused keys must also leave the persons' numbers as the first run set them.
    EXPECT_EQ(byName("OpenTableDQM", "DQM01", "DQM05", 0), persons);
    ledger.close();
}

} // namespace
