// The rule every path that gives a customer a number keeps, for persons and companies: a number
// that still holds data (a deleted customer whose memo stays, a picture, ledger lines, a side
// row) is given to nobody, so no newcomer shows what a former customer left. One table over the
// paths: the record window's save of a new customer, the Excel import adding ("skip"),
// overwriting ("over") and starting over ("init"), and the ledgers' renumbering of one customer
// (F2) and from a start number (F3), by the keys a user presses. Each case runs in a folder of
// its own where every kind of holder holds one number (HeldNumbers.h); what is left under the
// number is read back.
#include "CustomerTables.h"
#include "HeldNumbers.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "customers/companies/CompanySave.h"
#include "customers/companies/CompanyTable.h"
#include "customers/companies/uCorpMain.h"
#include "customers/companies/uDQCimport.h"
#include "customers/ledgers/PriScopeLogic.h"
#include "customers/ledgers/uCorpRep.h"
#include "customers/ledgers/uPriRep.h"
#include "customers/persons/PersonSave.h"
#include "customers/persons/uDQMimport.h"
#include "customers/persons/uPriMain.h"

#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "RenumberLogic.h"
#include "TFormExcel2DBF.h"
#include "XlsxWorkbookWriter.h"
#include "uDQEvent.h"
#include "uLibDQ.h"
#include "xChangeNo.h"
#include "xChangeNoAuto.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using dq::xbase::Dataset;
using dqtest::HeldNumber;
using dqtest::NumberHolder;

// How a path ended for the number: given to the newcomer, refused (nothing moved), the live
// customer updated in place, or passed over for the next number.
enum class Outcome { Given, Refused, Updated, PassedOver };

const char *outcomeName(Outcome o)
{
    switch (o) {
    case Outcome::Given: return "given";
    case Outcome::Refused: return "refused";
    case Outcome::Updated: return "updated";
    case Outcome::PassedOver: return "passed over";
    }
    return "?";
}

const QString kNewcomer = QStringLiteral("새 고객");
const QString kMover = QStringLiteral("옮길 고객");
const QString kHeldSummary = QStringLiteral("관리번호에 남아 있는 자료가 있어 제외된 자료가 1개 있습니다.");
const QString kInitRefused = QStringLiteral("엑셀의 다음 행은 저장할 수 없어 초기화하지 않았습니다.");

// The names of the live customers of kind holding code, in record order.
QStringList numberRuleNames(const QString &folder, const QString &kind, const QString &code)
{
    Dataset t;
    t.setFolder(folder);
    t.setTableName(kind == "C" ? "DQC.DBF" : "DQM.DBF");
    QStringList names;
    if (!t.open())
        return {QStringLiteral("<cannot open>")};
    for (bool more = t.first(); more && !t.eof(); more = t.next())
        if (t.field("DQM05") == code)
            names << t.field("DQM01").trimmed();
    return names;
}

// The number the live customer called name holds (trimmed); "<none>" when none is so called.
QString numberRuleNumberOf(const QString &folder, const QString &kind, const QString &name)
{
    Dataset t;
    t.setFolder(folder);
    t.setTableName(kind == "C" ? "DQC.DBF" : "DQM.DBF");
    if (!t.open())
        return QStringLiteral("<cannot open>");
    for (bool more = t.first(); more && !t.eof(); more = t.next())
        if (t.field("DQM01").trimmed() == name)
            return t.field("DQM05").trimmed();
    return QStringLiteral("<none>");
}

QString numberRuleCode(int n) { return PersonTable::padCode(QString::number(n)); }

// One case's folder: the held numbers of kind, and two customers to renumber (900 and 901,
// each with a memo), what the audit needs, the messages recorded.
class NumberRuleFolder {
public:
    explicit NumberRuleFolder(QString kind)
        : kind(std::move(kind))
    {
        numbers = dqtest::seedHeldNumbers(folder.path(), this->kind);
        for (int i : {0, 1}) {
            const QString code = numberRuleCode(900 + i);
            dqtest::heldNumberCustomer(folder.path(), this->kind, code, moverName(i));
            dqtest::heldNumberFile(memoOf(code), moverMemo(i));
        }
        previousAudit_ = xSetEventAddProc(xEventAddProc());
    }
    ~NumberRuleFolder() { xSetEventAddProc(previousAudit_); }

