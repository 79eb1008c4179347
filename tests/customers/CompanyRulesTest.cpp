// The company table's rules without a screen: numbers (free only when nothing is keyed by
// them), search columns, the road-name pairs, the mailing postal code, the save and delete,
// the duplicate count, the settings file, business data and employees; and two processes
// saving new companies at once.
#include "customers/siderecords/BusinessData.h"
#include "customers/companies/CompanySave.h"
#include "customers/companies/CompanyTable.h"
#include "customers/companies/CorpMainSettings.h"
#include "customers/companies/CorpMembers.h"
#include "customers/CustomerNumbers.h"
#include "CustomerTables.h"
#include "FullDisk.h"
#include "MessageRecorder.h"
#include "customers/persons/PersonDuplicates.h"
#include "TestSupport.h"

#include "Cp949.h"
#include "Dataset.h"
#include "IniFile.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using dq::xbase::Dataset;

// Besides the company table and the audit table, the list holds the tables whose leftover rows can
// keep a number occupied, and those the employee and business data tests open.
const QStringList kTables = {"DQC.DBF",   "DQM.DBF",    "DQEVENT.DBF", "DQLST.DBF", "DQCOM.DBF", "DQREL.DBF",
                             "DQDOC.DBF", "YQDOC.DBF",  "DQCMEM.DBF",  "DQMODEL.DBF", "DQCCM.DBF", "DQMS.DBF",
                             "DQRASA.DBF", "DQSYNC.DBF"};

// Reads a table back through a Dataset of its own, so the row and order of the handles under test
// stay where they were. A table that cannot be opened gives an empty list.
QList<QHash<QString, QString>> rowsOf(const QString &folder, const QString &table, bool withDeleted = false)
{
    Dataset t;
    t.setFolder(folder);
    t.setTableName(table);
    // Deleted rows are hidden unless asked for, so a size of 1 in the tests means one live row.
    t.setShowDeleted(withDeleted);
    QList<QHash<QString, QString>> rows;
    if (!t.open())
        return rows;
    for (bool more = t.first(); more && !t.eof(); more = t.next()) {
        QHash<QString, QString> r;
        for (const QString &f : t.fields())
            r.insert(f, t.field(f));
        // Extra key beside the table's own fields, telling live and deleted rows apart when both
        // are listed.
        r.insert("_deleted", t.isDeleted() ? "Y" : "N");
        rows << r;
    }
    return rows;
}

// The fixture keeps the company table and the audit table open for the whole test and hands both
// to CompanySave, which works on the current row of dqc. Tests check the outcome through rowsOf,
// which opens the tables again.
class CompanyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), kTables);
        ASSERT_TRUE(OpenTableDQC(folder.path(), dqc, true, false));
        events.setTableName("DQEVENT.DBF");
        ASSERT_TRUE(dq::openerByName("xEventOpen")(folder.path(), events, true, false));
    }
    // A complete company form with a caller-chosen number. The blanks in "02  -555-1234" and "기타
    // 하나" are deliberate: the search columns must drop them.
    CompanyEntry entry(const QString &code, const QString &name = QStringLiteral("한빛상사"))
    {
        CompanyEntry e;
        e.fields = {{"DQM05", code}, {"DQM01", name}, {"DQM07", "2024.03.05"}, {"DQC08", "김대표"},
                    {"DQM13", "010-1111-2222"}, {"DQM27", "02  -555-1234"}, {"DQM22", "서울 중구"},
                    {"DQM23", "1-2"}, {"DQC41", "기타 하나"}};
        // Mail goes to the work address, which rowValues stores as choice "1".
        e.dmWork = true;
        return e;
    }
    // Saves as a new company. No shown row is passed, since a new entry has no earlier state to
    // compare with.
    PersonSave::Result saveNew(const CompanyEntry &e)
    {
        CompanySaveContext c;
        c.dataFolder = folder.path();
        c.mode = PersonMode::Insert;
        return CompanySave::save(dqc, events, e, c);
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    Dataset dqc, events;
};

