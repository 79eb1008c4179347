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
#include "customers/companies/uDQCimport.h"
#include "customers/ledgers/uCorpRep.h"
#include "customers/ledgers/uPriRep.h"
#include "customers/persons/PersonSave.h"
#include "customers/persons/uDQMimport.h"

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

// The record window's save of a new customer typed under the number.
Outcome numberRuleRecordWindow(NumberRuleFolder &f, const HeldNumber &n)
{
    const QString folder = f.folder.path();
    Dataset table, events;
    dqtest::openWithEvents(folder, f.kind == "C" ? &OpenTableDQC : &OpenTableDQM, table, events);
    const PersonFields typed{{"DQM05", n.code}, {"DQM01", kNewcomer}};
    auto insert = [&](auto context) {
        context.dataFolder = folder;
        context.mode = PersonMode::Insert;
        return context;
    };
    QString message;
    PersonSave::Result r;
    if (f.kind == "C") {
        CompanyEntry e;
        e.fields = typed;
        r = CompanySave::save(table, events, e, insert(CompanySaveContext{}), &message);
    } else {
        PersonEntry e;
        e.person = typed;
        r = PersonSave::save(table, events, e, insert(PersonSaveContext{}), &message);
    }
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

// The ledger with its caret on the first customer to renumber (900), as the arrow keys bring it
// there.
std::unique_ptr<TLedgerWindow> numberRuleLedger(NumberRuleFolder &f)
{
    std::unique_ptr<TLedgerWindow> ledger;
    if (f.kind == "C")
        ledger = std::make_unique<TFormCorpRep>();
    else
        ledger = std::make_unique<TFormPriRep>();
    ledger->show();
    ledger->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(ledger.get()));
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

} // namespace
