// Store rules, settings record, amounts, saves, search, scope and renumbering of the tax
// documents, without a screen.
#include "TSGSet.h"
#include "TaxDocument.h"
#include "TaxFilters.h"
#include "TaxFixture.h"
#include "TaxRenumber.h"
#include "TaxTables.h"
#include "IniFile.h"
#include "xModule.h"
#include "foundation/RowChange.h"

#include <gtest/gtest.h>

#include <functional>

using namespace taxtest;

// These helpers work on plain text, so no table is opened. The widths matter because the padded
// results are used as index keys elsewhere in these tests.
TEST(TaxTables, LineCharactersNumbersAndSearchColumn)
{
    EXPECT_EQ(TaxTables::lineChar(1), QChar('1'));
    EXPECT_EQ(TaxTables::lineChar(9), QChar('9'));
    // From 10 on, the line number continues in letters, so it still takes one character: 10 is A
    // and 20 is K. lineIndex is the way back and must be changed together with lineChar.
    EXPECT_EQ(TaxTables::lineChar(10), QChar('A'));
    EXPECT_EQ(TaxTables::lineChar(20), QChar('K'));
    EXPECT_EQ(TaxTables::lineIndex(QChar('K')), 20);
    // The text is trimmed first, then filled with blanks on the right to ten characters. Longer
    // input is cut rather than refused, so the eleven digits below lose their last one.
    EXPECT_EQ(TaxTables::padNumber(QStringLiteral("  12 ")), QStringLiteral("12        "));
    EXPECT_EQ(TaxTables::padNumber(QStringLiteral("12345678901")), QStringLiteral("1234567890"));
    // Buyer codes are filled on the left, the opposite side from document numbers. Mixing up the
    // two paddings would give keys that find nothing.
    EXPECT_EQ(TaxTables::padBuyer(QStringLiteral("77")), QStringLiteral("        77"));
    EXPECT_EQ(TaxTables::lineKey(QStringLiteral("5"), 10), QStringLiteral("5         A"));
    // Hyphens and blanks are taken out of each part before the parts are joined with commas. That
    // is why a search text must lose them too before it is compared with this column.
    EXPECT_EQ(TaxTables::searchColumn(QStringLiteral("1000-00001"), QStringLiteral("123-45-67890"),
                                      QStringLiteral("한빛 상사")),
              QStringLiteral("100000001,1234567890,한빛상사"));
    // 10 + 1 + 10 + 1 = 22 bytes, then 13 Hangul = 26 bytes: the cut at 48 falls inside the
    // 14th-byte pair and never splits it.
    const QString longName = QString(13, QChar(0xAC00));
    // The column is limited in bytes, not characters: a Hangul syllable is one QChar but counts as
    // two bytes. Here 22 + 26 = 48 just fills it, so the last syllable is still whole.
    const QString s = TaxTables::searchColumn(QStringLiteral("1000000001"), QStringLiteral("1234567890"), longName);
    EXPECT_EQ(xByteLen(s), 48);
    EXPECT_EQ(s.right(1), QString(QChar(0xAC00)));
    const QString odd = TaxTables::searchColumn(QStringLiteral("100000001"), QStringLiteral("1234567890"), longName);
    EXPECT_EQ(xByteLen(odd), 47); // 21 bytes + 13 Hangul would need 47: all fit
    const QString cut = TaxTables::searchColumn(QStringLiteral("1000000001"), QStringLiteral("12345678901"), longName);
    EXPECT_EQ(xByteLen(cut), 47); // 23 bytes + 12 whole Hangul; the 13th would be split
}

TEST(TaxTables, SentRule)
{
    // A document counts as sent through either column: a finished state with an empty result, or a
    // result beginning with "성공" with an empty state. A bare date in the result is not enough, as
    // the "연동예정" row shows.
    struct Case {
        const char *result27, *state29;
        bool sent;
    } cases[] = {{"", "연동완료", true},      {"", "발행완료", true},   {"성공 2024.01.01", "", true},
                 {"2024.03.05", "연동예정", false}, {"실패", "연동취소", false}, {"", "", false}};
    for (const Case &c : cases)
        EXPECT_EQ(TaxTables::isSent(QString::fromUtf8(c.result27), QString::fromUtf8(c.state29)), c.sent)
            << c.result27 << " " << c.state29;
}

