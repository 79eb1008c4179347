// An index copied in from another data folder (the same tags over other rows), as a user's copy
// of a folder leaves it: every window that meets it says so, naming the index file and
// 시스템점검, and shows no blank rows; the transaction ledger's balance run (F7) reports the
// failure instead of ending as done, and a ledger whose index lists another customer's line
// under its customer's key never shows, counts or rebalances that line. One table over the
// windows.
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "customers/ledgers/uCorpRep.h"
#include "customers/ledgers/uPriRep.h"
#include "customers/persons/uPriMain.h"
#include "customers/transactions/DQLstLogic.h"
#include "customers/transactions/DQLstOverview.h"
#include "customers/transactions/uDQLstMain.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "uLibDQ.h"
#include "xEdit.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>
#include <QTabWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <tuple>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

const QString kCode = QStringLiteral("        15");

// n customers (persons or companies) through the table's opener, which builds the index;
// first: the number of the first, names after prefix.
void addCustomers(const QString &folder, bool (*open)(const QString &, Dataset &, bool, bool), int first, int n,
                  const QString &prefix)
{
    Dataset t;
    ASSERT_TRUE(open(folder, t, false, false)) << t.errorText().toStdString();
    for (int i = first; i < first + n; ++i)
        dqtest::appendRow(t, {{"DQM05", QString::number(i).rightJustified(10, ' ')},
                              {"DQM01", prefix + QString::number(i)},
                              {"DQM39", QString::number(i % 4)}});
}

// n lines of the ledger of customer kCode, dated in year.
void addLines(const QString &folder, int year, int n)
{
    Dataset t;
    ASSERT_TRUE(DQLstLogic::open(folder, t, kCode, "M"));
    for (int i = 1; i <= n; ++i) {
        DQLstLogic::Line l;
        l.date = QStringLiteral("%1.%2.%3").arg(year).arg(1 + i % 12, 2, 10, QChar('0')).arg(1 + i % 28, 2, 10, QChar('0'));
        l.content = QStringLiteral("상품%1").arg(i);
        l.amount = 1000 * i;
        QString error;
        ASSERT_TRUE(DQLstLogic::saveLine(t, true, kCode, "M", l, &error)) << error.toStdString();
    }
}

void key(QWidget *window, Qt::Key k)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(target, k);
    QApplication::processEvents();
}

