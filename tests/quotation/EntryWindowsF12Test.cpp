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
#include "customers/consultations/uDQFront.h"
#include "customers/siderecords/RelatedPersons.h"
#include "customers/siderecords/uDQFam.h"
#include "customers/siderecords/uDQRelMain.h"
#include "customers/siderecords/uDQSaup.h"
#include "customers/transactions/uDQModelMain.h"
#include "uSGItem.h"
#include "customers/consultations/uDQFrontDialogs.h"
#include "customers/prints/uDQPrtR0.h"
#include "customers/prints/xDQScope01.h"
#include "customers/siderecords/uDQDays.h"
#include "customers/transactions/DQModelLogic.h"
#include "customers/transactions/uDQModelSeek.h"
#include "CoinWindow.h"
#include "YearWindows.h"
#include "uDMSeek.h"
#include "uDQTaxSeek.h"
#include "uPostMain.h"

#include "BookDialogs.h"
#include "Condition.h"
#include "Dataset.h"
#include "uLibDQ.h"
#include "xEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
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

// The live rows of a table as "column=value" lists (values trimmed; asTyped: only the column's
// padding behind is dropped, so that a blank in front shows), in record order.
QStringList stored(const QString &folder, const QString &table, const QStringList &columns, bool asTyped = false)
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
        for (const QString &c : columns) {
            QString v = t.field(c);
            qsizetype n = v.size();
            while (asTyped && n > 0 && v.at(n - 1) == u' ')
                --n;
            r << c + QLatin1Char('=') + (asTyped ? v.left(n) : v.trimmed());
        }
        rows << r.join(QLatin1Char(' '));
    }
    return rows;
}

// The window of a case over fresh tables in folder, shown, active and settled, then typed into.
void openShown(const QString &folder, const QStringList &tables,
               const std::function<void(const QString &folder, Opened &)> &open,
               const std::function<void(QWidget &)> &type, Opened &o)
{
    dqtest::createTables(folder, tables);
    open(folder, o);
    ASSERT_TRUE(o.window);
    o.window->show();
    o.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(o.window.get()));
    settle();
    type(*o.window);
}

// One case's run: a fresh program folder, the messages the window tells, and the case's window
// opened over it, shown and typed into.
struct ShownCase {
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    Opened o;

    // False when the window did not come up (the failure is already reported).
    bool open(const QStringList &tables, const std::function<void(const QString &folder, Opened &)> &openWindow,
              const std::function<void(QWidget &)> &type)
    {
        openShown(folder.path(), tables, openWindow, type, o);
        return !::testing::Test::HasFatalFailure();
    }
    QWidget &window() { return *o.window; }
    QStringList rows(const QString &table, const QStringList &columns) const
    {
        return stored(folder.path(), table, columns);
    }
    QString told() const { return messages.messages.join(" | "); }
    // After a refused save: the user selects what the box with the caret holds (Ctrl+A), types
    // text in its place and presses F12 again; what was told before is forgotten.
    void correctAndSave(const QString &text)
    {
        messages.messages.clear();
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused(), text);
        press(Qt::Key_F12);
    }
    void close()
    {
        o.window->close();
        settle();
    }
};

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

// The windows both tables open: a new quotation, a new tax document, a person's ledger.
void openQuotation(const QString &folder, Opened &o)
{
    Dataset &header = o.table(folder, &OpenTableDQGJ);
    Dataset &lines = o.table(folder, &OpenTableDQGJS);
    o.window = std::make_unique<dq::quotation::TFormDQGJItem>(dq::quotation::QuotationMode::New, header, lines);
}

void openTaxDocument(const QString &folder, Opened &o)
{
    auto item = std::make_unique<TFormDQTaxItem>();
    item->HeaderTable = &o.table(folder, &OpenTableDQTAX);
    item->LineTable = &o.table(folder, &OpenTableDQTAXB);
    item->Settings = taxSettings();
    o.window = std::move(item);
}

void openLedger(const QString &, Opened &o)
{
    auto ledger = std::make_unique<TFormDQLstMain>();
    ledger->CustomerCode = kCustomer;
    ledger->CustomerName = QStringLiteral("홍길동");
    ledger->CustomerKind = QStringLiteral("M");
    o.window = std::move(ledger);
}