TEST_F(CompanyTest, NextNumberSkipsNumbersHeldByDeletedRowsAndLeftovers)
{
    QString last;
    // A step of the table that failed before (an order it does not have) leaves the first
    // number of an empty table as it is.
    ASSERT_FALSE(dqc.setOrder(QStringLiteral("NOSUCHTAG")));
    // An empty table proposes 1 and reports 0 as the last number, both right-aligned to ten
    // characters.
    EXPECT_EQ(CompanySave::proposeCode(dqc, folder.path(), &last), "         1");
    EXPECT_EQ(last, "         0");
    // Nine saves bring the table to the step from one digit to two, where codes that were not
    // right-aligned would sort "10" before "9".
    for (int i = 1; i <= 9; ++i)
        ASSERT_EQ(saveNew(entry(PersonTable::padCode(QString::number(i)))), PersonSave::Result::Saved);
    EXPECT_EQ(CompanySave::proposeCode(dqc, folder.path(), &last), "        10");
    EXPECT_EQ(last, "         9");

    // 10 is deleted (recoverable), 11 has a memo, 12 transactions, 13 business data, 14 an
    // employee, 15 a shipment, 16 a picture, 17 documents, 18 related persons, 19 other details.
    ASSERT_EQ(saveNew(entry("        10")), PersonSave::Result::Saved);
    // remove takes no number: it deletes the row dqc stands on, here company 10 that was just
    // saved.
    ASSERT_TRUE(CompanySave::remove(dqc, events));
    QDir(folder.path()).mkpath("MEMO");
    QDir(folder.path()).mkpath("IMAGE");
    // File names carry the number without its padding, unlike the table columns.
    folder.write("MEMO/DQC-11.TXT", "memo");
    folder.write("IMAGE/MC16.OLE", "picture");
    struct Leftover {
        const char *table, *column, *value;
    };
    // The place of the kind letter differs by table: after the number in DQLST, DQREL and DQCOM,
    // before it in DQDOC. YQDOC and the employee and shipment tables hold the bare number here.
    const Leftover leftovers[] = {
        {"DQLST.DBF", "DQLST01", "        12C"}, {"YQDOC.DBF", "YQDOC01", "        13"},
        {"DQCMEM.DBF", "DQCMEM06", "        14"}, {"DQMODEL.DBF", "DQMODEL07", "        15"},
        {"DQDOC.DBF", "DQDOC01", "C        17"}, {"DQREL.DBF", "DQREL01", "        18C"},
        {"DQCOM.DBF", "DQCOM01", "        19C"},
        // Another kind's rows do not hold a company number.
        {"DQLST.DBF", "DQLST01", "        20M"}, {"DQDOC.DBF", "DQDOC01", "M        20"},
    };
    for (const Leftover &l : leftovers) {
        Dataset t;
        dqtest::openPlain(t, folder.path(), l.table);
        QHash<QString, QString> row{{l.column, l.value}};
        // In YQDOC the kind stands in a column of its own, so the leftover needs it to count as a
        // company's.
        if (QString(l.table) == "YQDOC.DBF")
            row.insert("YQDOC35", "C");
        dqtest::appendRow(t, row);
    }
    // Numbers 10 to 19 are each held by something, so 20 is the first free one. The last number
    // stays 9, because 10 is a deleted row and the others have no company row.
    EXPECT_EQ(CompanySave::proposeCode(dqc, folder.path(), &last), "        20");
    EXPECT_EQ(last, "         9");

    struct Case {
        const char *code;
        PersonSave::CodeCheck expected;
    };
    // checkCode gets the numbers as a user types them, unpadded. "A-7" shows that a code need not
    // be numeric to be free.
    const Case cases[] = {
        {"9", PersonSave::CodeCheck::Taken},  {"10", PersonSave::CodeCheck::Taken},
        {"11", PersonSave::CodeCheck::Taken}, {"14", PersonSave::CodeCheck::Taken},
        {"17", PersonSave::CodeCheck::Taken}, {"20", PersonSave::CodeCheck::Free},
        {"A-7", PersonSave::CodeCheck::Free},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompanySave::checkCode(dqc, folder.path(), c.code), c.expected) << c.code;
    // The save itself refuses a number held only by a leftover.
    EXPECT_EQ(saveNew(entry("        13")), PersonSave::Result::CodeTaken);
    // Proposing, checking and the refused save report through their results and show no message.
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("|").toStdString();
}

TEST(CompanyTableRules, SearchColumnsJoinCutAndNeverSplitHangul)
{
    // Each Hangul syllable takes two bytes in CP949, the encoding in which the column widths are
    // measured.
    const QString longName = QString(QStringLiteral("가")).repeated(30); // 60 bytes
    PersonFields f = {{"DQM07", "2024.03.05"}, {"DQM01", "한빛 상사"}, {"DQC08", "김 대표"}, {"DQC18", "이담당"},
                      {"DQM13", "010-1111-2222"}, {"DQM12", "010-3333-4444"}, {"DQM27", "02  -555-1234"},
                      {"DQM35", "031 -777-8888"}, {"DQC41", "a b"}, {"DQC44", "c-d"},
                      {"DQM22", "서울 중구"}, {"DQM33", "본사 2층"}};
    // Names lose their blanks and phones lose blanks and dashes, while the date keeps its dots. An
    // empty phone keeps its comma: the five commas after 025551234 stand for four empty phones
    // before the next filled one.
    EXPECT_EQ(CompanyTable::searchColumn65(f), "2024.03.05한빛상사김대표이담당01011112222,01033334444,025551234,,,,,0317778888");
    // This column drops blanks but keeps dashes, so "a b" and "c-d" join to "abc-d".
    EXPECT_EQ(CompanyTable::searchColumn64(f), "abc-d");
    EXPECT_EQ(CompanyTable::searchColumn66(f), "서울중구본사2층");

    // A cut at an odd byte inside a Hangul character leaves the character out.
    struct Case {
        const char *column;
        int width;
        QString (*build)(const PersonFields &);
    };
    const Case cases[] = {{"DQC41", 100, &CompanyTable::searchColumn64},
                          {"DQM01", 170, &CompanyTable::searchColumn65},
                          {"DQM22", 100, &CompanyTable::searchColumn66}};
    for (const Case &c : cases) {
        PersonFields g;
        // One single-byte letter and 90 syllables make 181 bytes, more than the widest column. The
        // letter shifts the syllables to odd offsets: at width 100, 49 of them end at byte 99 and
        // the next would need byte 101.
        g.insert(c.column, QStringLiteral("x") + longName + longName + longName);
        if (QString(c.column) == "DQM01")
            g.insert("DQM07", QStringLiteral("x"));
        const QByteArray bytes = dq::cp949::encode(c.build(g));
        EXPECT_LE(bytes.size(), c.width) << c.column;
        // Leaving out a split syllable costs one byte at most, so a shorter result means too much
        // was cut.
        EXPECT_GE(bytes.size(), c.width - 1) << c.column;
        // Half a syllable would not survive encoding and decoding, so an equal round trip shows
        // the cut fell between characters.
        EXPECT_EQ(dq::cp949::decode(bytes), c.build(g)) << c.column;
        EXPECT_TRUE(c.build(g).endsWith(QStringLiteral("가"))) << c.column;
    }
}