    static QString moverName(int i) { return kMover + QString::number(i + 1); }
    static QString moverMemo(int i) { return QStringLiteral("옮길 고객 %1의 메모").arg(i + 1); }
    QString memoOf(const QString &code) const
    {
        return dqtest::heldNumberPath(folder.path(), CustomerNumbers::memoRelative(kind, code));
    }

    QString kind;
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    QList<HeldNumber> numbers;

private:
    TEventAddProc previousAudit_;
};

// ---- the paths ----------------------------------------------------------------------------

// The record window's save of a new customer of kind typed under code, in folder.
PersonSave::Result numberRuleSave(const QString &folder, const QString &kind, const QString &code, QString *message)
{
    Dataset table, events;
    dqtest::openWithEvents(folder, kind == "C" ? &OpenTableDQC : &OpenTableDQM, table, events);
    const PersonFields typed{{"DQM05", code}, {"DQM01", kNewcomer}};
    auto insert = [&](auto context) {
        context.dataFolder = folder;
        context.mode = PersonMode::Insert;
        return context;
    };
    if (kind == "C") {
        CompanyEntry e;
        e.fields = typed;
        return CompanySave::save(table, events, e, insert(CompanySaveContext{}), message);
    }
    PersonEntry e;
    e.person = typed;
    return PersonSave::save(table, events, e, insert(PersonSaveContext{}), message);
}

// The record window's save of a new customer typed under the number.
Outcome numberRuleRecordWindow(NumberRuleFolder &f, const HeldNumber &n)
{
    const QString folder = f.folder.path();
    QString message;
    const PersonSave::Result r = numberRuleSave(folder, f.kind, n.code, &message);
    if (r == PersonSave::Result::CodeTaken)
        return Outcome::Refused;
    EXPECT_EQ(r, PersonSave::Result::Saved) << message.toStdString();
    return numberRuleNames(folder, f.kind, n.code).contains(kNewcomer) ? Outcome::Given : Outcome::Refused;
}

// The import window over a sheet of one row under the number, saved with F12 in mode.
Outcome numberRuleImport(NumberRuleFolder &f, const HeldNumber &n, dq::ExcelImportMode mode)
{
    const QString folder = f.folder.path();
    const bool company = f.kind == "C";
    dq::ExcelGrid grid;
    grid.titles = company ? QStringList{"번호", "등록일", "구분", "상호"} : QStringList{"번호", "성명"};
    grid.rows << (company ? QList<dq::ExcelValue>{dq::ExcelValue::fromText(n.code.trimmed()), dq::ExcelValue::fromText(""),
                                                  dq::ExcelValue::fromText(""), dq::ExcelValue::fromText(kNewcomer)}
                          : QList<dq::ExcelValue>{dq::ExcelValue::fromText(n.code.trimmed()),
                                                  dq::ExcelValue::fromText(kNewcomer)});
    const QString sheet = f.folder.file("sheet.xlsx");
    QString error;
    EXPECT_TRUE(dq::XlsxWorkbookWriter::write(sheet, grid, &error)) << error.toStdString();

    Dataset table;
    EXPECT_TRUE((company ? OpenTableDQC : OpenTableDQM)(folder, table, false, false));
    dq::DatasetExcelTable sink(&table);
    TFormExcel2DBF window;
    TDQMimport persons;
    TDQCimport companies;
    persons.Table = companies.Table = &table;
    table.setOrder(company ? int(CompanyTable::OrderCode) : int(PersonTable::OrderCode));
    if (company)
        companies.prepare(window, sink);
    else
        persons.prepare(window, sink);
    window.AskMode = [mode] { return mode; };
    window.AskOpenFile = [sheet] { return sheet; }; // the window asks for the workbook as it opens
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(window.saveEnabled()) << f.messages.messages.join('|').toStdString();
    f.messages.messages.clear();
    const bool init = mode == dq::ExcelImportMode::Init;
    if (init)
        f.messages.answers.push_back(true); // the question before the table is emptied
    QTest::keyClick(&window, Qt::Key_F12);
    const QString summary = f.messages.messages.isEmpty() ? QString() : f.messages.messages.last();
    const bool held = n.holder != NumberHolder::LiveRow && n.holder != NumberHolder::Free;
    if (init) {
        // The whole sheet is refused before anything is deleted, the row named.
        EXPECT_EQ(summary.startsWith(kInitRefused), held) << summary.toStdString();
        EXPECT_EQ(f.messages.questions.isEmpty(), held) << "told before the question";
        if (held)
            EXPECT_EQ(numberRuleNames(folder, f.kind, numberRuleCode(900)), QStringList{NumberRuleFolder::moverName(0)})
                << "nothing deleted";
    } else {
        EXPECT_EQ(summary.contains(kHeldSummary), held) << summary.toStdString();
        // The row left out is named, as the sheet shows it, with its number.
        EXPECT_EQ(summary.contains(kHeldSummary + QStringLiteral("\r    2행: 관리번호 ") + n.code.trimmed()), held)
            << summary.toStdString();
        if (held)
            EXPECT_TRUE(summary.contains(QStringLiteral("정상적으로 0개의 자료가 처리되었습니다."))) << summary.toStdString();
    }

    const QStringList names = numberRuleNames(folder, f.kind, n.code);
    if (names == QStringList{kNewcomer})
        return n.holder == NumberHolder::LiveRow ? Outcome::Updated : Outcome::Given;
    EXPECT_EQ(names, n.holder == NumberHolder::LiveRow ? QStringList{QStringLiteral("옛 고객")} : QStringList{});
    return Outcome::Refused;
}

