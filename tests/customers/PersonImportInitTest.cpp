// The personal import in mode "init": the persons who held old numbers the sheet does not hold
// again take their insurance rows, anniversaries, family members, memo and picture with them,
// those the sheet brings back keep theirs, the question counts what goes, and the emptying is
// audited.
#include "../report/BiffFixture.h"
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "customers/persons/PersonTable.h"
#include "TestSupport.h"
#include "customers/persons/uDQMimport.h"

#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "TFormExcel2DBF.h"
#include "uLibDQ.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;
using dqtest::BiffCell;

QStringList column(const QString &folder, const QString &table, const QString &name)
{
    Dataset t;
    t.setFolder(folder);
    t.setTableName(table);
    QStringList out;
    if (!t.open())
        return {QStringLiteral("<cannot open>")};
    for (bool more = t.first(); more && !t.eof(); more = t.next())
        if (!t.isDeleted())
            out << t.field(name).trimmed();
    return out;
}

void addRow(const QString &folder, bool (*open)(const QString &, Dataset &, bool, bool),
            const QHash<QString, QString> &values)
{
    Dataset t;
    ASSERT_TRUE(open(folder, t, false, false));
    dqtest::appendRow(t, values);
}

} // namespace

// With the family table, and in a data folder that holds none (nothing of it to delete: the
// other side rows still go, and nothing stops half-done).
class PersonImportInit : public ::testing::TestWithParam<bool> {};

TEST_P(PersonImportInit, OnlyNumbersTheSheetDropsTakeTheirSideRowsMemosAndPicturesWithThem)
{
    const bool family = GetParam();
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    const QString f = folder.path();
    dqtest::createTables(f, {"DQM.DBF", "DQCCM.DBF", "DQMS.DBF", "DQEVENT.DBF"});
    if (family)
        dqtest::createTables(f, {"DQFAM.DBF"});
    const QString seven = PersonTable::padCode("7"), eight = PersonTable::padCode("8");
    for (const QString &code : {seven, eight}) {
        addRow(f, &OpenTableDQM, {{"DQM05", code}, {"DQM01", QStringLiteral("옛사람")}});
        addRow(f, &OpenTableDQCCM, {{"DQCCM01", code}, {"DQCCM12", QStringLiteral("12가3456")}});
        addRow(f, &OpenTableDQMS, {{"DQMS00", code}, {"DQMS01", "M" + code}, {"DQMS04", QStringLiteral("생일")}});
        for (const char *slot : {"1", "2"})
            if (family)
                addRow(f, &OpenTableDQFAM, {{"DQFAM01", "M" + code}, {"DQFAM02", slot}, {"DQFAM04", QStringLiteral("가족") + code.trimmed()}});
        folder.write("MEMO/DQM-" + code.trimmed() + ".TXT", "old memo");
        folder.write("IMAGE/MP" + code.trimmed() + ".OLE", "old picture");
    }
    // A company's anniversary under the same number is not a person's.
    addRow(f, &OpenTableDQMS, {{"DQMS00", seven}, {"DQMS01", "C" + seven}, {"DQMS04", QStringLiteral("창립일")}});

    QList<QList<BiffCell>> sheet;
    QList<BiffCell> titles, row, again;
    for (int i = 1; i <= 50; ++i) {
        titles << BiffCell::label(QStringLiteral("칸%1").arg(i));
        row << BiffCell::empty();
        again << BiffCell::empty();
    }
    row[0] = BiffCell::label("9");
    row[1] = BiffCell::label(QStringLiteral("새사람"));
    again[0] = BiffCell::label("7"); // the person of number 7 comes back
    again[1] = BiffCell::label(QStringLiteral("옛사람"));
    sheet << titles << row << again;
    folder.write("persons.xls", dqtest::compoundFile(dqtest::biff8WorkbookStream(QStringLiteral("Sheet1"), sheet)));

    Dataset dqm;
    ASSERT_TRUE(OpenTableDQM(f, dqm, false, false));
    dqm.setOrder(PersonTable::OrderCode);
    TDQMimport import;
    import.Table = &dqm;
    dq::DatasetExcelTable sink(&dqm);
    TFormExcel2DBF window;
    import.prepare(window, sink);
    window.AskMode = [] { return dq::ExcelImportMode::Init; };
    ASSERT_TRUE(window.loadFile(folder.file("persons.xls")));
    messages.answers.push_back(true); // "기존 자료를 모두 삭제하고 초기화합니다."
    window.saveRows();

    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(messages.questions[0],
              QStringLiteral("기존 자료를 모두 삭제하고 초기화합니다.\r\r"
                             "엑셀에 없는 관리번호 1명의 자료와 함께\r메모 1개, 사진 1개, 기념일 1개, 가족 %1명, 보험(차량) 1건이 삭제됩니다.\r"
                             "엑셀에 있는 관리번호의 메모, 사진, 기념일, 가족, 보험(차량) 자료는 그대로 둡니다.\r\r확실히 진행하겠습니까 ?")
                  .arg(family ? 2 : 0));
    EXPECT_EQ(column(f, "DQM.DBF", "DQM01"), (QStringList{QStringLiteral("새사람"), QStringLiteral("옛사람")}));
    EXPECT_EQ(column(f, "DQCCM.DBF", "DQCCM01"), QStringList{seven.trimmed()});
    EXPECT_EQ(column(f, "DQMS.DBF", "DQMS01"), (QStringList{"M" + seven, "C" + seven}));
    if (family)
        EXPECT_EQ(column(f, "DQFAM.DBF", "DQFAM04"), (QStringList{QStringLiteral("가족7"), QStringLiteral("가족7")}));
    EXPECT_TRUE(QFile::exists(PersonTable::memoPath(f, seven)));
    EXPECT_TRUE(QFile::exists(PersonTable::picturePath(f, seven)));
    EXPECT_FALSE(QFile::exists(PersonTable::memoPath(f, eight)));
    EXPECT_FALSE(QFile::exists(PersonTable::picturePath(f, eight)));
    EXPECT_EQ(column(f, "DQEVENT.DBF", "DQEVENT03"), QStringList{"DQM"});
    EXPECT_EQ(column(f, "DQEVENT.DBF", "DQEVENT04"), QStringList{QStringLiteral("정리")});
}

INSTANTIATE_TEST_SUITE_P(FamilyTable, PersonImportInit, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "held" : "missing"; });
