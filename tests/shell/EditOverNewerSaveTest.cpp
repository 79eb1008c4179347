// Every side window that changes a stored row, with another PC saving the same row while this
// one's user types: this PC's F12 is refused with the Korean message, the other PC's save stays
// as it was stored, nothing is left locked, the window's tables stand on the row as stored (what
// the window reads back to show it), and an edit begun again over it saves. The other PC is a
// process of its own on the same folder. Driven through the rules the windows' F3 and F12 call,
// with the window's tables held open between them as the window holds them; no window is shown
// (the transaction ledger's keys are pressed under X in test_stacking). The sheets saved whole
// (family, related persons, anniversaries, employees) and the record windows have tests of their
// own.
#include "PlaceTables.h"
#include "TestSupport.h"

#include "CoinLogic.h"
#include "ECashEntry.h"
#include "MoneyBookLogic.h"
#include "PostMainLogic.h"
#include "PlannerLogic.h"
#include "QuotationLogic.h"
#include "SGBookLogic.h"
#include "SmsSavedTexts.h"
#include "TaxDocument.h"
#include "TxTableLogic.h"
#include "YearDataLogic.h"
#include "customers/attachments/CustomerDocuments.h"
#include "customers/consultations/DQFrontRules.h"
#include "customers/siderecords/BusinessData.h"
#include "customers/siderecords/DQComLogic.h"
#include "customers/siderecords/RasaSheet.h"
#include "customers/transactions/DQLstLogic.h"
#include "customers/transactions/DQModelLogic.h"
#include "foundation/RowChange.h"
#include "uLibDQ.h"

#include "Dataset.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sys/wait.h>
#include <unistd.h>