// The window shown and given the keyboard, as a user opens it.
void numberRuleShown(QWidget *w)
{
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
}

// The ledger with its caret on the first customer to renumber (900), as the arrow keys bring it
// there.
std::unique_ptr<TLedgerWindow> numberRuleLedger(NumberRuleFolder &f)
{
    std::unique_ptr<TLedgerWindow> ledger;
    if (f.kind == "C")
        ledger = std::make_unique<TFormCorpRep>();
    else
        ledger = std::make_unique<TFormPriRep>();
    numberRuleShown(ledger.get());
    ledger->DBGrid1->setFocus();
    QTest::keyClick(ledger->DBGrid1, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 5 && ledger->table().field("DQM05") != numberRuleCode(900); ++i)
        QTest::keyClick(ledger->DBGrid1, Qt::Key_Down);
    EXPECT_EQ(ledger->table().field("DQM05"), numberRuleCode(900));
    return ledger;
}

// Presses key (F2 or F3) in the ledger's grid and, in the dialog that comes up, types the
// number and presses F12. What the dialog's result line said when it stayed open comes back.
QString numberRuleRenumberByKeys(TLedgerWindow &ledger, Qt::Key key, const QString &number)
{
    QString refusal;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TFormNumberEntry *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        QTest::keyClicks(dialog->xEditANo, number.trimmed());
        QTest::keyClick(dialog->xEditANo, Qt::Key_F12);
        if (dialog->isVisible()) {
            refusal = dialog->LabelResult->text();
            // The whole refusal is seen: the dialog on the screen, every line of it inside.
            QApplication::processEvents();
            const QLabel *label = dialog->LabelResult;
            EXPECT_TRUE(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()));
            EXPECT_TRUE(dialog->rect().contains(QRect(label->mapTo(dialog, QPoint(0, 0)), label->size())));
            EXPECT_GE(label->height(), label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height());
            EXPECT_GE(label->width(), label->wordWrap() ? 0 : label->sizeHint().width());
            QTest::keyClick(dialog->xEditANo, Qt::Key_Escape);
            if (dialog->isVisible())
                dialog->reject(); // never leave the test waiting on it
        }
    });
    QTest::keyClick(ledger.DBGrid1, key);
    EXPECT_TRUE(seen) << "the dialog came up";
    return refusal;
}