// The user goes to another window and comes back to window: its rows are read again.
void comeBack(QWidget *window)
{
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

struct WindowCase {
    const char *name;
    QStringList tables;
    QString index; // the file copied in from the other folder
    // The rows of this folder and of the other one (the index's origin).
    std::function<void(const QString &folder, bool other)> fill;
    std::function<std::unique_ptr<QWidget>()> make;
    // The list the window shows; null for the record window.
    std::function<QTableView *(QWidget *)> grid;
    // The list's rows are those of a condition read from the table, not the index's: every
    // row of the folder's own shows (a customer's ledger).
    bool rowsFromTable = false;
};

template <class Ledger> std::unique_ptr<QWidget> makeWindow() { return std::make_unique<Ledger>(); }

const std::vector<WindowCase> &windowCases()
{
    static const std::vector<WindowCase> cases = {
        {"PersonalLedger", {"DQM.DBF", "DQEVENT.DBF", "DQSYNC.DBF"}, "DQM.NSX",
         [](const QString &f, bool other) { addCustomers(f, OpenTableDQM, other ? 101 : 1, 30, other ? "하나" : "가나"); },
         makeWindow<TFormPriRep>, [](QWidget *w) -> QTableView * { return static_cast<TFormPriRep *>(w)->DBGrid1; }},
        {"CompanyLedger", {"DQC.DBF", "DQEVENT.DBF"}, "DQC.NSX",
         [](const QString &f, bool other) { addCustomers(f, OpenTableDQC, other ? 101 : 1, 30, other ? "하나상사" : "가나상사"); },
         makeWindow<TFormCorpRep>, [](QWidget *w) -> QTableView * { return static_cast<TFormCorpRep *>(w)->DBGrid1; }},
        {"TransactionLedger", {"DQLST.DBF"}, "DQLST.NSX",
         [](const QString &f, bool other) { addLines(f, other ? 2024 : 2026, 30); },
         [] {
             auto w = std::make_unique<TFormDQLstMain>();
             w->CustomerCode = kCode;
             w->CustomerName = QStringLiteral("홍 길동");
             w->CustomerKind = QStringLiteral("M");
             return std::unique_ptr<QWidget>(std::move(w));
         },
         [](QWidget *w) -> QTableView * { return static_cast<TFormDQLstMain *>(w)->DBGrid1; }, true},
        {"PersonRecordWindow",
         {"DQM.DBF", "DQCCM.DBF", "DQMS.DBF", "DQEVENT.DBF", "DQSYNC.DBF", "DQDOC.DBF", "DQCOM.DBF", "DQRASA.DBF",
          "YQDOC.DBF", "DQREL.DBF", "DQLST.DBF"},
         "DQM.NSX",
         [](const QString &f, bool other) { addCustomers(f, OpenTableDQM, other ? 101 : 1, 30, other ? "하나" : "가나"); },
         makeWindow<TFormPriMain>, nullptr},
    };
    return cases;
}

class DamagedIndexWindows : public ::testing::TestWithParam<size_t> {
protected:
    const WindowCase &c() const { return windowCases()[GetParam()]; }
    void SetUp() override
    {
        dqtest::createTables(folder.path(), c().tables);
        dqtest::createTables(other.path(), c().tables);
        c().fill(folder.path(), false);
        c().fill(other.path(), true);
        // The other folder's index copied over this one's.
        ASSERT_TRUE(QFile::remove(folder.file(c().index)));
        ASSERT_TRUE(QFile::copy(other.file(c().index), folder.file(c().index)));
        QFile::setPermissions(folder.file(c().index), QFile::ReadOwner | QFile::WriteOwner);
    }
    // The messages so far that tell the damage: the index named, and the way out.
    int damageMessages() const
    {
        int n = 0;
        for (const QString &m : messages.messages)
            n += m.contains(c().index, Qt::CaseInsensitive) && m.contains(QStringLiteral("시스템점검"));
        return n;
    }
    std::string told() const { return messages.messages.join(" | ").toStdString(); }

    dqtest::TempProgramFolder other;
    dqtest::TempProgramFolder folder; // the program's folder, made last
    dqtest::MessageRecorder messages;
};

TEST_P(DamagedIndexWindows, TheDamageIsToldWithItsFileAndWayOutAndNoRowIsBlank)
{
    std::unique_ptr<QWidget> w = c().make();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();

    if (QTableView *grid = c().grid ? c().grid(w.get()) : nullptr) {
        // Every row the list shows is a row of the table, read: none blank.
        QAbstractItemModel *rows = grid->model();
        for (int r = 0; r < rows->rowCount(); ++r) {
            SCOPED_TRACE(r);
            EXPECT_NE(rows->index(r, 0).data(Qt::UserRole).toUInt(), 0u);
        }
        QApplication::processEvents();
        if (c().rowsFromTable)
            EXPECT_EQ(rows->rowCount(), 30) << "the customer's lines, read from the table";
        else
            EXPECT_LT(rows->rowCount(), 30) << "the rows the damage hides are not shown blank";
        EXPECT_EQ(damageMessages(), 1) << told();
        // Coming back reads the rows again: the same damage is not told again.
        comeBack(w.get());
        EXPECT_EQ(damageMessages(), 1) << told();
        for (int r = 0; r < rows->rowCount(); ++r)
            EXPECT_NE(rows->index(r, 0).data(Qt::UserRole).toUInt(), 0u) << r;
    } else {
        // The record window: walking the customers with ◀ and ▶ meets the damage and tells it.
        auto *record = static_cast<TFormPriMain *>(w.get());
        for (int i = 0; i < 32 && damageMessages() == 0; ++i)
            record->NavPrior->click();
        for (int i = 0; i < 32 && damageMessages() == 0; ++i)
            record->NavNext->click();
        EXPECT_GE(damageMessages(), 1) << told();
    }
    w->close();
}

INSTANTIATE_TEST_SUITE_P(Windows, DamagedIndexWindows, ::testing::Range<size_t>(0, 4),
                         [](const ::testing::TestParamInfo<size_t> &info) { return std::string(windowCases()[info.param].name); });

// F7 over a ledger whose lines cannot be walked reports the failure, naming the index.
TEST(DamagedIndexBalance, TheBalanceRunReportsThatItCouldNotWalkTheLines)
{
    dqtest::TempProgramFolder other;
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    dqtest::createTables(folder.path(), {"DQLST.DBF"});
    dqtest::createTables(other.path(), {"DQLST.DBF"});
    addLines(folder.path(), 2026, 30);
    addLines(other.path(), 2024, 30);
    ASSERT_TRUE(QFile::remove(folder.file("DQLST.NSX")));
    ASSERT_TRUE(QFile::copy(other.file("DQLST.NSX"), folder.file("DQLST.NSX")));
    QFile::setPermissions(folder.file("DQLST.NSX"), QFile::ReadOwner | QFile::WriteOwner);

    // The rule itself: the opening, which finishes balances a cut save left, and the run.
    {
        Dataset t;
        QString error;
        EXPECT_FALSE(DQLstLogic::open(folder.path(), t, kCode, "M", &error));
        EXPECT_TRUE(error.contains("DQLST.NSX", Qt::CaseInsensitive)) << error.toStdString();
        ASSERT_TRUE(t.isOpen());
        error.clear();
        EXPECT_FALSE(DQLstLogic::recalcBalance(t, 0, &error));
        EXPECT_TRUE(error.contains("DQLST.NSX", Qt::CaseInsensitive)) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("시스템점검"))) << error.toStdString();
    }
    // F7 in the window, the focus in the list.
    TFormDQLstMain w;
    w.CustomerCode = kCode;
    w.CustomerKind = QStringLiteral("M");
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QApplication::processEvents();
    w.DBGrid1->setFocus();
    const qsizetype before = messages.messages.size();
    key(&w, Qt::Key_F7);
    ASSERT_GT(messages.messages.size(), before) << "F7 ended without a word";
    EXPECT_TRUE(messages.messages.last().contains("DQLST.NSX", Qt::CaseInsensitive)) << messages.messages.last().toStdString();
    w.close();
}

