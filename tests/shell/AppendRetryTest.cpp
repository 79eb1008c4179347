// Every place that appends a row, with the disk full at the save: the save fails and says so
// in Korean, nothing is left pending, and the user's next try after space was freed stores the
// row once. Driven through the rules the windows' F12 (or the import's row, the call log's
// arrival) call, with the window's tables held open between the two tries as the window holds
// them. The places of the customer windows beside the ledger are in SideRowChangeTest; a tax
// document whose lines the disk refused after its header is in TaxWindowsTest.
#include "FullDisk.h"
#include "PlaceTables.h"
#include "TestSupport.h"

#include "BankImport.h"
#include "CallerCore.h"
#include "CallerLogTools.h"
#include "CallerTelephony.h"
#include "CoinLogic.h"
#include "DQBackTableLog.h"
#include "DQEventLogic.h"
#include "ECashEntry.h"
#include "MoneyBookLogic.h"
#include "PlannerLogic.h"
#include "SGBookLogic.h"
#include "SmsSavedTexts.h"
#include "TaxDocument.h"
#include "TelephonyFake.h"
#include "YearDataLogic.h"
#include "customers/siderecords/BusinessData.h"
#include "customers/siderecords/DQComLogic.h"
#include "customers/siderecords/DQFamLogic.h"
#include "customers/siderecords/RasaSheet.h"
#include "foundation/RowChange.h"
#include "uDQEvent.h"
#include "uDQMailMessage.h"
#include "uLibDQ.h"

#include "Dataset.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace append_retry {

using dq::xbase::Dataset;

// The text typed in many of the cases and looked for afterwards as the stored value. Being Korean,
// it also passes through the tables' text encoding on the way out and back.
const QString kTyped = QStringLiteral("하나");
// One letter followed by the customer number right-aligned to ten characters: eight spaces and
// "42". The business data case passes the same two parts separately, number first and letter
// second, so the spacing has to stay exact in both places.
const QString kCustomerKey = QStringLiteral("M        42");

// A row the save is to store: table file, column, the value it holds.
struct Stored {
    // Either a bare file name of a table made in SetUp, such as "DQBANK.DBF", or the whole path
    // from tableOf() where the opener picks the file by month or year.
    QString table;
    QString column;
    // Compared with the column's live values joined by " | ", so it stands for the whole column
    // and not for one row among others. A row stored twice reads "하나 | 하나" and fails.
    QString value;
};

// What a window holds open while the user types, and its F12.
struct Window {
    // Typed as void so that a case can keep whatever it needs here: a set of datasets, a
    // CallerCore, a backup log. The shared pointer still destroys the real type. It is null where
    // the save is given only the folder and the window holds no table.
    std::shared_ptr<void> tables;
    // Saves what the user typed; false with *why the text shown (empty where the place
    // counts failures instead of telling each).
    std::function<bool(QString *why)> f12;
    // Two entries where one save writes two tables, as a family member with its birthday or a tax
    // document with its line does. The test checks them one by one.
    std::vector<Stored> stored; // what one save stores
};

// One case of the parameterised test. It holds functions and no open table, so it can be copied
// freely by the test framework and built before a data folder exists.
struct AppendPlace {
    const char *name;
    // Called once per test, after SetUp has made the tables and before the disk is full. What it
    // opens must therefore stay usable through both tries.
    std::function<Window(const QString &folder)> open;
    // When false, only the two checks of the message text are skipped; the first save must still
    // report failure and the second success. The backup log is such a case too, because its
    // append() gives back no reason here.
    bool tells = true; // whether the place gives the reason (an import counts failed rows)
};

// GoogleTest finds this through the parameter's namespace and prints the place's name in its
// messages. Without it a failure would show the struct as raw bytes.
void PrintTo(const AppendPlace &place, std::ostream *os) { *os << place.name; }

// Tables the windows hold; each case uses its own.
template <int N>
struct Tables {
    // N is 1 for a window with a single table and 2 for the tax invoice, where t[0] is the header
    // table and t[1] the table of lines.
    Dataset t[N];
};

// The result goes into both the Window and its f12 closure, so the two tries work on the same open
// datasets. They close only when both holders are gone.
template <int N>
std::shared_ptr<Tables<N>> tables()
{
    return std::make_shared<Tables<N>>();
}

