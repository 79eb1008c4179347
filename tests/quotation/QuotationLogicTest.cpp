// The quotation book's rules over real tables: next numbers, VAT totals, the packed line save
// with its duplicate offer and width checks, and the delete of a quotation with its lines.
#include "QuotationFixture.h"

#include "QuotationLogic.h"

#include "uLibDQ.h"

#include <QDate>

using dq::quotation::computeTotals;
using dq::quotation::QuotationEntry;
using dq::quotation::QuotationMode;
using dq::quotation::QuotationRow;
using dq::quotation::QuotationStore;
using dq::xbase::Dataset;

namespace {

// Every test gets its own instance, so its own folder and two empty tables, and numbering starts
// at 1 each time. Entries are built with entryWith, stored through QuotationStore, and read back
// with storedLines or liveRows, so the checks look at what reached the tables and not only at
// return values.
class QuotationLogicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createQuotationTables(folder.path(), {"DQGJ.DBF", "DQGJS.DBF"});
        ASSERT_TRUE(OpenTableDQGJ(folder.path(), header, true, false));
        ASSERT_TRUE(OpenTableDQGJS(folder.path(), lines, true, false));
    }
    // The number comes from the header table at the time of the call, so two entries built before
    // either is saved carry the same one. Rows are copied from index 0 and the rest keep what
    // newEntry gave them; the list must not be longer than the entry's row array. Totals are not
    // worked out here.
    QuotationEntry entryWith(const QList<QuotationRow> &rows)
    {
        QuotationEntry e = QuotationStore::newEntry(header);
        for (int i = 0; i < rows.size(); ++i)
            e.rows[i] = rows[i];
        return e;
    }
    // The stored lines of a number as "char:name" in key order.
    QStringList storedLines(const QString &number)
    {
        QStringList out;
        // liveRows trims its values, so the right-aligned number is trimmed too: "         1" is
        // compared as "1".
        for (const auto &r : dqtest::liveRows(lines, {"DQGJS01", "DQGJS02", "DQGJS07"}))
            if (r["DQGJS01"] == number.trimmed())
                out << r["DQGJS07"] + ":" + r["DQGJS02"];
        // This is a text sort: "10:L10" would come before "1:L1". It matches line order only while
        // a number has fewer than ten lines, which holds for the lists compared below.
        out.sort();
        return out;
    }

    // Members are destroyed in reverse order, so the tables go before the folder that holds their
    // files.
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    Dataset header, lines;
};

// The amount is multiplied in 64 bits, which the width test relies on: 99999999 x 99999999 gives
// 9999999800000001.
QuotationRow row(const QString &name, qint64 price, qint64 quantity)
{
    return {name, QString(), price, quantity, price * quantity};
}

TEST(QuotationRules, NextNumberIsRightAlignedInTen)
{
    // An empty base counts like "0", and leading zeros are dropped: "009" is read as 9 and gives
    // 10, padded with blanks to ten characters.
    const struct {
        const char *base, *next;
    } cases[] = {{"0", "         1"}, {"", "         1"}, {"        99", "       100"}, {"5", "         6"},
                 {"       009", "       010"}};
    for (const auto &c : cases)
        EXPECT_EQ(QuotationStore::numberAfter(c.base), QString(c.next)) << c.base;
}

TEST(QuotationRules, VatByKind)
{
    // Halves go to the even neighbour: 10% of 15 is 1.5 and gives 2, while 2.5 gives 2 and 0.5
    // gives 0. With "포함" the VAT is taken out of the sum, 11000 becoming 10000 + 1000. An unknown
    // kind such as "기타" carries no VAT, like "없음". The last case needs more than 32 bits.
    const struct {
        qint64 sum;
        const char16_t *kind;
        qint64 supply, vat, total;
    } cases[] = {{11000, u"포함", 10000, 1000, 11000}, {10005, u"별도", 10005, 1000, 11005},
                 {5, u"별도", 5, 0, 5},                {15, u"별도", 15, 2, 17},
                 {25, u"별도", 25, 2, 27},             {10000, u"없음", 10000, 0, 10000},
                 {10000, u"기타", 10000, 0, 10000},    {3000000000LL * 3, u"별도", 9000000000LL, 900000000, 9900000000LL}};
    for (const auto &c : cases) {
        std::array<QuotationRow, dq::quotation::kLineCount> rows{};
        rows[0] = row(QString(), c.sum, 1); // unnamed rows count too
        const auto t = computeTotals(rows, QString::fromUtf16(c.kind));
        EXPECT_EQ(t.supply, c.supply) << c.sum;
        EXPECT_EQ(t.vat, c.vat) << c.sum;
        EXPECT_EQ(t.total, c.total) << c.sum;
    }
}

