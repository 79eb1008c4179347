// The shared list grid on a small table: the grid and the table keep one current row, the
// pop-up menu on the right button, the saved layout and its reset, the yellow column of the
// current order, row colours on and off the selected row, amounts with separators, and over a
// damaged index no row acted on that the grid does not show.
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "IniFile.h"
#include "ListGrid.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using dq::ListColumn;
using dq::ListGrid;
using dq::xbase::Dataset;

namespace {

struct GridRow {
    const char *name;
    const char *code;
    double amount;
};
// Record order differs from both tag orders.
const GridRow kGridRows[] = {{"WWWW CC", "B2", 1234000}, {"WWWW AA", "E5", 0},   {"WWWW EE", "A1", -52000},
                             {"WWWW BB", "D4", 999},     {"WWWW DD", "C3", 1000000}};

// The column titles in the order the user sees them.
QStringList visualTitlesOf(const QTableView &view)
{
    QStringList titles;
    const QHeaderView *h = view.horizontalHeader();
    for (int n = 0; n < h->count(); ++n)
        titles << view.model()->headerData(h->logicalIndex(n), Qt::Horizontal).toString();
    return titles;
}

class ListGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data_ = folder_.path();
        ASSERT_TRUE(Dataset::create(data_, QStringLiteral("TGRID.DBF"),
                                    {{QStringLiteral("NAME"), 'C', 12, 0},
                                     {QStringLiteral("CODE"), 'C', 4, 0},
                                     {QStringLiteral("AMT"), 'N', 12, 0},
                                     {QStringLiteral("MARK"), 'C', 4, 0}})
                        .isOk());
        Dataset build;
        build.setFolder(data_);
        build.setTableName(QStringLiteral("TGRID.DBF"));
        build.setExclusive(true);
        ASSERT_TRUE(build.open());
        for (const GridRow &r : kGridRows) {
            ASSERT_TRUE(build.appendBlank());
            build.setField(QStringLiteral("NAME"), QString::fromUtf8(r.name));
            build.setField(QStringLiteral("CODE"), QString::fromLatin1(r.code));
            build.setFieldNumber(QStringLiteral("AMT"), r.amount);
            ASSERT_TRUE(build.unlockRecord());
        }
        ASSERT_TRUE(build.createTag(QStringLiteral("NAME"), QStringLiteral("NAME")));
        ASSERT_TRUE(build.createTag(QStringLiteral("CODE"), QStringLiteral("CODE")));
        build.close();
        table_.setFolder(data_);
        table_.setTableName(QStringLiteral("TGRID.DBF"));
        ASSERT_TRUE(table_.open());
    }
    void TearDown() override { table_.close(); }

    // A list window's grid as a window declares it.
    std::unique_ptr<ListGrid> makeGrid(QTableView &view)
    {
        auto grid = std::make_unique<ListGrid>(&view, QStringLiteral("GridTest"));
        grid->setColumns({{QStringLiteral("NAME"), QStringLiteral("이름"), false, 120},
                          {QStringLiteral("CODE"), QStringLiteral("코드"), false, 80},
                          {QStringLiteral("AMT"), QStringLiteral("금액"), true, 110}});
        grid->setDataset(&table_);
        view.resize(420, 220);
        return grid;
    }

    dqtest::TempProgramFolder folder_;
    QString data_;
    Dataset table_;
};

TEST(ListGridAmount, ShowsThousandsSeparators)
{
    const struct {
        const char *stored;
        const char *shown;
    } cases[] = {{"1234000", "1,234,000"}, {"     1234000", "1,234,000"}, {"-52000", "-52,000"}, {"999", "999"},
                 {"1000", "1,000"},       {"-1234.50", "-1,234.50"},   {"0", "0"},            {"", ""},
                 {"   ", "   "},           {"12가34", "12가34"},         {"0001234", "1,234"}};
    for (const auto &c : cases)
        EXPECT_EQ(ListGrid::amountText(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown)) << c.stored;
}