namespace edit_over_newer_save {

using dq::quotation::QuotationEntry;
using dq::quotation::QuotationMode;
using dq::quotation::QuotationStore;
using dq::xbase::Dataset;

// The stored value alone tells whose save is in the row, so these three texts have to stay
// different from each other. The test follows one column as it goes from kFirst to kOther and at
// last to kMine.
const QString kFirst = QStringLiteral("처음값");  // what the row held when both PCs read it
const QString kOther = QStringLiteral("다른PC값"); // what the other PC saved meanwhile
const QString kMine = QStringLiteral("이PC값");    // what this PC's user typed
// Right-aligned to ten characters, eight blanks and then 42. kKey is the same code with the
// division letter in front, eleven characters in all. Some rules take the code and "M" apart and
// others take the joined key, so the two constants have to be changed together.
const QString kCode = QStringLiteral("        42");
const QString kKey = QStringLiteral("M        42");

// A window over the stored row, its keys driven through the rules they call.
struct EditWindow {
    // Held without its type, since each place keeps a different struct. The functions below hold
    // the same pointer where they need the tables, so a copied EditWindow works on the same open
    // tables, which go when the last holder goes.
    std::shared_ptr<void> held;                                 // the window's open tables
    QString file;                                               // the table (a file of the folder, or a whole path)
    QString column;                                             // where the typed value goes
    // Called once per test, before any F3, so the row read for an edit does not exist yet and
    // there is nothing to compare with.
    std::function<bool(const QString &value, QString *why)> add; // a new row with value, saved
    // Besides reporting whether the edit may begin, this keeps the row as it was read. That copy
    // is what f12 later hands to the save, so f3 has to run before f12.
    std::function<bool(QString *why)> f3;                       // the edit begins on the stored row
    // False means nothing was saved, and why then carries the text the user would see. The test
    // compares that text with changedText, so an f12 that drops the message fails even when it
    // refuses rightly.
    std::function<bool(const QString &value, QString *why)> f12; // value typed, F12
    // Called straight after the refused f12, with no f3 between. It shows the stored row only if
    // the refusal left the tables there or if the window's own way of showing reads the row again.
    std::function<QString()> shown;                             // the value the window shows
    std::function<bool()> locked;                               // whether a record lock is held
    QString changedText = dq::kRowChangedText;                  // the refusal's text (sheets: no [자료수정])
};

// A place holds a way to open the window and not an open window, because each test calls open
// twice: once in this process and once in the child, which needs tables of its own.
struct EditPlace {
    const char *name;
    std::function<EditWindow(const QString &folder)> open;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EditPlace. Without it a failing test would print the parameter as raw bytes.
void PrintTo(const EditPlace &place, std::ostream *os) { *os << place.name; }

// The tables a window holds and the row as its edit read it.
struct RowTables {
    Dataset t[2];
    // Filled by F3 and passed to the save at F12. While the first row is being added it is still
    // as constructed, since no F3 has run.
    dq::RowAsRead asRead;
};

using RowOpen = std::function<bool(const QString &folder, RowTables &w)>;
using RowSave = std::function<bool(RowTables &w, bool isNew, const QString &value, QString *why)>;

// A window over the rows of t[0] whose F3 reads the row it stands on (the first) again into
// asRead, as the windows' F3 does.
EditWindow overRows(const QString &folder, const RowOpen &open, const QString &file, const QString &column,
                    const RowSave &save)
{
    // Shared by every function below, so the position F3 leaves the table on is the one F12 saves
    // from. A RowTables holds no EditWindow, so the shared pointers form no cycle and the tables
    // are released.
    auto w = std::make_shared<RowTables>();
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return a window. After a failed open the test goes on to add, whose own ASSERT stops it.
    EXPECT_TRUE(open(folder, *w)) << w->t[0].errorText().toStdString();
    EditWindow e;
    e.held = w;
    e.file = file;
    e.column = column;
    e.add = [w, save](const QString &value, QString *why) { return save(*w, true, value, why); };
    // The table holds one live row, so first() is enough to find it. Any state other than Live
    // refuses the edit, and the reread's own text goes out through why.
    e.f3 = [w](QString *why) {
        w->t[0].first();
        return dq::rereadForEdit(w->t[0], {}, {}, why, &w->asRead) == dq::RowState::Live;
    };
    // Does not move the table first: the save works on the row where F3 left it. A step that moves
    // t[0] between F3 and F12 would aim the save at another row.
    e.f12 = [w, save](const QString &value, QString *why) { return save(*w, false, value, why); };
    // Asks the table as it stands, without a reread here, so a refused save has to leave the newer
    // row in it. Trimmed because dBASE character fields are padded with blanks to their width.
    e.shown = [w, column] { return w->t[0].field(column).trimmed(); };
    e.locked = [w] { return w->t[0].isRecordLocked(); };
    return e;
}

// A saved text of the book windows: empty when saved.
bool told(const QString &error, QString *why)
{
    *why = error;
    // The text is copied even when it is empty, so a successful save also wipes an older message
    // from why.
    return error.isEmpty();
}

// For tables whose file name is not written out in this list. The path is taken from the table
// once it is open, so it is right only after the open has succeeded.
QString fileOf(const Dataset &t) { return QFileInfo(t.filePath()).absoluteFilePath(); }

// Everything but the buyer is fixed, so the document typed at F12 differs from the stored one in
// DQTAX04 alone. The number 1000-00001 has to match the one the tax window's F12 names as the
// document being edited.
TaxDocument taxDocument(const QString &buyer)
{
    TaxDocument d;
    d.text.insert(QStringLiteral("DQTAX01"), QStringLiteral("1000-00001"));
    d.text.insert(QStringLiteral("DQTAX02"), QStringLiteral("2026.03.04"));
    d.text.insert(QStringLiteral("DQTAX04"), buyer);
    d.lines[0].date = QStringLiteral("2026.03.04");
    d.lines[0].item = QStringLiteral("품목");
    d.lines[0].price = 1000;
    d.lines[0].amount = 1000;
    d.lines[0].vat = 100;
    return d;
}

// Built once, on the first call, and kept for the whole run. Building it opens no table: the
// functions are only stored, and each gets its folder when a test calls open.
const std::vector<EditPlace> &editPlaces()
{
    static const std::vector<EditPlace> places = {
        {"transaction ledger lines",
         [](const QString &folder) {
             // The code and division given here have to be those given to saveLine below.
             // Otherwise the line just added might not be among the rows F3 looks through.
             return overRows(
                 folder, [](const QString &f, RowTables &w) { return DQLstLogic::open(f, w.t[0], kCode, "M"); },
                 "DQLST.DBF", "DQLST03", [](RowTables &w, bool isNew, const QString &value, QString *why) {
                     // Built afresh for each save with the same date and amount, so an add and the
                     // edits after it differ only in the content.
                     DQLstLogic::Line l;
                     l.date = "2026.03.04";
                     l.content = value;
                     l.amount = 1000;
                     return DQLstLogic::saveLine(w.t[0], isNew, kCode, "M", l, why, w.asRead);
                 });
         }},
        {"shipments",
         [](const QString &folder) {
             return overRows(
                 folder, [](const QString &f, RowTables &w) { return OpenTableDQMODEL(f, w.t[0], true, false); },
                 "DQMODEL.DBF", "DQMODEL04", [](RowTables &w, bool isNew, const QString &value, QString *why) {
                     Shipment s;
                     s.firstSerial = "A001";
                     s.date = "2026.03.04";
                     s.model = value;
                     return DQModelLogic::saveRow(w.t[0], isNew, s, why, w.asRead);
                 });
         }},
        {"consultations",
         [](const QString &folder) {
             return overRows(
                 folder, [](const QString &f, RowTables &w) { return OpenTableDQFRONT(f, w.t[0], true, false); },
                 "DQFRONT.DBF", "DQFRONT04", [](RowTables &w, bool isNew, const QString &value, QString *why) {
                     dqfront::Entry e;
                     e.values = {{"DQFRONT01", "2026.03.04"}, {"DQFRONT04", value}};
                     return dqfront::save(w.t[0], e, isNew, why, w.asRead);
                 });
         }},
        {"planner day",
         [](const QString &folder) {
             // The day row is there once the day is shown; F3 is what the screen shows of it.
             auto w = std::make_shared<RowTables>();
             // The year has to agree with the 2026.03.04 that add stands on. The file belongs to
             // that year, which is why its path is asked of the open table further down.
             EXPECT_TRUE(OpenTableTimeYear(folder, w->t[0], false, false, 2026));
             auto write = [w](const QString &value, QString *why) {
                 // Slots are saved as a whole day, so the present ones are read first and only
                 // slot 0 is replaced. Starting from an empty list would blank the rest of the
                 // day.
                 QVector<PlannerSlot> pairs = PlannerLogic::readSlots(w->t[0]);
                 pairs[0] = {QStringLiteral("10:00"), value};
                 return PlannerLogic::writeSlots(w->t[0], pairs, why, w->asRead);
             };
             EditWindow e;
             e.held = w;
             e.file = fileOf(w->t[0]);
             e.column = "T01";
             // Standing on the date comes first because write reads and saves the row the table is
             // on. If that step fails, write is not reached and why keeps the reason.
             e.add = [w, write](const QString &value, QString *why) {
                 return PlannerLogic::standOnDate(w->t[0], QStringLiteral("2026.03.04"), why) && write(value, why);
             };
             // asRead is taken here, before the other process saves, and write passes it on at
             // F12. Taken any later it would already hold the newer row, and the save would have
             // no difference to refuse.
             e.f3 = [w](QString *) {
                 if (!w->t[0].first() || !w->t[0].go(w->t[0].recNo()))
                     return false;
                 w->asRead.read(w->t[0]);
                 return true;
             };
             e.f12 = write;
             e.shown = [w] { return PlannerLogic::readSlots(w->t[0])[0].text; };
             e.locked = [w] { return w->t[0].isRecordLocked(); };
             return e;
         }},
        {"annual events",
         [](const QString &folder) {
             return overRows(
                 folder, [](const QString &f, RowTables &w) { return YearDataLogic::open(f, w.t[0], false); },
                 "DQMS.DBF", "DQMS04", [](RowTables &w, bool isNew, const QString &value, QString *why) {
                     // This save returns its error text, empty on success, and told turns that
                     // into the yes or no and the message that the other windows give directly.
                     // The money books below work the same way.
                     return told(YearDataLogic::save(w.t[0], isNew,
                                                     {{"DQMS02M", "03.04"}, {"DQMS03", "양"}, {"DQMS04", value}},
                                                     w.asRead),
                                 why);
                 });
         }},
        {"deposit book",
         [](const QString &folder) {
             return overRows(
                 folder, [](const QString &f, RowTables &w) { return OpenTableDQBANK(f, w.t[0], false, false); },
                 "DQBANK.DBF", "DQB02", [](RowTables &w, bool isNew, const QString &value, QString *why) {
                     return told(MoneyBookLogic(moneyBookSpec(MoneyBook::Bank))
                                     .save(w.t[0], isNew, {{"DQB01", "2026.03.04"}, {"DQB02", value}, {"DQB03", "국민"}},
                                           nullptr, w.asRead),
                                 why);
                 });
         }},
        {"bank accounts",
         [](const QString &folder) {
             return overRows(
                 folder, [](const QString &f, RowTables &w) { return OpenTableDQG(f, w.t[0], false, false); },
                 "DQG.DBF", "DQG02", [](RowTables &w, bool isNew, const QString &value, QString *why) {
                     return told(saveBookFields(w.t[0], moneyBookSpec(MoneyBook::Bank).accountPanel, isNew,
                                                {{"DQG01", "국민"}, {"DQG02", value}}, w.asRead),
                                 why);
                 });
         }},
        {"cash book",
         [](const QString &folder) {
             // The file name passed is empty because the file depends on the month opened; it is
             // filled in below, once overRows has opened it.
             auto e = overRows(
                 folder,
                 [](const QString &f, RowTables &w) { return CoinLogic::openMonth(f, w.t[0], {2026, 3}, false); },
                 QString(), "DQB02", [](RowTables &w, bool isNew, const QString &value, QString *why) {
                     // Only the day is typed. Year and month come from the {2026, 3} given to
                     // save, which has to be the month the table was opened for.
                     CoinEntry c;
                     c.day = QStringLiteral("04");
                     c.summary = value;
                     c.income = QStringLiteral("1000");
                     return told(CoinLogic::save(w.t[0], {2026, 3}, isNew, c, w.asRead), why);
                 });
             // shared_ptr<void> carries no type to check, so this cast is right only as long as
             // overRows stores a RowTables in held.
             e.file = fileOf(std::static_pointer_cast<RowTables>(e.held)->t[0]);
             return e;
         }},
        {"tax documents",
         [](const QString &folder) {
             struct Held {
                 Dataset header, lines;
                 // Empty until F3 has loaded a document. F12 dereferences it without asking, so
                 // calling f12 before a successful f3 is undefined.
                 std::optional<TaxDocument> asRead;
             };
             auto w = std::make_shared<Held>();
             EXPECT_TRUE(OpenTableDQTAX(folder, w->header, false, false));
             EXPECT_TRUE(OpenTableDQTAXB(folder, w->lines, false, false));
             EditWindow e;
             e.held = w;
             e.file = "DQTAX.DBF";
             e.column = "DQTAX04";
             e.add = [w](const QString &value, QString *why) {
                 return TaxSave::save(w->header, w->lines, taxDocument(value), TaxSave::Mode::New, QString(), why)
                     == TaxSave::Result::Saved;
             };
             // Order matters: the header row is reread first, loadHeader then fills the document,
             // and only after that does d.number() name the lines to load. asRead is set last, so
             // a failed reread leaves the earlier copy alone.
             e.f3 = [w](QString *why) {
                 w->header.first();
                 if (dq::rereadForEdit(w->header, {}, {}, why) != dq::RowState::Live)
                     return false;
                 TaxDocument d;
                 TaxSave::loadHeader(w->header, d);
                 d.lines = TaxSave::loadLines(w->lines, d.number());
                 w->asRead = d;
                 return true;
             };
             e.f12 = [w](const QString &value, QString *why) {
                 return TaxSave::save(w->header, w->lines, taxDocument(value), TaxSave::Mode::Edit,
                                      QStringLiteral("1000-00001"), why, &*w->asRead)
                     == TaxSave::Result::Saved;
             };
             e.shown = [w] { return w->header.field("DQTAX04").trimmed(); };
             // The document is saved over two tables, so a lock left on either one counts.
             e.locked = [w] { return w->header.isRecordLocked() || w->lines.isRecordLocked(); };
             return e;
         }},
        {"quotations",
         [](const QString &folder) {
             struct Held {
                 Dataset header, lines;
                 QuotationEntry asRead;
             };
             auto w = std::make_shared<Held>();
             EXPECT_TRUE(OpenTableDQGJ(folder, w->header, false, false));
             EXPECT_TRUE(OpenTableDQGJS(folder, w->lines, false, false));
             EditWindow e;
             e.held = w;
             e.file = "DQGJ.DBF";
             e.column = "DQGJ04";
             e.add = [w](const QString &value, QString *why) {
                 // The entry starts from newEntry over the open header table, and only the buyer
                 // is set here. The rest of the entry is saved as newEntry gave it.
                 QuotationEntry q = QuotationStore::newEntry(w->header);
                 q.buyer = value;
                 return QuotationStore::save(w->header, w->lines, q, QuotationMode::New, why)
                     == QuotationStore::SaveResult::Saved;
             };
             e.f3 = [w](QString *why) {
                 w->header.first();
                 if (dq::rereadForEdit(w->header, {}, {}, why) != dq::RowState::Live)
                     return false;
                 // Header and lines are read together, after the header row has been reread.
                 // Loading before the reread could keep a copy older than the row the edit begins
                 // on.
                 w->asRead = QuotationStore::loadEntry(w->header, w->lines, QuotationMode::Edit);
                 return true;
             };
             e.f12 = [w](const QString &value, QString *why) {
                 // Works on a copy: asRead itself is handed to save as the state the edit began
                 // on, so typing into it would make the typed value look as if it had been read.
                 QuotationEntry q = w->asRead;
                 q.buyer = value;
                 return QuotationStore::save(w->header, w->lines, q, QuotationMode::Edit, why, {}, &w->asRead)
                     == QuotationStore::SaveResult::Saved;
             };
             e.shown = [w] { return w->header.field("DQGJ04").trimmed(); };
             e.locked = [w] { return w->header.isRecordLocked() || w->lines.isRecordLocked(); };
             return e;
         }},
        {"quotation companies",
         [](const QString &folder) {
             return overRows(
                 folder, [](const QString &f, RowTables &w) { return OpenTableYQDOC(f, w.t[0], false, false); },
                 "YQDOC.DBF", "YQDOC03", [](RowTables &w, bool isNew, const QString &value, QString *why) {
                     // The number is the same for the add and the edit, so only the name changes.
                     // The edit also passes the record number the table stands on, which is the
                     // row F3 left it on.
                     dq::quotation::SGCompany c;
                     c.number = QStringLiteral("         7");
                     c.name = value;
                     return dq::quotation::SGCompanyStore::save(
                         w.t[0], c, isNew ? dq::quotation::SGCompanyMode::New : dq::quotation::SGCompanyMode::Edit,
                         w.t[0].recNo(), why, w.asRead);
                 });
         }},
        {"issued statement lines",
         [](const QString &folder) {
             return overRows(
                 folder, [](const QString &f, RowTables &w) { return OpenTableYQDOCLST(f, w.t[0], false, false); },
                 "YQDOCLST.DBF", "LST13", [](RowTables &w, bool isNew, const QString &value, QString *why) {
                     dq::quotation::SGLine l;
                     l.document = QStringLiteral("A1");
                     l.year = QStringLiteral("2026");
                     l.month = QStringLiteral("03");
                     l.day = QStringLiteral("04");
                     l.item = value;
                     return dq::quotation::SGLineStore::save(w.t[0], QStringLiteral("         7"), l, isNew, why,
                                                             w.asRead);
                 });
         }},
        {"cash receipts",
         [](const QString &folder) {
             return overRows(
                 folder, [](const QString &f, RowTables &w) { return OpenTableDQECASH(f, w.t[0], false, false); },
                 "DQECASH.DBF", "DQEC15", [](RowTables &w, bool isNew, const QString &value, QString *why) {
                     // Any result but Saved counts as not saved here. The test then tells the
                     // expected refusal from other failures by the text in why.
                     ECashEntryValues v;
                     v.month = QStringLiteral("2026.03");
                     v.name = value;
                     v.number = QStringLiteral("1");
                     v.supply = 1000;
                     v.vat = 100;
                     return ECashEntry::save(w.t[0], v, isNew, why, w.asRead) == ECashEntry::Result::Saved;
                 });
         }},
        {"saved SMS texts",
         [](const QString &folder) {
             return overRows(
                 folder, [](const QString &f, RowTables &w) { return OpenTableDQSMS(f, w.t[0], false, false); },
                 "DQSMS.DBF", "SMSGRP", [](RowTables &w, bool isNew, const QString &value, QString *why) {
                     return SmsSavedTexts::saveRow(w.t[0], QStringLiteral("SMS"), isNew, value, QStringLiteral("내용"),
                                                   QStringLiteral("내용"), why, w.asRead);
                 });
         }},
        {"code-value lists",
         [](const QString &folder) {
             // The editor points to rows and rows points to t, all by raw pointer. Members are
             // destroyed in reverse order, editor first and the table last, so the declarations
             // have to stay in this order.
             struct Held {
                 Dataset t;
                 std::unique_ptr<dq::TxTableLogic> rows;
                 std::unique_ptr<dq::TxTableDataLogic> editor;
             };
             auto w = std::make_shared<Held>();
             // OpenTableNamedShared is given no name of its own, so the table name has to be on
             // the dataset before the call.
             w->t.setTableName(QStringLiteral("DQWITH.DBF"));
             EXPECT_TRUE(OpenTableNamedShared(folder, w->t, false, false)) << w->t.errorText().toStdString();
             w->rows = std::make_unique<dq::TxTableLogic>(&w->t, dq::TxTableList::forField(QStringLiteral("DQM26")));
             w->editor = std::make_unique<dq::TxTableDataLogic>(w->rows.get());
             EXPECT_TRUE(w->rows->load());
             EditWindow e;
             e.held = w;
             e.file = "DQWITH.DBF";
             e.column = "DQM26";
             // The list is empty at this point, so the blank entry has to come back as index 0,
             // the index the rest of this window uses. save returns a negative number when it
             // fails.
             e.add = [w](const QString &value, QString *) {
                 return w->editor->addBlank(-1) == 0 && w->editor->save(0, value, {}) >= 0;
             };
             // The list is loaded again before the edit begins, so the second F3 starts from the
             // other PC's value and not from entries kept since the window opened.
             e.f3 = [w](QString *why) {
                 const bool ok = w->rows->load() && w->editor->beginChange(0);
                 *why = w->rows->errorText();
                 return ok;
             };
             e.f12 = [w](const QString &value, QString *why) {
                 const bool ok = w->editor->save(0, value, {}) >= 0;
                 *why = w->rows->errorText();
                 return ok;
             };
             // No load is called here, so entry 0 has to give the newer value as soon as the
             // refused save returns.
             e.shown = [w] { return w->rows->entry(0); };
             e.locked = [w] { return w->t.isRecordLocked(); };
             return e;
         }},
        {"post codes",
         [](const QString &folder) {
             return overRows(
                 folder, [](const QString &f, RowTables &w) { return OpenTablePOSTCODE(f, w.t[0], false, false); },
                 "POSTCODE.DBF", "DONG", [](RowTables &w, bool isNew, const QString &value, QString *why) {
                     dq::PostRecord r;
                     r.zipCode = QStringLiteral("135-080");
                     r.sido = QStringLiteral("서울");
                     r.gugun = QStringLiteral("강남구");
                     r.dong = value;
                     return dq::PostMainLogic::save(w.t[0], isNew ? dq::AddressMode::New : dq::AddressMode::Change, r,
                                                    false, why, w.asRead);
                 });
         }},
        {"other details",
         [](const QString &folder) {
             struct Held {
                 DQComLogic::Items loaded{};
             };
             auto w = std::make_shared<Held>();
             // Both saves start from a copy of the loaded items, all blank before the first F3,
             // and change only the first one. A null asRead marks the add, which has no earlier
             // reading to compare with.
             auto save = [folder, w](const QString &value, QString *why, const DQComLogic::Items *asRead) {
                 DQComLogic::Items items = w->loaded;
                 items[DQComLogic::kFirst] = value;
                 return DQComLogic::saveValues(folder, kKey, items, why, asRead);
             };
             EditWindow e;
             e.held = w;
             e.file = "DQCOM.DBF";
             e.changedText = dq::kSheetChangedText;
             e.column = "DQCOM02";
             e.add = [save](const QString &value, QString *why) { return save(value, why, nullptr); };
             // Replaces the whole set that F12 uses twice, as the base for the typed items and as
             // the state read.
             e.f3 = [folder, w](QString *why) { return DQComLogic::loadValues(folder, kKey, w->loaded, why); };
             e.f12 = [save, w](const QString &value, QString *why) { return save(value, why, &w->loaded); };
             // After a refusal the window reads the items again.
             e.shown = [folder] {
                 // Starts blank, and the result of the load is not looked at: should the load
                 // bring nothing, the blank value fails the test's comparison.
                 DQComLogic::Items items{};
                 DQComLogic::loadValues(folder, kKey, items);
                 return items[DQComLogic::kFirst];
             };
             // This window keeps no table open between calls, only the folder and the key, so it
             // has no dataset to ask about a lock.
             e.locked = [] { return false; };
             return e;
         }},
        {"documents",
         [](const QString &folder) {
             struct Held {
                 Dataset doc;
                 QList<CustomerDocuments::Slot> loaded;
             };
             auto w = std::make_shared<Held>();
             EXPECT_TRUE(OpenTableDQDOC(folder, w->doc, true, false));
             // Always gives the full kSlots slots with only the first one filled, because a save
             // covers the whole set. The file name stays the same, so only the description differs
             // between saves.
             auto typed = [](const QString &value) {
                 QList<CustomerDocuments::Slot> list(CustomerDocuments::kSlots);
                 list[0] = {value, QStringLiteral("계약서.hwp")};
                 return list;
             };
             EditWindow e;
             e.held = w;
             e.file = "DQDOC.DBF";
             e.column = "DQDOC11";
             e.add = [w, typed](const QString &value, QString *why) {
                 return CustomerDocuments::save(w->doc, kKey, typed(value), why);
             };
             // load returns the slots and no success flag, so this F3 has nothing to refuse on. A
             // wrong reading would show up at F12 or in the stored values.
             e.f3 = [w](QString *) {
                 w->loaded = CustomerDocuments::load(w->doc, kKey);
                 return true;
             };
             e.f12 = [w, typed](const QString &value, QString *why) {
                 return CustomerDocuments::save(w->doc, kKey, typed(value), why, &w->loaded);
             };
             e.shown = [w] { return CustomerDocuments::load(w->doc, kKey)[0].description; };
             e.locked = [w] { return w->doc.isRecordLocked(); };
             return e;
         }},
        {"business data",
         [](const QString &folder) {
             struct Held {
                 Dataset yqdoc;
                 PersonFields loaded;
             };
             auto w = std::make_shared<Held>();
             EXPECT_TRUE(OpenTableYQDOC(folder, w->yqdoc, true, false));
             // Only YQDOC03 is handed to the save, so the typed row is a part of the record, while
             // loaded holds whatever find read of it.
             auto typed = [](const QString &value) {
                 PersonFields row;
                 row.insert(QStringLiteral("YQDOC03"), value);
                 return row;
             };
             EditWindow e;
             e.held = w;
             e.file = "YQDOC.DBF";
             e.changedText = dq::kSheetChangedText;
             e.column = "YQDOC03";
             e.add = [w, typed](const QString &value, QString *why) {
                 return BusinessData::save(w->yqdoc, kCode, "M", typed(value), why);
             };
             e.f3 = [w](QString *) {
                 // Cleared so that nothing from the first F3 can remain among the fields when the
                 // second one reads the row again.
                 w->loaded.clear();
                 return BusinessData::find(w->yqdoc, kCode, "M", &w->loaded);
             };
             e.f12 = [w, typed](const QString &value, QString *why) {
                 return BusinessData::save(w->yqdoc, kCode, "M", typed(value), why, &w->loaded);
             };
             e.shown = [w] {
                 PersonFields row;
                 BusinessData::find(w->yqdoc, kCode, "M", &row);
                 return row.value(QStringLiteral("YQDOC03"));
             };
             e.locked = [w] { return w->yqdoc.isRecordLocked(); };
             return e;
         }},
        {"tailoring sheet",
         [](const QString &folder) {
             struct Held {
                 Dataset rasa;
                 QMap<int, QString> loaded;
             };
             auto w = std::make_shared<Held>();
             // The open and the choice of order 1 have to succeed together, before any load or
             // save looks for kKey.
             EXPECT_TRUE(OpenTableDQRASA(folder, w->rasa, true, false) && w->rasa.setOrder(1));
             auto save = [w](const QString &value, QString *why, const QMap<int, QString> *asRead) {
                 // Values read at F3 go back with the typed one, so an edit of value 1 carries the
                 // others unchanged. On the add loaded is still empty and value 1 is the only one
                 // sent.
                 QMap<int, QString> values = w->loaded;
                 values.insert(1, value);
                 bool changed = false;
                 QString error;
                 const bool ok = RasaSheet::save(w->rasa, kKey, values, asRead, &changed, &error);
                 *why = error;
                 return ok;
             };
             EditWindow e;
             e.held = w;
             e.file = "DQRASA.DBF";
             e.changedText = dq::kSheetChangedText;
             e.column = "DQRASA01";
             e.add = [save](const QString &value, QString *why) { return save(value, why, nullptr); };
             e.f3 = [w](QString *) {
                 w->loaded = RasaSheet::load(w->rasa, kKey);
                 return true;
             };
             e.f12 = [save, w](const QString &value, QString *why) { return save(value, why, &w->loaded); };
             e.shown = [w] { return RasaSheet::load(w->rasa, kKey).value(1); };
             e.locked = [w] { return w->rasa.isRecordLocked(); };
             return e;
         }},
    };
    return places;
}


// googletest builds a new fixture for each place, so every test has its own folder and one row.
// Two places can therefore use YQDOC.DBF without seeing each other's rows.
class EditOverNewerSaveTest : public ::testing::TestWithParam<EditPlace> {
protected:
    void SetUp() override
    {
        // A new place over a table with a fixed name needs that name here, along with the tables
        // saved beside it, as DQTAXB.DBF goes with DQTAX.DBF. The planner's year file and the cash
        // book's month file are not listed; those two places open theirs by year and month.
        placetables::createSchemaTables(folder.path(),
                                        {"DQLST.DBF", "DQMODEL.DBF", "DQFRONT.DBF", "DQMS.DBF", "DQBANK.DBF", "DQG.DBF",
                                         "DQTAX.DBF", "DQTAXB.DBF", "DQGJ.DBF", "DQGJS.DBF", "YQDOC.DBF", "YQDOCLST.DBF",
                                         "DQECASH.DBF", "DQSMS.DBF", "DQWITH.DBF", "DQCOM.DBF", "DQDOC.DBF", "DQRASA.DBF",
                                         "POSTCODE.DBF"});
    }
    dqtest::TempProgramFolder folder;
};

// One row goes through the whole sequence: kFirst is added and read by this process, kOther is
// saved by the child, kMine is refused, and after a new F3 kMine is saved. ASSERT guards the steps
// the later ones rest on, and EXPECT lets all the results of the refusal be reported together.
TEST_P(EditOverNewerSaveTest, AnEditOverAnotherPcsNewerSaveIsRefusedAndKeepsItsSave)
{
    const EditPlace &place = GetParam();
    // Opened before the fork and kept open through it, as a window stays open while its user
    // types.
    EditWindow a = place.open(folder.path());
    QString why;
    ASSERT_TRUE(a.add(kFirst, &why)) << why.toStdString();
    // Comparing with a list of one also proves there is exactly one live row, which is what lets
    // F3 find it with first().
    ASSERT_EQ(placetables::liveValues(folder.path(), a.file, a.column), QStringList{kFirst});

    // This PC's user presses F3 and types.
    ASSERT_TRUE(a.f3(&why)) << why.toStdString();

    // Meanwhile the other PC edits the same row and saves it.
    const pid_t child = fork();
    // fork returns -1 when it fails, and that has to stop the test before the value is used as a
    // process id. The child gets 0 and passes this check too.
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool saved = false;
        {
            // The child inherits a copy of window a with its open files, so it works only through
            // a window it opens itself. The inner braces close b's tables before _exit, which runs
            // no destructors.
            EditWindow b = place.open(folder.path());
            QString bWhy;
            // The child does its own F3 first, so it reads kFirst, the row as stored, and its save
            // is an ordinary edit that has to be accepted.
            saved = b.f3(&bWhy) && b.f12(kOther, &bWhy);
        }
        // _exit and not return or exit: the child must not run on into the rest of the test,
        // destroy the parent's fixture or flush googletest's output a second time. Only this
        // status reaches the parent; a failed EXPECT in the child is not counted there.
        _exit(saved ? 0 : 1);
    }
    int status = 0;
    // Waiting makes the order certain: the other save is finished and its tables are closed before
    // this PC's F12, so the test does not depend on timing.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status means something only when the child ended normally, so WIFEXITED is asked
    // first. A child killed by a signal fails here too.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other PC could not save its edit";
    // Makes sure the newer save reached the file and replaced the row instead of adding one.
    // Without that, the refusal below would prove nothing.
    ASSERT_EQ(placetables::liveValues(folder.path(), a.file, a.column), QStringList{kOther});