// One table opened by its opener, as the window opens it.
std::shared_ptr<Tables<1>> opened(bool (*open)(const QString &, Dataset &, bool, bool), const QString &folder)
{
    // The opener reports failure by its result and leaves the text in the dataset. The check is an
    // EXPECT because the ASSERT macros return without a value and cannot stand in a function that
    // returns something; the case goes on with the unopened table and fails at its saves.
    auto s = tables<1>();
    EXPECT_TRUE(open(folder, s->t[0], false, false)) << s->t[0].errorText().toStdString();
    return s;
}

// Where the table of a month or a year is: its whole path.
QString tableOf(const Dataset &t) { return QFileInfo(t.filePath()).absoluteFilePath(); }

// Builds an import row from its leading cells: the first text goes to cell 0, the next to cell 1.
// Cells after the given ones stay as TExcelCells creates them. There is no bounds check, and the
// callers pass two or three texts.
TExcelCells cells(std::initializer_list<QString> first)
{
    TExcelCells c;
    int i = 0;
    for (const QString &s : first)
        c[size_t(i++)] = s;
    return c;
}

// The number is right-aligned to ten characters, nine spaces and "7". The name is what the case
// later looks for in YQDOC03.
dq::quotation::SGCompany quotationCompany()
{
    dq::quotation::SGCompany c;
    c.number = QStringLiteral("         7");
    c.name = kTyped;
    return c;
}

// Gives the same header with or without one line. Because the header does not differ, storing the
// document without the line and then saving it with the line leaves only the line to append. The
// value of DQTAX01 is also the number the edit case uses to name the stored document, so both must
// be changed together.
TaxDocument taxDocument(bool withLine)
{
    TaxDocument d;
    d.text.insert(QStringLiteral("DQTAX01"), QStringLiteral("1000-00001"));
    d.text.insert(QStringLiteral("DQTAX02"), QStringLiteral("2026.03.04"));
    d.text.insert(QStringLiteral("DQTAX04"), kTyped);
    // Only lines[0] is filled. Its amount equals the price, 1000, and its VAT is a tenth of that,
    // 100.
    if (withLine) {
        d.lines[0].date = QStringLiteral("2026.03.04");
        d.lines[0].item = kTyped;
        d.lines[0].price = 1000;
        d.lines[0].amount = 1000;
        d.lines[0].vat = 100;
    }
    return d;
}