TEST(CompanyTableRules, MailingPostalCodeAndRoadNamePairsOfBothBlocks)
{
    struct Mail {
        bool work, head;
        const char *choice, *zip;
    };
    // The choice is 1 for work, 2 for head office, 3 for both and 0 for neither. The mailing code
    // follows the work address for choice 1 and the head office address for the other three.
    const Mail mails[] = {{true, false, "1", "100-111"}, {false, true, "2", "200-222"},
                          {true, true, "3", "200-222"},  {false, false, "0", "200-222"}};
    for (const Mail &m : mails) {
        CompanyEntry e;
        e.fields = {{"DQM21", "100-111"}, {"DQM31", "200-222"}};
        e.dmWork = m.work;
        e.dmHead = m.head;
        // Nothing is stored yet, so the result depends on the entry alone.
        const PersonFields row = CompanySave::rowValues(e, {});
        EXPECT_EQ(row.value("DQM39"), m.choice);
        EXPECT_EQ(row.value("DQM17"), m.zip) << m.choice;
    }

    const QString line50 = QStringLiteral("가나다라마바사아자차카타파하가나다라마바사아자차카"); // 50 bytes
    ASSERT_EQ(dq::cp949::encode(line50).size(), 50);
    struct Road {
        const char *storedFlag;
        bool box;
        const char *flag;
        bool moves; // the stored form moves into the other-form columns
    };
    // The stored form moves exactly when the box differs from the stored flag. With "N" stored and
    // the box ticked, the flag turns to "Y" and the old address moves aside; with "N" and an
    // unticked box the other form stays as it was.
    const Road roads[] = {{"N", true, "Y", true}, {"N", false, "N", false}, {"Y", true, "Y", false}, {"Y", false, "N", true}};
    for (bool work : {true, false}) {
        // Both blocks share one layout: m plus 1 to 3 holds the address in use, o plus 1 to 3 the
        // other form, and o plus 0 the flag. Work uses DQM2 and DQM8, the head office DQM3 and
        // DQM9.
        const QString m = work ? "DQM2" : "DQM3";
        const QString o = work ? "DQM8" : "DQM9";
        for (const Road &r : roads) {
            const PersonFields stored = {{o + "0", r.storedFlag}, {m + "1", "111-111"}, {m + "2", "옛 주소"},
                                         {m + "3", line50},       {o + "1", "999-999"}, {o + "2", "다른 형태"},
                                         {o + "3", "다른 줄"}};
            CompanyEntry e;
            e.fields = {{m + "1", "222-222"}, {m + "2", "새 주소"}, {m + "3", "새 줄"}};
            (work ? e.roadWork : e.roadHead) = r.box;
            const PersonFields row = CompanySave::rowValues(e, stored);
            EXPECT_EQ(row.value(o + "0"), r.flag);
            // The typed address lands in the main columns whether or not the old one moves.
            EXPECT_EQ(row.value(m + "2"), "새 주소");
            EXPECT_EQ(row.value(o + "2"), r.moves ? "옛 주소" : "다른 형태") << work << r.storedFlag << r.box;
            // The head office keeps only 40 bytes of a line 2 that moves.
            const QString kept = r.moves ? (work ? line50 : dq::cp949::leftBytes(line50, 40)) : QStringLiteral("다른 줄");
            EXPECT_EQ(row.value(o + "3"), kept) << work << r.storedFlag << r.box;
        }
    }
}