// 관리번호변경[F2] on customer 900, the number typed.
Outcome numberRuleRenumberOne(NumberRuleFolder &f, const HeldNumber &n)
{
    const QString folder = f.folder.path();
    auto ledger = numberRuleLedger(f);
    const QString refusal = numberRuleRenumberByKeys(*ledger, Qt::Key_F2, n.code);
    ledger->close();
    ledger.reset();
    const QString now = numberRuleNumberOf(folder, f.kind, NumberRuleFolder::moverName(0));
    if (now == n.code.trimmed()) {
        EXPECT_EQ(dqtest::heldNumberFileText(f.memoOf(n.code)), NumberRuleFolder::moverMemo(0)) << "the memo went along";
        return Outcome::Given;
    }
    EXPECT_EQ(now, "900");
    EXPECT_EQ(refusal, n.holder == NumberHolder::LiveRow ? RenumberLogic::kExistsText : RenumberLogic::kHeldText);
    EXPECT_EQ(dqtest::heldNumberFileText(f.memoOf(numberRuleCode(900))), NumberRuleFolder::moverMemo(0))
        << "the memo stays with its customer";
    return Outcome::Refused;
}

// 자동변경[F3] from customer 900 on (900, 901), the start number typed.
Outcome numberRuleRenumberMany(NumberRuleFolder &f, const HeldNumber &n)
{
    const QString folder = f.folder.path();
    auto ledger = numberRuleLedger(f);
    f.messages.messages.clear();
    EXPECT_EQ(numberRuleRenumberByKeys(*ledger, Qt::Key_F3, n.code), QString());
    ledger->close();
    ledger.reset();
    const int start = n.code.trimmed().toInt();
    const QString first = numberRuleNumberOf(folder, f.kind, NumberRuleFolder::moverName(0));
    const QString second = numberRuleNumberOf(folder, f.kind, NumberRuleFolder::moverName(1));
    const QString told = f.messages.messages.join('|');
    if (first == "900") {
        EXPECT_EQ(second, "901");
        EXPECT_EQ(told, RenumberLogic::kDuplicateText);
        return Outcome::Refused;
    }
    // Each moved customer's memo went along.
    for (int i : {0, 1}) {
        const QString now = numberRuleNumberOf(folder, f.kind, NumberRuleFolder::moverName(i));
        EXPECT_EQ(dqtest::heldNumberFileText(f.memoOf(now)), NumberRuleFolder::moverMemo(i)) << now.toStdString();
    }
    if (first == QString::number(start)) {
        EXPECT_EQ(second, QString::number(start + 1));
        EXPECT_EQ(told, RenumberLogic::kEndText);
        return Outcome::Given;
    }
    EXPECT_EQ(first, QString::number(start + 1));
    EXPECT_EQ(second, QString::number(start + 2));
    EXPECT_EQ(told, RenumberLogic::kEndText + "\r\r" + RenumberLogic::skippedText(1));
    return Outcome::PassedOver;
}

struct NumberRulePath {
    const char *name;
    std::function<Outcome(NumberRuleFolder &, const HeldNumber &)> run;
    // By holder, in the order of NumberHolder: live row, deleted row with memo, picture,
    // ledger lines, side row, free, call row.
    std::array<Outcome, dqtest::kNumberHolderCount> expected;
};

