// The transaction ledger of one customer on two PCs, by keys through the X server: this PC
// changes a line (F3, a new unit price typed), the other PC deletes that line meanwhile, and
// this PC's F12 with the caret still in the price box is refused with the message, writes
// nothing, and the window shows what is stored. The same when the other PC changed the line
// and saved it meanwhile: its save stays.
#include "XDesk.h"

#include "customers/transactions/DQLstLogic.h"
#include "customers/transactions/uDQLstMain.h"
#include "foundation/RowChange.h"

#include "DataFolderSetup.h"
#include "Dataset.h"
#include "IniFile.h"
#include "TestSupport.h"
#include "WinPath.h"
#include "uLibDQ.h"
#include "xEdit.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTableView>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using xdesk::waitUntil;

namespace {

const QString kLedgerCode = "       777";

QString labelTexts(const QWidget *w)
{
    QStringList texts;
    for (const QLabel *l : w->findChildren<QLabel *>())
        texts << l->text();
    return texts.join("\n");
}

// The other PC: a process of its own deletes the customer's line of content.
bool deleteLineElsewhere(const QString &folder, const QString &content)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        dq::xbase::Dataset t;
        bool done = false;
        if (DQLstLogic::open(folder, t, kLedgerCode, "C"))
            for (bool more = t.first(); more && !t.eof() && !done; more = t.next())
                if (t.field("DQLST03").trimmed() == content)
                    done = t.lockRecord() && t.deleteRecord() && t.unlockRecord() && t.commit();
        t.close();
        _exit(done ? 0 : 1);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The other PC: a process of its own presses F3 on the customer's line of content, sets the
// unit price and saves (F12).
bool setPriceElsewhere(const QString &folder, const QString &content, qint64 price)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        dq::xbase::Dataset t;
        bool done = false;
        if (DQLstLogic::open(folder, t, kLedgerCode, "C"))
            for (bool more = t.first(); more && !t.eof() && !done; more = t.next()) {
                if (t.field("DQLST03").trimmed() != content)
                    continue;
                dq::RowAsRead asRead;
                QString why;
                if (dq::rereadForEdit(t, "DQLST01", DQLstLogic::key(kLedgerCode, "C"), &why, &asRead)
                    != dq::RowState::Live)
                    break;
                DQLstLogic::Line l;
                l.date = t.field("DQLST02");
                l.content = content;
                l.remarks = t.field("DQLST09").trimmed();
                l.unitPrice = price;
                l.quantity = 1;
                l.amount = price;
                done = DQLstLogic::saveLine(t, false, kLedgerCode, "C", l, &why, asRead);
            }
        t.close();
        _exit(done ? 0 : 1);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A program folder with a demo data folder whose company "       777" has the lines ITEMA and
// ITEMB; the data folder's path.
QString ledgerFolder(const dqtest::TempProgramFolder &tmp)
{
    const QString data = tmp.path() + "/DATA";
    dq::DemoOptions demo;
    demo.persons = 1;
    demo.companies = 1;
    EXPECT_TRUE(dq::createDemoFolder(data, demo).errors.isEmpty());
    dq::IniFile(dq::winJoin(tmp.path(), "LOG\\DQUSER.INI")).writeString("SERVER", "ServerName", data);
    dq::xbase::Dataset t;
    EXPECT_TRUE(DQLstLogic::open(data, t, kLedgerCode, "C"));
    const std::pair<const char *, qint64> lines[] = {{"ITEMA", 10000}, {"ITEMB", 20000}};
    int day = 1;
    for (const auto &[content, price] : lines) {
        DQLstLogic::Line l;
        l.date = QString("2026.03.0%1").arg(day++);
        l.content = content;
        l.unitPrice = price;
        l.quantity = 1;
        l.amount = price;
        QString error;
        EXPECT_TRUE(DQLstLogic::saveLine(t, true, kLedgerCode, "C", l, &error)) << error.toStdString();
    }
    return data;
}

// The customer's lines as "content:remarks:unit price", live ones, or (deleted) the deleted.
QStringList ledgerLines(const QString &data, bool deleted)
{
    dq::xbase::Dataset t;
    t.setFolder(data);
    t.setTableName("DQLST.DBF");
    t.setShowDeleted(true);
    if (!t.open())
        return {"<cannot open DQLST.DBF>"};
    QStringList out;
    for (bool more = t.first(); more && !t.eof(); more = t.next())
        if (t.field("DQLST01") == kLedgerCode + "C" && t.isDeleted() == deleted)
            out << t.field("DQLST03").trimmed() + ":" + t.field("DQLST09").trimmed() + ":"
                    + t.field("DQLST10").trimmed();
    return out;
}

// The company's ledger, shown with the keyboard: it stands on its last line, ITEMB.
void showLedger(TFormDQLstMain &w)
{
    w.CustomerCode = kLedgerCode;
    w.CustomerName = QStringLiteral("(주)칠칠상사");
    w.CustomerKind = "C";
    w.show();
    ASSERT_TRUE(waitUntil([&] { return xdesk::hasKeyboard(&w); }));
    ASSERT_TRUE(waitUntil([&] { return w.xEditLST03->GetText() == "ITEMB"; }));
}

// F3 on the line shown, then text typed over box's value by the keys.
void changeLine(TFormDQLstMain &w, TxEdit *box, const QString &text)
{
    xdesk::keys({"F3"});
    ASSERT_TRUE(waitUntil([&] { return w.GroupBoxEntry->title() == QStringLiteral("자료수정"); }));
    xdesk::click(box, box->rect().center());
    ASSERT_TRUE(waitUntil([&] { return box->hasFocus(); }));
    xdesk::keys({"ctrl+a", "BackSpace"});
    xdesk::type(text);
    ASSERT_TRUE(waitUntil([&] { return box->GetText().remove(',').trimmed() == text; })) << box->GetText().toStdString();
}

// F12 with the caret still in box: the message that comes up (its text returned) is closed
// with Enter and the ledger gets the keyboard back. shot names the screenshot of the message.
QString f12Refused(TFormDQLstMain &w, TxEdit *box, const char *shot)
{
    QString told;
    xdesk::Steps steps;
    steps.then("F12 with the caret in the box", [&] { return box->hasFocus(); }, [] { xdesk::keys({"F12"}); })
        .then("the message", [&] {
            QWidget *m = xdesk::shown("TFormDQMessage");
            return m && xdesk::hasKeyboard(m);
        }, [&] {
            told = labelTexts(xdesk::shown("TFormDQMessage"));
            xdesk::screenshot(shot);
            xdesk::keys({"Return"});
        })
        .then("back in the ledger", [&] { return xdesk::hasKeyboard(&w) && !xdesk::shown("TFormDQMessage"); });
    EXPECT_TRUE(steps.run());
    return told;
}

TEST(LedgerTwoPcs, AChangeOfALineTheOtherPcDeletedIsRefusedAndTheStoredLinesShow)
{
    ASSERT_TRUE(xdesk::onX()) << "runs on an X server with a window manager (run_under_x.sh)";
    dqtest::TempProgramFolder tmp;
    const QString data = ledgerFolder(tmp);
    ASSERT_FALSE(::testing::Test::HasFailure());

    TFormDQLstMain w;
    ASSERT_NO_FATAL_FAILURE(showLedger(w));
    // The user goes up to ITEMA, presses F3 and types a new unit price.
    xdesk::keys({"Up"});
    ASSERT_TRUE(waitUntil([&] { return w.xEditLST03->GetText() == "ITEMA"; }));
    ASSERT_NO_FATAL_FAILURE(changeLine(w, w.xEditLST10, "15000"));

    ASSERT_TRUE(deleteLineElsewhere(data, "ITEMA"));

    const QString told = f12Refused(w, w.xEditLST10, "ledger-line-deleted-elsewhere");
    EXPECT_TRUE(told.contains(QStringLiteral("저장할 자료를 찾을 수 없습니다"))) << told.toStdString();

    // Nothing written: the deleted line keeps its price, no line holds the typed one.
    EXPECT_EQ(ledgerLines(data, false), QStringList{"ITEMB::20000"});
    EXPECT_EQ(ledgerLines(data, true), QStringList{"ITEMA::10000"});
    // The window shows what is stored, viewing (its list is read again as the ledger gets the
    // keyboard back, which a loaded machine may hand over a moment after the message closes).
    EXPECT_TRUE(waitUntil([&] { return w.DBGrid1->model()->rowCount() == 1; })) << w.DBGrid1->model()->rowCount();
    EXPECT_EQ(w.GroupBoxEntry->title(), QStringLiteral("자료조회"));
    EXPECT_EQ(w.xEditLST03->GetText(), "ITEMB");
    w.close();
}

// This PC presses F3 on ITEMB and types 비고 BYA; the other PC presses F3 on the same line, sets
// the unit price 22000 and saves; this PC's F12 with the caret still in the remarks box is
// refused with the message: the other PC's 22000 stays, and the window shows the line as stored.
TEST(LedgerTwoPcs, AChangeOverTheOtherPcsNewerSaveIsRefusedAndItsSaveStays)
{
    ASSERT_TRUE(xdesk::onX()) << "runs on an X server with a window manager (run_under_x.sh)";
    dqtest::TempProgramFolder tmp;
    const QString data = ledgerFolder(tmp);
    ASSERT_FALSE(::testing::Test::HasFailure());

    TFormDQLstMain w;
    ASSERT_NO_FATAL_FAILURE(showLedger(w));
    ASSERT_NO_FATAL_FAILURE(changeLine(w, w.xEditLST09, "BYA"));

    ASSERT_TRUE(setPriceElsewhere(data, "ITEMB", 22000));
    ASSERT_EQ(ledgerLines(data, false), (QStringList{"ITEMA::10000", "ITEMB::22000"}));

    const QString told = f12Refused(w, w.xEditLST09, "ledger-line-saved-elsewhere");
    EXPECT_TRUE(told.contains(QStringLiteral("다른 컴퓨터에서 이 자료를 먼저 수정하여 저장하였습니다"))) << told.toStdString();

    // The other PC's save stays; nothing of this PC's edit was written.
    EXPECT_EQ(ledgerLines(data, false), (QStringList{"ITEMA::10000", "ITEMB::22000"}));
    EXPECT_EQ(ledgerLines(data, true), QStringList());
    // The window shows the line as stored, viewing.
    EXPECT_EQ(w.GroupBoxEntry->title(), QStringLiteral("자료조회"));
    EXPECT_EQ(w.xEditLST03->GetText(), "ITEMB");
    EXPECT_TRUE(waitUntil([&] { return w.xEditLST10->GetText().remove(',').trimmed() == "22000"; }))
        << w.xEditLST10->GetText().toStdString();
    EXPECT_EQ(w.xEditLST09->GetText().trimmed(), "");
    w.close();
}

} // namespace
