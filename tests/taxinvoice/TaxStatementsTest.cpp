// Transaction statements: pages of the pre-printed form and the template rows of a page.
#include "Cp949.h"
#include "MessageRecorder.h"
#include "PrtPageSetupLogic.h"
#include "TaxFixture.h"
#include "uDQPrt3T.h"
#include "xPrtOn.h"

#include <QFile>

#include <gtest/gtest.h>

using taxtest::TaxTablesFixture;

// Stores one document, S1, with sixteen items, one more than a template page holds, so that both
// kinds of form need a second page. statement() sets up a print object for a form and toText()
// runs it through the page setup into a text file, while the template test also reads the fields
// of a page directly.
class TaxStatementsFixture : public TaxTablesFixture {
protected:
    void SetUp() override
    {
        TaxTablesFixture::SetUp();
        QStringList items;
        for (int i = 1; i <= 16; ++i)
            items << QStringLiteral("품목%1").arg(i);
        TaxDocument d = doc("S1", items);
        d.text.insert("DQTAX18", "0");
        store(d);
        // The template from the source tree is copied into the program folder, so the test runs on
        // the real rows and tokens. A fatal failure here keeps the test body from running.
        QFile shipped(QStringLiteral(DQ_TEST_SOURCE_DIR "/../templates/DQPRT#T5.TXT"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        program.write("sys/DQPRT#T5.TXT", shipped.readAll());
    }
    // The answerer set by toText() refers to that call's local path, so it must not stay installed
    // after the test.
    void TearDown() override { xSetPrtSetupAnswerer({}); }
    // The result points at the fixture's tables and must not outlive them. The INI path does not
    // exist, so no settings file of the machine decides the outcome.
    TDQPrt3T statement(const char *form)
    {
        TDQPrt3T p;
        p.Table = &header;
        p.LineTable = &lines;
        p.Settings = TaxSettings::load("/nonexistent/DQTYPE.INI");
        p.Settings.setValue("SGS_GFORM", QString::fromLatin1(form));
        return p;
    }
    QString toText(TDQPrt3T &p)
    {
        const QString out = program.file("out/t.txt");
        // Without this, a second print that wrote nothing would pass on the text of the first.
        QFile::remove(out);
        xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) { l.pressTextFile(out); });
        p.Print("거래명세서 인쇄");
        QFile f(out);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return dq::cp949::decode(f.readAll());
    }
    dqtest::MessageRecorder messages;
};

TEST_F(TaxStatementsFixture, PreprintedFormPagesAndTemplateRows)
{
    TDQPrt3T t2 = statement("1");
    const QString text = toText(t2);
    EXPECT_EQ(text.count("1 / 2"), 2) << text.left(800).toStdString(); // two copies a page
    EXPECT_EQ(text.count("2 / 2"), 2);
    EXPECT_TRUE(text.contains("품목16"));
    EXPECT_EQ(t2.supplySum(), 136000); // 1000 + 2000 + ... + 16000

    // Template pages: 15 entries each, the sixteenth row of page 1 stays empty.
    TDQPrt3T t5 = statement("4");
    // loadEntries() is given no document number, so the header must stand on S1 first.
    ASSERT_TRUE(header.seekExact("S1"));
    t5.loadEntries();
    ASSERT_EQ(t5.entries().size(), 16);
    const TPrtFields page1 = t5.templateFields(1, 2, 0);
    // A token that is not there gives "?", so a comparison with an empty value also proves that
    // the token exists.
    auto value = [](const TPrtFields &f, const char *token) {
        for (const TPrtField &x : f)
            if (x.Token == QLatin1String(token))
                return x.Value;
        return QString("?");
    };
    // The row's digit runs 1 to 9 and then A onwards: F is row 15 and G row 16.
    EXPECT_EQ(value(page1, ".CF").trimmed(), "품목15");
    EXPECT_EQ(value(page1, ".CG"), QString());
    EXPECT_EQ(value(page1, ".FS"), QString()); // sums on the last page only
    // The last argument is the index of the page's first entry: 15 puts the sixteenth item into
    // row 1.
    const TPrtFields page2 = t5.templateFields(2, 2, 15);
    EXPECT_EQ(value(page2, ".C1").trimmed(), "품목16");
    EXPECT_EQ(value(page2, ".C2"), QString());
    EXPECT_EQ(value(page2, ".PAGE"), "2 / 2");
    EXPECT_FALSE(value(page2, ".FS").isEmpty());
    EXPECT_TRUE(value(page2, ".HANMONEY").endsWith(" 원정"));
    const QString t5text = toText(t5);
    EXPECT_TRUE(t5text.contains("품목16"));
    EXPECT_FALSE(t5text.contains(".C")) << "no raw token is printed";
}
