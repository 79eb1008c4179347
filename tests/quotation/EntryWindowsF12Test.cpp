// Every entry window, typed into by keys the way a user does, then saved with F12 while the
// caret is still in the last box typed (as a rule an amount): what is stored is what the box
// would have given had the user moved on. The rows are read back from the files.
#include "../customers/CustomerTables.h"
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "MoneyBookWindow.h"
#include "QuotationLogic.h"
#include "TSGSet.h"
#include "customers/companies/uCorpMain.h"
#include "uDQGJItem.h"
#include "customers/transactions/uDQLstMain.h"
#include "uDQTaxItem.h"
#include "customers/persons/uPriMain.h"
#include "uSGItem.h"

#include "BookDialogs.h"
#include "Dataset.h"
#include "uLibDQ.h"
#include "xEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using dq::xbase::Dataset;

// The window under test and the tables it works on (they outlive it).
struct Opened {
    std::vector<std::unique_ptr<Dataset>> tables;
    std::unique_ptr<QWidget> window;
    Dataset &table(const QString &folder, bool (*open)(const QString &, Dataset &, bool, bool))
    {
        tables.push_back(std::make_unique<Dataset>());
        EXPECT_TRUE(open(folder, *tables.back(), false, false));
        return *tables.back();
    }
};

void settle() { QApplication::processEvents(); }

QWidget *focused() { return QApplication::focusWidget(); }

// A click into the box (the focus comes with it), then the text typed; with replace the box's
// text is selected first (Ctrl+A), so the typing takes its place.
void typeInto(QWidget *box, const QString &text, bool replace = false)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
    settle();
    EXPECT_EQ(focused(), box) << box->objectName().toStdString();
    if (replace)
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused(), text);
    settle();
}

// Keys go where the focus is, as they do for the user.
void press(Qt::Key key)
{
    QTest::keyClick(focused(), key);
    settle();
}

// Tab to the next box, then the text.
void tabType(const QString &text)
{
    press(Qt::Key_Tab);
    QTest::keyClicks(focused(), text);
    settle();
}

// The live rows of a table as "column=value" lists (values trimmed), in record order.
QStringList stored(const QString &folder, const QString &table, const QStringList &columns)
{
    Dataset t;
    t.setFolder(folder);
    t.setTableName(table);
    if (!t.open())
        return {QStringLiteral("<cannot open %1>").arg(table)};
    QStringList rows;
    for (bool more = t.first(); more && !t.eof(); more = t.next()) {
        if (t.isDeleted())
            continue;
        QStringList r;
        for (const QString &c : columns)
            r << c + QLatin1Char('=') + t.field(c).trimmed();
        rows << r.join(QLatin1Char(' '));
    }
    return rows;
}

struct EntryCase {
    const char *window;
    QStringList tables; // created empty
    std::function<void(const QString &folder, Opened &)> open;
    // Keys from the shown window up to the last box; the caret stays there.
    std::function<void(QWidget &)> type;
    QString storedTable;
    QStringList storedColumns;
    QStringList expected;
};

TSGSet taxSettings()
{
    TSGSet s;
    s.setValue(QStringLiteral("SGS_BUGAOK"), QStringLiteral("Y"));
    s.setValue(QStringLiteral("SGS_BUGAPER"), QStringLiteral("10"));
    return s;
}

const QString kCustomer = QStringLiteral("        42");

// The tables the two record windows open and their saves touch.
const QStringList kPersonTables = {"DQM.DBF",   "DQCCM.DBF",  "DQMS.DBF",  "DQEVENT.DBF", "DQSYNC.DBF", "DQDOC.DBF",
                                   "DQCOM.DBF", "DQRASA.DBF", "YQDOC.DBF", "DQREL.DBF",   "DQLST.DBF"};
const QStringList kCompanyTables = {"DQC.DBF",    "DQM.DBF",   "DQEVENT.DBF", "DQDOC.DBF", "YQDOC.DBF",
                                    "DQCMEM.DBF", "DQLST.DBF", "DQCOM.DBF",   "DQREL.DBF", "DQCCM.DBF",
                                    "DQMS.DBF",   "DQRASA.DBF", "DQSYNC.DBF"};