TEST(NumberRule, ANumberThatStillHoldsDataIsGivenToNoNewCustomerOnAnyPath)
{
    using O = Outcome;
    constexpr O R = O::Refused;
    const QList<NumberRulePath> paths = {
        {"record window, new customer saved", numberRuleRecordWindow, {R, R, R, R, R, O::Given, R}},
        {"Excel import, skip (add)",
         [](NumberRuleFolder &f, const HeldNumber &n) { return numberRuleImport(f, n, dq::ExcelImportMode::Skip); },
         {R, R, R, R, R, O::Given, R}},
        {"Excel import, over",
         [](NumberRuleFolder &f, const HeldNumber &n) { return numberRuleImport(f, n, dq::ExcelImportMode::Over); },
         {O::Updated, R, R, R, R, O::Given, R}},
        {"Excel import, init (start over)",
         [](NumberRuleFolder &f, const HeldNumber &n) { return numberRuleImport(f, n, dq::ExcelImportMode::Init); },
         {O::Updated, R, R, R, R, O::Given, R}},
        {"renumbering one (F2)", numberRuleRenumberOne, {R, R, R, R, R, O::Given, R}},
        {"renumbering from a start number (F3)", numberRuleRenumberMany,
         {R, O::PassedOver, O::PassedOver, O::PassedOver, O::PassedOver, O::Given, O::PassedOver}},
    };
    for (const char *kind : {"M", "C"}) {
        for (const NumberRulePath &path : paths) {
            for (size_t h = 0; h < size_t(dqtest::kNumberHolderCount); ++h) {
                NumberRuleFolder f(QString::fromLatin1(kind));
                ASSERT_EQ(f.numbers.size(), dqtest::kNumberHolderCount);
                const HeldNumber n = f.numbers[qsizetype(h)];
                SCOPED_TRACE(std::string(kind[0] == 'C' ? "companies, " : "persons, ") + path.name + ", number held by "
                             + n.what);
                const Outcome outcome = path.run(f, n);
                EXPECT_STREQ(outcomeName(outcome), outcomeName(path.expected[h]));
                // What the former customer left stays where it was, under no one new.
                EXPECT_EQ(dqtest::heldNumberLeftovers(f.folder.path(), f.kind, n), QString());
                if (n.holder != NumberHolder::LiveRow && n.holder != NumberHolder::Free && outcome != Outcome::Given)
                    EXPECT_EQ(numberRuleNames(f.folder.path(), f.kind, n.code), QStringList{});
            }
        }
    }
}

// The import keeps what it found free for a while (a look covers the numbers that follow): a
// person another PC stores meanwhile under one of them and deletes, leaving the memo, is seen
// all the same, and the row under that number is left out.
TEST(NumberRule, APersonAnotherPcDeletesDuringTheImportKeepsTheNumberFromItsNextRow)
{
    dqtest::TempProgramFolder folder;
    const QString f = folder.path();
    dqtest::createTables(f, dqtest::heldNumberTables());
    Dataset dqm;
    ASSERT_TRUE(OpenTableDQM(f, dqm, false, false));
    dqm.setOrder(PersonTable::OrderCode);
    TDQMimport import;
    import.Table = &dqm;
    auto row = [&](int n) {
        TExcelCells cells;
        cells[0] = QString::number(n);
        cells[1] = kNewcomer;
        QString answer;
        import.ImportRow("skip", cells, answer);
        return answer;
    };
    ASSERT_EQ(row(300), "N");

    const QString code = numberRuleCode(301);
    const QString memo = dqtest::heldNumberPath(f, CustomerNumbers::memoRelative("M", code));
    const pid_t otherPc = fork();
    ASSERT_GE(otherPc, 0);
    if (otherPc == 0) {
        dqtest::heldNumberCustomer(f, "M", code, QStringLiteral("옛 고객"), true);
        dqtest::heldNumberFile(memo, dqtest::heldNumberMemo(code));
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(otherPc, &status, 0), otherPc);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(row(301), dq::excelHeldAnswer(QStringLiteral("301")));
    EXPECT_EQ(row(302), "N") << "the numbers around it stay free";
    EXPECT_EQ(numberRuleNames(f, "M", code), QStringList{});
    EXPECT_EQ(dqtest::heldNumberFileText(memo), dqtest::heldNumberMemo(code));
}

// ---- over another folder's index ------------------------------------------------------------