TEST_F(QuotationLogicTest, FirstNumberOfAnEmptyTableAndTheNextAfterIt)
{
    EXPECT_EQ(QuotationStore::nextNumber(header), "         1");
    QuotationEntry e = entryWith({row("A", 1, 1)});
    ASSERT_EQ(QuotationStore::save(header, lines, e, QuotationMode::New), QuotationStore::SaveResult::Saved);
    EXPECT_EQ(QuotationStore::nextNumber(header), "         2");
}

TEST_F(QuotationLogicTest, SavedLinesArePackedWhateverTheRowsGaps)
{
    // Rows 1, 2 and 5 named: stored as lines 1, 2, 3.
    QuotationEntry e = entryWith({row("A", 1, 1), row("B", 1, 1), {}, {}, row("E", 1, 1)});
    ASSERT_EQ(QuotationStore::save(header, lines, e, QuotationMode::New), QuotationStore::SaveResult::Saved);
    EXPECT_EQ(storedLines(e.number), QStringList({"1:A", "2:B", "3:E"}));

    // Changed: the middle quantity set to 0, then a cleared name: each takes its line along.
    const struct {
        int row;
        bool clearName;
        QStringList expected;
    } steps[] = {{2, false, {"1:A", "2:E"}}, {1, true, {"1:E"}}};
    for (const auto &s : steps) {
        // loadEntry takes no number; it reads the record the header stands on, so the seek has to
        // come first.
        header.setOrder(1);
        ASSERT_TRUE(header.seekExact(e.number));
        QuotationEntry edit = QuotationStore::loadEntry(header, lines, QuotationMode::Edit);
        if (s.clearName)
            edit.rows[s.row - 1].name.clear();
        else
            edit.rows[s.row - 1].quantity = 0;
        ASSERT_EQ(QuotationStore::save(header, lines, edit, QuotationMode::Edit), QuotationStore::SaveResult::Saved);
        EXPECT_EQ(storedLines(e.number), s.expected);
    }
    EXPECT_EQ(dqtest::liveRows(header, {"DQGJ01"}).size(), 1) << "a change appends no header";
}

TEST_F(QuotationLogicTest, UsedNumberIsOfferedTheNextOrKeptUnsaved)
{
    Dataset otherPc; // opened before the first save, as a second PC with its window open
    ASSERT_TRUE(OpenTableDQGJ(folder.path(), otherPc, true, false));
    QuotationEntry first = entryWith({row("A", 1, 1)});
    QuotationEntry second = QuotationStore::newEntry(otherPc);
    second.rows[0] = row("B", 1, 1);
    // The rest of the test depends on this clash: neither entry was saved when the other took its
    // number.
    ASSERT_EQ(first.number, second.number);
    ASSERT_EQ(QuotationStore::save(header, lines, first, QuotationMode::New), QuotationStore::SaveResult::Saved);

    // The offer is put through the caller's ask; without one it counts as declined.
    QStringList asked;
    // Builds an ask callback with a fixed reply. The reply is captured by value because the
    // callback outlives this call; the questions collect in the shared list.
    auto answer = [&asked](bool yes) {
        return [&asked, yes](const QString &question) {
            asked << question;
            return yes;
        };
    };
    EXPECT_EQ(QuotationStore::save(otherPc, lines, second, QuotationMode::New), QuotationStore::SaveResult::Declined);
    EXPECT_EQ(QuotationStore::save(otherPc, lines, second, QuotationMode::New, nullptr, answer(false)),
              QuotationStore::SaveResult::Declined);
    EXPECT_EQ(dqtest::liveRows(header, {"DQGJ01"}).size(), 1);
    QString told;
    // On a yes, save writes the accepted number back into the entry, which is why second.number is
    // "2" afterwards.
    EXPECT_EQ(QuotationStore::save(otherPc, lines, second, QuotationMode::New, &told, answer(true)),
              QuotationStore::SaveResult::Saved);
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(second.number, "         2");
    // Three saves met the used number, but the first had no callback to ask, so two questions are
    // recorded.
    EXPECT_EQ(asked, QStringList(2, QuotationStore::kDuplicateQuestion));
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_EQ(storedLines("         1"), QStringList({"1:A"}));
    EXPECT_EQ(storedLines("         2"), QStringList({"1:B"}));
}