TEST_F(ListGridTest, GridAndTableKeepOneCurrentRow)
{
    QTableView view;
    auto grid = makeGrid(view);
    QSignalSpy moved(grid.get(), &ListGrid::rowChanged);
    ASSERT_TRUE(table_.setOrder(QStringLiteral("NAME")));
    ASSERT_TRUE(table_.first());
    grid->reload();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
    EXPECT_EQ(view.currentIndex().row(), 0);
    EXPECT_EQ(grid->positionText(), QStringLiteral("1 / 5"));

    // Keys in the grid move the table.
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(table_.field(QStringLiteral("NAME")).trimmed(), QStringLiteral("WWWW BB"));
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(table_.field(QStringLiteral("NAME")).trimmed(), QStringLiteral("WWWW EE"));
    EXPECT_EQ(moved.count(), 2);
    // A click too.
    const QRect third = view.visualRect(view.model()->index(2, 1));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(table_.field(QStringLiteral("NAME")).trimmed(), QStringLiteral("WWWW CC"));
    EXPECT_EQ(grid->positionText(), QStringLiteral("3 / 5"));

    // The window moves the table: the grid follows and reports no move of its own.
    moved.clear();
    ASSERT_TRUE(table_.seek(QStringLiteral("WWWW AA")));
    grid->syncToTable();
    EXPECT_EQ(view.currentIndex().row(), 0);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(table_.field(QStringLiteral("NAME")).trimmed(), QStringLiteral("WWWW AA"));

    // While the window's guard says no (an entry under way), the grid leaves the table alone.
    bool entering = true;
    grid->setSyncGuard([&] { return !entering; });
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(table_.field(QStringLiteral("NAME")).trimmed(), QStringLiteral("WWWW AA"));
    EXPECT_EQ(moved.count(), 0);
    entering = false;
    grid->syncToTable();
    EXPECT_EQ(view.currentIndex().row(), 0);

    // Another order: the same record keeps being current, at its new place.
    ASSERT_TRUE(table_.setOrder(QStringLiteral("CODE")));
    grid->reload();
    EXPECT_EQ(view.currentIndex().row(), 4);
    EXPECT_EQ(view.model()->data(view.model()->index(4, 1)).toString().trimmed(), QStringLiteral("E5"));
}