// This folder's customers 1 .. 20 and, after them, 24 and 34; the other folder's 1 .. 20 under
// other names. The other's index copied in (as a user's copy of a folder leaves it): its number
// tag lists records 1 .. 20 under the numbers they hold, so 24 and 34 look free there, and the
// name tag fits no row.
class CopiedIndexFolder {
public:
    explicit CopiedIndexFolder(QString kind)
        : kind(std::move(kind))
    {
        const auto fill = [this](const QString &path, const QString &prefix, QList<int> numbers) {
            dqtest::createTables(path, dqtest::heldNumberTables());
            Dataset t;
            ASSERT_TRUE((company() ? OpenTableDQC : OpenTableDQM)(path, t, false, false));
            for (int n : numbers)
                dqtest::appendRow(t, {{"DQM05", numberRuleCode(n)}, {"DQM01", prefix + QString::number(n)}});
        };
        QList<int> first20;
        for (int n = 1; n <= 20; ++n)
            first20 << n;
        fill(other.path(), QStringLiteral("하나"), first20);
        fill(folder.path(), QStringLiteral("가나"), first20 + QList<int>{24, 34});
        EXPECT_TRUE(QFile::remove(folder.file(index())));
        EXPECT_TRUE(QFile::copy(other.file(index()), folder.file(index())));
        QFile::setPermissions(folder.file(index()), QFile::ReadOwner | QFile::WriteOwner);
        before = rows();
        previousAudit_ = xSetEventAddProc(xEventAddProc());
    }
    ~CopiedIndexFolder() { xSetEventAddProc(previousAudit_); }

    bool company() const { return kind == "C"; }
    QString index() const { return company() ? QStringLiteral("DQC.NSX") : QStringLiteral("DQM.NSX"); }
    QString table() const { return company() ? QStringLiteral("DQC.DBF") : QStringLiteral("DQM.DBF"); }
    // Every row as stored: numbers, names and both marks, live and deleted, and the audit rows.
    QString rows() const
    {
        QStringList all;
        for (const char *column : {"DQM05", "DQM01", "DQM98", "DQM99"})
            for (bool deleted : {false, true})
                all << dqtest::columnValues(folder.path(), table(), column, deleted).join(',');
        all << dqtest::columnValues(folder.path(), "DQEVENT.DBF", "DQEVENT01", false).join(',');
        return all.join(" | ");
    }
    // The messages that told the damage: the index named, and the way out.
    int damageTold() const
    {
        int n = 0;
        for (const QString &m : messages.messages)
            n += m.contains(index(), Qt::CaseInsensitive) && m.contains(QStringLiteral("시스템점검"));
        return n;
    }

    QString kind;
    dqtest::TempProgramFolder other;
    dqtest::TempProgramFolder folder; // the program's folder, made last
    dqtest::MessageRecorder messages;
    QString before;

private:
    TEventAddProc previousAudit_;
};

// The key pressed where the focus is, as a user presses it.
void copiedIndexKey(QWidget *window, Qt::Key key)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(target, key);
    QApplication::processEvents();
}

// The record window: the damage told as it opens, and 신규등록 (F2) refused, telling it again,
// with no number proposed.
void copiedIndexRecordWindow(CopiedIndexFolder &f)
{
    std::unique_ptr<TRecordWindow> w;
    if (f.company())
        w = std::make_unique<TFormCorpMain>();
    else
        w = std::make_unique<TFormPriMain>();
    numberRuleShown(w.get());
    EXPECT_EQ(f.damageTold(), 1) << "at opening: " << f.messages.messages.join(" | ").toStdString();
    copiedIndexKey(w.get(), Qt::Key_F2);
    EXPECT_EQ(w->mode(), PersonMode::View);
    EXPECT_EQ(f.damageTold(), 2) << "at F2: " << f.messages.messages.join(" | ").toStdString();
    EXPECT_EQ(w->edit("DQM05")->GetText().trimmed(), w->table().field("DQM05").trimmed()) << "no number proposed";
    w->close();
}

// The record window's save of a new customer typed under 34, which the index misses.
void copiedIndexSave(CopiedIndexFolder &f)
{
    QString message;
    EXPECT_NE(numberRuleSave(f.folder.path(), f.kind, numberRuleCode(34), &message), PersonSave::Result::Saved);
    EXPECT_TRUE(message.contains(f.index(), Qt::CaseInsensitive)) << message.toStdString();
}