// This folder's ledger holds person 11's line, the other folder's person 18's, each the table's
// first row: the copied index lists record 1 under person 18's key. Person 18's ledger, opened
// and walked by keys, shows no line of person 11's in its grid, its panel or its counter, and
// its F7 leaves person 11's balance alone.
TEST(DamagedIndexLedger, ALedgerNeverShowsAnotherCustomersLineTheIndexListsUnderItsKey)
{
    dqtest::TempProgramFolder other;
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    const QString eleven = QStringLiteral("        11"), eighteen = QStringLiteral("        18");
    auto oneLine = [](const QString &f, const QString &code, const QString &content, qint64 amount) {
        dqtest::createTables(f, {"DQLST.DBF"});
        Dataset t;
        ASSERT_TRUE(DQLstLogic::open(f, t, code, "M"));
        DQLstLogic::Line l;
        l.date = QStringLiteral("2026.03.02");
        l.content = content;
        l.amount = amount;
        ASSERT_TRUE(DQLstLogic::saveLine(t, true, code, "M", l));
    };
    oneLine(folder.path(), eleven, QStringLiteral("열하나거래"), 1100);
    oneLine(other.path(), eighteen, QStringLiteral("열여덟거래"), 1800);
    ASSERT_TRUE(QFile::remove(folder.file("DQLST.NSX")));
    ASSERT_TRUE(QFile::copy(other.file("DQLST.NSX"), folder.file("DQLST.NSX")));
    QFile::setPermissions(folder.file("DQLST.NSX"), QFile::ReadOwner | QFile::WriteOwner);

    TFormDQLstMain w;
    w.CustomerCode = eighteen;
    w.CustomerName = QStringLiteral("열여덟");
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QApplication::processEvents();
    w.DBGrid1->setFocus();
    const auto shownNothingOfEleven = [&](const char *when) {
        SCOPED_TRACE(when);
        QApplication::processEvents();
        const QString key = DQLstLogic::key(eighteen, "M");
        for (int r = 0; r < w.DBGrid1->model()->rowCount(); ++r) {
            const uint32_t recno = w.DBGrid1->model()->index(r, 0).data(Qt::UserRole).toUInt();
            Dataset::ListRow row;
            ASSERT_TRUE(w.table().readRow(recno, row));
            EXPECT_EQ(w.table().rowField(row, w.table().fieldIndex("DQLST01")), key) << "row " << r;
        }
        EXPECT_NE(w.xEditLST03->GetText(), QStringLiteral("열하나거래")) << "the panel";
        EXPECT_EQ(w.LabelCount->text(), QStringLiteral("%1 건").arg(w.DBGrid1->model()->rowCount()));
    };
    shownNothingOfEleven("opened");
    key(&w, Qt::Key_Home);
    key(&w, Qt::Key_Down);
    key(&w, Qt::Key_Up);
    shownNothingOfEleven("walked");
    key(&w, Qt::Key_F7);
    shownNothingOfEleven("F7");
    // The damage is told, naming the index and the way out.
    EXPECT_FALSE(messages.messages.filter("DQLST.NSX", Qt::CaseInsensitive).filter(QStringLiteral("시스템점검")).isEmpty())
        << messages.messages.join(" | ").toStdString();
    w.close();

    // Person 11's line as it was stored, its balance included.
    EXPECT_EQ(dqtest::columnValues(folder.path(), "DQLST.DBF", "DQLST07", false), QStringList{"1100"});
    EXPECT_EQ(dqtest::columnValues(folder.path(), "DQLST.DBF", "DQLST01", false), QStringList{"11M"});
}

