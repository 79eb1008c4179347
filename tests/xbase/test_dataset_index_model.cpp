// The list model over a dataset: 100,000 rows open at once (only the rows in view are read),
// rows in the order of the current tag, query, deleted rows, refresh after changes, header
// roles for the grid layout.

#include "XbaseTestSupport.h"

#include "DatasetTableModel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTableView>

#include <numeric>
#include <random>

using namespace dq::xbase;

namespace {

constexpr int kRows = 100000;

QString nameOf(int i) { return QString("N%1").arg(i, 6, 10, QChar('0')); }

class DatasetModelTest : public xbasetest::XbaseTest {
protected:
    // kRows rows whose NAME values are nameOf(0..kRows-1) in shuffled record order, AMOUNT the
    // number, with the tags NAME and AMOUNT.
    void createBig()
    {
        ASSERT_TRUE(Dataset::create(folder(), "BIG.DBF", {{"NAME", 'C', 20, 0}, {"CODE", 'C', 6, 0}, {"AMOUNT", 'N', 10, 0}}, {}, &env).isOk());
        Dataset ds(&env);
        openOn(ds, "BIG.DBF", true);
        ds.setFastAppend(true);
        std::vector<int> perm(kRows);
        std::iota(perm.begin(), perm.end(), 0);
        std::shuffle(perm.begin(), perm.end(), std::mt19937(5));
        for (int i : perm) {
            ASSERT_TRUE(ds.appendBlank());
            ASSERT_TRUE(ds.setFieldBytes("NAME", nameOf(i).toLatin1()));
            ASSERT_TRUE(ds.setFieldBytes("CODE", QByteArray::number(i % 7)));
            ASSERT_TRUE(ds.setFieldNumber("AMOUNT", i));
        }
        ds.setFastAppend(false);
        ASSERT_TRUE(ds.createTag("NAME", "NAME"));
        ASSERT_TRUE(ds.createTag("AMOUNT", "AMOUNT"));
        recnoOf.resize(kRows);
        for (int r = 0; r < kRows; ++r)
            recnoOf[size_t(perm[size_t(r)])] = uint32_t(r + 1);
    }

    static void addRowTo(Dataset &ds, const QString &name)
    {
        ASSERT_TRUE(ds.appendBlank());
        ASSERT_TRUE(ds.setField("NAME", name));
        ASSERT_TRUE(ds.unlockRecord());
        ASSERT_TRUE(ds.commit());
    }

