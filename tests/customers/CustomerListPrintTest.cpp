// The customer list prints: the personal ledger in its six layouts and the company list in its
// three, printed to the text target with the shipped templates and compared with golden files
// (today's date masked); and the fields whose values are cut or joined.
#include "customers/companies/CompanySave.h"
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "customers/persons/PersonSave.h"
#include "TestSupport.h"
#include "customers/prints/uDQPrt3G.h"
#include "customers/prints/uDQPrtC0.h"
#include "customers/prints/uDQPrtC1.h"
#include "customers/prints/uDQPrtC2.h"

#include "Cp949.h"
#include "Dataset.h"
#include "PrtPageSetupLogic.h"
#include "uLibDQ.h"
#include "xModule.h"
#include "xPrtOn.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

QString valueOf(const TPrtFields &fields, const QString &token)
{
    for (const TPrtField &f : fields)
        if (f.Token == token)
            return f.Value;
    return QStringLiteral("<none>");
}

class CustomerListPrintTest : public ::testing::Test {
protected:
    // Rows go in through PersonSave and CompanySave, so the prints read what a real save stores. A
    // failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQC.DBF", "DQEVENT.DBF", "DQCCM.DBF", "DQMS.DBF"});
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        ASSERT_TRUE(OpenTableDQC(folder.path(), dqc, false, false));
        events.setTableName("DQEVENT.DBF");
        ASSERT_TRUE(dq::openerByName("xEventOpen")(folder.path(), events, false, false));
        // A name of 11 bytes whose 10th and 11th bytes are one character, and Hangul at the
        // 40-byte and 70-byte cuts.
        const QString line2 = QStringLiteral("가").repeated(19) + "x가나";
        PersonEntry p;
        // In CP949 a Hangul character takes two bytes, so DQM22 is 40 bytes and DQM23 is 1 + 48.
        // Joined by a space they make 90 bytes, long enough for the 70-byte field to cut.
        p.person = {{"DQM05", "         1"}, {"DQM01", "abcdefghi김"}, {"DQM12", "010-1234-5678"},
                    {"DQM22", QStringLiteral("나").repeated(20)}, {"DQM23", "x" + QStringLiteral("다").repeated(24)},
                    {"DQM32", "서울 종로구"}, {"DQM33", line2}, {"DQM10", "기타일"}};
        PersonSaveContext pc;
        pc.dataFolder = folder.path();
        ASSERT_EQ(PersonSave::save(dqm, events, p, pc), PersonSave::Result::Saved);
        // The assignment replaces the whole map, so nothing of the first person's long values
        // carries over to the second.
        p.person = {{"DQM05", "         2"}, {"DQM01", "이영희"}, {"DQM32", "부산 해운대구"}, {"DQM33", "1-2"}};
        ASSERT_EQ(PersonSave::save(dqm, events, p, pc), PersonSave::Result::Saved);
        CompanyEntry c;
        // The spaces around DQM22 and DQM23 are deliberate: the joined address fields are expected
        // without them.
        c.fields = {{"DQM05", "         1"}, {"DQM01", "한빛상사"}, {"DQC08", "김대표"}, {"DQM21", "100-111"},
                    {"DQM22", " 서울 중구 "}, {"DQM23", " 1-2 "}, {"DQM31", "200-222"}, {"DQM32", "경기"},
                    {"DQM33", line2}, {"DQM27", "02  -555-1234"}, {"DQM18", "a@b.kr"}};
        CompanySaveContext cc;
        cc.dataFolder = folder.path();
        ASSERT_EQ(CompanySave::save(dqc, events, c, cc), PersonSave::Result::Saved);
        c.fields = {{"DQM05", "         2"}, {"DQM01", "가나무역"}};
        ASSERT_EQ(CompanySave::save(dqc, events, c, cc), PersonSave::Result::Saved);
        // The order is set before first(), since it decides which row comes first.
        // CutAndJoinedFields reads the row left current here and expects person 1 and company 1.
        dqm.setOrder(4);
        dqc.setOrder(3);
        dqm.first();
        dqc.first();
    }
    // Puts the template where the print looks for it, under sys/ of the temporary folder. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    void ship(const QString &name)
    {
        QFile shipped(QStringLiteral(DQ_TEST_SOURCE_DIR "/../templates/") + name + ".TXT");
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << name.toStdString();
        folder.write("sys/" + name + ".TXT", shipped.readAll());
    }
    // Prints through run into a text file; the printed bytes with today's date masked.
    QByteArray printed(const std::function<bool()> &run)
    {
        const QString out = folder.file("out/list.txt");
        // Without this, a run that wrote nothing would hand back the previous print, as all prints
        // share one path.
        QFile::remove(out);
        // Stands in for the user at the page setup and chooses the text file as target. The lambda
        // holds a reference to the local out, so it must be cleared before this function returns.
        xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) { l.pressTextFile(out); });
        EXPECT_TRUE(run());
        xSetPrtSetupAnswerer({});
        QFile f(out);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll().replace(xDateToText(QDate::currentDate()).toLatin1(), "YYYY.MM.DD");
    }
    // With DQ_WRITE_GOLDEN set, the output first becomes the golden file and is then compared with
    // itself, so such a run checks nothing about the layout.
    void compareGolden(const QString &name, const QByteArray &text)
    {
        QFile golden(QStringLiteral(DQ_TEST_SOURCE_DIR "/customers/golden/") + name + ".txt");
        if (qEnvironmentVariableIsSet("DQ_WRITE_GOLDEN")) {
            ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
            golden.write(text);
            // The file must be closed here: open() below fails on a QFile that is still open, and
            // closing also flushes the bytes to be read back.
            golden.close();
        }
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << name.toStdString();
        // Both sides are raw bytes, so line endings, padding and the CP949 encoding count too.
        EXPECT_EQ(text, golden.readAll()) << name.toStdString();
    }

    // Declared before the datasets, so it is destroyed after them and the tables are closed while
    // their folder still exists.
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    Dataset dqm, dqc, events;
};