// The ledger, in the number order (kept from the last time, or chosen with F6 and its item's
// key): the damage told, no row listed, and F2, F3 and F11 open nothing; renumbering and the
// multi-condition selection reached without their buttons refuse, telling the damage.
void copiedIndexLedger(CopiedIndexFolder &f, bool resorted)
{
    const int codeOrder = f.company() ? int(CompanyTable::OrderCode) : int(PersonTable::OrderCode);
    xWriteString(f.company() ? QStringLiteral("CorpRepx1") : QStringLiteral("PriRep"), QStringLiteral("SORT"),
                 QString::number(resorted ? 1 : codeOrder));
    std::unique_ptr<TLedgerWindow> ledger;
    bool selectionRan = false;
    if (f.company()) {
        auto corp = std::make_unique<TFormCorpRep>();
        corp->RunScopeDialog = [&](TFormCorpRep *, dq::xbase::Condition &) { return selectionRan = true; };
        ledger = std::move(corp);
    } else {
        auto pri = std::make_unique<TFormPriRep>();
        pri->RunScopeDialog = [&](TFormPriRep *, TPriScopeData &) { return selectionRan = true; };
        ledger = std::move(pri);
    }
    numberRuleShown(ledger.get());
    for (int i = 0; i < 3; ++i) // the rows are counted as the window is shown; the damage is told after
        QApplication::processEvents();
    ledger->DBGrid1->setFocus();
    EXPECT_EQ(f.damageTold(), 1) << "at opening: " << f.messages.messages.join(" | ").toStdString();
    if (resorted) {
        bool sortShown = false;
        QTimer::singleShot(0, [&] {
            if (QWidget *sort = QApplication::activeModalWidget()) {
                sortShown = true;
                QTest::keyClick(sort, f.company() ? Qt::Key_3 : Qt::Key_4);
                if (sort->isVisible())
                    sort->close();
            }
        });
        copiedIndexKey(ledger.get(), Qt::Key_F6);
        EXPECT_TRUE(sortShown);
        QApplication::processEvents();
        ledger->DBGrid1->setFocus();
    }
    EXPECT_EQ(ledger->table().order(), codeOrder);
    EXPECT_EQ(ledger->DBGrid1->model()->rowCount(), 0) << "no row listed from the index";
    for (QPushButton *b : {ledger->BitBtnSeq, ledger->BitBtnAuto, ledger->BitBtnMulti})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(ledger->PopUpImport->isEnabled());
    bool dialogShown = false;
    for (Qt::Key k : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F11}) {
        SCOPED_TRACE(k);
        QTimer::singleShot(0, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                dialogShown = true;
                w->close();
            }
        });
        copiedIndexKey(ledger.get(), k);
        EXPECT_FALSE(dialogShown);
    }
    f.messages.messages.clear();
    ledger->Renumber(false);
    ledger->Renumber(true);
    ledger->MultiSelect();
    EXPECT_EQ(f.damageTold(), 3) << f.messages.messages.join(" | ").toStdString();
    EXPECT_FALSE(selectionRan);
    copiedIndexKey(ledger.get(), Qt::Key_Escape);
    EXPECT_FALSE(ledger->isVisible());
}