TEST(TaxSettings, LoadDefaultsWindowDefaultsAndSave)
{
    dqtest::TempProgramFolder program;
    const QString ini = program.file(QStringLiteral("LOG/DQTYPE.INI"));
    // The test has saved nothing to this ini yet, so what load returns here are its defaults for
    // missing keys.
    const TSGSet set = TaxSettings::load(ini);
    EXPECT_EQ(set.value(QStringLiteral("SGS_FRCONTACT")), QStringLiteral("담당자명"));
    EXPECT_EQ(set.value(QStringLiteral("SGS_FRMOBILE")), QStringLiteral("휴대폰"));
    EXPECT_EQ(set.value(QStringLiteral("SGS_FREMAIL")), QStringLiteral("이메일주소"));
    EXPECT_EQ(set.value(QStringLiteral("SGS_SLINEOK")), QStringLiteral("Y"));
    EXPECT_EQ(set.value(QStringLiteral("SGS_SLINE")), QString()) << "never saved: printed blank";
    EXPECT_EQ(set.value(QStringLiteral("SGS_FRADDR2")), QString());
    EXPECT_EQ(set.Slots[15], QString());
    EXPECT_EQ(set.Slots[47], QString());
    EXPECT_EQ(set.Number, 0);
    // windowValue has its own defaults for keys never saved, and they differ from those of load:
    // SGS_SLINEOK is N here but Y above, and SGS_SLINE has a text here but is blank above. Merging
    // the two sets of defaults would break one side.
    EXPECT_EQ(TaxSettings::windowValue(QStringLiteral("SGS_SLINEOK"), ini), QStringLiteral("N"));
    EXPECT_EQ(TaxSettings::windowValue(QStringLiteral("SGS_SLINE"), ini), QStringLiteral("하단여백"));
    EXPECT_EQ(TaxSettings::keys().size(), 37);
    // A negative slot marks a key that has no place in Slots. With 37 keys and 36 slots, exactly
    // one key is of that kind.
    int withSlot = 0;
    for (const TSGSetKey &k : TaxSettings::keys())
        withSlot += k.slot >= 0;
    EXPECT_EQ(withSlot, 36);

    // Two of the keys are written, and the record is then loaded afresh from the same ini, so the
    // values checked below have been through the file.
    ASSERT_TRUE(TaxSettings::save({{QStringLiteral("SGS_SFORM"), QStringLiteral("0")},
                                   {QStringLiteral("SGS_DANOK"), QStringLiteral("y")}},
                                  ini));
    const TSGSet again = TaxSettings::load(ini);
    EXPECT_EQ(again.value(QStringLiteral("SGS_SFORM")), QStringLiteral("0"));
    EXPECT_FALSE(again.flag(QStringLiteral("SGS_DANOK"))); // "y" is not ticked
    TSGSet copy = again;
    copy.setValue(QStringLiteral("SGS_SFORM"), QStringLiteral("5"));
    EXPECT_EQ(again.value(QStringLiteral("SGS_SFORM")), QStringLiteral("0")); // copies by value
}