TEST_F(ListGridTest, RightButtonShowsTheWindowItemsThenFontAndOrderReset)
{
    QTableView view;
    auto grid = makeGrid(view);
    int exported = 0;
    grid->addMenuItem(QStringLiteral("엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"), [&] { ++exported; });
    grid->addMenuSeparator();
    grid->addMenuItem(QStringLiteral("도움말"), [] {}, true);
    grid->addMenuItem(QStringLiteral("모든자료삭제"), [] {});
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    QStringList shown;
    QTimer::singleShot(0, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *a : menu->actions())
                if (!a->isSeparator() && a->isVisible())
                    shown << a->text();
            // The first item runs the window's routine.
            menu->actions().first()->trigger();
            menu->close();
        }
    });
    const QPoint at = view.visualRect(view.model()->index(1, 0)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &click);
    QTest::qWait(50);
    ASSERT_EQ(shown.size(), 5) << shown.join(u'|').toStdString();
    EXPECT_EQ(shown[4], QStringLiteral("&5. 도움말"));
    EXPECT_EQ(shown[0], QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"));
    EXPECT_EQ(shown[1], QStringLiteral("&2. 모든자료삭제"));
    EXPECT_EQ(shown[2], QStringLiteral("&3. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
    EXPECT_EQ(shown[3], QStringLiteral("&4. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
    EXPECT_EQ(exported, 1);

    // A grid without items of its own starts with the font item.
    QTableView bare;
    ListGrid plain(&bare, QStringLiteral("GridBare"));
    EXPECT_EQ(plain.fontAction()->text(), QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
    EXPECT_EQ(plain.fontAction()->objectName(), QStringLiteral("PopUpFont"));

    // A window that gives its own keys: its items as given, font and reset on theirs.
    QAction *guest = plain.addMenuItem(QStringLiteral("&1. 고객정보로 이동"), [] {});
    QAction *sms = plain.addMenuItem(QStringLiteral("&3. 개별문자"), [] {});
    plain.setMenuKeys(QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(guest->text(), QStringLiteral("&1. 고객정보로 이동"));
    EXPECT_EQ(sms->text(), QStringLiteral("&3. 개별문자"));
    EXPECT_EQ(plain.fontAction()->text(), QStringLiteral("&a. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
    EXPECT_EQ(plain.resetAction()->text(),
              QStringLiteral("&b. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));

    // The font item asks through the window's chooser; a refusal keeps the font.
    const int before = bare.font().pointSize();
    plain.setFontChooser([](QString &, QString &) { return false; });
    plain.fontAction()->trigger();
    EXPECT_EQ(bare.font().pointSize(), before);
    plain.setFontChooser([](QString &, QString &size) {
        size = QStringLiteral("17");
        return true;
    });
    plain.fontAction()->trigger();
    EXPECT_EQ(bare.font().pointSize(), 17);
    EXPECT_EQ(bare.horizontalHeader()->font().pointSize(), 17);
}

// The counter is the place among the rows the list shows and their number: after a row is
// added, after one is deleted here or by another user (once the list is read again), and with
// a scope.
TEST_F(ListGridTest, TheCounterTellsThePlaceAmongTheRowsShownAfterEveryChange)
{
    QTableView view;
    auto grid = makeGrid(view);
    QLabel counter;
    grid->setCounter(&counter);
    ASSERT_TRUE(table_.setOrder(QStringLiteral("NAME")));
    ASSERT_TRUE(table_.first());
    grid->reload();
    EXPECT_EQ(counter.text(), QStringLiteral("1 / 5"));

    ASSERT_TRUE(table_.appendBlank());
    table_.setField(QStringLiteral("NAME"), QStringLiteral("WWWW FF"));
    ASSERT_TRUE(table_.unlockRecord());
    grid->syncToTable();
    EXPECT_EQ(counter.text(), QStringLiteral("6 / 6")) << "an added row";

    ASSERT_TRUE(table_.first());
    ASSERT_TRUE(table_.lockRecord() && table_.deleteRecord() && table_.unlockRecord());
    ASSERT_TRUE(table_.first());
    grid->syncToTable();
    EXPECT_EQ(counter.text(), QStringLiteral("1 / 5")) << "a deleted row";

    {
        // Another user deletes the last row: deleted rows keep their index entries.
        Dataset other;
        other.setFolder(data_);
        other.setTableName(QStringLiteral("TGRID.DBF"));
        ASSERT_TRUE(other.open() && other.setOrder(QStringLiteral("NAME")) && other.last());
        ASSERT_TRUE(other.lockRecord() && other.deleteRecord() && other.unlockRecord());
    }
    grid->reload();
    EXPECT_EQ(counter.text(), QStringLiteral("1 / 4")) << "a row deleted by another user";

    ASSERT_TRUE(table_.setScope(QStringLiteral("WWWW B"), QStringLiteral("WWWW D")));
    grid->reload();
    EXPECT_EQ(counter.text(), QStringLiteral("1 / 3")) << "a scope";
}

TEST_F(ListGridTest, LayoutComesBackWithItsTitlesUntilTheOrderIsReset)
{
    {
        QTableView view;
        auto grid = makeGrid(view);
        grid->loadLayout(); // first opening: the designed columns
        EXPECT_EQ(visualTitlesOf(view), (QStringList{"이름", "코드", "금액"}));
        view.horizontalHeader()->moveSection(2, 0);
        view.horizontalHeader()->resizeSection(0, 151);
        QFont f = view.font();
        f.setPointSize(12);
        view.setFont(f);
        grid->saveLayout();
    }
    {
        QTableView view;
        auto grid = makeGrid(view);
        grid->loadLayout();
        EXPECT_EQ(visualTitlesOf(view), (QStringList{"금액", "이름", "코드"}));
        EXPECT_EQ(view.horizontalHeader()->sectionSize(0), 151);
        EXPECT_EQ(view.font().pointSize(), 12);
        // The amount column stays right-aligned in its new place.
        EXPECT_TRUE(view.model()->data(view.model()->index(0, 2), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
        grid->resetAction()->trigger();
    }
    QTableView view;
    auto grid = makeGrid(view);
    grid->loadLayout();
    EXPECT_EQ(visualTitlesOf(view), (QStringList{"이름", "코드", "금액"}));
}

// The colour painted near the right edge of a cell (clear of its text).
QColor cellEdge(const QImage &image, const QTableView &view, int row, int column)
{
    const QRect r = view.visualRect(view.model()->index(row, column));
    return image.pixelColor(r.right() - 3, r.center().y());
}

TEST_F(ListGridTest, TheCurrentOrdersColumnIsYellow)
{
    QTableView view;
    auto grid = makeGrid(view);
    grid->setColumnColor(QStringLiteral("CODE"), QColor(218, 237, 250));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const struct {
        const char *tag;
        int yellow; // column, -1 none
    } cases[] = {{"NAME", 0}, {"CODE", 1}, {"", -1}};
    for (const auto &c : cases) {
        ASSERT_TRUE(table_.setOrder(QString::fromLatin1(c.tag)));
        table_.first();
        grid->reload();
        const QImage image = view.viewport()->grab().toImage();
        for (int column = 0; column < 3; ++column) {
            const QColor at = cellEdge(image, view, 3, column);
            if (column == c.yellow)
                EXPECT_EQ(at, ListGrid::orderColor()) << c.tag << " column " << column;
            else if (column == 1)
                EXPECT_EQ(at, QColor(218, 237, 250)) << c.tag;
            else
                EXPECT_NE(at, ListGrid::orderColor()) << c.tag << " column " << column;
        }
    }
    // The yellow follows its field when the user drags the column elsewhere.
    ASSERT_TRUE(table_.setOrder(QStringLiteral("NAME")));
    view.horizontalHeader()->moveSection(0, 2);
    grid->reload();
    EXPECT_EQ(cellEdge(view.viewport()->grab().toImage(), view, 3, 0), ListGrid::orderColor());
}

// A second column over the order's field (a computed one) keeps its own colour; the first
// stays yellow, and the own colour follows its column when the user drags it.
TEST_F(ListGridTest, AColumnsOwnColourStandsOverTheOrdersYellow)
{
    const QColor blue(218, 237, 250);
    QTableView view;
    ListGrid grid(&view, QStringLiteral("GridTest"));
    grid.setColumns({{QStringLiteral("NAME"), QStringLiteral("이름"), false, 120},
                     {QStringLiteral("CODE"), QStringLiteral("코드"), false, 80},
                     {QStringLiteral("NAME"), QStringLiteral("끝"), false, 60, [](const QString &v) { return v.right(2); }, blue}});
    ASSERT_TRUE(table_.setOrder(QStringLiteral("NAME")));
    table_.first();
    grid.setDataset(&table_);
    view.resize(400, 240);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QImage image = view.viewport()->grab().toImage();
    EXPECT_EQ(cellEdge(image, view, 3, 0), ListGrid::orderColor());
    EXPECT_NE(cellEdge(image, view, 3, 1), ListGrid::orderColor());
    EXPECT_EQ(cellEdge(image, view, 3, 2), blue);
    EXPECT_EQ(view.model()->index(3, 2).data().toString(), QStringLiteral("DD"));
    view.horizontalHeader()->moveSection(2, 0);
    image = view.viewport()->grab().toImage();
    EXPECT_EQ(cellEdge(image, view, 3, 2), blue);
    EXPECT_EQ(cellEdge(image, view, 3, 0), ListGrid::orderColor());
    grid.setDataset(nullptr);
}

TEST_F(ListGridTest, RowColoursChangeOnTheSelectedRow)
{
    const QColor red(Qt::red), selectedRed(0xFC, 0xE7, 0x9E);
    QTableView view;
    auto grid = makeGrid(view);
    QFont f = view.font();
    f.setPointSize(20);
    f.setBold(true);
    view.setFont(f);
    view.verticalHeader()->setDefaultSectionSize(36);
    grid->setRowColors([&](int row) { return row == 1 ? dq::ListRowColors{red, selectedRed} : dq::ListRowColors{}; });
    ASSERT_TRUE(table_.setOrder(QStringLiteral("NAME")));
    table_.first();
    grid->reload();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // The style blends text into its selection gradient a little.
    auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
    };
    auto pixelsIn = [&](int row, const QColor &colour, int column = 0) {
        const QImage image = view.viewport()->grab().toImage();
        const QRect r = view.visualRect(view.model()->index(row, column));
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += near(image.pixelColor(x, y), colour);
        return n;
    };
    EXPECT_GT(pixelsIn(1, red), 0);
    EXPECT_EQ(pixelsIn(0, red), 0);
    EXPECT_EQ(pixelsIn(1, selectedRed), 0);

    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Down);
    ASSERT_EQ(view.currentIndex().row(), 1);
    EXPECT_GT(pixelsIn(1, selectedRed), 0);
    EXPECT_EQ(pixelsIn(1, red), 0);

    // One cell coloured by its value; the row's other cells keep the row's colour.
    const QColor blue(Qt::blue);
    grid->setCellColors([&](const QModelIndex &i) {
        return i.column() == 1 && i.data().toString().trimmed() == QLatin1String("B2") ? dq::ListRowColors{blue, {}}
                                                                                       : dq::ListRowColors{};
    });
    const int b2 = 2; // WWWW CC in name order
    EXPECT_GT(pixelsIn(b2, blue, 1), 0);
    EXPECT_EQ(pixelsIn(b2, blue, 0), 0);
    EXPECT_EQ(pixelsIn(3, blue, 1), 0);
}

TEST_F(ListGridTest, AmountColumnsShowSeparatorsRightAligned)
{
    QTableView view;
    auto grid = makeGrid(view);
    table_.setOrder(QStringLiteral("CODE"));
    grid->reload();
    QStringList amounts, codes;
    for (int row = 0; row < 5; ++row) {
        amounts << grid->shownText(view.model()->index(row, 2));
        codes << grid->shownText(view.model()->index(row, 1)).trimmed();
    }
    EXPECT_EQ(amounts, (QStringList{"-52,000", "1,234,000", "1,000,000", "999", "0"}));
    EXPECT_EQ(codes, (QStringList{"A1", "B2", "C3", "D4", "E5"}));
    EXPECT_TRUE(view.model()->data(view.model()->index(0, 2), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
}

// A window's own rows (no table behind them): the grid keeps its menu, layout, colours,
// amounts, keys and counter over the view's model as it stands.
TEST(ListGridOwnRows, MenuLayoutColoursAmountsKeysAndCounterOverTheWindowsModel)
{
    dqtest::TempProgramFolder program;
    const QString key = QStringLiteral("GridOwnRows");
    auto makeWindow = [](QWidget &window, QStandardItemModel &rows, QLabel *&counter, QPushButton *&seek) {
        rows.clear();
        rows.setColumnCount(3);
        rows.setHorizontalHeaderLabels({"NAME", "CODE", "AMT"});
        const QList<QStringList> cells = {{"가", "B2", "1234000"}, {"나", "A1", "-52000"}, {"다", "C3", "999"}, {"라", "D4", ""}};
        for (const QStringList &row : cells) {
            QList<QStandardItem *> items;
            for (const QString &c : row)
                items << new QStandardItem(c);
            rows.appendRow(items);
        }
        auto *view = new QTableView;
        view->setModel(&rows);
        counter = new QLabel;
        seek = new QPushButton(QStringLiteral("자료검색[F5]"));
        seek->setFocusPolicy(Qt::NoFocus);
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(counter);
        layout->addWidget(seek);
        return view;
    };
    const std::vector<ListColumn> columns = {{QStringLiteral("NAME"), QStringLiteral("이름"), false, 90},
                                             {QStringLiteral("CODE"), QStringLiteral("코드"), false, 70},
                                             {QStringLiteral("AMT"), QStringLiteral("금액"), true, 110}};
    {
        QWidget window;
        QStandardItemModel rows;
        QLabel *counter = nullptr;
        QPushButton *seek = nullptr;
        QTableView *view = makeWindow(window, rows, counter, seek);
        ListGrid grid(view, key, &rows);
        EXPECT_EQ(grid.model(), nullptr);
        grid.setColumns(columns);
        grid.setColumnColor(QStringLiteral("CODE"), QColor(218, 237, 250));
        grid.setOrderField(QStringLiteral("NAME"));
        grid.setCounter(counter);
        grid.setKeyButton(Qt::Key_F5, seek);
        int clicks = 0;
        QObject::connect(seek, &QPushButton::clicked, [&] { ++clicks; });
        int exported = 0;
        grid.addMenuItem(QStringLiteral("엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"), [&] { ++exported; });
        grid.loadLayout();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(visualTitlesOf(*view), (QStringList{"이름", "코드", "금액"}));

        // Amounts with separators, right-aligned; the other columns as the window wrote them.
        QStringList amounts;
        for (int r = 0; r < rows.rowCount(); ++r)
            amounts << grid.shownText(rows.index(r, 2));
        EXPECT_EQ(amounts, (QStringList{"1,234,000", "-52,000", "999", ""}));
        EXPECT_EQ(grid.shownText(rows.index(1, 1)), QStringLiteral("A1"));
        EXPECT_TRUE(rows.headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
        // The named order's column yellow, the declared colour behind its own.
        EXPECT_EQ(grid.columnBackground(0), ListGrid::orderColor());
        EXPECT_EQ(grid.columnBackground(1), QColor(218, 237, 250));

        // The counter follows the keys in the grid; F5 presses its button.
        view->setFocus();
        QSignalSpy moved(&grid, &ListGrid::rowChanged);
        view->setCurrentIndex(rows.index(0, 0));
        EXPECT_EQ(counter->text(), QStringLiteral("1 / 4"));
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Down);
        EXPECT_EQ(counter->text(), QStringLiteral("3 / 4"));
        EXPECT_GE(moved.count(), 2);
        QTest::keyClick(view, Qt::Key_F5);
        EXPECT_EQ(clicks, 1);

        // The right button: the window's item, then the font and the order reset.
        QStringList shown;
        QTimer::singleShot(0, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *a : menu->actions())
                    if (!a->isSeparator() && a->isVisible())
                        shown << a->text();
                menu->actions().first()->trigger();
                menu->close();
            }
        });
        const QPoint at = view->visualRect(rows.index(1, 0)).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &click);
        QTest::qWait(50);
        EXPECT_EQ(shown, (QStringList{QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"),
                                      QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"),
                                      QStringLiteral("&3. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다")}));
        EXPECT_EQ(exported, 1);

        // The user drags the amounts first and widens them; closing saves the layout.
        view->horizontalHeader()->moveSection(2, 0);
        view->horizontalHeader()->resizeSection(2, 151);
        grid.saveLayout();
    }
    // The layout as stored: the columns by their fields.
    const dq::IniFile ini(program.file(QStringLiteral("LOG/") + key + QStringLiteral(".INI")));
    EXPECT_EQ(ini.readString("FLD", "0", ""), QStringLiteral("AMT"));
    EXPECT_EQ(ini.readString("FLD", "1", ""), QStringLiteral("NAME"));
    EXPECT_EQ(ini.readString("LEN", "0", ""), QStringLiteral("151"));
    EXPECT_EQ(ini.readString("ALI", "0", ""), QStringLiteral("R"));
    EXPECT_EQ(ini.readString("VAR", "STA", ""), QStringLiteral("GO"));
    {
        QWidget window;
        QStandardItemModel rows;
        QLabel *counter = nullptr;
        QPushButton *seek = nullptr;
        QTableView *view = makeWindow(window, rows, counter, seek);
        ListGrid grid(view, key, &rows);
        grid.setColumns(columns);
        grid.loadLayout();
        EXPECT_EQ(visualTitlesOf(*view), (QStringList{"금액", "이름", "코드"}));
        EXPECT_EQ(view->horizontalHeader()->sectionSize(2), 151);
        grid.resetAction()->trigger();
    }
    EXPECT_EQ(ini.readString("VAR", "STA", ""), QStringLiteral("NO"));
}

// The list window's keys on the grid: Space marks the row in the table and moves on, a
// declared F-key presses its button wherever the caret is, the counter follows every move.
TEST_F(ListGridTest, SpaceMarksRowsKeysPressTheirButtonsAndTheCounterFollows)
{
    QWidget window;
    auto *view = new QTableView;
    auto *edit = new QLineEdit;
    auto *counter = new QLabel;
    auto *seek = new QPushButton(QStringLiteral("자료검색[F5]"));
    seek->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QHBoxLayout(&window);
    layout->addWidget(view);
    layout->addWidget(edit);
    layout->addWidget(counter);
    layout->addWidget(seek);
    int clicks = 0;
    QObject::connect(seek, &QPushButton::clicked, [&] { ++clicks; });

    ListGrid grid(view, QStringLiteral("GridKeys"));
    QString mark = QStringLiteral("0042");
    int marked = 0;
    grid.setColumns({{QStringLiteral("MARK"), QStringLiteral("선택"), false, 50,
                      [&](const QString &v) { return v == mark ? QStringLiteral("선택") : QString(); }},
                     {QStringLiteral("NAME"), QStringLiteral("이름")}});
    grid.setMarkField(QStringLiteral("MARK"), &mark, &marked);
    grid.setKeyButton(Qt::Key_F5, seek);
    grid.setCounter(counter);
    ASSERT_TRUE(table_.setOrder(QStringLiteral("NAME")));
    ASSERT_TRUE(table_.first());
    grid.setDataset(&table_);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    view->setFocus();
    EXPECT_EQ(counter->text(), QStringLiteral("1 / 5"));

    // The stored marks, as another window reading the table sees them.
    auto storedMarks = [&] {
        Dataset other;
        other.setFolder(data_);
        other.setTableName(QStringLiteral("TGRID.DBF"));
        QStringList marks;
        if (!other.open() || !other.setOrder(QStringLiteral("NAME")))
            return marks;
        for (bool more = other.first(); more && !other.eof(); more = other.next())
            marks << other.field(QStringLiteral("MARK")).trimmed();
        return marks;
    };
    const QAbstractItemModel *shown = view->model();
    auto shownMarks = [&] {
        QStringList marks;
        for (int r = 0; r < shown->rowCount(); ++r)
            marks << shown->index(r, 0).data().toString();
        return marks;
    };

    // Held Space marks a run of rows: each press marks and moves on.
    QTest::keyClick(view, Qt::Key_Space);
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(storedMarks(), (QStringList{"0042", "0042", "", "", ""}));
    EXPECT_EQ(marked, 2);
    EXPECT_EQ(shownMarks(), (QStringList{"선택", "선택", "", "", ""}));
    EXPECT_EQ(view->currentIndex().row(), 2);
    EXPECT_EQ(table_.field(QStringLiteral("NAME")).trimmed(), QStringLiteral("WWWW CC"));
    EXPECT_EQ(counter->text(), QStringLiteral("3 / 5"));

    // Space again on a marked row clears it; the count goes back.
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(counter->text(), QStringLiteral("2 / 5"));
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(storedMarks(), (QStringList{"0042", "", "", "", ""}));
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(shownMarks(), (QStringList{"선택", "", "", "", ""}));
    // A row holding an older mark gets the window's mark.
    mark = QStringLiteral("0007");
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(storedMarks(), (QStringList{"0007", "", "", "", ""}));
    EXPECT_EQ(marked, 2);
    EXPECT_EQ(shownMarks(), (QStringList{"선택", "", "", "", ""}));

    // F5 in the grid presses the button; with the caret in the box too; not while it is off.
    QTest::keyClick(view, Qt::Key_F5);
    EXPECT_EQ(clicks, 1);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F5);
    EXPECT_EQ(clicks, 2);
    // With Alt, Ctrl or Shift held the key is not the button's (Alt+F4 closes a window).
    for (Qt::KeyboardModifier m : {Qt::AltModifier, Qt::ControlModifier, Qt::ShiftModifier})
        QTest::keyClick(view, Qt::Key_F5, m);
    EXPECT_EQ(clicks, 2);
    seek->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_F5);
    QTest::keyClick(view, Qt::Key_F5);
    EXPECT_EQ(clicks, 2);
    // Space in the box types a blank, it marks nothing.
    QTest::keyClick(edit, Qt::Key_Space);
    EXPECT_EQ(edit->text(), QStringLiteral(" "));
    EXPECT_EQ(marked, 2);

    // The window moves the table: the counter follows; the window's own counter text.
    ASSERT_TRUE(table_.last());
    grid.syncToTable();
    EXPECT_EQ(counter->text(), QStringLiteral("5 / 5"));
    grid.setCounter(counter, [&] { return QString::number(marked); });
    EXPECT_EQ(counter->text(), QStringLiteral("2"));
}

// Over an index copied in from a copy of the table with more rows (the same tags), whose first
// entries name rows this table does not have: the grid shows no row it cannot read, and the
// row the table was left on is no row of the list. shownRecNo() is 0, the counter claims no
// row, Space marks nothing and rowsRead() is false (rowsReadChanged told) until the rows are
// read anew over the rebuilt index; then the highlighted row is the one acted on again.
TEST_F(ListGridTest, OverADamagedIndexTheGridActsOnNoRowItDoesNotShow)
{
    dqtest::MessageRecorder messages;
    table_.close();
    const QString other = data_ + QStringLiteral("/OTHER");
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(QFile::copy(data_ + QStringLiteral("/TGRID.DBF"), other + QStringLiteral("/TGRID.DBF")));
    ASSERT_TRUE(QFile::copy(data_ + QStringLiteral("/TGRID.NSX"), other + QStringLiteral("/TGRID.NSX")));
    {
        Dataset copy;
        copy.setFolder(other);
        copy.setTableName(QStringLiteral("TGRID.DBF"));
        ASSERT_TRUE(copy.open());
        for (int i = 1; i <= 7; ++i) {
            ASSERT_TRUE(copy.appendBlank());
            copy.setField(QStringLiteral("NAME"), QStringLiteral("AAAA %1").arg(i));
            copy.setField(QStringLiteral("CODE"), QStringLiteral("0%1").arg(i));
            ASSERT_TRUE(copy.unlockRecord());
        }
    }
    ASSERT_TRUE(QFile::remove(data_ + QStringLiteral("/TGRID.NSX")));
    ASSERT_TRUE(QFile::copy(other + QStringLiteral("/TGRID.NSX"), data_ + QStringLiteral("/TGRID.NSX")));
    QFile::setPermissions(data_ + QStringLiteral("/TGRID.NSX"), QFile::ReadOwner | QFile::WriteOwner);

    QWidget window;
    auto *view = new QTableView;
    auto *counter = new QLabel;
    auto *layout = new QHBoxLayout(&window);
    layout->addWidget(view);
    layout->addWidget(counter);
    ListGrid grid(view, QStringLiteral("GridDamage"));
    QSignalSpy readChanges(&grid, &ListGrid::rowsReadChanged);
    QString mark = QStringLiteral("0042");
    int marked = 0;
    grid.setColumns({{QStringLiteral("MARK"), QStringLiteral("선택")}, {QStringLiteral("NAME"), QStringLiteral("이름")}});
    grid.setMarkField(QStringLiteral("MARK"), &mark, &marked);
    grid.setCounter(counter);
    auto storedMarks = [&] {
        Dataset t;
        t.setFolder(data_);
        t.setTableName(QStringLiteral("TGRID.DBF"));
        QStringList marks;
        if (t.open())
            for (bool more = t.first(); more && !t.eof(); more = t.next())
                marks << t.field(QStringLiteral("MARK")).trimmed();
        return marks;
    };

    // The table left on its second row, as a window opening over the damage leaves it.
    ASSERT_TRUE(table_.open());
    ASSERT_TRUE(table_.setOrder(QStringLiteral("NAME")));
    ASSERT_TRUE(table_.go(2));
    grid.setDataset(&table_);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    view->setFocus();
    ASSERT_EQ(messages.messages.filter(QStringLiteral("TGRID.NSX"), Qt::CaseInsensitive).size(), 1)
        << messages.messages.join(" | ").toStdString();
    EXPECT_FALSE(grid.rowsRead());
    EXPECT_TRUE(grid.readFailure().contains(QStringLiteral("TGRID.NSX"), Qt::CaseInsensitive)) << grid.readFailure().toStdString();
    ASSERT_EQ(readChanges.size(), 1);
    EXPECT_FALSE(readChanges[0][0].toBool());
    EXPECT_EQ(view->model()->rowCount(), 0) << "no row that could not be read";
    EXPECT_EQ(grid.shownRecNo(), 0u);
    EXPECT_EQ(counter->text().toStdString(), "0 / 0");
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(marked, 0);
    EXPECT_EQ(storedMarks(), (QStringList{"", "", "", "", ""}));

    // The index built anew; the rows read anew.
    grid.setDataset(nullptr);
    table_.close();
    {
        Dataset alone;
        alone.setFolder(data_);
        alone.setTableName(QStringLiteral("TGRID.DBF"));
        alone.setExclusive(true);
        ASSERT_TRUE(alone.open()) << alone.errorText().toStdString();
        ASSERT_TRUE(alone.reindex()) << alone.errorText().toStdString();
    }
    ASSERT_TRUE(table_.open());
    ASSERT_TRUE(table_.setOrder(QStringLiteral("NAME")));
    ASSERT_TRUE(table_.first());
    grid.setDataset(&table_);
    QApplication::processEvents();
    EXPECT_TRUE(grid.rowsRead());
    ASSERT_EQ(readChanges.size(), 2);
    EXPECT_TRUE(readChanges[1][0].toBool());
    EXPECT_EQ(view->model()->rowCount(), 5);
    EXPECT_EQ(grid.shownRecNo(), table_.recNo());
    EXPECT_EQ(counter->text(), QStringLiteral("1 / 5"));
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(storedMarks(), (QStringList{"", "0042", "", "", ""})) << "WWWW AA, the first by name";
}

} // namespace
