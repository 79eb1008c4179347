#include "BookGrid.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "uFontChange.h"
#include "xModule.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace dq::quotation {

class ColorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QMap<int, QColor> colors;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto it = colors.constFind(index.column());
        if (it != colors.constEnd())
            option->backgroundBrush = *it;
    }
};

namespace {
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
    auto *router = new KeyRouter(window, std::move(handler));
    for (QWidget *w : window->findChildren<QWidget *>())
        if (!qobject_cast<QMenu *>(w))
            w->installEventFilter(router);
}

QPushButton *bookButton(const QString &objectName, const QString &text, const QString &hint)
{
    auto *b = new QPushButton(text);
    b->setObjectName(objectName);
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
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    delegate_ = new ColorDelegate(DBGrid1);
    DBGrid1->setItemDelegate(delegate_);
    model_ = new dq::xbase::DatasetTableModel(nullptr, this);
    DBGrid1->setModel(model_);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (syncing_ || !table_ || !table_->isOpen())
            return;
        const uint32_t recno = model_->recNoAt(DBGrid1->currentIndex().row());
        if (recno != 0 && recno != table_->recNo())
            table_->go(recno);
        if (onRowChanged)
            onRowChanged();
    });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
        if (onDoubleClick)
            onDoubleClick();
    });
    PopupMenu = new QMenu(this);
    PopupMenu->addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                         [this] { chooseFont(); });
    PopupMenu->addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"),
                         this, [this] { xGridReset(key_); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu->popup(DBGrid1->viewport()->mapToGlobal(p)); });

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
    connect(NavPrior, &QPushButton::clicked, this, [this] { moveTo(DBGrid1->currentIndex().row() - 1); });
    connect(NavNext, &QPushButton::clicked, this, [this] { moveTo(DBGrid1->currentIndex().row() + 1); });
    connect(NavLast, &QPushButton::clicked, this, [this] { moveTo(model_->rowCount() - 1); });
    connect(NavRefresh, &QPushButton::clicked, this, [this] {
        model_->reload();
        syncToTable();
        if (onRowChanged)
            onRowChanged();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(nav);
}

BookGrid::~BookGrid() { model_->setDataset(nullptr); }

void BookGrid::attach(dq::xbase::Dataset *table, const QStringList &fields, const QStringList &captions)
{
    table_ = table;
    fields_ = fields;
    model_->setDataset(table);
    if (table)
        model_->setColumns(fields, captions);
    syncToTable();
}

void BookGrid::syncToTable()
{
    if (!table_ || !table_->isOpen())
        return;
    model_->refresh();
    int row = model_->rowOfRecNo(table_->recNo());
    if (row < 0 && table_->recNo() != 0 && !table_->eof())
        row = table_->orderEntryNo() - 1; // the entry's place, without a walk over the table
    if (row >= 0 && row < model_->rowCount()) {
        syncing_ = true;
        const QModelIndex i = model_->index(row, std::max(0, DBGrid1->currentIndex().column()));
        DBGrid1->setCurrentIndex(i);
        DBGrid1->scrollTo(i);
        syncing_ = false;
    }
}

void BookGrid::refresh()
{
    syncToTable();
    DBGrid1->viewport()->update();
}

void BookGrid::paintColumns(int blueColumn, const QString &yellowField)
{
    delegate_->colors.clear();
    const QString order = !yellowField.isEmpty() ? yellowField : table_ ? table_->orderName() : QString();
    for (int c = 0; c < fields_.size(); ++c)
        delegate_->colors[c] = fields_[c].compare(order, Qt::CaseInsensitive) == 0 ? QColor(Qt::yellow) : QColor(Qt::white);
    if (blueColumn >= 0)
        delegate_->colors[blueColumn] = QColor(218, 237, 250);
    DBGrid1->viewport()->update();
}

QString BookGrid::positionText() const
{
    const bool onRow = table_ && table_->isOpen() && table_->recNo() != 0 && !table_->eof();
    int row = onRow ? model_->rowOfRecNo(table_->recNo()) : -1;
    if (onRow && row < 0)
        row = table_->orderEntryNo() - 1;
    return QStringLiteral("%1 / %2").arg(onRow ? row + 1 : 0).arg(model_->rowCount());
}

void BookGrid::setNavigatorEnabled(bool on)
{
    DBGrid1->setEnabled(on);
    for (QPushButton *b : {NavFirst, NavPrior, NavNext, NavLast, NavRefresh})
        b->setEnabled(on);
}

void BookGrid::loadLayout() { xGridLoad(key_, DBGrid1); }
void BookGrid::saveLayout() { xGridSave(key_, DBGrid1); }

void BookGrid::moveTo(int row)
{
    row = std::clamp(row, 0, model_->rowCount() - 1);
    if (row >= 0)
        DBGrid1->setCurrentIndex(model_->index(row, std::max(0, DBGrid1->currentIndex().column())));
}

void BookGrid::chooseFont()
{
    TFormFontChange f(this);
    f.FontName = DBGrid1->font().family();
    f.FontSize = QString::number(DBGrid1->font().pointSize());
    if (f.exec() != QDialog::Accepted)
        return;
    QFont font = DBGrid1->font();
    font.setFamily(f.ChosenFontName());
    const int size = xStrToInt(f.ChosenFontSize());
    if (size > 0)
        font.setPointSize(size);
    DBGrid1->setFont(font);
    DBGrid1->horizontalHeader()->setFont(font);
}

} // namespace dq::quotation
