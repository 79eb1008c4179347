/*
 * Builds the list widget of the quotation windows and the small helpers that give those windows
 * their function keys, entry boxes and buttons. BookGrid passes data work to a ListGrid laid over
 * its table view and adds a row of navigator buttons, which move the view's current cell. Row
 * changes and double clicks come back from the ListGrid as signals and go out through two optional
 * callbacks. A window calls startAtLast() on its table and attach() when it opens, and closeBook()
 * when it closes. Function keys take a separate path: an event filter on the window's controls
 * hands them to a handler before the focused control sees them.
 */
#include "BookGrid.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "xEdit.h"
#include "xModule.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace dq::quotation {

namespace {
// Event filter that offers Escape and F1 to F12 to the handler; other keys never reach it.
// Modifiers are not looked at, so Shift+F2 arrives as plain F2. When the handler answers true the
// event ends here, otherwise the control gets it as usual.
class KeyRouter : public QObject {
public:
    KeyRouter(QObject *parent, std::function<bool(int)> handler) : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Escape || (key >= Qt::Key_F1 && key <= Qt::Key_F12)) && handler_(key))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(int)> handler_;
};
} // namespace

void routeKeys(QWidget *window, std::function<bool(int key)> handler)
{
    // The window is the router's parent, so the filter lives exactly as long as the controls it
    // watches can send it events.
    auto *router = new KeyRouter(window, std::move(handler));
    // Menus are left out so that an open pop-up keeps Escape for closing itself.
    for (QWidget *w : window->findChildren<QWidget *>())
        if (!qobject_cast<QMenu *>(w))
            w->installEventFilter(router);
}

void routeKeyButtons(QWidget *window, std::function<QPushButton *(int key)> buttonFor)
{
    routeKeys(window, [buttonFor](int key) {
        QPushButton *b = buttonFor(key);
        if (b && b->isEnabled())
            b->click();
        // The key counts as taken even when its button is disabled; otherwise the focused control
        // would act on a key that belongs to the window.
        return b != nullptr;
    });
}

void pressKeyButton(QKeyEvent *e, QPushButton *button)
{
    // An ignored key event is passed on by Qt to the parent widget, so keys without a button are
    // not lost.
    if (!button) {
        e->ignore();
        return;
    }
    e->accept();
    if (button->isEnabled())
        button->click();
}

TxEdit *bookEdit(const QString &objectName, const QString &format, int maxLength)
{
    auto *e = new TxEdit;
    e->setObjectName(objectName);
    if (!format.isEmpty())
        e->SetTextFormat(format);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QPushButton *bookButton(const QString &objectName, const QString &text, const QString &hint)
{
    auto *b = new QPushButton(text);
    b->setObjectName(objectName);
    // Without this, Enter in a dialog could click the button. Together with NoFocus it leaves the
    // keyboard in the entry box while the mouse uses the buttons.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

BookGrid::BookGrid(const QString &key, QWidget *parent) : QWidget(parent), key_(key)
{
    DBGrid1 = new QTableView;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->verticalHeader()->hide();
    grid_ = new dq::ListGrid(DBGrid1, key);
    model_ = grid_->model();
    PopupMenu = grid_->menu();
    connect(grid_, &dq::ListGrid::rowChanged, this, [this] {
        if (onRowChanged)
            onRowChanged();
    });
    connect(grid_, &dq::ListGrid::doubleClicked, this, [this] {
        if (onDoubleClick)
            onDoubleClick();
    });

    NavFirst = bookButton(QStringLiteral("NavFirst"), QStringLiteral("|◀"));
    NavPrior = bookButton(QStringLiteral("NavPrior"), QStringLiteral("◀"));
    NavNext = bookButton(QStringLiteral("NavNext"), QStringLiteral("▶"));
    NavLast = bookButton(QStringLiteral("NavLast"), QStringLiteral("▶|"));
    NavRefresh = bookButton(QStringLiteral("NavRefresh"), QStringLiteral("↻"));
    auto *nav = new QHBoxLayout;
    for (QPushButton *b : {NavFirst, NavPrior, NavNext, NavLast, NavRefresh})
        nav->addWidget(b);
    nav->addStretch();
    connect(NavFirst, &QPushButton::clicked, this, [this] { moveTo(0); });
    // Prior and Next may ask for a row outside the list; moveTo() brings it back in range. On the
    // first row Prior asks for -1 and stays on 0.
    connect(NavPrior, &QPushButton::clicked, this, [this] { moveTo(DBGrid1->currentIndex().row() - 1); });
    connect(NavNext, &QPushButton::clicked, this, [this] { moveTo(DBGrid1->currentIndex().row() + 1); });
    connect(NavLast, &QPushButton::clicked, this, [this] { moveTo(model_->rowCount() - 1); });
    connect(NavRefresh, &QPushButton::clicked, this, [this] {
        grid_->reload();
        // The callback is made here by hand, so that the window shows the row's values again even
        // when the reload leaves the cursor where it was.
        if (onRowChanged)
            onRowChanged();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(nav);
}

BookGrid::~BookGrid() = default;

void BookGrid::attach(dq::xbase::Dataset *table, const QStringList &fields, const QStringList &captions,
                      const QStringList &amounts)
{
    table_ = table;
    if (table) {
        std::vector<dq::ListColumn> columns;
        // captions may be shorter than fields: value() gives an empty caption for a missing one.
        // When detaching, the columns are left as they are.
        for (int c = 0; c < fields.size(); ++c)
            columns.push_back({fields[c], captions.value(c), amounts.contains(fields[c])});
        grid_->setColumns(columns);
    }
    grid_->setDataset(table);
}

void BookGrid::syncToTable()
{
    grid_->syncToTable();
}

void BookGrid::refresh()
{
    grid_->syncToTable();
}

void BookGrid::paintColumns(int blueColumn, const QString &yellowField)
{
    grid_->setOrderField(yellowField);
    // The colour is kept by field name, so the column number is translated through the model
    // first. A negative blueColumn paints none.
    if (blueColumn >= 0)
        grid_->setColumnColor(model_->columnField(blueColumn), QColor(218, 237, 250));
}

QString BookGrid::positionText() const
{
    return grid_->positionText();
}

void BookGrid::setNavigatorEnabled(bool on)
{
    DBGrid1->setEnabled(on);
    for (QPushButton *b : {NavFirst, NavPrior, NavNext, NavLast, NavRefresh})
        b->setEnabled(on);
}

void BookGrid::loadLayout() { grid_->loadLayout(); }
void BookGrid::saveLayout() { grid_->saveLayout(); }

void BookGrid::startAtLast(dq::xbase::Dataset &table)
{
    // The order is chosen before last(), because which row is last depends on it. A kept value
    // that leaves the table on order 0 is replaced by order 1.
    table.setOrder(xStrToInt(xReadString(key_, QStringLiteral("SORT"), QStringLiteral("1"))));
    if (table.order() == 0)
        table.setOrder(1);
    table.last();
}

void BookGrid::closeBook(const dq::xbase::Dataset &table)
{
    // Order and layout are written while the table is still attached; detaching comes last.
    xWriteString(key_, QStringLiteral("SORT"), QString::number(table.order()));
    saveLayout();
    attach(nullptr, {}, {});
}

void BookGrid::moveTo(int row)
{
    row = std::clamp(row, 0, model_->rowCount() - 1);
    // Without a current cell column() is -1 and column 0 is taken; otherwise the cursor keeps its
    // column.
    if (row >= 0)
        DBGrid1->setCurrentIndex(model_->index(row, std::max(0, DBGrid1->currentIndex().column())));
}

} // namespace dq::quotation