TEST_F(CompanyTest, SaveWritesAuditFirstThenTheRowMemoAndMailingChoice)
{
    CompanyEntry e = entry("         1");
    e.memo = QStringLiteral("첫 거래");
    e.fields.insert("DQC06", "ab");
    e.sms = false;
    // The insert must leave one audit row, one company row and a memo file, which the checks below
    // read back from the folder.
    ASSERT_EQ(saveNew(e), PersonSave::Result::Saved);
    const auto audit = rowsOf(folder.path(), "DQEVENT.DBF");
    ASSERT_EQ(audit.size(), 1);
    EXPECT_EQ(audit[0].value("DQEVENT03").trimmed(), "DQC");
    EXPECT_EQ(audit[0].value("DQEVENT04").trimmed(), "입력");
    const auto rows = rowsOf(folder.path(), "DQC.DBF");
    ASSERT_EQ(rows.size(), 1);
    // The entry had "ab": the save turns this column to capitals.
    EXPECT_EQ(rows[0].value("DQC06"), "AB");
    EXPECT_EQ(rows[0].value("DQM49"), "0");
    // The search column is built by the save itself from DQC41 "기타 하나", without its blank.
    EXPECT_EQ(rows[0].value("DQM64").trimmed(), "기타하나");
    EXPECT_EQ(xMemoLoadText(CompanyTable::memoPath(folder.path(), "1")), "첫 거래");
    EXPECT_EQ(xReadFound("DQC"), 1);

    // An edit over a row another PC changed meanwhile writes nothing.
    CompanySaveContext c;
    c.dataFolder = folder.path();
    c.mode = PersonMode::Edit;
    // The snapshot is what the window showed when the edit began; save compares it with the row as
    // it now stands.
    c.shownRow = PersonSave::snapshot(dqc);
    // Altering the snapshot instead of the table gives the same mismatch as a change by another
    // PC, without a second handle.
    c.shownRow["DQM01"] = "다른이름";
    e.memo.clear();
    EXPECT_EQ(CompanySave::save(dqc, events, e, c), PersonSave::Result::ChangedElsewhere);
    // The emptied memo is stored empty.
    c.shownRow = PersonSave::snapshot(dqc);
    // Marks the memo as edited, so the empty text replaces the stored "첫 거래".
    c.memoChanged = true;
    ASSERT_EQ(CompanySave::save(dqc, events, e, c), PersonSave::Result::Saved);
    EXPECT_EQ(xMemoLoadText(CompanyTable::memoPath(folder.path(), "1")), "");
    // One row for the insert and one for the edit that went through. The refused edit added none.
    EXPECT_EQ(rowsOf(folder.path(), "DQEVENT.DBF").size(), 2);
}