// The import window over the table, saved with F12 in mode: the sheet's 5 (listed), 34 (live,
// missed by the index) and 40 (free) are none of them stored, and the end message names the index.
void copiedIndexImport(CopiedIndexFolder &f, dq::ExcelImportMode mode)
{
    const QString folder = f.folder.path();
    dq::ExcelGrid grid;
    grid.titles = f.company() ? QStringList{"번호", "등록일", "구분", "상호"} : QStringList{"번호", "성명"};
    for (int n : {5, 34, 40}) {
        QList<dq::ExcelValue> row{dq::ExcelValue::fromText(QString::number(n))};
        if (f.company())
            row << dq::ExcelValue::fromText("") << dq::ExcelValue::fromText("");
        grid.rows << (row << dq::ExcelValue::fromText(kNewcomer));
    }
    const QString sheet = f.folder.file("sheet.xlsx");
    QString error;
    ASSERT_TRUE(dq::XlsxWorkbookWriter::write(sheet, grid, &error)) << error.toStdString();

    Dataset table;
    ASSERT_TRUE((f.company() ? OpenTableDQC : OpenTableDQM)(folder, table, false, false));
    dq::DatasetExcelTable sink(&table);
    TFormExcel2DBF window;
    TDQMimport persons;
    TDQCimport companies;
    persons.Table = companies.Table = &table;
    table.setOrder(f.company() ? int(CompanyTable::OrderCode) : int(PersonTable::OrderCode));
    if (f.company())
        companies.prepare(window, sink);
    else
        persons.prepare(window, sink);
    window.AskMode = [mode] { return mode; };
    window.AskOpenFile = [sheet] { return sheet; };
    numberRuleShown(&window);
    f.messages.answers.push_back(true); // were the table to be emptied: the question
    QTest::keyClick(&window, Qt::Key_F12);
    EXPECT_GE(f.damageTold(), 1) << f.messages.messages.join(" | ").toStdString();
    EXPECT_TRUE(f.messages.questions.isEmpty()) << "nothing to ask before the damage is told";
}

// 다중선택's scan itself, reached with no ledger: it marks no row.
void copiedIndexSelectionScan(CopiedIndexFolder &f)
{
    if (f.company())
        return; // the companies' selection marks through the ledger's own rows
    PriScopeLogic scope;
    TPriScopeData result;
    QString error;
    EXPECT_FALSE(scope.run(f.folder.path(), QStringLiteral("DQM99"), QStringLiteral("A1"), result, &error));
    EXPECT_TRUE(error.contains(f.index(), Qt::CaseInsensitive)) << error.toStdString();
}

// Another folder's index copied in, whose number tag happens to list this folder's first rows:
// every path that gives, changes or marks a number refuses and tells the damage, and the table
// is left as it was. Once the index is built anew (as 시스템점검 has the openers build it), the
// record window proposes the number after the last one, 35.
TEST(NumberRule, OverACopiedIndexNoNumberIsGivenChangedOrMarked)
{
    const QList<std::pair<const char *, std::function<void(CopiedIndexFolder &)>>> paths = {
        {"record window, 신규등록 (F2)", copiedIndexRecordWindow},
        {"record window, save of a new customer", copiedIndexSave},
        {"ledger in the number order", [](CopiedIndexFolder &f) { copiedIndexLedger(f, false); }},
        {"ledger re-sorted with F6", [](CopiedIndexFolder &f) { copiedIndexLedger(f, true); }},
        {"Excel import, skip (add)", [](CopiedIndexFolder &f) { copiedIndexImport(f, dq::ExcelImportMode::Skip); }},
        {"Excel import, over", [](CopiedIndexFolder &f) { copiedIndexImport(f, dq::ExcelImportMode::Over); }},
        {"Excel import, init", [](CopiedIndexFolder &f) { copiedIndexImport(f, dq::ExcelImportMode::Init); }},
        {"multi-condition selection's scan", copiedIndexSelectionScan},
    };
    for (const char *kind : {"M", "C"}) {
        for (const auto &[name, run] : paths) {
            SCOPED_TRACE(std::string(kind[0] == 'C' ? "companies, " : "persons, ") + name);
            CopiedIndexFolder f{QString::fromLatin1(kind)};
            if (::testing::Test::HasFatalFailure())
                return;
            run(f);
            EXPECT_EQ(f.rows().toStdString(), f.before.toStdString()) << "nothing given, changed or marked";
        }
        // Built anew: the number after the last one is proposed again.
        CopiedIndexFolder f{QString::fromLatin1(kind)};
        {
            Dataset t;
            ASSERT_TRUE((f.company() ? OpenTableDQC : OpenTableDQM)(f.folder.path(), t, false, true));
            EXPECT_TRUE(t.indexDamage().isOk()) << t.indexDamage().message().toStdString();
            QString last, error;
            EXPECT_EQ(CustomerNumbers::nextFree(t, f.folder.path(), f.kind, &last, &error).trimmed(), "35")
                << error.toStdString();
        }
    }
}

} // namespace