// The list of cases, built on the first call and kept for the whole run. Each entry gives a name,
// an open function and, where no reason comes back, a final false. Open prepares the tables and
// returns the Window: the holder, the save and the rows expected after a single successful save.
// To cover another place, add an entry, and add its table to SetUp unless its opener makes the
// file.
const std::vector<AppendPlace> &appendPlaces()
{
    static const std::vector<AppendPlace> places = {
        {"call log: a call arrives",
         [](const QString &folder) {
             auto caller = std::make_shared<CallerCore>(folder);
             EXPECT_TRUE(caller->open()) << caller->errorText().toStdString();
             // The closure has its own share of the CallerCore, so a call can still be reported
             // after the open function has returned.
             return Window{caller,
                           [caller](QString *why) {
                               const auto a =
                                   caller->callArrived(1, 1, QString(), QStringLiteral("2026.03.04 10:20"),
                                                       QStringLiteral("0212345678"), QString(), QString());
                               *why = caller->errorText();
                               // Failed is the one outcome that counts as a refused save. The
                               // error text is copied before this in both tries, and the test
                               // reads its wording only after the first.
                               return a.outcome != CallerCore::Outcome::Failed;
                           },
                           {{"DQCIDT.DBF", "CIDTIME", "10:20"}}};
         }},
        {"call log: a missed call fetched from the telephony service",
         [](const QString &folder) {
             // The order of the members matters. They are destroyed from the last to the first, so
             // the telephony goes before the CallerCore it was given by reference, and both go
             // before the fakes.
             struct Held {
                 FakeTelephony fakes;
                 std::unique_ptr<CallerCore> caller;
                 std::unique_ptr<CallerTelephony> telephony;
                 QString pane;
             };
             auto s = std::make_shared<Held>();
             s->caller = std::make_unique<CallerCore>(folder);
             EXPECT_TRUE(s->caller->open()) << s->caller->errorText().toStdString();
             s->telephony = std::make_unique<CallerTelephony>(*s->caller, folder, s->fakes.make());
             // Captures a plain pointer on purpose. Held owns the telephony, which owns this
             // function; a shared pointer here would close a circle, and Held with its open call
             // log would never be released.
             s->telephony->paneLine = [held = s.get()](const QString &line) { held->pane = line; };
             s->caller->settings().ktInUse = true;
             s->caller->settings().ktUser = QStringLiteral("kim");
             s->caller->settings().ktPassword = QStringLiteral("pw");
             // The login comes after the user and password are set and while the disk still has
             // room, so the first try can fail only at fetching or storing the call.
             s->telephony->loginKt();
             EXPECT_TRUE(s->telephony->ktLoggedIn());
             // The service keeps offering this one call in both tries. Its time comes with
             // seconds, "10:20:00", and the log is expected to hold "10:20".
             s->fakes.kt->calls = {{"2026-03-04 10:20:00", "101", {}, "0212345678", "07011112222"}};
             return Window{s,
                           [s](QString *why) {
                               // An item the log could not take stays unconfirmed: the next
                               // check brings it again.
                               s->pane.clear();
                               // checkMissed() gives a count, and exactly 1 means that the offered
                               // call was logged. The reason is not returned but arrives through
                               // paneLine, which is why the pane is emptied before each check.
                               const bool logged = s->telephony->checkMissed() == 1;
                               *why = s->pane;
                               return logged;
                           },
                           {{"DQCIDT.DBF", "CIDTIME", "10:20"}}};
         }},
        {"call log: a row copied",
         [](const QString &folder) {
             auto s = opened(&OpenTableDQCIDT, folder);
             return Window{s,
                           [s](QString *why) {
                               CallRow r;
                               r.dateTime = QStringLiteral("2026.03.04 10:20");
                               r.name = kTyped;
                               // A result of 0 is the refusal; other values count as a stored row.
                               // The reason goes straight into the test's text.
                               return CallerLogTools::copyRow(s->t[0], r, QStringLiteral("7"), QString(), why) != 0;
                           },
                           {{"DQCIDT.DBF", "CIDNAME", kTyped}}};
         }},
        {"saved SMS texts",
         [](const QString &folder) {
             auto s = opened(&OpenTableDQSMS, folder);
             return Window{s, [s](QString *why) { return SmsSavedTexts::save(s->t[0], true, kTyped, kTyped, why); },
                           {{"DQSMS.DBF", "SMSGRP", kTyped}}};
         }},
        {"saved mail texts",
         [](const QString &folder) {
             auto s = opened(&OpenTableDQMAIL, folder);
             return Window{s,
                           [s](QString *why) {
                               return MailTexts::save(s->t[0], true, kTyped, QStringLiteral("제목"),
                                                      QStringLiteral("본문"), why);
                           },
                           {{"DQMAIL.DBF", "MAILGRP", kTyped}}};
         }},
        {"cash receipts",
         [](const QString &folder) {
             auto s = opened(&OpenTableDQECASH, folder);
             return Window{s,
                           [s](QString *why) {
                               ECashEntryValues v;
                               v.month = QStringLiteral("2026.03");
                               v.name = kTyped;
                               v.number = QStringLiteral("1");
                               v.supply = 1000;
                               v.vat = 100;
                               // Only Saved passes. Other results, whatever their kind, count as a
                               // refused save.
                               return ECashEntry::save(s->t[0], v, true, why) == ECashEntry::Result::Saved;
                           },
                           {{"DQECASH.DBF", "DQEC15", kTyped}}};
         }},
        {"audit rows",
         [](const QString &folder) {
             auto s = opened(&xEventOpen, folder);
             return Window{s,
                           [s](QString *why) {
                               return dq::DQEventLogic::append(s->t[0], QStringLiteral("DQM"), QStringLiteral("입력"),
                                                               kTyped, QString(), why);
                           },
                           {{"DQEVENT.DBF", "DQEVENT05", kTyped}}};
         }},
        {"bank import",
         [](const QString &folder) {
             auto s = opened(&OpenTableDQBANK, folder);
             return Window{s,
                           [s](QString *) {
                               // The import object is made anew for each try, while the table
                               // under it stays the one opened at the start. Whatever a refused
                               // row left pending in the dataset would therefore still meet the
                               // second try.
                               TDQBankimport import(&s->t[0]);
                               QString answer;
                               import.RowCallback(QStringLiteral("skip"),
                                                  cells({QStringLiteral("2026.03.04"), kTyped, QStringLiteral("국민")}),
                                                  answer);
                               // RowCallback tells its outcome through the answer: "N" is taken as
                               // a row stored and anything else as a refusal. No text comes with
                               // it, so the entry ends with false.
                               return answer == QLatin1String("N");
                           },
                           {{"DQBANK.DBF", "DQB02", kTyped}}};
         },
         false},
        {"money book",
         [](const QString &folder) {
             auto s = opened(&OpenTableDQBANK, folder);
             return Window{s,
                           [s](QString *why) {
                               *why = MoneyBookLogic(moneyBookSpec(MoneyBook::Bank))
                                          .save(s->t[0], true,
                                                {{"DQB01", "2026.03.04"}, {"DQB02", kTyped}, {"DQB03", "국민"}});
                               // The returned text is both reason and result: empty means stored.
                               // The cash book and the year data report in the same way.
                               return why->isEmpty();
                           },
                           {{"DQBANK.DBF", "DQB02", kTyped}}};
         }},
        {"cash book",
         [](const QString &folder) {
             auto s = tables<1>();
             // The month's table is not among those SetUp creates; openMonth() provides it. Its
             // file is therefore named below by asking the open dataset for its path and not by a
             // fixed name.
             EXPECT_TRUE(CoinLogic::openMonth(folder, s->t[0], {2026, 3}, false));
             return Window{s,
                           [s](QString *why) {
                               CoinEntry e;
                               // Only the day is given, since the month comes from the {2026, 3}
                               // passed to save().
                               e.day = QStringLiteral("04");
                               e.summary = kTyped;
                               e.income = QStringLiteral("1000");
                               *why = CoinLogic::save(s->t[0], {2026, 3}, true, e);
                               return why->isEmpty();
                           },
                           {{tableOf(s->t[0]), "DQB02", kTyped}}};
         }},
        {"cash book import",
         [](const QString &folder) {
             auto s = tables<1>();
             EXPECT_TRUE(CoinLogic::openMonth(folder, s->t[0], {2026, 3}, false));
             return Window{s,
                           [s](QString *) {
                               TDQCoinImport import(&s->t[0]);
                               QString answer;
                               import.RowCallback(QStringLiteral("skip"), cells({QStringLiteral("04"), kTyped}),
                                                  answer);
                               return answer == QLatin1String("N");
                           },
                           {{tableOf(s->t[0]), "DQB02", kTyped}}};
         },
         false},
        {"year data",
         [](const QString &folder) {
             auto s = tables<1>();
             EXPECT_TRUE(YearDataLogic::open(folder, s->t[0], false));
             return Window{s,
                           [s](QString *why) {
                               *why = YearDataLogic::save(s->t[0], true,
                                                          {{"DQMS02M", "03.04"}, {"DQMS03", "양"}, {"DQMS04", kTyped}});
                               return why->isEmpty();
                           },
                           {{"DQMS.DBF", "DQMS04", kTyped}}};
         }},
        {"planner day rows",
         [](const QString &folder) {
             auto s = tables<1>();
             EXPECT_TRUE(OpenTableTimeYear(folder, s->t[0], false, false, 2026));
             return Window{s,
                           [s](QString *why) {
                               // Moving to a date is itself an append: when the year's table has
                               // no row for the day, one is stored. The second try must find that
                               // still to be done, and end with a single row for 2026.03.04.
                               return PlannerLogic::standOnDate(s->t[0], QStringLiteral("2026.03.04"), why);
                           },
                           {{tableOf(s->t[0]), "DATE", "2026.03.04"}}};
         }},
        {"other details",
         [](const QString &folder) {
             // No table is held open here, because saveValues() takes the folder. The closure
             // copies the folder's path, since the reference it came by need not outlive this
             // call.
             return Window{nullptr,
                           [folder](QString *why) {
                               DQComLogic::Items items;
                               items[DQComLogic::kFirst] = kTyped;
                               return DQComLogic::saveValues(folder, kCustomerKey, items, why);
                           },
                           {{"DQCOM.DBF", "DQCOM02", kTyped}}};
         }},
        {"family",
         [](const QString &folder) {
             return Window{nullptr,
                           [folder](QString *why) {
                               // The window read no member; the user typed one with a birthday.
                               DQFamLogic::Members loaded{}, current{};
                               // The birthday makes this save write two tables: the member in
                               // DQFAM and an entry titled kBirthdayTitle in DQMS. After the retry
                               // both must be there once, so neither a missing nor a doubled
                               // birthday passes.
                               current[0] = {"부", "1960.03.04", "양", "", kTyped};
                               return DQFamLogic::save(folder, kCustomerKey, QStringLiteral("박영희"), loaded, current,
                                                       2026, why);
                           },
                           {{"DQFAM.DBF", "DQFAM07", kTyped}, {"DQMS.DBF", "DQMS04", DQFamLogic::kBirthdayTitle}}};
         }},
        {"tax invoice: a new document",
         [](const QString &folder) {
             auto s = tables<2>();
             EXPECT_TRUE(OpenTableDQTAX(folder, s->t[0], false, false));
             EXPECT_TRUE(OpenTableDQTAXB(folder, s->t[1], false, false));
             return Window{s,
                           [s](QString *why) {
                               // A new document needs two appends, the header in one table and its
                               // line in the other. Both columns are checked, so a retry that
                               // doubled the header would be caught.
                               return TaxSave::save(s->t[0], s->t[1], taxDocument(true), TaxSave::Mode::New, QString(),
                                                    why)
                                   == TaxSave::Result::Saved;
                           },
                           {{"DQTAX.DBF", "DQTAX04", kTyped}, {"DQTAXB.DBF", "DQTAXB04", kTyped}}};
         }},
        {"tax invoice: a line added to a stored document",
         [](const QString &folder) {
             auto s = tables<2>();
             EXPECT_TRUE(OpenTableDQTAX(folder, s->t[0], false, false));
             EXPECT_TRUE(OpenTableDQTAXB(folder, s->t[1], false, false));
             // Stores the header while the disk still has room. The tries below then edit an
             // existing document, and the header expected once is this one.
             EXPECT_EQ(TaxSave::save(s->t[0], s->t[1], taxDocument(false), TaxSave::Mode::New, QString()),
                       TaxSave::Result::Saved);
             return Window{s,
                           [s](QString *why) {
                               return TaxSave::save(s->t[0], s->t[1], taxDocument(true), TaxSave::Mode::Edit,
                                                    QStringLiteral("1000-00001"), why)
                                   == TaxSave::Result::Saved;
                           },
                           {{"DQTAX.DBF", "DQTAX04", kTyped}, {"DQTAXB.DBF", "DQTAXB04", kTyped}}};
         }},
        {"quotation companies",
         [](const QString &folder) {
             auto s = opened(&OpenTableYQDOC, folder);
             return Window{s,
                           [s](QString *why) {
                               return dq::quotation::SGCompanyStore::save(s->t[0], quotationCompany(),
                                                                          dq::quotation::SGCompanyMode::New, 0, why);
                           },
                           {{"YQDOC.DBF", "YQDOC03", kTyped}}};
         }},
        {"business data",
         [](const QString &folder) {
             auto s = opened(&OpenTableYQDOC, folder);
             return Window{s,
                           [s](QString *why) {
                               // The window found no business data of the customer's: it
                               // compares with nothing stored.
                               const PersonFields none;
                               PersonFields row;
                               row.insert(QStringLiteral("YQDOC03"), kTyped);
                               // The key goes in as its two parts, number and letter. The empty
                               // fields passed last are what the window had read, so the typed
                               // name counts as the only change.
                               return BusinessData::save(s->t[0], QStringLiteral("        42"), QStringLiteral("M"), row, why,
                                                         &none);
                           },
                           {{"YQDOC.DBF", "YQDOC03", kTyped}}};
         }},
        {"tailoring sheet",
         [](const QString &folder) {
             auto s = tables<1>();
             // The order is set only if the table opened, and before the sheet is first loaded by
             // its key. The dataset stays open for both tries.
             EXPECT_TRUE(OpenTableDQRASA(folder, s->t[0], false, false) && s->t[0].setOrder(1));
             // The sheet as the window read it: nothing stored yet.
             auto loaded = std::make_shared<QMap<int, QString>>(RasaSheet::load(s->t[0], kCustomerKey));
             return Window{s,
                           [s, loaded](QString *why) {
                               // Each try starts again from the loaded sheet and adds entry 1. The
                               // loaded values are passed as well, so the save has the earlier
                               // state to compare with.
                               QMap<int, QString> values = *loaded;
                               values.insert(1, kTyped);
                               bool changed = false;
                               QString error;
                               const bool ok = RasaSheet::save(s->t[0], kCustomerKey, values, loaded.get(), &changed, &error);
                               *why = error;
                               return ok;
                           },
                           {{"DQRASA.DBF", "DQRASA01", kTyped}}};
         }},
        {"backup log",
         [](const QString &folder) {
             std::shared_ptr<DQBackTableLog> log = DQBackTableLog::open(folder);
             EXPECT_TRUE(log);
             return Window{log,
                           [log](QString *) {
                               BackupLogRow r;
                               r.date = QStringLiteral("2026.03.04");
                               r.computer = kTyped;
                               // The check of log above does not stop the case, so a log that
                               // failed to open reaches this line as null. The test then reports a
                               // failed save and does not crash.
                               return log && log->append(r);
                           },
                           {{"DQBACK.DBF", "DQBACK03", kTyped}}};
         },
         false},
    };
    return places;
}