std::vector<EntryCase> entryWindows()
{
    using namespace dq::quotation;
    std::vector<EntryCase> cases;

    cases.push_back({"견적서 문서관리 (header totals)", {"DQGJ.DBF", "DQGJS.DBF"},
                     &openQuotation,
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
                     &openTaxDocument,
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
                     &openLedger,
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
        ShownCase run;
        if (!run.open(c.tables, c.open, c.type))
            return;
        QWidget &w = run.window();
        QWidget *last = focused();
        ASSERT_NE(last, nullptr);
        press(Qt::Key_F12);
        EXPECT_EQ(run.rows(c.storedTable, c.storedColumns), c.expected);
        EXPECT_TRUE(run.messages.messages.isEmpty()) << run.told().toStdString();
        run.close();
    }
}

// ---- A value over its limit, the caret still in its box ----------------------------------------

namespace {

struct OverLimitCase {
    const char *window;
    QStringList tables;
    std::function<void(const QString &folder, Opened &)> open;
    // Keys from the shown window up to the value over its limit; the caret stays in its box.
    std::function<void(QWidget &)> type;
    std::function<QWidget *(QWidget &)> box; // the box the value was typed into
    QString told;
    std::function<bool(QWidget &)> editing;  // the window still holds the entry
    QString corrected;                       // typed over the box's value before the next F12
    QString storedTable;
    QStringList storedColumns;
    QStringList expected;
};

std::vector<OverLimitCase> overLimitCases()
{
    using dq::quotation::TFormSGItem;
    const QStringList taxTables = {"DQTAX.DBF", "DQTAXB.DBF"};
    const QStringList taxColumns = {"DQTAX13", "DQTAX14", "DQTAX15"};
    auto taxItem = [](QWidget &w) -> TFormDQTaxItem & { return static_cast<TFormDQTaxItem &>(w); };
    auto taxOpen = [](QWidget &w) { return w.isVisible() && static_cast<TFormDQTaxItem &>(w).result() != QDialog::Accepted; };
    auto taxLine = [](const char *price, const char *quantity) {
        return [price, quantity](QWidget &w) {
            auto &item = static_cast<TFormDQTaxItem &>(w);
            typeInto(item.rows[0].name, "APPLE");
            typeInto(item.rows[0].price, price);
            tabType(quantity);
        };
    };
    const QStringList sgTables = {"YQDOC.DBF", "YQDOCLST.DBF"};
    const QStringList sgColumns = {"LST13", "LST15", "LST16", "LST17"};
    auto sgOpen = [](const QString &, Opened &o) {
        auto item = std::make_unique<TFormSGItem>();
        item->CompanyCode = QStringLiteral("         7");
        item->CompanyName = QStringLiteral("한빛상사");
        o.window = std::move(item);
    };
    auto sgEditing = [](QWidget &w) { return static_cast<TFormSGItem &>(w).mode() == TFormSGItem::Mode::New; };
    auto sg = [](QWidget &w) -> TFormSGItem & { return static_cast<TFormSGItem &>(w); };

    std::vector<OverLimitCase> cases;
    // The tax document: the price left in its box (the quantity's "1" selected by the Tab).
    cases.push_back({"거래내역: 단가", taxTables, &openTaxDocument,
                     [](QWidget &w) {
                         auto &item = static_cast<TFormDQTaxItem &>(w);
                         typeInto(item.rows[0].name, "APPLE");
                         typeInto(item.rows[0].price, "3000000000");
                     },
                     [=](QWidget &w) { return taxItem(w).rows[0].price; }, TaxAmounts::kPriceTooBig, taxOpen, "2000",
                     "DQTAX.DBF", taxColumns, {"DQTAX13=2000 DQTAX14=200 DQTAX15=2200"}});
    cases.push_back({"거래내역: 수량", taxTables, &openTaxDocument, taxLine("1000", "10000000"),
                     [=](QWidget &w) { return taxItem(w).rows[0].quantity; }, TaxAmounts::kQuantityTooBig, taxOpen, "3",
                     "DQTAX.DBF", taxColumns, {"DQTAX13=3000 DQTAX14=300 DQTAX15=3300"}});
    cases.push_back({"거래내역: 공급가액", taxTables, &openTaxDocument, taxLine("1500000000", "2"),
                     [=](QWidget &w) { return taxItem(w).rows[0].quantity; }, TaxAmounts::kAmountTooBig, taxOpen, "1",
                     "DQTAX.DBF", taxColumns, {"DQTAX13=1500000000 DQTAX14=150000000 DQTAX15=1650000000"}});
    // The older book's line: its quantity box takes no more than 9,999,999, its price box more
    // than the limit.
    cases.push_back({"세금계산서/거래명세서: 단가", sgTables, sgOpen,
                     [](QWidget &w) {
                         auto &item = static_cast<TFormSGItem &>(w);
                         press(Qt::Key_F2);
                         typeInto(item.xEditLST02, "A1");
                         typeInto(item.xEditLST13, "PAPER");
                         typeInto(item.xEditLST16, "2", true);
                         typeInto(item.xEditLST15, "3000000000", true);
                     },
                     [=](QWidget &w) { return sg(w).xEditLST15; }, QStringLiteral("단가의 최대범위(21억)를 넘어섰습니다."),
                     sgEditing, "2000", "YQDOCLST.DBF", sgColumns, {"LST13=PAPER LST15=2000 LST16=2 LST17=4000"}});
    return cases;
}

} // namespace

// F12 with a value over its limit still in its box: the limit is told, the window keeps the
// entry with the caret back in that box and nothing is stored; the value corrected, the next
// F12 stores it.
TEST(EntryWindowsF12, AValueOverItsLimitIsToldAndNothingIsStoredUntilItIsCorrected)
{
    for (const OverLimitCase &c : overLimitCases()) {
        SCOPED_TRACE(c.window);
        ShownCase run;
        if (!run.open(c.tables, c.open, c.type))
            return;
        QWidget &w = run.window();
        QWidget *box = c.box(w);
        ASSERT_EQ(focused(), box);
        press(Qt::Key_F12);
        EXPECT_EQ(run.messages.messages, QStringList{c.told});
        EXPECT_TRUE(c.editing(w)) << "the window keeps the entry";
        ASSERT_EQ(focused(), box) << "the caret is back in the box";
        EXPECT_EQ(run.rows(c.storedTable, c.storedColumns), QStringList()) << "nothing is stored";

        run.correctAndSave(c.corrected);
        EXPECT_TRUE(run.messages.messages.isEmpty()) << run.told().toStdString();
        EXPECT_EQ(run.rows(c.storedTable, c.storedColumns).join(" | ").toStdString(),
                  c.expected.join(" | ").toStdString());
        run.close();
    }
}

// ---- Masked boxes: what a box shows of its mask is not data -----------------------------------

namespace {

// One masked box of a window (its object name, a pattern for rows of boxes) and the column it
// is stored in; no column: the window's save does not store the box while it shows only its
// mask (a line's date goes with the line's item, which a blank line has not).
struct MaskedBox {
    const char *name;
    const char *column;
};

struct MaskedCase {
    const char *window;
    QStringList tables; // created empty; the stored columns are looked for in these
    std::function<void(const QString &folder, Opened &)> open;
    // Keys from the shown window: what the save needs, every masked box left as it came (a
    // box the window fills, with today's date, rubbed out as a user does).
    std::function<void(QWidget &)> type;
    QList<MaskedBox> boxes; // every masked box of the window
};

// The box shows its mask and nothing typed: no letter and no digit in what it shows.
bool showsOnlyItsMask(const QLineEdit *e)
{
    const QString shown = e->text(); // as a line edit: the shown text
    return std::none_of(shown.cbegin(), shown.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool isMasked(const QLineEdit *e)
{
    if (auto *x = qobject_cast<const TxEdit *>(e))
        return x->formatKind() == FormatKind::Positional;
    return !e->inputMask().isEmpty();
}

// The values of column in the live rows of table (trimmed); no rows or no such column: empty.
QStringList storedValues(const QString &folder, const QString &table, const QString &column)
{
    Dataset t;
    t.setFolder(folder);
    t.setTableName(table);
    QStringList values;
    if (!t.open() || !t.fields().contains(column))
        return values;
    for (bool more = t.first(); more && !t.eof(); more = t.next())
        if (!t.isDeleted())
            values << t.field(column).trimmed();
    return values;
}

bool hasColumn(const QString &folder, const QString &table, const QString &column)
{
    Dataset t;
    t.setFolder(folder);
    t.setTableName(table);
    return t.open() && t.fields().contains(column);
}

// The box's text selected and deleted by keys: a masked box then shows only its mask.
void rubOut(QWidget *box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    settle();
}

std::vector<MaskedCase> maskedWindows()
{
    using namespace dq::quotation;
    std::vector<MaskedCase> cases;

    cases.push_back({"개인고객관리", kPersonTables,
                     [](const QString &, Opened &o) { o.window = std::make_unique<TFormPriMain>(); },
                     [](QWidget &w) {
                         press(Qt::Key_F2);
                         typeInto(static_cast<TFormPriMain &>(w).edit("DQM01"), "KIM");
                     },
                     {{"xEditDQM07", "DQM07"}, {"xEditDQM08", "DQM08"}, {"xEditDQM12", "DQM12"}, {"xEditDQM13", "DQM13"},
                      {"xEditDQM21", "DQM21"}, {"xEditDQM27", "DQM27"}, {"xEditDQM28", "DQM28"}, {"xEditDQM29", "DQM29"},
                      {"xEditDQM31", "DQM31"}, {"xEditDQM34", "DQM34"}, {"xEditDQM35", "DQM35"}, {"xEditDQM36", "DQM36"},
                      {"xEditCCM15", "DQCCM15"}, {"xEditCCM16", "DQCCM16"}, {"xEditCCM17", "DQCCM17"}, {"xEditCCM23", "DQCCM23"},
                      {"xEditCCM24", "DQCCM24"}, {"xEditCCM25", "DQCCM25"}, {"xEditCCM27", "DQCCM27"}}});
    cases.push_back({"업체고객관리", kCompanyTables,
                     [](const QString &, Opened &o) { o.window = std::make_unique<TFormCorpMain>(); },
                     [](QWidget &w) {
                         press(Qt::Key_F2);
                         typeInto(static_cast<TFormCorpMain &>(w).edit("DQM01"), "HANBIT");
                     },
                     {{"xEditDQM07", "DQM07"}, {"xEditDQC09", "DQC09"}, {"xEditDQM12", "DQM12"}, {"xEditDQM13", "DQM13"},
                      {"xEditDQM21", "DQM21"}, {"xEditDQM27", "DQM27"}, {"xEditDQM28", "DQM28"}, {"xEditDQM29", "DQM29"},
                      {"xEditDQM31", "DQM31"}, {"xEditDQM34", "DQM34"}, {"xEditDQM35", "DQM35"}, {"xEditDQM36", "DQM36"}}});
    cases.push_back({"상담관리", {"DQFRONT.DBF", "DQWITH.DBF", "DQM.DBF", "DQC.DBF"},
                     [](const QString &, Opened &o) { o.window = std::make_unique<TFormDQFront>(); },
                     [](QWidget &w) {
                         press(Qt::Key_F2);
                         typeInto(static_cast<TFormDQFront &>(w).edit("DQFRONT04"), "KIM");
                     },
                     {{"xEditDQFront01", "DQFRONT01"}, {"xEditDQFront02", "DQFRONT02"}, {"xEditDQFront05", "DQFRONT05"},
                      {"xEditDQFront12", "DQFRONT12"}, {"xEditDQFront07", "DQFRONT07"}, {"xEditDQFront08", "DQFRONT08"}}});
    cases.push_back({"거래내역 (tax document)", {"DQTAX.DBF", "DQTAXB.DBF"},
                     &openTaxDocument,
                     [](QWidget &w) { typeInto(static_cast<TFormDQTaxItem &>(w).rows[0].name, "APPLE"); },
                     {{"xEditDQTax02", "DQTAX02"}, {"xEditDQTax04", "DQTAX04"}, {"xEditDQTax34", "DQTAX34"}, {"xEditDate\\d\\d", ""}}});
    cases.push_back({"사업자정보", {"YQDOC.DBF"},
                     [](const QString &, Opened &o) {
                         auto saup = std::make_unique<TFormDQSaup>();
                         saup->Code = kCustomer;
                         saup->Kind = QStringLiteral("C");
                         saup->CustName = QStringLiteral("한빛상사");
                         o.window = std::move(saup);
                     },
                     [](QWidget &w) { typeInto(static_cast<TFormDQSaup &>(w).edit("YQDOC03"), "HANBIT"); },
                     {{"xEditYQDOC12", "YQDOC12"}, {"xEditYQDOC34", "YQDOC34"}}});
    cases.push_back({"관련인물", {"DQREL.DBF"},
                     [](const QString &, Opened &o) {
                         auto rel = std::make_unique<TFormDQRelMain>();
                         rel->Owner = RelatedPersons::ownerKey("7", "M");
                         o.window = std::move(rel);
                     },
                     [](QWidget &w) {
                         auto &rel = static_cast<TFormDQRelMain &>(w);
                         rel.BitBtnNew->click();
                         typeInto(rel.edit("DQREL03"), "KIM");
                     },
                     {{"xEditDQREL02", "DQREL02"}, {"xEditDQREL05", "DQREL05"}, {"xEditDQREL12", "DQREL12"}, {"xEditDQREL27", "DQREL27"},
                      {"xEditDQREL29", "DQREL29"}, {"xEditDQREL34", "DQREL34"}, {"xEditDQREL36", "DQREL36"}}});
    cases.push_back({"가족사항", {"DQM.DBF", "DQMS.DBF", "DQFAM.DBF"},
                     [](const QString &, Opened &o) {
                         auto fam = std::make_unique<TFormDQFam>();
                         fam->CustomerKey = QStringLiteral("M") + kCustomer;
                         fam->CustomerName = QStringLiteral("홍길동");
                         o.window = std::move(fam);
                     },
                     [](QWidget &w) {
                         auto &fam = static_cast<TFormDQFam &>(w);
                         typeInto(fam.xEditRelation[0], "WIFE");
                         typeInto(fam.xEditName[0], "KIM");
                     },
                     {{"xEditBirthday\\d\\d", "DQFAM04"}}});
    cases.push_back({"거래내역 (customer ledger)", {"DQLST.DBF"},
                     &openLedger,
                     [](QWidget &w) {
                         press(Qt::Key_F2);
                         rubOut(static_cast<TFormDQLstMain &>(w).xEditLST02); // today's date
                         typeInto(static_cast<TFormDQLstMain &>(w).xEditLST03, "PARTS");
                     },
                     {{"xEditLST02", "DQLST02"}, {"xEditSDate", ""}, {"xEditEDate", ""}}});
    cases.push_back({"일련번호 출고현황", {"DQMODEL.DBF"},
                     [](const QString &, Opened &o) {
                         auto model = std::make_unique<TFormDQModelMain>();
                         model->DealerCode = kCustomer;
                         model->DealerName = QStringLiteral("대리점");
                         o.window = std::move(model);
                     },
                     [](QWidget &w) {
                         press(Qt::Key_F2);
                         rubOut(static_cast<TFormDQModelMain &>(w).xEditDQMODEL03); // today's date
                         typeInto(static_cast<TFormDQModelMain &>(w).xEditDQMODEL01, "AB100");
                     },
                     {{"xEditDQMODEL03", "DQMODEL03"}}});
    cases.push_back({"견적서 문서관리", {"DQGJ.DBF", "DQGJS.DBF"},
                     &openQuotation,
                     [](QWidget &w) {
                         rubOut(static_cast<TFormDQGJItem &>(w).xEditDQGJ02); // today's date
                         typeInto(static_cast<TFormDQGJItem &>(w).xEditName[0], "MONITOR");
                     },
                     {{"xEditDQGJ01", "DQGJ01"}, {"xEditDQGJ02", "DQGJ02"}}});
    cases.push_back({"예금관리 (bank book)", {"DQBANK.DBF", "DQG.DBF"},
                     [](const QString &, Opened &o) { o.window = std::make_unique<TFormBankMain>(); },
                     [](QWidget &w) {
                         press(Qt::Key_F2);
                         rubOut(static_cast<TFormBankMain &>(w).panel()->edit("DQB01")); // today's date
                         typeInto(static_cast<TFormBankMain &>(w).panel()->edit("DQB02"), "SALARY");
                     },
                     {{"xEditDQB01", "DQB01"}}});
    return cases;
}

} // namespace

// Every masked box of every entry window, left as the window offers it and saved with F12: a
// box that shows only its mask ("    .  .  ", "  :  ", "   -  -     ", ...) stores nothing.
// The table names every masked box of each window, so a box added later without a row here
// fails the test; the columns are read back from the tables.
TEST(EntryWindowsF12, AMaskedBoxLeftEmptyStoresNothing)
{
    for (const MaskedCase &c : maskedWindows()) {
        SCOPED_TRACE(c.window);
        ShownCase run;
        if (!run.open(c.tables, c.open, c.type))
            return;
        QWidget &w = run.window();

        // Every masked box is in the table, and every row of the table names a box.
        QStringList found, unlisted;
        QList<QPair<const MaskedBox *, QLineEdit *>> blank;
        for (QLineEdit *e : w.findChildren<QLineEdit *>()) {
            if (!isMasked(e))
                continue;
            found << e->objectName();
            const MaskedBox *row = nullptr;
            for (const MaskedBox &b : c.boxes)
                if (QRegularExpression(QStringLiteral("^%1$").arg(QString::fromLatin1(b.name))).match(e->objectName()).hasMatch())
                    row = &b;
            if (!row) {
                unlisted << e->objectName();
                continue;
            }
            if (*row->column && showsOnlyItsMask(e))
                blank.append({row, e});
        }
        EXPECT_TRUE(unlisted.isEmpty()) << "masked boxes without a row: " << unlisted.join(' ').toStdString();
        for (const MaskedBox &b : c.boxes) {
            const QRegularExpression re(QStringLiteral("^%1$").arg(QString::fromLatin1(b.name)));
            EXPECT_TRUE(std::any_of(found.cbegin(), found.cend(), [&](const QString &n) { return re.match(n).hasMatch(); }))
                << b.name << " is no masked box of the window";
        }

        ASSERT_NE(focused(), nullptr);
        press(Qt::Key_F12);
        int rows = 0;
        for (const auto &[box, edit] : blank) {
            const QString column = QString::fromLatin1(box->column);
            QString table;
            for (const QString &t : c.tables)
                if (hasColumn(run.folder.path(), t, column))
                    table = t;
            ASSERT_FALSE(table.isEmpty()) << box->column << " is in none of the tables";
            const QStringList values = storedValues(run.folder.path(), table, column);
            rows += int(values.size());
            for (const QString &v : values)
                EXPECT_EQ(v, QString()) << edit->objectName().toStdString() << " stored in " << box->column;
        }
        EXPECT_GT(rows, 0) << "the save stored a row with the blank boxes";
        EXPECT_TRUE(run.messages.messages.isEmpty()) << run.told().toStdString();
        run.close();
    }
}

// ---- A masked box typed wrong, the caret still in it ---------------------------------------------

namespace {

struct WrongDateCase {
    const char *window;
    QStringList tables;
    std::function<void(const QString &folder, Opened &)> open;
    std::function<void(QWidget &)> before; // keys before the date box: what the save needs
    std::function<TxEdit *(QWidget &)> box;
    QString table;
    QStringList columns;
    QStringList expected; // after the date is corrected to 2026.02.28
};

std::vector<WrongDateCase> wrongDateCases()
{
    std::vector<WrongDateCase> cases;
    cases.push_back({"거래내역 (tax document): 발행일자", {"DQTAX.DBF", "DQTAXB.DBF"}, &openTaxDocument,
                     [](QWidget &w) { typeInto(static_cast<TFormDQTaxItem &>(w).rows[0].name, "APPLE"); },
                     [](QWidget &w) { return static_cast<TFormDQTaxItem &>(w).xEditDQTax02; }, "DQTAX.DBF",
                     {"DQTAX02"}, {"DQTAX02=2026.02.28"}});
    cases.push_back({"상담관리: 상담일자", {"DQFRONT.DBF", "DQWITH.DBF", "DQM.DBF", "DQC.DBF"},
                     [](const QString &, Opened &o) { o.window = std::make_unique<TFormDQFront>(); },
                     [](QWidget &w) {
                         press(Qt::Key_F2);
                         typeInto(static_cast<TFormDQFront &>(w).edit("DQFRONT04"), "KIM");
                     },
                     [](QWidget &w) { return static_cast<TFormDQFront &>(w).edit("DQFRONT01"); }, "DQFRONT.DBF",
                     {"DQFRONT01", "DQFRONT04"}, {"DQFRONT01=2026.02.28 DQFRONT04=KIM"}});
    return cases;
}

} // namespace

// F12 with a day that does not exist still in a date box: the date is told once, the caret is
// back in the box, the window keeps the entry and nothing is stored; the day corrected, the
// next F12 stores it.
TEST(EntryWindowsF12, ADayThatDoesNotExistIsToldAndNothingIsStoredUntilItIsCorrected)
{
    for (const WrongDateCase &c : wrongDateCases()) {
        SCOPED_TRACE(c.window);
        ShownCase run;
        if (!run.open(c.tables, c.open, c.before))
            return;
        QWidget &w = run.window();
        TxEdit *box = c.box(w);
        typeInto(box, "20260231", true);
        press(Qt::Key_F12);
        QTest::qWait(20);
        settle();
        ASSERT_EQ(run.messages.messages.size(), 1);
        EXPECT_TRUE(run.messages.messages[0].startsWith(QStringLiteral("없는 날짜입니다")));
        EXPECT_TRUE(w.isVisible()) << "the window keeps the entry";
        ASSERT_EQ(focused(), box) << "the caret is back in the box";
        EXPECT_EQ(run.rows(c.table, c.columns), QStringList()) << "nothing is stored";

        run.correctAndSave("20260228");
        QTest::qWait(20);
        settle();
        EXPECT_TRUE(run.messages.messages.isEmpty()) << run.told().toStdString();
        EXPECT_EQ(run.rows(c.table, c.columns), c.expected);
        run.close();
    }
}

// ---- Boxes a window starts with blanks ----------------------------------------------------------

namespace {

// A click into a box that the window started with blanks, where a user clicks into a box that
// looks empty: behind the blanks, which leaves the caret after them; then the text typed (a
// Korean text as the input method commits it).
void clickBehindAndType(QLineEdit *box, const QString &text)
{
    const QString held = box->text();
    EXPECT_TRUE(!held.isEmpty() && held.trimmed().isEmpty())
        << box->objectName().toStdString() << " starts with \"" << held.toStdString() << "\"";
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() - 6, box->height() / 2));
    settle();
    ASSERT_EQ(focused(), box) << box->objectName().toStdString();
    EXPECT_EQ(box->cursorPosition(), held.size()) << "the caret behind the blanks";
    dqtest::typeText(box, text);
    settle();
}

struct StartBlankCase {
    const char *window;
    QStringList tables; // created empty
    std::function<void(const QString &folder, Opened &)> open;
    // Keys from the shown window up to the save or the search; the caret stays where they end.
    std::function<void(QWidget &)> type;
    Qt::Key done; // F12 saves, Enter searches
    // What the window stored or found, read back from the table.
    std::function<QStringList(QWidget &, const QString &folder)> readBack;
    QStringList expected;
};

const QString kThisYear = QString::number(QDate::currentDate().year());

// Rows written into a table the way another PC would, before the window opens.
void addRows(const QString &folder, const QString &table, const QList<QHash<QString, QString>> &rows)
{
    Dataset t;
    t.setFolder(folder);
    t.setTableName(table);
    ASSERT_TRUE(t.open());
    for (const auto &r : rows)
        dqtest::appendRow(t, r);
}

// The value of column in the row a search chose (empty: none chosen).
QString chosenValue(const QString &folder, const QString &table, uint32_t recno, const QString &column)
{
    Dataset t;
    t.setFolder(folder);
    t.setTableName(table);
    return recno && t.open() && t.go(recno) ? t.field(column).trimmed() : QString();
}

std::vector<StartBlankCase> startBlankCases()
{
    std::vector<StartBlankCase> cases;

    cases.push_back({"기념관리", {"DQM.DBF", "DQMS.DBF"},
                     [](const QString &, Opened &o) {
                         auto days = std::make_unique<TFormDQDays>();
                         days->CustomerKey = QStringLiteral("M") + kCustomer;
                         days->CustomerName = QStringLiteral("홍길동");
                         o.window = std::move(days);
                     },
                     [](QWidget &w) {
                         auto &days = static_cast<TFormDQDays &>(w);
                         press(Qt::Key_F2); // the caret in the date, its text selected
                         ASSERT_EQ(focused(), days.xEditDQMS02);
                         QTest::keyClicks(focused(), "20240305");
                         clickBehindAndType(days.xEditDQMS03, QStringLiteral("양"));
                         clickBehindAndType(days.xEditDQMS04, QStringLiteral("결혼기념일"));
                         clickBehindAndType(days.xEditDQMS08, QStringLiteral("본인"));
                     },
                     Qt::Key_F12,
                     [](QWidget &, const QString &folder) {
                         return stored(folder, "DQMS.DBF", {"DQMS02", "DQMS03", "DQMS04", "DQMS08", "DQDM05"}, true);
                     },
                     // A solar anniversary: this year's solar date is its own month and day.
                     {"DQMS02=2024.03.05 DQMS03=양 DQMS04=결혼기념일 DQMS08=본인 DQDM05=" + kThisYear + ".03.05"}});

    cases.push_back({"연중행사", {"DQMS.DBF"},
                     [](const QString &, Opened &o) { o.window = std::make_unique<TFormYearData>(); },
                     [](QWidget &w) {
                         auto &year = static_cast<TFormYearData &>(w);
                         press(Qt::Key_F2); // the caret in the month and day, its text selected
                         ASSERT_EQ(focused(), year.panel()->edit("DQMS02M"));
                         QTest::keyClicks(focused(), "0505");
                         clickBehindAndType(year.panel()->edit("DQMS03"), QStringLiteral("음"));
                         clickBehindAndType(year.panel()->edit("DQMS04"), QStringLiteral("어린이날"));
                         clickBehindAndType(year.panel()->edit("DQMS06"), QStringLiteral("행사"));
                         clickBehindAndType(year.panel()->edit("DQMS08"), QStringLiteral("가족"));
                     },
                     Qt::Key_F12,
                     [](QWidget &, const QString &folder) {
                         return stored(folder, "DQMS.DBF", {"DQMS02M", "DQMS03", "DQMS04", "DQMS06", "DQMS08"}, true);
                     },
                     {"DQMS02M=05.05 DQMS03=음 DQMS04=어린이날 DQMS06=행사 DQMS08=가족"}});

    cases.push_back({"금전출납", {},
                     [](const QString &, Opened &o) { o.window = std::make_unique<TFormCoinMain>(); },
                     [](QWidget &w) {
                         auto &coin = static_cast<TFormCoinMain &>(w);
                         press(Qt::Key_F2);
                         ASSERT_EQ(coin.mode(), QStringLiteral("신규입력"));
                         clickBehindAndType(coin.field("DQB02"), QStringLiteral("식대"));
                         clickBehindAndType(coin.field("DQB03"), QStringLiteral("현금"));
                         clickBehindAndType(coin.field("DQB04"), "Lunch");
                     },
                     Qt::Key_F12,
                     [](QWidget &w, const QString &) {
                         Dataset &t = static_cast<TFormCoinMain &>(w).table();
                         return stored(t.folder(), t.tableName(), {"DQB02", "DQB03", "DQB04"}, true);
                     },
                     {"DQB02=식대 DQB03=현금 DQB04=Lunch"}});

    cases.push_back({"전국우편번호", {"POSTCODE.DBF"},
                     [](const QString &, Opened &o) { o.window = std::make_unique<TFormPostMain>(); },
                     [](QWidget &w) {
                         auto &post = static_cast<TFormPostMain &>(w);
                         press(Qt::Key_F2);
                         ASSERT_EQ(post.mode(), dq::AddressMode::New);
                         typeInto(post.xEditCODE, "135-080");
                         clickBehindAndType(post.xEditSIDO, QStringLiteral("서울")); // four blanks, four bytes
                         clickBehindAndType(post.xEditGUGUN, QStringLiteral("강남구"));
                         clickBehindAndType(post.xEditDONG, QStringLiteral("역삼동"));
                         clickBehindAndType(post.xEditBUNJI, "123");
                     },
                     Qt::Key_F12,
                     [](QWidget &, const QString &folder) {
                         return stored(folder, "POSTCODE.DBF", {"ZIPCODE", "SIDO", "GUGUN", "DONG", "BUNJI", "ETC"}, true);
                     },
                     {"ZIPCODE=135-080 SIDO=서울 GUGUN=강남구 DONG=역삼동 BUNJI=123 ETC=서울 강남구 역삼동 123"}});

    // The statement's range: "공 백" (all contents), then a content typed into it after all.
    cases.push_back({"거래내역서 범위지정: 거래내용", {"DQLST.DBF"},
                     [](const QString &folder, Opened &o) {
                         const QString today = QDate::currentDate().toString("yyyy.MM.dd");
                         addRows(folder, "DQLST.DBF",
                                 {{{"DQLST01", kCustomer}, {"DQLST02", today}, {"DQLST03", QStringLiteral("부품")}},
                                  {{"DQLST01", kCustomer}, {"DQLST02", today}, {"DQLST03", QStringLiteral("수리")}}});
                         o.window = std::make_unique<TFormDQScope01>();
                     },
                     [](QWidget &w) {
                         auto &scope = static_cast<TFormDQScope01 &>(w);
                         QTest::mouseClick(scope.BitBtnBlank, Qt::LeftButton);
                         clickBehindAndType(scope.EditContent, QStringLiteral("부품"));
                     },
                     Qt::Key_F12,
                     [](QWidget &w, const QString &folder) {
                         QString title;
                         dq::xbase::Condition lines;
                         if (!TDQPrtR0::rangeCondition(QString(), static_cast<TFormDQScope01 &>(w).range(), title, lines))
                             return QStringList{"<no range>"};
                         Dataset t;
                         t.setFolder(folder);
                         t.setTableName("DQLST.DBF");
                         QStringList printed;
                         if (t.open() && t.setCondition(lines))
                             for (bool more = t.first(); more && !t.eof(); more = t.next())
                                 printed << t.field("DQLST03").trimmed();
                         return printed;
                     },
                     {QStringLiteral("부품")}});

    // Search boxes: what is typed behind the blank is looked for as typed.
    cases.push_back({"기념일 찾기", {"DQMS.DBF"},
                     [](const QString &folder, Opened &o) {
                         addRows(folder, "DQMS.DBF",
                                 {{{"DQMS00", kCustomer}, {"DQMS06", QStringLiteral("김영수")}},
                                  {{"DQMS00", "        43"}, {"DQMS06", QStringLiteral("박민호")}}});
                         auto seek = std::make_unique<TFormDMSeek>();
                         seek->DataFolder = folder;
                         o.window = std::move(seek);
                     },
                     [](QWidget &w) {
                         auto &seek = static_cast<TFormDMSeek &>(w);
                         seek.setItem(2);
                         clickBehindAndType(seek.EditSeek, QStringLiteral("박민"));
                     },
                     Qt::Key_Return,
                     [](QWidget &w, const QString &folder) {
                         return QStringList{chosenValue(folder, "DQMS.DBF", static_cast<TFormDMSeek &>(w).FoundRecNo, "DQMS06")};
                     },
                     {QStringLiteral("박민호")}});

    cases.push_back({"출고관리 찾기", {"DQMODEL.DBF"},
                     [](const QString &folder, Opened &o) {
                         Dataset t;
                         ASSERT_TRUE(OpenTableDQMODEL(folder, t, false, false));
                         for (const char *serial : {"AB100", "CD200"})
                             ASSERT_TRUE(DQModelLogic::saveRow(t, true, {serial, "", "2026.01.01", "M", "", "", "         1", "점", ""}));
                         o.window = std::make_unique<TFormDQModelSeek>();
                     },
                     [](QWidget &w) { clickBehindAndType(static_cast<TFormDQModelSeek &>(w).EditSeek, "CD2"); },
                     Qt::Key_Return,
                     [](QWidget &w, const QString &folder) {
                         return QStringList{
                             chosenValue(folder, "DQMODEL.DBF", static_cast<TFormDQModelSeek &>(w).ChosenRecNo, "DQMODEL01")};
                     },
                     {"CD200"}});

    cases.push_back({"상담관리 찾기", {"DQFRONT.DBF"},
                     [](const QString &folder, Opened &o) {
                         addRows(folder, "DQFRONT.DBF",
                                 {{{"DQFRONT01", "2026.01.05"}, {"DQFRONT04", QStringLiteral("김영수")}, {"DQFRONT65", QStringLiteral("김영수01012345678")}},
                                  {{"DQFRONT01", "2026.01.06"}, {"DQFRONT04", QStringLiteral("박민호")}, {"DQFRONT65", QStringLiteral("박민호01098765432")}}});
                         o.window = std::make_unique<TFormDQFrontSeek>();
                     },
                     [](QWidget &w) { clickBehindAndType(static_cast<TFormDQFrontSeek &>(w).xEditData, QStringLiteral("박민")); },
                     Qt::Key_Return,
                     [](QWidget &w, const QString &folder) {
                         return QStringList{
                             chosenValue(folder, "DQFRONT.DBF", static_cast<TFormDQFrontSeek &>(w).ChosenRecNo, "DQFRONT04")};
                     },
                     {QStringLiteral("박민호")}});

    cases.push_back({"세금계산서 빠른검색", {"DQTAX.DBF"},
                     [](const QString &folder, Opened &o) {
                         addRows(folder, "DQTAX.DBF",
                                 {{{"DQTAX01", "1000-00001"}, {"DQTAX65", QStringLiteral("1000-00001한빛상사")}},
                                  {{"DQTAX01", "1000-00002"}, {"DQTAX65", QStringLiteral("1000-00002푸른농산")}}});
                         o.window = std::make_unique<TFormDQTaxSeek>();
                     },
                     [](QWidget &w) { clickBehindAndType(static_cast<TFormDQTaxSeek &>(w).xEditSeek, QStringLiteral("푸른")); },
                     Qt::Key_Return,
                     [](QWidget &w, const QString &folder) {
                         return QStringList{chosenValue(folder, "DQTAX.DBF", static_cast<TFormDQTaxSeek &>(w).ChosenRecNo, "DQTAX01")};
                     },
                     {"1000-00002"}});
    return cases;
}

} // namespace

// A box the window starts with blanks (a new entry's fields, a statement's "공 백", a search
// box), clicked into behind them and typed into: what is stored or looked for is what was
// typed, without the window's blanks in front; a two-byte column keeps the whole character.
TEST(StartBlanks, WhatIsTypedIntoTheWindowsBlanksIsStoredAsTyped)
{
    for (const StartBlankCase &c : startBlankCases()) {
        SCOPED_TRACE(c.window);
        ShownCase run;
        if (!run.open(c.tables, c.open, c.type))
            return;
        press(c.done);
        EXPECT_EQ(c.readBack(run.window(), run.folder.path()).join(" | ").toStdString(),
                  c.expected.join(" | ").toStdString());
        EXPECT_TRUE(run.messages.messages.isEmpty()) << run.told().toStdString();
        run.close();
    }
}