// The overviews over all company ledgers, over a DQLST.NSX whose keys are scrambled: three of
// four company lines are listed under other keys and dates, and another PC is editing two of
// them (their record locks held), so the engine's own key check lets those two by. Every
// balance and line an overview shows is that of the line itself, of the asked company and
// period, and the damage is told over the ledger window, naming the index.
TEST(DamagedIndexLedger, TheOverviewsCountAndShowOnlyLinesOfTheirAskOverAScrambledIndex)
{
    dqtest::TempProgramFolder other;
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    const QString c11 = QStringLiteral("        11"), c18 = QStringLiteral("        18"), c20 = QStringLiteral("        20");
    dqtest::createTables(folder.path(), {"DQC.DBF", "DQLST.DBF"});
    {
        Dataset c;
        ASSERT_TRUE(OpenTableDQC(folder.path(), c, false, false));
        for (const QString &code : {c11, c18, c20})
            dqtest::appendRow(c, {{"DQM05", code}, {"DQM01", QStringLiteral("업체") + code.trimmed()}});
    }
    // Records 1 .. 4: 18's line, 11's, 20's, 18's (18 owes 1,400 from 2026.04.20, 11 1,800, 20 2,000).
    for (const auto &[code, date, amount] : {std::tuple{c18, "2026.03.02", 1100}, std::tuple{c11, "2026.03.10", 1800},
                                             std::tuple{c20, "2026.03.12", 2000}, std::tuple{c18, "2026.04.20", 300}}) {
        Dataset t;
        ASSERT_TRUE(DQLstLogic::open(folder.path(), t, code, "C"));
        DQLstLogic::Line l;
        l.date = QString::fromLatin1(date);
        l.amount = amount;
        ASSERT_TRUE(DQLstLogic::saveLine(t, true, code, "C", l));
    }
    // The index of a copy whose lines 1, 2 and 4 were given other keys and dates.
    for (const char *f : {"DQLST.DBF", "DQLST.NSX", "DQLST.SMT"})
        ASSERT_TRUE(QFile::copy(folder.file(f), other.file(f))) << f;
    {
        Dataset t;
        ASSERT_TRUE(OpenTableDQLST(other.path(), t, false, false));
        for (const auto &[rec, code, date] : {std::tuple{1u, c11, "2026.03.25"}, std::tuple{2u, c18, "2026.03.30"},
                                              std::tuple{4u, c11, "2026.03.28"}}) {
            ASSERT_TRUE(t.go(rec) && t.lockRecord());
            ASSERT_TRUE(t.setField("DQLST01", DQLstLogic::key(code, "C")) && t.setField("DQLST02", date));
            ASSERT_TRUE(t.unlockRecord()) << t.errorText().toStdString();
        }
    }
    // Another PC edits lines 1 and 4 (18's, now listed under 11's key).
    Dataset editing1, editing4;
    for (auto [t, rec] : {std::pair{&editing1, 1u}, std::pair{&editing4, 4u}}) {
        ASSERT_TRUE(OpenTableDQLST(folder.path(), *t, false, false));
        ASSERT_TRUE(t->go(rec) && t->lockRecord());
    }
    ASSERT_TRUE(QFile::remove(folder.file("DQLST.NSX")));
    ASSERT_TRUE(QFile::copy(other.file("DQLST.NSX"), folder.file("DQLST.NSX")));
    QFile::setPermissions(folder.file("DQLST.NSX"), QFile::ReadOwner | QFile::WriteOwner);

    const auto toldDamage = [](const QString &error) {
        return error.contains("DQLST.NSX", Qt::CaseInsensitive) && error.contains(QStringLiteral("시스템점검"));
    };
    // The receivables: 11's lines are all listed under 18's key and 18's under 11's; 20's
    // stands where it is.
    {
        QList<QStringList> rows;
        QString error;
        EXPECT_FALSE(DQLstOverview::corpRows(folder.path(), rows, &error));
        EXPECT_TRUE(toldDamage(error)) << error.toStdString();
        QStringList seen;
        for (const QStringList &r : rows)
            seen << r[1].trimmed() + "/" + r[3] + "/" + r[4];
        EXPECT_EQ(seen.join(" | ").toStdString(), "20/2026.03.12/2,000");
    }
    // The period lines: (company, date) of each line shown, in the index's order.
    struct PeriodCase {
        const char *from, *to;
        QStringList lines;
        bool damageMet; // the walk reaches line 2's entry (2026.03.30)
    };
    const std::vector<PeriodCase> periods = {
        {"2026.03.01", "2026.03.31", {"20/2026.03.12", "18/2026.03.02"}, true},
        {"2026.03.20", "2026.03.29", {}, false}, // the entries of lines 1 and 4 only
        {"2026.03.12", "2026.03.12", {"20/2026.03.12"}, false},
    };
    for (const PeriodCase &p : periods) {
        SCOPED_TRACE(std::string(p.from) + " .. " + p.to);
        QList<QStringList> rows;
        QString error;
        EXPECT_EQ(DQLstOverview::listRows(folder.path(), p.from, p.to, rows, &error), !p.damageMet);
        EXPECT_EQ(toldDamage(error), p.damageMet) << error.toStdString();
        QStringList seen;
        for (const QStringList &r : rows)
            seen << r[11].trimmed().chopped(1) + "/" + r[1];
        EXPECT_EQ(seen.join(" | ").toStdString(), p.lines.join(" | ").toStdString());
    }

    // The ledger window's tabs tell it.
    TFormDQLstMain w;
    w.CustomerCode = c20;
    w.CustomerKind = QStringLiteral("C");
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QApplication::processEvents();
    for (int tab : {1, 2}) {
        SCOPED_TRACE(tab);
        const qsizetype before = messages.messages.size();
        w.PageControl->setCurrentIndex(tab);
        if (tab == 2) {
            w.xEditSDate->SetText("2026.03.01");
            w.xEditEDate->SetText("2026.03.31");
            key(&w, Qt::Key_F4);
        }
        QApplication::processEvents();
        ASSERT_GT(messages.messages.size(), before);
        EXPECT_TRUE(toldDamage(messages.messages.last())) << messages.messages.last().toStdString();
        EXPECT_EQ((tab == 1 ? w.GridCorp : w.GridList)->rowCount(), tab == 1 ? 1 : 2);
    }
    w.close();
}