    // This PC's F12: refused with the message, the other PC's save kept, the stored row shown.
    why.clear();
    // why was emptied just above, so the text compared next can only come from this call.
    EXPECT_FALSE(a.f12(kMine, &why));
    // The exact text matters: a save that failed for some other reason would also return false,
    // and must not pass for this refusal.
    EXPECT_EQ(why.toStdString(), a.changedText.toStdString());
    EXPECT_EQ(placetables::liveValues(folder.path(), a.file, a.column), QStringList{kOther}) << "the other PC's save stays";
    // Checked before the next F3, whose reread would bring in the stored row anyway and hide a
    // window left on its old or typed value.
    EXPECT_EQ(a.shown().toStdString(), kOther.toStdString()) << "the window's tables stand on the row as stored";
    EXPECT_FALSE(a.locked()) << "no lock is left behind";

    // F3 again reads the stored row; the edit made over it saves.
    ASSERT_TRUE(a.f3(&why)) << why.toStdString();
    why.clear();
    // Shows that the refusal does not stick: the new F3 replaced the reading with the kOther row,
    // so the same typed value is now accepted. The single kMine in the file then shows it was
    // saved over that row and not beside it.
    EXPECT_TRUE(a.f12(kMine, &why)) << why.toStdString();
    EXPECT_EQ(placetables::liveValues(folder.path(), a.file, a.column), QStringList{kMine});
}

// ValuesIn copies the list, so every entry in editPlaces becomes a test of its own with no further
// registration.
INSTANTIATE_TEST_SUITE_P(EverySideWindow, EditOverNewerSaveTest, ::testing::ValuesIn(editPlaces()),
                         [](const ::testing::TestParamInfo<EditPlace> &info) {
                             // googletest allows only letters, digits and underscores in these
                             // names, and the place names have blanks and a hyphen, so they pass
                             // through testName. The resulting names must also differ from one
                             // another.
                             return placetables::testName(info.param.name);
                         });

} // namespace edit_over_newer_save
