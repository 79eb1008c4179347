// The older invoice book's rules without windows: the amount rules of a line, the checks of a
// line's save, and the two readers of SGMAIN.INI and DQGJ.INI with no file.
#include "QuotationFixture.h"

#include "QuotationSettings.h"
#include "SGBookLogic.h"
#include "uLibDQ.h"

using namespace dq::quotation;

// Each row passes a line's texts as typed, thousands commas included, with a VAT rate of "10", and
// compares the corrected amounts and the refusal text that come back.
TEST(SGBookRules, AmountRulesWithLimitsAndVat)
{
    // Must exist before the first call to the rules, because the last check reads it to show that
    // a limit was reported only through the result.
    dqtest::MessageRecorder messages;
    // VAT on top of 3000 is 300; included in it, 3000 / 11 = 272.7 gives 272. Halves go to the
    // even number: 25 gives 2.5 and so 2, 35 gives 3.5 and so 4. A product over the limit
    // (300,000,000 x 10) resets price, quantity and supply to 1, while a price or quantity over
    // its own limit becomes 0 and a typed supply of 7 stays, with VAT 0.7 rounded to 1. The
    // 20-digit price exceeds 64 bits and must still meet the limit, not wrap around.
    const struct {
        const char *price, *quantity, *supply;
        bool included;
        const char *outPrice, *outQuantity, *outSupply, *outVat;
        const char16_t *message;
    } cases[] = {
        {"1,000", "3", "0", false, "1000", "3", "3000", "300", u""},
        {"1000", "3", "0", true, "1000", "3", "3000", "272", u""},
        {"0", "0", "50,000", false, "0", "0", "50000", "5000", u""},
        {"0", "0", "25", false, "0", "0", "25", "2", u""},
        {"0", "0", "35", false, "0", "0", "35", "4", u""},
        {"300,000,000", "10", "0", false, "1", "1", "1", "0", u"공급가액의 최대범위(21억)를 넘어섰습니다."},
        {"2,140,000,001", "1", "7", false, "0", "1", "7", "1", u"단가의 최대범위(21억)를 넘어섰습니다."},
        {"2,140,000,000", "1", "0", false, "2140000000", "1", "2140000000", "214000000", u""},
        {"1", "10,000,000", "0", false, "1", "0", "0", "0", u"수량의 최대범위(9,999,999)를 넘어섰습니다."},
        {"99999999999999999999", "1", "0", false, "0", "1", "0", "0", u"단가의 최대범위(21억)를 넘어섰습니다."},
    };
    for (const auto &c : cases) {
        const SGAmounts a = sgAmountRules(c.price, c.quantity, c.supply, "10", c.included);
        EXPECT_EQ(a.price, c.outPrice) << c.price;
        EXPECT_EQ(a.quantity, c.outQuantity) << c.price;
        EXPECT_EQ(a.supply, c.outSupply) << c.price;
        EXPECT_EQ(a.vat, c.outVat) << c.price;
        EXPECT_EQ(a.message, QString::fromUtf16(c.message)) << c.price;
        // A row breaks at most one limit, so the list is either empty or holds just that message.
        EXPECT_EQ(a.messages, a.message.isEmpty() ? QStringList() : QStringList{a.message}) << c.price;
    }
    // Two limits broken at once: both texts, in the order the rules meet them.
    const SGAmounts both = sgAmountRules("2,140,000,001", "10,000,000", "5", "10", false);
    EXPECT_EQ(both.messages, (QStringList{QStringLiteral("단가의 최대범위(21억)를 넘어섰습니다."),
                                          QStringLiteral("수량의 최대범위(9,999,999)를 넘어섰습니다.")}));
    // Price and quantity are both refused here, yet the typed supply is kept.
    EXPECT_EQ(both.supply, "5");
    EXPECT_TRUE(messages.messages.isEmpty()) << "the rules show no window";
}

TEST(SGBookRules, LineSaveRefusesBlankNumbersImpossibleDatesAndWideValues)
{
    // 29 February passes in 2024, a leap year, and fails in 2023. The supply bound counts
    // characters, sign included: -9999999999 takes 11 and passes, 100000000000 takes 12 and is
    // refused.
    const struct {
        const char *document, *year, *month, *day;
        qint64 supply;
        bool accepted;
    } cases[] = {{"A1", "2024", "02", "29", 1, true},    {" ", "2024", "01", "01", 1, false},
                 {"A1", "2023", "02", "29", 1, false},   {"A1", "2024", "13", "01", 1, false},
                 {"A1", "    ", "01", "01", 1, false},   {"A1", "2024", "01", "01", 100000000000LL, false},
                 {"A1", "2024", "01", "01", -9999999999LL, true}};
    for (const auto &c : cases) {
        SGLine l;
        l.document = c.document;
        l.year = c.year, l.month = c.month, l.day = c.day;
        l.supply = c.supply;
        // check() answers with the refusal text, so an empty answer means the line may be saved.
        EXPECT_EQ(SGLineStore::check(l).isEmpty(), c.accepted) << c.document << " " << c.year << c.month << c.day;
    }
}