std::vector<EntryCase> entryWindows()
{
    using namespace dq::quotation;
    std::vector<EntryCase> cases;

    cases.push_back({"견적서 문서관리 (header totals)", {"DQGJ.DBF", "DQGJS.DBF"},
                     [](const QString &folder, Opened &o) {
                         Dataset &header = o.table(folder, &OpenTableDQGJ);
                         Dataset &lines = o.table(folder, &OpenTableDQGJS);
                         o.window = std::make_unique<TFormDQGJItem>(QuotationMode::New, header, lines);
                     },
                     [](QWidget &w) {
                         auto &item = static_cast<TFormDQGJItem &>(w);
                         typeInto(item.xEditName[0], "MONITOR");
                         press(Qt::Key_Tab); // 규격 stays empty
                         tabType("150000");
                         tabType("2");
                         tabType("KEYBOARD"); // the amount box is no tab stop
                         press(Qt::Key_Tab);
                         tabType("20000");
                         tabType("3");
                         EXPECT_EQ(focused(), item.xEditSuea[1]);
                     },
                     "DQGJ.DBF", {"DQGJ07", "DQGJ10", "DQGJ11"},
                     {"DQGJ07=360000 DQGJ10=36000 DQGJ11=396000"}});

    cases.push_back({"견적서 문서관리 (lines)", {"DQGJ.DBF", "DQGJS.DBF"}, cases.back().open, cases.back().type,
                     "DQGJS.DBF", {"DQGJS02", "DQGJS05", "DQGJS06"},
                     {"DQGJS02=MONITOR DQGJS05=2 DQGJS06=300000", "DQGJS02=KEYBOARD DQGJS05=3 DQGJS06=60000"}});

    cases.push_back({"거래내역 (tax document)", {"DQTAX.DBF", "DQTAXB.DBF"},
                     [](const QString &folder, Opened &o) {
                         auto item = std::make_unique<TFormDQTaxItem>();
                         item->HeaderTable = &o.table(folder, &OpenTableDQTAX);
                         item->LineTable = &o.table(folder, &OpenTableDQTAXB);
                         item->Settings = taxSettings();
                         o.window = std::move(item);
                     },
                     [](QWidget &w) {
                         auto &item = static_cast<TFormDQTaxItem &>(w);
                         typeInto(item.rows[0].name, "APPLE");
                         typeInto(item.rows[0].price, "1000");
                         tabType("3"); // the quantity's "1" is selected by the Tab and replaced
                         EXPECT_EQ(focused(), item.rows[0].quantity);
                     },
                     "DQTAX.DBF", {"DQTAX13", "DQTAX14", "DQTAX15"}, {"DQTAX13=3000 DQTAX14=300 DQTAX15=3300"}});

    cases.push_back({"세금계산서/거래명세서 (older book line)", {"YQDOC.DBF", "YQDOCLST.DBF"},
                     [](const QString &, Opened &o) {
                         auto item = std::make_unique<TFormSGItem>();
                         item->CompanyCode = QStringLiteral("         7");
                         item->CompanyName = QStringLiteral("한빛상사");
                         o.window = std::move(item);
                     },
                     [](QWidget &w) {
                         auto &item = static_cast<TFormSGItem &>(w);
                         press(Qt::Key_F2);
                         ASSERT_EQ(item.mode(), TFormSGItem::Mode::New);
                         typeInto(item.xEditLST02, "A1");
                         typeInto(item.xEditLST13, "PAPER");
                         typeInto(item.xEditLST15, "1000", true); // over its "0"
                         tabType("3");
                         EXPECT_EQ(focused(), item.xEditLST16);
                     },
                     "YQDOCLST.DBF", {"LST02", "LST13", "LST15", "LST16", "LST17"},
                     {"LST02=A1 LST13=PAPER LST15=1000 LST16=3 LST17=3000"}});

    cases.push_back({"거래내역 (customer ledger)", {"DQLST.DBF"},
                     [](const QString &, Opened &o) {
                         auto ledger = std::make_unique<TFormDQLstMain>();
                         ledger->CustomerCode = kCustomer;
                         ledger->CustomerName = QStringLiteral("홍길동");
                         ledger->CustomerKind = QStringLiteral("M");
                         o.window = std::move(ledger);
                     },
                     [](QWidget &w) {
                         auto &ledger = static_cast<TFormDQLstMain &>(w);
                         press(Qt::Key_F2);
                         if (!ledger.CheckBoxLST12->isChecked())
                             QTest::mouseClick(ledger.CheckBoxLST12, Qt::LeftButton);
                         typeInto(ledger.xEditLST03, "PARTS");
                         typeInto(ledger.xEditLST10, "12345");
                         typeInto(ledger.xEditLST11, "3");
                     },
                     "DQLST.DBF", {"DQLST10", "DQLST11", "DQLST12", "DQLST04"},
                     {"DQLST10=12345 DQLST11=3 DQLST12=1234 DQLST04=40737"}});

    cases.push_back({"예금관리 (bank book)", {"DQBANK.DBF", "DQG.DBF"},
                     [](const QString &, Opened &o) { o.window = std::make_unique<TFormBankMain>(); },
                     [](QWidget &w) {
                         auto &book = static_cast<TFormBankMain &>(w);
                         press(Qt::Key_F2);
                         typeInto(book.panel()->edit("DQB02"), "SALARY");
                         typeInto(book.panel()->edit("DQB11"), "250000", true); // over its "0"
                     },
                     "DQBANK.DBF", {"DQB02", "DQB11", "DQB13"}, {"DQB02=SALARY DQB11=250000 DQB13=250000"}});

    cases.push_back({"개인고객관리 (mobile over the preset)", kPersonTables,
                     [](const QString &, Opened &o) { o.window = std::make_unique<TFormPriMain>(); },
                     [](QWidget &w) {
                         auto &person = static_cast<TFormPriMain &>(w);
                         press(Qt::Key_F2);
                         typeInto(person.edit("DQM01"), "KIM");
                         typeInto(person.edit("DQM12"), "01023819893");
                     },
                     "DQM.DBF", {"DQM01", "DQM12", "DQM13"}, {"DQM01=KIM DQM12=010-2381-9893 DQM13="}});

    cases.push_back({"업체고객관리 (mobile over the preset)", kCompanyTables,
                     [](const QString &, Opened &o) { o.window = std::make_unique<TFormCorpMain>(); },
                     [](QWidget &w) {
                         auto &company = static_cast<TFormCorpMain &>(w);
                         press(Qt::Key_F2);
                         typeInto(company.edit("DQM01"), "HANBIT");
                         typeInto(company.edit("DQM12"), "0-1234-5678");
                     },
                     "DQC.DBF", {"DQM01", "DQM12", "DQM13"}, {"DQM01=HANBIT DQM12=010-1234-5678 DQM13="}});
    return cases;
}

} // namespace

TEST(EntryWindowsF12, WhatTheLastBoxHeldIsStoredAsLeavingItWouldHaveGivenIt)
{
    for (const EntryCase &c : entryWindows()) {
        SCOPED_TRACE(c.window);
        dqtest::TempProgramFolder folder;
        dqtest::MessageRecorder messages;
        dqtest::createTables(folder.path(), c.tables);
        Opened o;
        c.open(folder.path(), o);
        ASSERT_TRUE(o.window);
        QWidget &w = *o.window;
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        settle();
        c.type(w);
        QWidget *last = focused();
        ASSERT_NE(last, nullptr);
        press(Qt::Key_F12);
        EXPECT_EQ(stored(folder.path(), c.storedTable, c.storedColumns), c.expected);
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(" | ").toStdString();
        w.close();
        settle();
    }
}