    std::vector<uint32_t> recnoOf; // name number -> record number
};

QString cell(const QAbstractItemModel &m, int row, int column = 0) { return m.data(m.index(row, column)).toString(); }

TEST_F(DatasetModelTest, HundredThousandRowsOpenAtOnceReadingOnlyTheRowsInView)
{
    createBig();
    Dataset ds(&env);
    openOn(ds, "BIG.DBF");
    ASSERT_TRUE(ds.setOrder("NAME"));
    const uint64_t readsBefore = ds.recordsRead();

    DatasetTableModel model(&ds);
    model.setColumns({"NAME", "AMOUNT"}, {QString::fromUtf8("이름"), QString::fromUtf8("금액")});
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_EQ(ds.recordsRead(), readsBefore) << "the count comes from the index";

    // A grid showing it: only the rows in view (and a block around them) are read.
    QTableView view;
    view.setModel(&model);
    view.resize(600, 400);
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(cell(model, 0), nameOf(0));
    EXPECT_EQ(cell(model, 25), nameOf(25));
    EXPECT_EQ(cell(model, 25, 1), QString::number(25));
    EXPECT_EQ(model.data(model.index(25, 0), Qt::UserRole).toUInt(), recnoOf[25]);
    EXPECT_LT(ds.recordsRead() - readsBefore, 200u);

    // Jumps: middle and end, by position; then scrolling up a little walks back.
    view.scrollTo(model.index(50000, 0));
    QApplication::processEvents();
    EXPECT_EQ(cell(model, 50000), nameOf(50000));
    EXPECT_EQ(cell(model, 49990), nameOf(49990));
    view.scrollToBottom();
    QApplication::processEvents();
    EXPECT_EQ(cell(model, kRows - 1), nameOf(kRows - 1));
    EXPECT_EQ(cell(model, kRows - 100), nameOf(kRows - 100));
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_LT(ds.recordsRead() - readsBefore, 1000u);
    EXPECT_LE(model.cachedRows(), 2048);
    EXPECT_EQ(ds.recNo(), 1u) << "the dataset's own row does not move";

    // Header roles used by the grid layout.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("금액"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::UserRole).toString(), QString("AMOUNT"));
    EXPECT_TRUE(model.setHeaderData(1, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_TRUE(model.setHeaderData(0, Qt::Horizontal, "CODE", Qt::UserRole));
    EXPECT_EQ(cell(model, 3), QString::number(3 % 7));
    EXPECT_TRUE(model.setHeaderData(0, Qt::Horizontal, "NAME", Qt::UserRole));

    // Another order: the model follows on refresh.
    ASSERT_TRUE(ds.setOrder("AMOUNT"));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.refresh();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(cell(model, 77777, 1), QString::number(77777));
}

TEST_F(DatasetModelTest, RefreshFollowsAppendsDeletionsAndQueries)
{
    createBig();
    Dataset ds(&env), other(&env);
    openOn(ds, "BIG.DBF");
    openOn(other, "BIG.DBF");
    ASSERT_TRUE(ds.setOrder("NAME"));
    DatasetTableModel model(&ds);
    model.setColumns({"NAME"});
    EXPECT_EQ(cell(model, 10), nameOf(10));

    // Another user appends a row that sorts first: the model grows and shows it.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    addRowTo(other, "A-first");
    model.refresh();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(model.rowCount(), kRows + 1);
    EXPECT_EQ(cell(model, 0), QString("A-first"));
    EXPECT_EQ(cell(model, 11), nameOf(10));

    // Deleted rows are hidden: walking the top shows them gone; meeting the end of the
    // order corrects the count.
    for (int i : {1, 2, 3}) {
        ASSERT_TRUE(other.go(recnoOf[size_t(i)]));
        ASSERT_TRUE(other.lockRecord());
        ASSERT_TRUE(other.deleteRecord());
        ASSERT_TRUE(other.unlockRecord());
    }
    ASSERT_TRUE(other.go(recnoOf[kRows - 1]));
    ASSERT_TRUE(other.lockRecord());
    ASSERT_TRUE(other.deleteRecord());
    ASSERT_TRUE(other.unlockRecord());
    model.refresh(); // the index did not change: deletion keeps the keys ...
    model.reload();  // ... so a window that wants it re-reads explicitly
    EXPECT_FALSE(model.countIsExact());
    EXPECT_EQ(cell(model, 1), nameOf(0));
    EXPECT_EQ(cell(model, 2), nameOf(4));
    for (int r = 0; r < model.rowCount(); r += 60)
        cell(model, r); // a walk down the whole list, block by block
    QApplication::processEvents();
    EXPECT_EQ(model.rowCount(), kRows + 1 - 4);
    EXPECT_EQ(cell(model, model.rowCount() - 1), nameOf(kRows - 2));

    // A query: exact count from one pass, rows by position.
    ASSERT_TRUE(ds.setQuery("CODE = \"3\""));
    model.refresh();
    EXPECT_TRUE(model.countIsExact());
    EXPECT_EQ(model.rowCount(), ds.keyCount());
    EXPECT_EQ(cell(model, 0), nameOf(10));
    EXPECT_EQ(cell(model, 1), nameOf(17));
    EXPECT_EQ(model.rowOfRecNo(recnoOf[17]), 1);
    ds.clearQuery();
    model.refresh();
    EXPECT_EQ(cell(model, 1), nameOf(0));
}

TEST_F(DatasetModelTest, ModelKeepsTheItemModelRulesThroughChanges)
{
    createSample();
    Dataset ds(&env);
    openOn(ds, "T.DBF", true);
    ASSERT_TRUE(ds.createTag("NAME", "NAME"));
    for (int i = 0; i < 300; ++i)
        addRow(ds, QString("r%1").arg((i * 37) % 300, 3, 10, QChar('0')), i);
    ASSERT_TRUE(ds.setOrder(1));
    DatasetTableModel model(&ds);
    model.setColumns({"NAME", "AMOUNT", "NOTE"});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(model.rowCount(), 300);
    EXPECT_EQ(cell(model, 299), QString("r299")) << "a jump to the end by position";
    EXPECT_EQ(cell(model, 5), QString("r005"));
    EXPECT_EQ(model.data(model.index(5, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

    // Rows deleted through the dataset: refresh re-reads, the walk skips them and the count
    // comes down once the end is met.
    for (uint32_t r = 1; r <= 30; ++r) {
        ASSERT_TRUE(ds.go(r));
        ASSERT_TRUE(ds.deleteRecord());
    }
    ASSERT_TRUE(ds.commit());
    model.refresh();
    EXPECT_EQ(model.rowCount(), 300) << "deleted rows keep their keys: the count is an upper bound";
    for (int r = 0; r < model.rowCount(); ++r)
        EXPECT_EQ(cell(model, r).isEmpty(), r >= 270) << r;
    QApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 270);
    QStringList seen;
    for (int r = 0; r < model.rowCount(); ++r)
        seen << cell(model, r);
    EXPECT_EQ(seen.size(), QSet<QString>(seen.begin(), seen.end()).size()) << "no row twice";

    // A scope narrows the list; clearing it brings the rows back.
    ASSERT_TRUE(ds.setScope("r1"));
    model.refresh();
    EXPECT_EQ(model.rowCount(), 100);
    EXPECT_EQ(cell(model, 0).left(2), QString("r1"));
    ds.clearScope();
    ds.setShowDeleted(true);
    model.refresh();
    EXPECT_TRUE(model.countIsExact());
    EXPECT_EQ(model.rowCount(), 300);
    ASSERT_TRUE(ds.close());
    model.refresh();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DatasetModelTest, RecordCountStandsInForTheIndexCountWhereEveryRowHasAnEntry)
{
    createSample();
    {
        Dataset ds(&env);
        openOn(ds, "T.DBF", true);
        for (const char *name : {"b", "a", "c", "a", "d"})
            addRow(ds, name, 1);
        ASSERT_TRUE(ds.buildIndex({{"NAME", "NAME"}, {"UNAME", "NAME", false, true}}));
    }
    Dataset ds(&env), other(&env);
    openOn(ds);
    openOn(other);
    struct Case {
        const char *tag;
        const char *scope;
        int bound; // orderEntryBound(): -1 where only counting the index tells
        int rows;
    };
    for (const Case &c : {Case{"NAME", "", 5, 5}, Case{"UNAME", "", -1, 4}, Case{"NAME", "a", -1, 2}, Case{"", "", 5, 5}}) {
        ASSERT_TRUE(ds.setOrder(QString::fromLatin1(c.tag)));
        if (*c.scope)
            ASSERT_TRUE(ds.setScope(QString::fromLatin1(c.scope)));
        EXPECT_EQ(ds.orderEntryBound(), c.bound) << c.tag << " " << c.scope;
        DatasetTableModel model(&ds);
        model.setColumns({"NAME"});
        EXPECT_EQ(model.rowCount(), c.rows) << c.tag << " " << c.scope;
        ds.clearScope();
    }

    // Another user's new row is in the table before it is in the index: the list shows one
    // row too many until a walk meets the end of the order, then the real rows.
    ASSERT_TRUE(ds.setOrder("NAME"));
    DatasetTableModel model(&ds);
    model.setColumns({"NAME"});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_TRUE(other.appendBlank());
    ASSERT_NE(other.recNo(), 0u); // the row's number asked for: in the table ahead of its values
    model.refresh();
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(cell(model, 4), QString("d"));
    EXPECT_EQ(cell(model, 5), QString()) << "no sixth entry in the order yet";
    QApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 5);
    ASSERT_TRUE(other.unlockRecord());
    model.refresh();
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.recNoAt(0), 6u) << "the blank name comes first";
    EXPECT_FALSE(model.countIsExact()) << "deleted rows are hidden";
    ds.setShowDeleted(true);
    model.refresh();
    EXPECT_TRUE(model.countIsExact()) << "counted in the index when asked";
    EXPECT_EQ(model.rowCount(), 6);
}

} // namespace