TEST(SGBookRules, ReadersWithoutSettingsFiles)
{
    // Has to come before the reads, so that they look in a fresh folder and fall back to their
    // defaults.
    dqtest::TempProgramFolder folder;
    const SGBookSettings print = SGBookSettings::readForPrint();
    const SGBookSettings window = SGBookSettings::readForWindow();
    // The two readers differ on purpose: the window gets a caption as placeholder where the print
    // gets a blank, since a placeholder must not reach paper. The rows hold references, so both
    // settings objects must outlive the table.
    const struct {
        const QString &printValue, &windowValue;
        const char16_t *printDefault, *windowDefault;
    } cases[] = {{print.SGS_SFORM, window.SGS_SFORM, u"0", u"0"},
                 {print.SGS_SLINEOK, window.SGS_SLINEOK, u"Y", u"N"},
                 {print.SGS_SLINE, window.SGS_SLINE, u"", u"하단여백"}, // never saved: printed blank
                 {print.SGS_FRADDR2, window.SGS_FRADDR2, u"", u"주소(상세주소)"},
                 {print.SGS_FRUP, window.SGS_FRUP, u"서비스", u"업태"},
                 {print.SGS_HANName, window.SGS_HANName, u"Y", u"Y"},
                 {print.SGS_DANOK, window.SGS_DANOK, u"Y", u"Y"},
                 {print.SGS_ZEROHIDE, window.SGS_ZEROHIDE, u"N", u"N"},
                 {print.SGS_FRTEL1, window.SGS_FRTEL1, u"", u"전화번호1"}};
    for (const auto &c : cases) {
        EXPECT_EQ(c.printValue, QString::fromUtf16(c.printDefault));
        EXPECT_EQ(c.windowValue, QString::fromUtf16(c.windowDefault));
    }
    const QuotationSettings q = QuotationSettings::readForPrint();
    EXPECT_EQ(q.form, "0");
    EXPECT_EQ(q.frUp, QStringLiteral("서비스"));
    EXPECT_EQ(q.frJong, QStringLiteral("소프트웨어개발"));

    // What the window writes comes back to the reader.
    SGBookSettings s = window;
    s.SGS_GFORM = "1";
    // The print reader's default is "Y", so reading back "N" proves that the value came from the
    // written file.
    s.SGS_SLINEOK = "N";
    ASSERT_TRUE(s.write());
    EXPECT_EQ(SGBookSettings::readForPrint().SGS_GFORM, "1");
    EXPECT_EQ(SGBookSettings::readForPrint().SGS_SLINEOK, "N");
}

// The saves refuse with the text the window shows, and show nothing themselves.
TEST(SGBookRules, SavesGiveTheirRefusalsAsText)
{
    // Declared before the datasets, so it is destroyed after them and the folder outlasts the open
    // tables.
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    dqtest::createQuotationTables(folder.path(), {"YQDOC.DBF", "YQDOCLST.DBF"});
    dq::xbase::Dataset companies, lines;
    ASSERT_TRUE(OpenTableYQDOC(folder.path(), companies, true, false));
    ASSERT_TRUE(OpenTableYQDOCLST(folder.path(), lines, true, false));
    SGCompany first;
    first.number = SGCompanyStore::padNumber("7");
    first.name = QStringLiteral("갑상사");
    QString told;
    // The duplicate case below depends on this row being stored.
    ASSERT_TRUE(SGCompanyStore::save(companies, first, SGCompanyMode::New, 0, &told)) << told.toStdString();
    EXPECT_TRUE(told.isEmpty());

    SGCompany blank = first;
    blank.number = "   ";
    const struct {
        const SGCompany &company;
        const QString &told;
    } companyCases[] = {{blank, SGCompanyStore::kBlankNumber}, {first, SGCompanyStore::kDuplicate}};
    for (const auto &c : companyCases) {
        // Cleared for each case, so a text left by the previous refusal cannot satisfy the
        // comparison.
        told.clear();
        EXPECT_FALSE(SGCompanyStore::save(companies, c.company, SGCompanyMode::New, 0, &told));
        EXPECT_EQ(told, c.told);
    }
    // Still one row: neither refused save added anything.
    EXPECT_EQ(dqtest::liveRows(companies, {"YQDOC01"}).size(), 1);

    SGLine line = SGLineStore::blankLine();
    line.document = " ";
    told.clear();
    EXPECT_FALSE(SGLineStore::save(lines, first.number, line, true, &told));
    // The carriage return splits the text into two lines within one message.
    EXPECT_EQ(told, QStringLiteral("문서번호를 입력하십시오.\r문서번호가 공백이면 저장할 수 없습니다."));
    EXPECT_TRUE(dqtest::liveRows(lines, {"LST01"}).isEmpty());
    EXPECT_TRUE(messages.messages.isEmpty());
}