TEST(TaxAmounts, LineTaxTable)
{
    TSGSet on = defaultSettings();
    TSGSet off = defaultSettings();
    off.setValue(QStringLiteral("SGS_BUGAOK"), QStringLiteral("N"));
    // Tax contained in the amount is an eleventh, rounded down: 105 / 11 = 9.54 gives 9, and -1000
    // / 11 = -90.9 gives -91. Tax added on top is a tenth, with halves going to the even number:
    // 1.5 gives 2, 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2. With SGS_BUGAOK at N the tax is 0
    // either way.
    struct Case {
        qint64 amount;
        bool included;
        bool bugaOn;
        qint64 vat;
    } cases[] = {{105, true, true, 9},  {110, true, true, 10}, {11000, true, true, 1000}, {15, false, true, 2},
                 {25, false, true, 2},  {35, false, true, 4},  {-15, false, true, -2},    {-1000, true, true, -91},
                 {105, true, false, 0}, {15, false, false, 0}};
    for (const Case &c : cases) {
        // The amount is printed on failure, but 105 and 15 each occur with the setting on and off,
        // so look at the expected tax to tell which row failed.
        EXPECT_EQ(TaxAmounts::lineVat(c.amount, c.included, c.bugaOn ? on : off), c.vat) << c.amount;
        // Negative amounts are left out because C++ division cuts toward zero: -1000 / 11 is -90,
        // while the table expects -91.
        if (c.included && c.amount > 0)
            EXPECT_EQ(TaxAmounts::lineVat(c.amount, true, on), c.amount / 11) << c.amount;
    }
    TaxDocument d;
    // The first line includes its tax, so it adds 105 - 9 = 96 to the supply; the second has its
    // tax on top and adds the full 15. Taxes are 9 + 2 = 11, and the total is 96 + 15 + 11 = 122.
    d.lines[0] = {QString(), QStringLiteral("a"), QString(), 105, 1, QString(), 105, true, 9};
    d.lines[1] = {QString(), QStringLiteral("b"), QString(), 15, 1, QString(), 15, false, 2};
    TaxAmounts::sumLines(d);
    EXPECT_EQ(d.supply, 96 + 15);
    EXPECT_EQ(d.vat, 11);
    EXPECT_EQ(d.total, 122);

    QString message;
    // The product 4280000000 is over the limit, so lineAmount returns 1 instead of it and puts the
    // reason in message. The same price with quantity 1 is accepted unchanged, and the message
    // argument may be left out.
    EXPECT_EQ(TaxAmounts::lineAmount(2140000000, 2, &message), 1);
    EXPECT_EQ(message, TaxAmounts::kAmountTooBig);
    EXPECT_EQ(TaxAmounts::lineAmount(2140000000, 1), 2140000000);

    // With nothing carried over, applyBalance leaves the balance as entered, here 77. Once there
    // is a previous amount it is computed as total + previous - paid: 122 + 100 - 50 = 172.
    d.previous = 0;
    d.balance = 77;
    TaxAmounts::applyBalance(d);
    EXPECT_EQ(d.balance, 77);
    d.previous = 100;
    d.paid = 50;
    TaxAmounts::applyBalance(d);
    EXPECT_EQ(d.balance, 122 + 100 - 50);
}

TEST_F(TaxTablesFixture, NextNumbersAndDuplicateNumber)
{
    EXPECT_EQ(TaxSave::nextNumber(header), QStringLiteral("1000-00001"));
    store(doc(QStringLiteral("1000-00001"), {QStringLiteral("a")}));
    EXPECT_EQ(TaxSave::nextNumber(header), QStringLiteral("1000-00002"));
    // In New mode there is no earlier number to pass, hence the empty last argument. A number
    // already stored and one made of blanks are refused with separate results, so a caller can
    // tell them apart.
    EXPECT_EQ(TaxSave::save(header, lines, doc(QStringLiteral("1000-00001"), {}), TaxSave::Mode::New, QString()),
              TaxSave::Result::NumberTaken);
    EXPECT_EQ(TaxSave::save(header, lines, doc(QStringLiteral("  "), {}), TaxSave::Mode::New, QString()),
              TaxSave::Result::BlankNumber);
    TaxDocument big = doc(QStringLiteral("9"), {});
    // Each line amount is acceptable alone, but the supply of both is 4280000000. The overflow
    // therefore shows up only after sumLines, and overflowingAmount returns the label of the
    // amount concerned.
    for (int i = 0; i < 2; ++i) {
        big.lines[size_t(i)].item = QStringLiteral("x");
        big.lines[size_t(i)].amount = 2140000000;
        big.lines[size_t(i)].vat = 0;
    }
    TaxAmounts::sumLines(big);
    EXPECT_EQ(TaxAmounts::overflowingAmount(big), QStringLiteral("공급가"));
    EXPECT_EQ(TaxSave::save(header, lines, big, TaxSave::Mode::New, QString()), TaxSave::Result::TooLarge);
    // The refusal comes before the header is written, so number 9 is still free afterwards.
    EXPECT_FALSE(TaxSave::numberTaken(header, QStringLiteral("9")));
}