TEST_F(CompanyTest, ASaveThatCannotBeMadeReturnsWhatWentWrongAndShowsNothing)
{
    ASSERT_EQ(saveNew(entry("         1")), PersonSave::Result::Saved);
    struct Case {
        const char *name;
        PersonMode mode;
        const char *code;
        bool otherPcChangedTheRow;
        PersonSave::Result result;
        QString text;
    };
    // Results and texts are checked together, because a caller gets the reason through the message
    // argument. The second case stands on row 1 while the entry carries number 2, so the row no
    // longer matches the entry.
    const Case cases[] = {
        {"a blank number", PersonMode::Insert, "   ", false, PersonSave::Result::Failed, PersonSave::kBlankCodeText},
        {"an edit whose row holds another number", PersonMode::Edit, "2", false, PersonSave::Result::Failed,
         PersonSave::kRowGoneText},
        {"an edit over a row changed meanwhile", PersonMode::Edit, "1", true, PersonSave::Result::ChangedElsewhere,
         PersonSave::kChangedElsewhereText},
        {"an edit that saves", PersonMode::Edit, "1", false, PersonSave::Result::Saved, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has to start on company 1, and seekExact looks the number up in the order just
        // set.
        ASSERT_TRUE(dqc.setOrder("DQM05") && dqc.seekExact("         1"));
        CompanySaveContext context;
        context.dataFolder = folder.path();
        context.mode = c.mode;
        context.shownRow = PersonSave::snapshot(dqc);
        if (c.otherPcChangedTheRow)
            context.shownRow["DQM01"] = "예전이름";
        // A filled text shows that a successful save empties the message instead of leaving an old
        // one.
        QString message = "before";
        EXPECT_EQ(CompanySave::save(dqc, events, entry(PersonTable::padCode(c.code)), context, &message), c.result);
        EXPECT_EQ(message, c.text);
        // Refused or saved, the row lock must be gone, or other PCs would wait for this row.
        EXPECT_FALSE(dqc.isRecordLocked());
    }
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("|").toStdString();
}

TEST_F(CompanyTest, DuplicateCountOverTheSearchColumnTakesQuotesAndDashesAsText)
{
    ASSERT_EQ(saveNew(entry("         1", QStringLiteral("\"큰\"상사"))), PersonSave::Result::Saved);
    ASSERT_EQ(saveNew(entry("         2", QStringLiteral("작은-상사"))), PersonSave::Result::Saved);
    // Order and row are set on purpose, so the checks at the end can tell whether counting put
    // them back.
    dqc.setOrder(CompanyTable::OrderName);
    dqc.first();
    const uint32_t row = dqc.recNo();
    struct Case {
        const char *text;
        int count;
    };
    // The phone is held as 025551234 in the search column, yet the dashed form finds both
    // companies. The text with .OR. would alter a filter expression if pasted in unquoted; as
    // plain text it occurs nowhere. A lone dash among blanks counts nothing rather than every row.
    const Case cases[] = {{"\"큰\"", 1}, {"작은-상사", 1}, {"상사", 2}, {"02-555-1234", 2}, {"\") .OR. (\"", 0}, {" - ", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(PersonDuplicates::countContains(dqc, QString::fromUtf8(c.text)), c.count) << c.text;
    // The window browses the same dqc, so a count must leave its position and order unchanged.
    EXPECT_EQ(dqc.recNo(), row);
    EXPECT_EQ(dqc.order(), int(CompanyTable::OrderName));
}

TEST(CorpMainSettingsRules, DefaultsOfWindowAndDialogAndCaptions)
{
    // load takes no path. It finds LOG/CORPMAIN.INI through the program folder that this object
    // sets up, so it must exist before the first load.
    dqtest::TempProgramFolder folder;
    // No settings file exists yet, so both loads return built-in defaults. The flag selects the
    // dialog's own captions, which differ from the window's in entries 0 and 2.
    const CorpMainSettings window = CorpMainSettings::load();
    const CorpMainSettings dialog = CorpMainSettings::load(true);
    EXPECT_EQ(window.caption("07"), "*구분일자");
    EXPECT_EQ(window.caption("01"), "업 체 명");
    EXPECT_EQ(dialog.fld.value(0), "가입일자");
    EXPECT_EQ(dialog.fld.value(2), "클 럽 명");
    EXPECT_EQ(window.fld.value(0), "구분일자");
    EXPECT_TRUE(window.duplicateCheck("27"));
    EXPECT_TRUE(window.hangul("43"));
    EXPECT_EQ(window.zipMask(), "###-###");
    EXPECT_FALSE(window.corpMode);
    EXPECT_EQ(window.corpName, "병원");

    QDir(folder.path()).mkpath("LOG");
    // The file is written in CP949 with CRLF line ends. The blank after "클 럽 명" is there to show
    // that captions come back trimmed.
    folder.write("LOG/CORPMAIN.INI",
                 dq::cp949::encode("[SET]\r\nCHK07=Y\r\nFLD07=가입일자\r\nchk01=Y\r\nFLD01=클 럽 명 \r\nHAN43=N\r\n"
                                   "DUP27=N\r\nNOZIP=Y\r\n"));
    const CorpMainSettings s = CorpMainSettings::load();
    EXPECT_EQ(s.caption("07"), "*가입일자");
    // Caption 01 carries no star even though chk01 is Y, unlike caption 07.
    EXPECT_EQ(s.caption("01"), "클 럽 명");
    EXPECT_FALSE(s.hangul("43"));
    // HAN43=N switches off field 43 alone; 42, which the file does not name, keeps its default.
    EXPECT_TRUE(s.hangul("42"));
    EXPECT_FALSE(s.duplicateCheck("27"));
    // Phone column DQM29 has no switch of its own here: it follows the one of field 27.
    EXPECT_EQ(CorpMainSettings::duplicateSwitch("DQM29"), "27");
    // NOZIP=Y removes the input mask, which is "###-###" by default.
    EXPECT_EQ(s.zipMask(), "");
}

TEST_F(CompanyTest, BusinessDataKeepsOneRowPerCodeAndKindApartFromTheInvoiceBook)
{
    Dataset yq;
    ASSERT_TRUE(OpenTableYQDOC(folder.path(), yq, true, false));
    dqtest::appendRow(yq, {{"YQDOC01", "         1"}, {"YQDOC03", "장부업체"}}); // the invoice book's own
    PersonFields row;
    // The invoice book's row has the same number but no kind, so a search for kind "C" must pass
    // it by.
    EXPECT_FALSE(BusinessData::find(yq, "         1", "C", &row));
    // A new row is prefilled from the company's details, with "개인" as the default in YQDOC31.
    // Nothing is stored until save.
    row = BusinessData::newRow({"한빛상사", "김대표", "서울", "1-2", "이담당", "010-1-2", "a@b.kr"});
    EXPECT_EQ(row.value("YQDOC31"), "개인");
    row["YQDOC12"] = "123-45-67890";
    row["YQDOC32"] = "010 1234-5678";
    ASSERT_TRUE(BusinessData::save(yq, "         1", "C", row));
    PersonFields again;
    ASSERT_TRUE(BusinessData::find(yq, "         1", "C", &again));
    EXPECT_EQ(again.value("YQDOC03"), "한빛상사");
    EXPECT_EQ(again.value("YQDOC26"), "a@b.kr");
    again["YQDOC07"] = "도소매";
    // The second save finds the row of the same number and kind and updates it, which leaves two
    // rows in total: the invoice book's and this one.
    ASSERT_TRUE(BusinessData::save(yq, "         1", "C", again));
    const auto rows = rowsOf(folder.path(), "YQDOC.DBF");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value("YQDOC03").trimmed(), "장부업체");
    EXPECT_EQ(rows[1].value("YQDOC35"), "C");
    EXPECT_EQ(rows[1].value("YQDOC07").trimmed(), "도소매");
    // The search column is rebuilt on saving from number, representative, name and mobile, with
    // dashes and blanks dropped: "123-45-67890" becomes 1234567890.
    EXPECT_EQ(rows[1].value("YQDOC65").trimmed(), "1234567890,김대표,한빛상사,01012345678");
}

TEST_F(CompanyTest, EmployeesRegisteredAsPersonsKeepTheirPersonAndLoseItWhenSwitchedOff)
{
    Dataset dqm, mem;
    ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, true, false));
    ASSERT_TRUE(OpenTableDQCMEM(folder.path(), mem, true, false));
    // An unrelated person deleted earlier still holds number 1; its ledger keeps number 2.
    dqtest::appendRow(dqm, {{"DQM05", "         1"}, {"DQM01", "지운사람"}});
    // The delete is made under a record lock and then committed. The row stays in the table marked
    // as deleted, so its number remains occupied.
    ASSERT_TRUE(dqm.lockRecord() && dqm.deleteRecord() && dqm.unlockRecord() && dqm.commit());
    Dataset lst;
    ASSERT_TRUE(OpenTableDQLST(folder.path(), lst, false, false));
    dqtest::appendRow(lst, {{"DQLST01", "         2M"}});
    const EmployeeCompany company{"         7", "한빛상사", "100-111", "서울 중구", "1-2", "02-555-1234", "02-555-9999"};

    struct Case {
        const char *code;
        CorpMembers::Result result;
    };
    // Number 1 is held by the deleted row and 2 by the ledger row alone, and both count as taken.
    const Case refused[] = {{"", CorpMembers::Result::BlankCode}, {"1", CorpMembers::Result::CodeTaken},
                            {"2", CorpMembers::Result::CodeTaken}};
    for (const Case &c : refused) {
        EmployeeEntry e{c.code, "영업", "과장", "홍길동", CorpMembers::kRegistered};
        EXPECT_EQ(CorpMembers::write(folder.path(), dqm, mem, company, e, true, nullptr), c.result) << c.code;
    }
    {
        Dataset other; // another PC's person save is storing number 3 right now
        ASSERT_TRUE(OpenTableDQM(folder.path(), other, true, false));
        // The claim reserves 3 before any row carries it, so the write below must be refused. The
        // claim ends with this block when the other handle is destroyed, which makes 3 free for
        // the steps that follow.
        ASSERT_EQ(other.claimValue("         3"), Dataset::Claim::Had);
        EmployeeEntry e{"3", "영업", "과장", "홍길동", CorpMembers::kRegistered};
        EXPECT_EQ(CorpMembers::write(folder.path(), dqm, mem, company, e, true, nullptr), CorpMembers::Result::CodeTaken);
    }
    // The four refusals came before anything was stored: no employee row exists without its
    // person.
    EXPECT_TRUE(rowsOf(folder.path(), "DQCMEM.DBF").isEmpty());
    EXPECT_EQ(CustomerNumbers::nextFree(dqm, folder.path(), "M"), "         3");

    EmployeeEntry e{"3", "영업", "과장", "홍길동", CorpMembers::kRegistered};
    // Registering stores two rows, the employee in mem and a person in dqm, the latter filled from
    // both the employee and the company.
    ASSERT_EQ(CorpMembers::write(folder.path(), dqm, mem, company, e, true, nullptr), CorpMembers::Result::Saved);
    auto persons = rowsOf(folder.path(), "DQM.DBF");
    ASSERT_EQ(persons.size(), 1);
    EXPECT_EQ(persons[0].value("DQM05"), "         3");
    EXPECT_EQ(persons[0].value("DQM24").trimmed(), "한빛상사");
    // "1" is the mailing choice for the work address, which for an employee is the company's.
    EXPECT_EQ(persons[0].value("DQM39"), "1");
    EXPECT_TRUE(persons[0].value("DQM65").contains("홍길동한빛상사025551234"));

    // Edit: "등록" again keeps the person and updates it.
    const EmployeeEntry before = CorpMembers::read(mem);
    // The number is left blank: an edit does not need it, since the employee's row already names
    // person 3.
    EmployeeEntry edit{"", "관리", "부장", "홍길동", CorpMembers::kRegistered};
    ASSERT_EQ(CorpMembers::write(folder.path(), dqm, mem, company, edit, false, &before), CorpMembers::Result::Saved);
    persons = rowsOf(folder.path(), "DQM.DBF");
    ASSERT_EQ(persons.size(), 1);
    EXPECT_EQ(persons[0].value("DQM25").trimmed(), "관리");
    EXPECT_EQ(CorpMembers::read(mem).personCode, "         3");

    // "안함" deletes the person of the stored number, with its audit row.
    const EmployeeEntry registered = CorpMembers::read(mem);
    EmployeeEntry off{"", "관리", "부장", "홍길동", CorpMembers::kNotRegistered};
    ASSERT_EQ(CorpMembers::write(folder.path(), dqm, mem, company, off, false, &registered), CorpMembers::Result::Saved);
    // The person is gone from the live rows while the employee stays, now with an empty person
    // number and the choice "안함".
    EXPECT_TRUE(rowsOf(folder.path(), "DQM.DBF").isEmpty());
    EXPECT_EQ(CorpMembers::read(mem).personCode.trimmed(), "");
    EXPECT_EQ(CorpMembers::read(mem).choice, "안함");
    const auto audit = rowsOf(folder.path(), "DQEVENT.DBF");
    // Adding and updating the person wrote no audit row, so the delete accounts for the single
    // one, with the person's number in DQEVENT05.
    ASSERT_EQ(audit.size(), 1);
    EXPECT_EQ(audit[0].value("DQEVENT04").trimmed(), "삭제");
    EXPECT_EQ(audit[0].value("DQEVENT05"), "         3");
}