// The personal and the company ledger over another folder's customer index (more customers
// than this folder has), as a user goes by keys: the damage told and closed, the list acts on no
// row it does not show. F4 then Y, F2, F3 and Space write nothing (their buttons off, F4 reached
// otherwise refused with the damage), also after coming back from another window, no audit row
// is written, and the counter claims no row the grid does not highlight. Once the index is built anew as the openers build it, the list
// shows every customer again and F4 then Y deletes the highlighted one, with its audit row.
struct LedgerOverDamage {
    const char *name;
    QStringList tables;
    QString table, index;
    bool (*open)(const QString &, Dataset &, bool, bool);
    std::function<std::unique_ptr<TLedgerWindow>()> make;
};

class DamagedIndexLedgerActions : public ::testing::TestWithParam<LedgerOverDamage> {};

TEST_P(DamagedIndexLedgerActions, TheListActsOnlyOnTheRowItShowsUntilTheIndexIsRepaired)
{
    const LedgerOverDamage &c = GetParam();
    dqtest::TempProgramFolder other;
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    dqtest::createTables(folder.path(), c.tables);
    dqtest::createTables(other.path(), c.tables);
    addCustomers(folder.path(), c.open, 1, 20, QStringLiteral("가나"));
    addCustomers(other.path(), c.open, 1, 40, QStringLiteral("하나"));
    ASSERT_TRUE(QFile::remove(folder.file(c.index)));
    ASSERT_TRUE(QFile::copy(other.file(c.index), folder.file(c.index)));
    QFile::setPermissions(folder.file(c.index), QFile::ReadOwner | QFile::WriteOwner);
    const QStringList numbers = dqtest::columnValues(folder.path(), c.table, "DQM05", false);
    ASSERT_EQ(numbers.size(), 20);

    std::unique_ptr<TLedgerWindow> ledger = c.make();
    const auto open = [&] {
        ledger->show();
        ledger->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ledger.get()));
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        ledger->DBGrid1->setFocus();
    };
    const auto highlighted = [&]() -> uint32_t {
        const QModelIndex i = ledger->DBGrid1->currentIndex();
        return i.isValid() ? i.data(Qt::UserRole).toUInt() : 0;
    };
    // "<row> / <rows>": the highlighted row's place among the rows the grid shows, 0 off any.
    const auto counterClaimsOnlyTheShownRow = [&] {
        const QModelIndex i = ledger->DBGrid1->currentIndex();
        const int row = highlighted() != 0 && highlighted() == ledger->table().recNo() ? i.row() + 1 : 0;
        EXPECT_EQ(ledger->StaticTextRec->text().toStdString(),
                  QStringLiteral("%1 / %2").arg(row).arg(ledger->DBGrid1->model()->rowCount()).toStdString());
    };
    bool dialogShown = false;
    const auto closeAnyDialog = [&] {
        QTimer::singleShot(0, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                dialogShown = true;
                w->close();
            }
        });
    };

    open();
    ASSERT_EQ(messages.messages.filter(c.index, Qt::CaseInsensitive).size(), 1) << messages.messages.join(" | ").toStdString();
    messages.messages.clear();
    ASSERT_LT(ledger->DBGrid1->model()->rowCount(), 20) << "the damage hides rows";
    counterClaimsOnlyTheShownRow();
    for (QPushButton *b : {ledger->BitBtnDel, ledger->BitBtnSeq, ledger->BitBtnAuto})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(ledger->PopUpImport->isEnabled());

    messages.answers = {true, true, true};
    for (const auto &[k, name] : {std::pair{Qt::Key_F4, "F4"}, std::pair{Qt::Key_F2, "F2"}, std::pair{Qt::Key_F3, "F3"},
                                  std::pair{Qt::Key_Space, "Space"}}) {
        SCOPED_TRACE(name);
        closeAnyDialog();
        key(ledger.get(), k);
        QApplication::processEvents();
        EXPECT_FALSE(dialogShown);
        EXPECT_TRUE(messages.questions.isEmpty()) << messages.questions.join(" | ").toStdString();
        counterClaimsOnlyTheShownRow();
    }
    // Coming back from another window reads the rows again: they still cannot all be read.
    comeBack(ledger.get());
    ledger->DBGrid1->setFocus();
    EXPECT_FALSE(ledger->BitBtnDel->isEnabled()) << "after coming back";
    counterClaimsOnlyTheShownRow();
    closeAnyDialog();
    key(ledger.get(), Qt::Key_F4);
    EXPECT_TRUE(messages.questions.isEmpty()) << messages.questions.join(" | ").toStdString();
    // F4 reached without its button: refused, naming the index.
    ledger->DeleteCurrent();
    EXPECT_TRUE(messages.questions.isEmpty()) << messages.questions.join(" | ").toStdString();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains(c.index, Qt::CaseInsensitive)) << messages.messages[0].toStdString();
    key(ledger.get(), Qt::Key_Escape);
    ASSERT_FALSE(ledger->isVisible());

    EXPECT_EQ(dqtest::columnValues(folder.path(), c.table, "DQM05", false), numbers);
    EXPECT_TRUE(dqtest::columnValues(folder.path(), c.table, "DQM05", true).isEmpty()) << "nothing deleted";
    EXPECT_TRUE(dqtest::columnValues(folder.path(), "DQEVENT.DBF", "DQEVENT01", false).isEmpty()) << "no audit row";
    for (const QString &mark : dqtest::columnValues(folder.path(), c.table, "DQM99", false))
        EXPECT_TRUE(mark.isEmpty()) << "no row marked";

    // The index built anew, as the openers do it when asked to rebuild.
    {
        Dataset t;
        ASSERT_TRUE(c.open(folder.path(), t, false, true)) << t.errorText().toStdString();
    }
    messages.answers.clear();
    messages.questions.clear();
    messages.messages.clear();
    open();
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(" | ").toStdString();
    EXPECT_EQ(ledger->DBGrid1->model()->rowCount(), 20);
    EXPECT_TRUE(ledger->BitBtnDel->isEnabled());
    EXPECT_TRUE(ledger->BitBtnSeq->isEnabled());
    const uint32_t shown = highlighted();
    ASSERT_NE(shown, 0u);
    EXPECT_EQ(ledger->StaticTextRec->text().section(" / ", 1).toStdString(), "20");
    const QString number = ledger->table().field("DQM05").trimmed();
    messages.answers = {true};
    key(ledger.get(), Qt::Key_F4);
    EXPECT_EQ(messages.questions.size(), 1);
    key(ledger.get(), Qt::Key_Escape);
    EXPECT_EQ(dqtest::columnValues(folder.path(), c.table, "DQM05", true), QStringList{number});
    EXPECT_EQ(dqtest::columnValues(folder.path(), c.table, "DQM05", false).size(), 19);
    EXPECT_EQ(dqtest::columnValues(folder.path(), "DQEVENT.DBF", "DQEVENT01", false).size(), 1) << "the audit row";
}