TEST_F(TaxTablesFixture, SavesCloseGapsAndFollowTheNumber)
{
    struct Case {
        const char *name;
        QList<int> blanked; // rows (0-based) blanked before saving again
        QStringList expected;
    } cases[] = {
        {"line 3 of 5", {2}, {"1:i1", "2:i2", "3:i4", "4:i5"}},
        {"lines 2 and 4", {1, 3}, {"1:i1", "2:i3", "3:i5"}},
        {"unchanged", {}, {"1:i1", "2:i2", "3:i3", "4:i4", "5:i5"}},
    };
    // The three cases are stored as documents 1, 2 and 3 and stay in the table. Document 1 is
    // needed again near the end, as the number that is already taken.
    int n = 0;
    for (const Case &c : cases) {
        const QString number = QString::number(++n);
        store(doc(number, {"i1", "i2", "i3", "i4", "i5"}));
        ASSERT_TRUE(TaxSave::numberTaken(header, number));
        TaxDocument d;
        // loadHeader is given no number and reads the record the header table stands on, while
        // loadLines looks its lines up by number. Moving the header in between would mix two
        // documents.
        TaxSave::loadHeader(header, d);
        d.lines = TaxSave::loadLines(lines, number);
        for (int r : c.blanked)
            d.lines[size_t(r)].item.clear();
        ASSERT_EQ(TaxSave::save(header, lines, d, TaxSave::Mode::Edit, number), TaxSave::Result::Saved) << c.name;
        EXPECT_EQ(storedLines(number), c.expected) << c.name;
    }

    // A document stored at 1, 2 and 5 (an older writer's gap) saved unchanged keeps three lines.
    store(doc(QStringLiteral("G"), {"g1", "g2", "g3", "g4", "g5"}));
    for (const char *gone : {"G         3", "G         4"}) {
        ASSERT_TRUE(lines.seekExact(QString::fromLatin1(gone)));
        // The record is locked before the delete and released after it; the && chain stops at the
        // first step that fails.
        ASSERT_TRUE(lines.lockRecord() && lines.deleteRecord() && lines.unlockRecord());
    }
    TaxDocument g;
    TaxSave::loadHeader(header, g);
    g.lines = TaxSave::loadLines(lines, QStringLiteral("G"));
    // loadLines closes the gap already on reading: the line stored at 5 arrives in the third row,
    // index 2.
    EXPECT_EQ(g.lines[2].item, QStringLiteral("g5"));
    ASSERT_EQ(TaxSave::save(header, lines, g, TaxSave::Mode::Edit, QStringLiteral("G")), TaxSave::Result::Saved);
    EXPECT_EQ(storedLines(QStringLiteral("G")), (QStringList{"1:g1", "2:g2", "3:g5"}));

    // A changed number moves the lines; another document's number is refused.
    g.text.insert(QStringLiteral("DQTAX01"), QStringLiteral("H"));
    // The document now carries H, while the last argument is still G, the number its lines are
    // stored under. Without the old number save could not find the lines to move.
    ASSERT_EQ(TaxSave::save(header, lines, g, TaxSave::Mode::Edit, QStringLiteral("G")), TaxSave::Result::Saved);
    EXPECT_TRUE(storedLines(QStringLiteral("G")).isEmpty());
    EXPECT_EQ(storedLines(QStringLiteral("H")), (QStringList{"1:g1", "2:g2", "3:g5"}));
    // The search column is rebuilt on save, so it begins with the new number and a search for H
    // finds the document.
    EXPECT_EQ(header.field(QStringLiteral("DQTAX65")).trimmed(), QStringLiteral("H,1234567890,한빛상사"));
    g.text.insert(QStringLiteral("DQTAX01"), QStringLiteral("1"));
    EXPECT_EQ(TaxSave::save(header, lines, g, TaxSave::Mode::Edit, QStringLiteral("H")), TaxSave::Result::NumberTaken);

    // Delete takes the header and every line.
    ASSERT_TRUE(header.setOrder(TaxTables::OrderNumber) && header.seekExact(TaxTables::padNumber(QStringLiteral("H"))));
    ASSERT_TRUE(TaxTables::deleteDocument(header, lines));
    EXPECT_TRUE(storedLines(QStringLiteral("H")).isEmpty());
    EXPECT_FALSE(TaxSave::numberTaken(header, QStringLiteral("H")));
}