// Another PC in the middle of a save holds a company's row, and a person's. A new company and
// an employee registered as a new person are saved meanwhile without waiting for them (their
// numbers are taken under the append lock), and leave no lock behind on the rows they added.
TEST_F(CompanyTest, NewCompaniesAndEmployeePersonsAreSavedWhileAnotherPcHoldsARow)
{
    // The number is passed unpadded; the save brings it to ten characters itself.
    ASSERT_EQ(saveNew(entry("1")), PersonSave::Result::Saved);
    Dataset dqm, mem;
    ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, true, false));
    ASSERT_TRUE(OpenTableDQCMEM(folder.path(), mem, true, false));
    dqtest::appendRow(dqm, {{"DQM05", "         1"}, {"DQM01", "김손님"}});
    // Separate handles on the same files take their own locks, so within one process they behave
    // like a second PC.
    Dataset otherDqc, otherDqm; // the other PC, each on the row it is saving
    ASSERT_TRUE(OpenTableDQC(folder.path(), otherDqc, true, false));
    ASSERT_TRUE(OpenTableDQM(folder.path(), otherDqm, true, false));
    ASSERT_TRUE(otherDqc.first() && otherDqc.lockRecord());
    ASSERT_TRUE(otherDqm.first() && otherDqm.lockRecord());
    int &timeout = dq::xbase::Environment::global().lockTimeoutMs;
    const int before = timeout;
    // A short limit makes a save that does wait for the held row fail quickly. The setting is
    // global to the process and would otherwise reach later tests.
    timeout = 300;
    // The guard also runs when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([&] { timeout = before; });

    ASSERT_EQ(saveNew(entry("2", "두번째상사")), PersonSave::Result::Saved);
    const EmployeeCompany company{"         2", "두번째상사", "100-111", "서울 중구", "1-2", "02-555-1234", ""};
    EmployeeEntry e{"5", "영업", "과장", "홍길동", CorpMembers::kRegistered};
    ASSERT_EQ(CorpMembers::write(folder.path(), dqm, mem, company, e, true, nullptr), CorpMembers::Result::Saved);

    ASSERT_TRUE(otherDqc.unlockRecord() && otherDqm.unlockRecord());
    for (Dataset *other : {&otherDqc, &otherDqm}) {
        // The rows added meanwhile come last, after the ones the other PC was holding.
        ASSERT_TRUE(other->last());
        // A single attempt without waiting succeeds just when the saving side has released the
        // row.
        EXPECT_TRUE(other->lockRecord(Dataset::Wait::Once)) << "the added row is let go";
        EXPECT_TRUE(other->unlockRecord());
    }
    EXPECT_EQ(otherDqc.field("DQM05"), "         2");
    EXPECT_EQ(otherDqm.field("DQM05"), "         5");
}