TEST_F(QuotationLogicTest, ValuesWiderThanTheirColumnsAreRefusedBeforeAnyWrite)
{
    // Eight digits fit a price or a quantity, nine do not. In the last case both factors fit and
    // only their sixteen-digit product is too wide, so the amount needs a check of its own.
    const struct {
        qint64 price, quantity;
        const char16_t *field; // what the refusal names first
    } cases[] = {{100000000, 1, u"판매단가"}, {1, 100000000, u"수량"}, {99999999, 99999999, u"판매금액"}};
    for (const auto &c : cases) {
        QuotationEntry e = entryWith({row("A", c.price, c.quantity)});
        const auto t = computeTotals(e.rows, e.vatKind);
        e.supply = t.supply, e.vat = t.vat, e.total = t.total;
        QString told;
        EXPECT_EQ(QuotationStore::save(header, lines, e, QuotationMode::New, &told), QuotationStore::SaveResult::Refused)
            << c.price << " x " << c.quantity;
        // The refusal text is the one checkWidths gives for the same entry, and it comes back
        // through the pointer; the recorder checked below stays empty.
        EXPECT_EQ(told, QuotationStore::checkWidths(e));
        EXPECT_TRUE(told.contains(QString::fromUtf16(c.field))) << told.toStdString();
        EXPECT_TRUE(told.endsWith(QStringLiteral("자리까지 저장할 수 있습니다.\r\r금액을 확인한 후 다시 저장하십시오.")));
    }
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_TRUE(dqtest::liveRows(header, {"DQGJ01"}).isEmpty());
    EXPECT_TRUE(dqtest::liveRows(lines, {"DQGJS01"}).isEmpty());
}

TEST_F(QuotationLogicTest, DeleteTakesEveryLineOfTheNumberAndNoOther)
{
    QList<QuotationRow> thirty;
    for (int i = 1; i <= 30; ++i)
        thirty << row(QString("L%1").arg(i), 1, 1);
    QuotationEntry a = entryWith(thirty);
    ASSERT_EQ(QuotationStore::save(header, lines, a, QuotationMode::New), QuotationStore::SaveResult::Saved);
    // Built after the first save, so that it gets the next number and not the one just used.
    QuotationEntry b = entryWith({row("KEEP", 1, 1)});
    ASSERT_EQ(QuotationStore::save(header, lines, b, QuotationMode::New), QuotationStore::SaveResult::Saved);
    // deleteCurrent works on the header's current record, and the save of the second quotation
    // came in between, so the first has to be sought again.
    header.setOrder(1);
    ASSERT_TRUE(header.seekExact(a.number));
    ASSERT_TRUE(QuotationStore::deleteCurrent(header, lines));
    EXPECT_TRUE(storedLines(a.number).isEmpty());
    EXPECT_EQ(storedLines(b.number), QStringList({"1:KEEP"}));

    // A later quotation under the freed number starts without lines.
    header.setOrder(1);
    ASSERT_TRUE(header.seekExact(b.number));
    QuotationEntry copy = QuotationStore::loadEntry(header, lines, QuotationMode::Copy);
    // The copy continues after the highest number in use, 2, and does not fall back to the freed
    // 1. It keeps the lines but drops the buyer and takes today's date.
    EXPECT_EQ(copy.number, "         3");
    EXPECT_EQ(copy.rows[0].name, "KEEP");
    EXPECT_EQ(copy.rows[1].quantity, 1) << "rows without a line start at quantity 1 when loaded";
    EXPECT_TRUE(copy.buyer.isEmpty());
    EXPECT_EQ(copy.date, xDateToText(QDate::currentDate()));
}

} // namespace