TEST_F(TaxTablesFixture, SearchScopeAndCompanyConditions)
{
    // The three documents differ where the filters look: a has its own buyer, company and finished
    // state, b keeps the fixture's values, and c is marked "제외". All are dated January 2024, on
    // the 31st, 15th and 20th.
    TaxDocument a = doc(QStringLiteral("1"), {"a"});
    a.text.insert(QStringLiteral("DQTAX03"), QStringLiteral("77"));
    a.text.insert(QStringLiteral("DQTAX04"), QStringLiteral("987-65-43210"));
    a.text.insert(QStringLiteral("DQTAX05"), QStringLiteral("O'Neil \"상사\""));
    a.text.insert(QStringLiteral("DQTAX02"), QStringLiteral("2024.01.31"));
    a.text.insert(QStringLiteral("DQTAX29"), QStringLiteral("연동완료"));
    store(a);
    TaxDocument b = doc(QStringLiteral("2"), {"b"});
    b.text.insert(QStringLiteral("DQTAX02"), QStringLiteral("2024.01.15"));
    store(b);
    TaxDocument c = doc(QStringLiteral("3"), {"c"});
    c.text.insert(QStringLiteral("DQTAX21"), QStringLiteral("제외"));
    c.text.insert(QStringLiteral("DQTAX02"), QStringLiteral("2024.01.20"));
    store(c);

    // The query is cleared after each count, so the next condition starts from the whole table and
    // the direct seeks below are not narrowed by an earlier filter.
    auto count = [&](const dq::xbase::Condition &cond) {
        EXPECT_TRUE(header.setCondition(cond)) << header.errorText().toStdString();
        const int n = header.queryCount();
        header.clearQuery();
        return n;
    };
    using TaxFilters::DateRange;
    EXPECT_EQ(count(TaxFilters::searchCondition(1, QStringLiteral("987-65"))), 1);
    // The blank is dropped from the search text, leaving 12345, which matches the company number
    // 1234567890 of b and c. Document a has 9876543210 and is not found.
    EXPECT_EQ(count(TaxFilters::searchCondition(1, QStringLiteral("1234 5"))), 2);
    EXPECT_EQ(count(TaxFilters::searchCondition(2, QStringLiteral("2024.01"))), 3);
    EXPECT_EQ(count(TaxFilters::searchCondition(1, QStringLiteral("\"상사\""))), 1); // quotes are text
    EXPECT_EQ(TaxFilters::buyerCodeOf(QStringLiteral("/77")), QStringLiteral("        77"));
    header.setOrder(TaxTables::OrderBuyer);
    EXPECT_TRUE(header.seekExact(TaxFilters::buyerCodeOf(QStringLiteral("/77"))));
    EXPECT_EQ(header.field(QStringLiteral("DQTAX01")).trimmed(), QStringLiteral("1"));
    // The code is padded to full width before the seek, so "/7" is a different key from "/77" and
    // does not match as a beginning of it.
    EXPECT_FALSE(header.seekExact(TaxFilters::buyerCodeOf(QStringLiteral("/7"))));

    const DateRange all{TaxFilters::AnyDate, {}, {}};
    // Send choice 1 leaves out the document marked "제외", so it gives a and b. The last row shows
    // it together with the dates: b and c lie within 1 to 20 January, c is left out, and one
    // remains.
    struct ScopeCase {
        DateRange dates;
        int send;
        int rows;
    } scopes[] = {{all, 1, 2},
                  {all, 2, 1},
                  {all, 3, 1},
                  {{TaxFilters::Day, "2024.01.31", {}}, 1, 1},
                  {{TaxFilters::Month, "2024.01", {}}, 1, 2},
                  {{TaxFilters::Period, "2024.01.01", "2024.01.20"}, 1, 1}};
    for (const ScopeCase &s : scopes)
        EXPECT_EQ(count(TaxFilters::scopeCondition(s.dates, s.send)), s.rows) << s.dates.kind << " " << s.send;

    const DateRange jan{TaxFilters::Period, "2024.01.01", "2024.01.31"};
    // Unlike the scope above, the period list with last argument 1 includes the "제외" document and
    // gives 3. Arguments 2 and 3 split those three into 1 and 2.
    EXPECT_EQ(count(TaxFilters::periodListCondition(jan, 1, {}, 1)), 3);
    EXPECT_EQ(count(TaxFilters::periodListCondition(jan, 1, {}, 2)), 1);
    EXPECT_EQ(count(TaxFilters::periodListCondition(jan, 1, {}, 3)), 2);
    EXPECT_EQ(count(TaxFilters::companyListCondition(jan, 2, QStringLiteral("O'Neil \"상사\""))), 1); // end day included
    EXPECT_EQ(count(TaxFilters::companyListCondition(jan, 3, QStringLiteral("123-45-67890"))), 2);
    EXPECT_EQ(count(TaxFilters::historyCondition(QStringLiteral("987-65-43210"))), 1);
    // Twelve blanks are as wide as a hyphenated company number. A document without one must not
    // bring up a history, so the count is 0.
    EXPECT_EQ(count(TaxFilters::historyCondition(QString(12, QLatin1Char(' ')))), 0);
}