// The fixture is created anew for each place, so no case sees rows stored by another, even where
// two share a table, as the bank import and the money book do.
class AppendRetryTest : public ::testing::TestWithParam<AppendPlace> {
protected:
    void SetUp() override
    {
        // Creates the tables for the whole list, whichever place is being tested. This must come
        // before the place's open function, which expects to find its table in the folder.
        placetables::createSchemaTables(folder.path(),
                                        {"DQCIDT.DBF", "DQM.DBF", "DQC.DBF", "DQSMS.DBF", "DQMAIL.DBF", "DQECASH.DBF",
                                         "DQEVENT.DBF", "DQBANK.DBF", "DQMS.DBF", "DQCOM.DBF", "DQFAM.DBF", "DQTAX.DBF",
                                         "DQTAXB.DBF", "YQDOC.DBF", "DQBACK.DBF", "DQRASA.DBF"});
    }
    // Declared in the fixture, so it outlives the window and the disk, which are local to the test
    // body.
    dqtest::TempProgramFolder folder;
};

// Runs one place through a refused save, a retry and a count of the rows. Two faults would show
// here: a retry that stores nothing because the first try left the row marked as done, and one
// that stores two rows because the refused one was still pending.
TEST_P(AppendRetryTest, ASaveTheFullDiskRefusedIsStoredOnceOnTheNextTry)
{
    const AppendPlace &place = GetParam();
    // The window opens while there is still room, so the refusal falls on the save and not on the
    // opening.
    Window window = place.open(folder.path());
    // Stops here if the place gave no save, since calling an empty std::function throws.
    ASSERT_TRUE(window.f12);

    // The data folder's disk is full.
    auto disk = std::make_unique<dqtest::FullDisk>(dqtest::FullDisk::folderFiles(folder.path()));
    QString why;
    EXPECT_FALSE(window.f12(&why));
    if (place.tells) {
        // Named as what it is, in Korean.
        EXPECT_TRUE(why.contains(QStringLiteral("디스크(또는 공유 폴더)에 남은 공간이 없어"))) << why.toStdString();
        // The system's own English wording must not reach the user, not even beside the Korean
        // text.
        EXPECT_FALSE(why.contains(QStringLiteral("No space left"))) << why.toStdString();
    }

    // Space is freed; the window stayed where it was and the user saves again.
    disk->free();
    // Cleared so that a failure message of the second try cannot show the reason left from the
    // first.
    why.clear();
    EXPECT_TRUE(window.f12(&why)) << why.toStdString();
    // The full-disk object stays alive, already freed, through the second save and goes before the
    // tables are read back.
    disk.reset();
    // Copied first, because emptying the window on the next line also discards its list.
    const std::vector<Stored> stored = window.stored;
    // Replacing the whole Window drops the holder and the closure together. Resetting only the
    // tables member would leave them open, as the closure has its own share.
    window = Window{}; // the window closes its tables
    // The values are read back from the folder after the window has closed, so what counts is what
    // reached the files and not what a dataset still held in memory.
    for (const Stored &s : stored)
        EXPECT_EQ(placetables::liveValues(folder.path(), s.table, s.column).join(" | ").toStdString(), s.value.toStdString())
            << QFileInfo(s.table).fileName().toStdString() << ": stored once";
}

INSTANTIATE_TEST_SUITE_P(EveryAppendingPlace, AppendRetryTest, ::testing::ValuesIn(appendPlaces()),
                         [](const ::testing::TestParamInfo<AppendPlace> &info) {
                             // GoogleTest accepts only letters, digits and underscores in a case
                             // name, and the names must differ. The places' names have spaces and
                             // colons, so they are converted first.
                             return placetables::testName(info.param.name);
                         });

} // namespace append_retry