TEST_F(CompanyTest, PersonNumbersFollowTheSameRule)
{
    Dataset dqm;
    ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, true, false));
    // Three different holders block 1, 2 and 3: a deleted person, a ledger row of kind "M" and a
    // memo file. The first free number is therefore 4.
    dqtest::appendRow(dqm, {{"DQM05", "         1"}, {"DQM01", "지운사람"}});
    ASSERT_TRUE(dqm.lockRecord() && dqm.deleteRecord() && dqm.unlockRecord() && dqm.commit());
    Dataset lst;
    ASSERT_TRUE(OpenTableDQLST(folder.path(), lst, false, false));
    dqtest::appendRow(lst, {{"DQLST01", "         2M"}});
    QDir(folder.path()).mkpath("MEMO");
    folder.write("MEMO/DQM-3.TXT", "memo");
    // Unlike the company version, the call is given no folder; the numbers held in other tables
    // and files must be found from dqm.
    EXPECT_EQ(PersonSave::proposeCode(dqm), "         4");
    for (const char *taken : {"1", "2", "3"})
        EXPECT_EQ(PersonSave::checkCode(dqm, taken), PersonSave::CodeCheck::Taken) << taken;
    EXPECT_EQ(PersonSave::checkCode(dqm, "4"), PersonSave::CodeCheck::Free);
}