TEST_F(TaxTablesFixture, RenumberingPadsChecksAndMovesLines)
{
    store(doc(QStringLiteral("10"), {"x", "y"}));
    store(doc(QStringLiteral("2000"), {"z"}));
    store(doc(QStringLiteral("56789"), {}));
    // A document number has ten characters, so width 11 is refused before any record is changed.
    EXPECT_EQ(TaxRenumber::run(header, lines, 11).message, TaxRenumber::kTooWideText);
    // Three digits reach no further than 999, so 1000 documents need at least width 4.
    EXPECT_EQ(TaxRenumber::widthRefusal(3, 1000), TaxRenumber::kTooNarrowText);
    EXPECT_EQ(TaxRenumber::widthRefusal(4, 1000), QString());
    // At width 4, 10 becomes 0010, 2000 already fits, and 56789 is longer and stays whole instead
    // of being cut. That makes one change.
    const TaxRenumber::Result r = TaxRenumber::run(header, lines, 4);
    EXPECT_TRUE(r.ran);
    EXPECT_EQ(r.changed, 1);
    EXPECT_TRUE(TaxSave::numberTaken(header, QStringLiteral("0010")));
    EXPECT_TRUE(TaxSave::numberTaken(header, QStringLiteral("2000")));
    EXPECT_TRUE(TaxSave::numberTaken(header, QStringLiteral("56789")));
    EXPECT_EQ(storedLines(QStringLiteral("0010")), (QStringList{"1:x", "2:y"}));
    header.setOrder(TaxTables::OrderNumber);
    ASSERT_TRUE(header.seekExact(TaxTables::padNumber(QStringLiteral("0010"))));
    EXPECT_TRUE(header.field(QStringLiteral("DQTAX65")).startsWith(QStringLiteral("0010,")));

    // "10" would become "0010", which is stored: refused, nothing changed.
    store(doc(QStringLiteral("10"), {"w"}));
    // Clashes are looked for before anything is written, so the refused run leaves both the header
    // 10 and its line in place, and the message names the number in the way.
    const TaxRenumber::Result clash = TaxRenumber::run(header, lines, 4);
    EXPECT_FALSE(clash.ran);
    EXPECT_TRUE(clash.message.contains(QStringLiteral("0010")));
    EXPECT_TRUE(TaxSave::numberTaken(header, QStringLiteral("10")));
    EXPECT_EQ(storedLines(QStringLiteral("10")), QStringList{"1:w"});
}