TEST_F(CustomerListPrintTest, PersonalLayoutsMatchTheirGoldenFiles)
{
    struct Case {
        int layout;
        const char *templateName;
    };
    // Layouts 7 and -1 lie outside 0 to 5 and must fall back to the last layout, DQPRT#G5.
    const Case cases[] = {{0, "DQPRT#G0"}, {1, "DQPRT#G1"}, {2, "DQPRT#G2"}, {3, "DQPRT#G3"},
                          {4, "DQPRT#G4"}, {5, "DQPRT#G5"}, {7, "DQPRT#G5"}, {-1, "DQPRT#G5"}};
    for (const Case &c : cases) {
        EXPECT_EQ(TDQPrt3G::layout(c.layout).reportName, c.templateName) << c.layout;
        ship(c.templateName);
        TDQPrt3G print;
        print.Table = &dqm;
        print.Layout = c.layout;
        print.RangeFree = true;
        print.FromStart = true;
        const QByteArray text = printed([&] { return print.Run(QStringLiteral("고객 관리대장")); });
        if (c.layout >= 0 && c.layout <= 5)
            compareGolden(QString::fromLatin1(c.templateName), text);
        else
            EXPECT_EQ(text, printed([&] {
                          // A copy with only Layout changed, so a difference in the text can come
                          // only from the layout number. The first text is already in memory, as
                          // this run overwrites the same output file.
                          TDQPrt3G five = print;
                          five.Layout = 5;
                          return five.Run(QStringLiteral("고객 관리대장"));
                      }));
    }
}

TEST_F(CustomerListPrintTest, CompanyLayoutsMatchTheirGoldenFiles)
{
    struct Case {
        const char *name;
        std::function<bool()> run;
    };
    TDQPrtC0 c0;
    TDQPrtC1 c1;
    TDQPrtC2 c2;
    for (auto *p : {&c0.Table, &c1.Table, &c2.Table})
        *p = &dqc;
    c0.FromStart = c1.FromStart = c2.FromStart = true;
    // The lambdas capture the print objects by reference, so they run with the Table and FromStart
    // set above.
    const Case cases[] = {{"DQPRT#C0", [&] { return c0.Run(QStringLiteral("업체 관리대장")); }},
                          {"DQPRT#C1", [&] { return c1.Run(QStringLiteral("업체 관리대장")); }},
                          {"DQPRT#C2", [&] { return c2.Run(QStringLiteral("업체 관리대장")); }}};
    for (const Case &c : cases) {
        ship(c.name);
        compareGolden(QString::fromLatin1(c.name), printed(c.run));
    }
    // A missing template prints nothing and says so to the caller.
    QFile::remove(folder.file("sys/DQPRT#C0.TXT"));
    // Called directly because printed() expects success. The same object printed a moment ago, so
    // the removed template is what makes it fail.
    EXPECT_FALSE(c0.Run(QStringLiteral("업체 관리대장")));
}

TEST_F(CustomerListPrintTest, CutAndJoinedFields)
{
    const TPrtFields person = TDQPrt3G::rowFields(dqm, 7);
    struct Case {
        const char *token;
        QString value;
    };
    // The sequence number is padded to four places. DQM21_70 keeps 40 + 1 + 1 + 28 = 70 bytes,
    // hence 14 of the 24 characters. DQM33 stops at 39 bytes, because the next character would
    // take bytes 40 and 41.
    const QList<Case> personal = {
        {".SEQ", "   7"},
        {".DQM01_10", "abcdefghi"}, // the 10th byte begins a character: 9 bytes
        {".DQM21", QStringLiteral("나").repeated(20) + " x" + QStringLiteral("다").repeated(24)},
        {".DQM21_70", QStringLiteral("나").repeated(20) + " x" + QStringLiteral("다").repeated(14)},
        {".DQM33", QStringLiteral("가").repeated(19) + "x"},
        {".DQM06", ""},
    };
    for (const Case &c : personal)
        EXPECT_EQ(valueOf(person, c.token), c.value) << c.token;
    const TPrtFields c0 = TDQPrtC0::rowFields(dqc, 1);
    // JUSO trims both address parts and joins them with nothing between, while ADDR1_ below puts
    // one space between the postcode and each part.
    EXPECT_EQ(valueOf(c0, ".JUSO"), "서울 중구1-2");
    const TPrtFields c1 = TDQPrtC1::rowFields(dqc, 1);
    EXPECT_EQ(valueOf(c1, ".ADDR1_"), "100-111 서울 중구 1-2");
    EXPECT_EQ(valueOf(c1, ".DQM05"), "1");
    EXPECT_EQ(valueOf(c1, ".DQM18"), "<none>");
    // Trimmed because only the text matters here, not padding around it. C2 offers this token; C1
    // does not.
    EXPECT_EQ(valueOf(TDQPrtC2::rowFields(dqc, 1), ".DQM18").trimmed(), "a@b.kr");
}

} // namespace