// Two PCs on one data folder save new companies at the same moment, each taking the proposed
// number and, when the save finds it taken, the next one.
TEST_F(CompanyTest, TwoProcessesNeverStoreOneNumberTwice)
{
    // A forked child would share the parent's open files and their offsets. Closing first leaves
    // each child to open the tables for itself.
    dqc.close();
    events.close();
    constexpr int kPerProcess = 10;
    // The pipe is a starting gate: both children block in read until its last write end is closed,
    // then begin together.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t children[2];
    for (pid_t &child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Without this the child would hold a write end itself, and its read would never see
            // the end of the pipe.
            close(go[1]);
            char c;
            // Nothing is ever written, so 0 for end of file is the start signal. Each exit code
            // from 10 to 13 names the step that failed.
            if (read(go[0], &c, 1) != 0)
                _exit(10);
            // Nobody can answer a message in a child, so a fixed answer keeps it from waiting for
            // one.
            xSetMessageAnswerer([](const MessageEvent &) { return false; });
            Dataset t, ev;
            ev.setTableName("DQEVENT.DBF");
            if (!OpenTableDQC(folder.path(), t, true, false) || !dq::openerByName("xEventOpen")(folder.path(), ev, true, false))
                _exit(11);
            for (int i = 0; i < kPerProcess; ++i) {
                // Between proposing and saving, the other process may take the number. CodeTaken
                // leads to a fresh proposal, another failure ends the child, and the attempt limit
                // keeps a stuck loop from hanging the test.
                for (int attempt = 0;; ++attempt) {
                    const QString code = CompanySave::proposeCode(t, folder.path());
                    if (code.isEmpty() || attempt > 100)
                        _exit(12);
                    CompanySaveContext c;
                    c.dataFolder = folder.path();
                    c.mode = PersonMode::Insert;
                    const PersonSave::Result r = CompanySave::save(t, ev, entry(code), c);
                    if (r == PersonSave::Result::Saved)
                        break;
                    if (r != PersonSave::Result::CodeTaken)
                        _exit(13);
                }
            }
            // _exit runs no destructors, so the child does not tear down the fixture it copied
            // from the parent or carry on with the test run.
            _exit(0);
        }
    }
    close(go[0]);
    // The parent holds the last write end once both children have closed theirs, so this line
    // releases them.
    close(go[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    std::set<QString> codes;
    // Deleted rows are included, so a number stored and then withdrawn would show up too.
    const auto rows = rowsOf(folder.path(), "DQC.DBF", true);
    for (const auto &r : rows)
        codes.insert(r.value("DQM05"));
    // Twenty rows and twenty different numbers together rule out both a lost company and a number
    // used twice.
    EXPECT_EQ(rows.size(), 2 * kPerProcess);
    EXPECT_EQ(codes.size(), size_t(2 * kPerProcess));
}

TEST_F(CompanyTest, ACompanyTheDiskRefusedIsStoredDeletedAndAuditedOnceOnTheNextTry)
{
    // The audit row is written, then the disk refuses the company's row.
    auto disk = std::make_unique<dqtest::FullDisk>(dqtest::FullDisk::tableFiles("DQC.DBF"));
    CompanySaveContext c;
    c.dataFolder = folder.path();
    c.mode = PersonMode::Insert;
    QString message;
    EXPECT_EQ(CompanySave::save(dqc, events, entry("         1"), c, &message), PersonSave::Result::Failed);
    EXPECT_TRUE(message.contains(QStringLiteral("디스크(또는 공유 폴더)에 남은 공간이 없어"))) << message.toStdString();
    // The audit row written first must be withdrawn when the company's row fails, or the log would
    // report a company that does not exist.
    EXPECT_TRUE(rowsOf(folder.path(), "DQEVENT.DBF").isEmpty()) << "the audit row of a save that stored nothing";

    // Space is freed; the window stayed in its new entry and the user presses F12 again.
    disk->free();
    // The same entry with the same number succeeds: the failed attempt left number 1 free and dqc
    // usable.
    ASSERT_EQ(CompanySave::save(dqc, events, entry("         1"), c, &message), PersonSave::Result::Saved)
        << message.toStdString();
    const auto rows = rowsOf(folder.path(), "DQC.DBF");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("DQM05").trimmed(), "1");
    ASSERT_EQ(rowsOf(folder.path(), "DQEVENT.DBF").size(), 1) << "the save is recorded once";

    // The delete the disk refuses deletes nothing; the next one is recorded once.
    disk->fill();
    QString error;
    // The refused delete leaves dqc on the company's row, so the repeated call below needs no new
    // search.
    EXPECT_FALSE(CompanySave::remove(dqc, events, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("디스크(또는 공유 폴더)에 남은 공간이 없어"))) << error.toStdString();
    disk->free();
    ASSERT_TRUE(CompanySave::remove(dqc, events, &error)) << error.toStdString();
    disk.reset();
    EXPECT_TRUE(rowsOf(folder.path(), "DQC.DBF").isEmpty());
    QStringList actions;
    for (const auto &row : rowsOf(folder.path(), "DQEVENT.DBF"))
        actions << row.value("DQEVENT04").trimmed();
    // Four attempts, two of them refused, leave exactly one insert and one delete in the log, in
    // that order.
    EXPECT_EQ(actions, (QStringList{"입력", "삭제"}));
}

} // namespace