INSTANTIATE_TEST_SUITE_P(
    Ledgers, DamagedIndexLedgerActions,
    ::testing::Values(
        LedgerOverDamage{"Persons",
                         {"DQM.DBF", "DQCCM.DBF", "DQMS.DBF", "DQEVENT.DBF", "DQSYNC.DBF", "DQCOM.DBF", "DQRASA.DBF",
                          "YQDOC.DBF", "DQREL.DBF", "DQDOC.DBF", "DQLST.DBF", "DQFAM.DBF"},
                         "DQM.DBF", "DQM.NSX", OpenTableDQM,
                         [] { return std::unique_ptr<TLedgerWindow>(std::make_unique<TFormPriRep>()); }},
        LedgerOverDamage{"Companies",
                         {"DQC.DBF", "DQEVENT.DBF", "DQLST.DBF", "DQCOM.DBF", "DQCMEM.DBF", "DQMODEL.DBF", "DQREL.DBF",
                          "DQDOC.DBF", "YQDOC.DBF", "DQCIDT.DBF", "DQCID.DBF"},
                         "DQC.DBF", "DQC.NSX", OpenTableDQC,
                         [] { return std::unique_ptr<TLedgerWindow>(std::make_unique<TFormCorpRep>()); }}),
    [](const ::testing::TestParamInfo<LedgerOverDamage> &info) { return std::string(info.param.name); });

} // namespace