// An edit over a document another PC saved since with any one value changed (a header text or
// amount, any value of a line) is refused, and the other PC's save stays.
TEST_F(TaxTablesFixture, AnEditOverAnyValueAnotherPcSavedIsRefused)
{
    // Each case changes one value only, so a value missing from the comparison in save would let
    // its case through as Saved. A new stored value of a document or line needs a row here.
    const struct {
        const char *what;
        std::function<void(TaxDocument &)> change;
    } cases[] = {
        {"company name", [](TaxDocument &d) { d.text.insert(QStringLiteral("DQTAX05"), QStringLiteral("다른상사")); }},
        {"amount paid", [](TaxDocument &d) { d.paid = 500; }},
        {"line date", [](TaxDocument &d) { d.lines[1].date = QStringLiteral("2024.03.06"); }},
        {"line standard", [](TaxDocument &d) { d.lines[1].standard = QStringLiteral("10KG"); }},
        {"line unit", [](TaxDocument &d) { d.lines[0].unit = QStringLiteral("BOX"); }},
        {"line quantity", [](TaxDocument &d) { d.lines[0].quantity = 2; }},
        {"line tax included", [](TaxDocument &d) { d.lines[0].included = true; }},
    };
    // The second pair of tables is opened on the same folder, so each side has its own record
    // position and sees the other's saves through the files.
    dq::xbase::Dataset otherHeader, otherLines; // the other PC's window
    ASSERT_TRUE(OpenTableDQTAX(folder, otherHeader, false, false));
    ASSERT_TRUE(OpenTableDQTAXB(folder, otherLines, false, false));
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString number = QString::number(++n);
        store(doc(number, {"APPLE", "PEAR"}));
        // This copy must be taken before the other side saves. It is what save later compares with
        // the stored rows to notice the change.
        TaxDocument asRead;
        TaxSave::loadHeader(header, asRead);
        asRead.lines = TaxSave::loadLines(lines, number);

        ASSERT_TRUE(otherHeader.setOrder(TaxTables::OrderNumber) && otherHeader.seekExact(TaxTables::padNumber(number)));
        TaxDocument theirs;
        TaxSave::loadHeader(otherHeader, theirs);
        theirs.lines = TaxSave::loadLines(otherLines, number);
        // The copy is made before the change is applied, so the other side's save compares against
        // what is really stored and succeeds.
        const TaxDocument theirsAsRead = theirs;
        c.change(theirs);
        QString error;
        ASSERT_EQ(TaxSave::save(otherHeader, otherLines, theirs, TaxSave::Mode::Edit, number, &error, &theirsAsRead),
                  TaxSave::Result::Saved)
            << error.toStdString();

        TaxDocument mine = asRead;
        // No case changes DQTAX06, so the refusal is not caused by two edits of the same field:
        // one outdated value anywhere in the document is enough.
        mine.text.insert(QStringLiteral("DQTAX06"), QStringLiteral("이PC"));
        error.clear();
        EXPECT_EQ(TaxSave::save(header, lines, mine, TaxSave::Mode::Edit, number, &error, &asRead), TaxSave::Result::Failed);
        EXPECT_EQ(error, dq::kRowChangedText);
        // The header is read again from the table, which shows that the refused save did not write
        // its own text even in part.
        TaxDocument stored;
        TaxSave::loadHeader(header, stored);
        EXPECT_NE(stored.text.value(QStringLiteral("DQTAX06")).trimmed(), QStringLiteral("이PC"));
    }
}
