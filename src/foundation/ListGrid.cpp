#include "ListGrid.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "GridRow.h"
#include "uFontChange.h"
#include "xModule.h"

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableView>

namespace dq {

// Set while the grid's window is not the active one (left for another window).
constexpr const char *kLeftProperty = "dqListGridWindowLeft";

namespace {
// The dataset the rows come from: the grid's, or the model's when the window keeps the grid
// and its dataset apart.
dq::xbase::Dataset *countedDataset(dq::xbase::Dataset *grids, dq::xbase::DatasetTableModel *model)
{
    if (grids)
        return grids;
    return model ? model->dataset() : nullptr;
}
} // namespace

class ListGridDelegate : public QStyledItemDelegate {
public:
    ListGridDelegate(ListGrid *grid, QObject *parent) : QStyledItemDelegate(parent), grid_(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int column = index.column();
        if (column >= 0 && column < int(grid_->columns_.size()) && grid_->columns_[size_t(column)].amount) {
            option->text = grid_->shownText(index);
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        const QColor background = grid_->columnBackground(column);
        if (background != option->palette.color(QPalette::Base))
            option->backgroundBrush = background;
        if (grid_->rowColors_) {
            const ListRowColors c = grid_->rowColors_(index.row());
            if (c.text.isValid())
                option->palette.setColor(QPalette::Text, c.text);
            if (c.selectedText.isValid())
                option->palette.setColor(QPalette::HighlightedText, c.selectedText);
        }
        if (grid_->cellColors_) {
            const ListRowColors c = grid_->cellColors_(index);
            if (c.text.isValid())
                option->palette.setColor(QPalette::Text, c.text);
            if (c.selectedText.isValid())
                option->palette.setColor(QPalette::HighlightedText, c.selectedText);
        }
    }

private:
    ListGrid *grid_;
};

// What the view shows over the grid's model: computed columns through their text, and the
// mark field as this window last wrote it (the model's rows may have been read before).
class ListGridShownModel : public QIdentityProxyModel {
public:
    ListGridShownModel(ListGrid *grid) : QIdentityProxyModel(grid), grid_(grid) {}

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || index.column() < 0 || index.column() >= int(grid_->columns_.size()))
            return QIdentityProxyModel::data(index, role);
        const ListColumn &c = grid_->columns_[size_t(index.column())];
        if (!c.text && (grid_->markField_.isEmpty() || c.field.compare(grid_->markField_, Qt::CaseInsensitive) != 0))
            return QIdentityProxyModel::data(index, role);
        QString value = QIdentityProxyModel::data(index, role).toString();
        if (!grid_->toggled_.isEmpty() && c.field.compare(grid_->markField_, Qt::CaseInsensitive) == 0) {
            const auto it = grid_->toggled_.constFind(QIdentityProxyModel::data(index, Qt::UserRole).toUInt());
            if (it != grid_->toggled_.constEnd())
                value = *it;
        }
        return c.text ? c.text(value) : value;
    }

private:
    ListGrid *grid_;
};

ListGrid::ListGrid(QTableView *view, const QString &key, dq::xbase::DatasetTableModel *model)
    : QObject(view), view_(view), key_(key), model_(model)
{
    if (!model_) {
        ownsModel_ = true;
        model_ = new dq::xbase::DatasetTableModel(nullptr, this);
        view_->setModel(model_);
    }
    rows_ = model_;
    setUp();
    connect(model_, &dq::xbase::DatasetTableModel::readFailed, this, [this](const dq::xbase::Status &error) {
        setReadFailure(error.userMessage());
        showCounter(); // rows that cannot be read are not counted
        tellReadFailure(error.file(), error.userMessage());
    });
}

ListGrid::ListGrid(QTableView *view, const QString &key, QAbstractItemModel *rows)
    : QObject(view), view_(view), key_(key), rows_(rows)
{
    setUp();
}

void ListGrid::setUp()
{
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->horizontalHeader()->setSectionsMovable(true);
    view_->setItemDelegate(new ListGridDelegate(this, view_));
    view_->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ListGrid::followView);
    connect(rows_, &QAbstractItemModel::modelReset, this, [this] { toggled_.clear(); });
    // The counter follows the rows: added, removed, read again.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(rows_, signal, this, [this] { showCounter(); });
    connect(rows_, &QAbstractItemModel::modelReset, this, [this] { showCounter(); });
    view_->installEventFilter(this);
    connect(view_, &QTableView::doubleClicked, this, &ListGrid::doubleClicked);

    menu_ = new QMenu(view_);
    ownEnd_ = menu_->addSeparator();
    ownEnd_->setVisible(false);
    font_ = menu_->addAction(QString(), this, [this] { chooseFont(); });
    font_->setObjectName(QStringLiteral("PopUpFont"));
    reset_ = menu_->addAction(QString(), this, [this] {
        xGridReset(key_);
        restoreOpeningLayout(); // at once, not only at the next opening
    });
    reset_->setObjectName(QStringLiteral("PopUpReset"));
    renumberMenu();
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { menu_->popup(view_->viewport()->mapToGlobal(at)); });
}

// A window's own model may be gone already (the window's children go first).
ListGrid::~ListGrid()
{
    if (ownsModel_ && model_)
        model_->setDataset(nullptr);
}

void ListGrid::setColumns(const std::vector<ListColumn> &columns)
{
    columns_ = columns;
    QStringList fields, captions;
    for (const ListColumn &c : columns_) {
        fields << c.field;
        captions << (c.caption.isEmpty() ? c.field : c.caption);
    }
    if (model_)
        model_->setColumns(fields, captions);
    for (int i = 0; i < int(columns_.size()); ++i) {
        const ListColumn &c = columns_[size_t(i)];
        if (!model_) { // the saved layout finds the column by its field
            if (!c.caption.isEmpty())
                rows_->setHeaderData(i, Qt::Horizontal, c.caption);
            if (!c.field.isEmpty())
                rows_->setHeaderData(i, Qt::Horizontal, c.field, kGridFieldRole);
            if (c.amount)
                rows_->setHeaderData(i, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
        }
        if (c.amount && model_)
            model_->setHeaderData(i, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter),
                                  dq::xbase::DatasetTableModel::kCellAlignmentRole);
        if (c.width > 0)
            view_->horizontalHeader()->resizeSection(i, c.width);
        if (c.text)
            useShownModel();
    }
}

// The view shows the grid's model through the shown model; a window's own proxy stays.
void ListGrid::useShownModel()
{
    if (shown_ || !model_ || view_->model() != model_)
        return;
    shown_ = new ListGridShownModel(this);
    shown_->setSourceModel(model_);
    const QModelIndex current = view_->currentIndex();
    view_->setModel(shown_);
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ListGrid::followView);
    if (current.isValid())
        view_->setCurrentIndex(shown_->index(current.row(), current.column()));
}

void ListGrid::toldReadFailure(const QString &file)
{
    if (!file.isEmpty() && !toldFailures_.contains(file, Qt::CaseInsensitive))
        toldFailures_ << file;
}

void ListGrid::tellReadFailure(const QString &file, const QString &message)
{
    if (toldFailures_.contains(file, Qt::CaseInsensitive))
        return;
    toldFailures_ << file;
    // The message belongs to the window that shows the rows, also while that window is still
    // coming up (the rows are first read as it is shown, before it has the keyboard): it
    // opens above it, a stay-on-top ledger included, and has the keyboard.
    xMessageOver(view_, message);
}

void ListGrid::setReadFailure(const QString &message)
{
    const bool wasRead = readFailure_.isEmpty();
    readFailure_ = message;
    if (wasRead != message.isEmpty())
        emit rowsReadChanged(message.isEmpty());
}

// The rows were read anew: what their reading met so far is what holds now.
void ListGrid::checkRowsRead()
{
    dq::xbase::Dataset *shown = countedDataset(dataset_, model_);
    if (!model_ || !shown || model_->dataset() != shown)
        return;
    const dq::xbase::Status &error = model_->readError();
    setReadFailure(error.isOk() ? QString() : error.userMessage());
}

uint32_t ListGrid::shownRecNo() const
{
    dq::xbase::Dataset *shown = countedDataset(dataset_, model_);
    if (!model_ || !shown || !shown->isOpen() || model_->dataset() != shown || shown->eof())
        return 0;
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid() || current.row() >= model_->rowCount())
        return 0;
    const uint32_t recno = model_->recNoAt(current.row());
    return recno != 0 && recno == shown->recNo() ? recno : 0;
}

void ListGrid::followView(const QModelIndex &current)
{
    if (!model_) { // a window's own rows: nothing to move
        if (!syncing_ && current.isValid()) {
            showCounter();
            emit rowChanged();
        }
        return;
    }
    if (syncing_ || !dataset_ || !dataset_->isOpen() || !current.isValid() || (syncGuard_ && !syncGuard_()))
        return;
    const uint32_t recno = model_->recNoAt(current.row());
    if (recno != 0 && recno != dataset_->recNo())
        dataset_->go(recno);
    showCounter();
    emit rowChanged();
}

void ListGrid::setMarkField(const QString &field, const QString *mark, int *count)
{
    markField_ = field;
    mark_ = mark;
    markCount_ = count;
    toggled_.clear();
    if (!field.isEmpty())
        useShownModel();
}

bool ListGrid::toggleMark()
{
    if (markField_.isEmpty() || !mark_ || !markCount_ || !dataset_ || !dataset_->isOpen())
        return false;
    // Only the row the grid shows as current is marked: the grid first shows the row the
    // window may have moved the table to, where it can.
    syncToTable();
    const uint32_t rec = shownRecNo();
    if (rec == 0)
        return false;
    if (!xMarkToggle(dataset_, markField_, *mark_, *markCount_))
        return false;
    dq::xbase::Dataset::ListRow row;
    if (dataset_->readRow(rec, row))
        toggled_.insert(rec, dataset_->rowField(row, dataset_->fieldIndex(markField_)));
    syncToTable();
    emit marked();
    return true;
}

void ListGrid::setMarkAction(std::function<void()> mark)
{
    markAction_ = std::move(mark);
}

void ListGrid::setKeyButton(int key, QAbstractButton *button)
{
    if (!button) {
        keys_.remove(key);
        return;
    }
    QPointer<QAbstractButton> b(button);
    setKeyAction(key, [b] {
        if (b && b->isEnabled())
            b->click();
    });
}

void ListGrid::setKeyAction(int key, std::function<void()> run)
{
    keys_.insert(key, std::move(run));
    watchWindow();
}

// Keys pressed elsewhere in the window reach the window when their widget leaves them.
void ListGrid::watchWindow()
{
    QWidget *window = view_->window();
    if (window == view_ || window == watchedWindow_)
        return;
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
    watchedWindow_ = window;
    window->installEventFilter(this);
}

bool ListGrid::runKey(int key)
{
    const auto it = keys_.constFind(key);
    if (it == keys_.constEnd())
        return false;
    const std::function<void()> run = *it; // the routine may change the map
    if (run)
        run();
    return true;
}

bool ListGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view_ && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)
        && (!keys_.isEmpty() || dataset_))
        watchWindow();
    // A window opened again tells again what it cannot read: the user may not have seen the
    // message of the last opening, and the damage is still there.
    if (watched == view_ && event->type() == QEvent::Show && !event->spontaneous())
        toldFailures_.clear();
    // The user comes back to the window (from a window it opened, another program, another
    // PC's work): rows changed, added or deleted meanwhile by any of them are read again and
    // the table's row as stored now is shown, unless an entry holds the grid. Only a return
    // counts: the window's first activation after it was shown has just read its rows.
    if (watched == watchedWindow_ && event->type() == QEvent::WindowDeactivate)
        setProperty(kLeftProperty, true);
    if (watched == watchedWindow_ && event->type() == QEvent::WindowActivate && property(kLeftProperty).toBool()
        && model_ && dataset_ && dataset_->isOpen() && model_->dataset() == dataset_ && view_->isVisible()
        && view_->isEnabled() && (!syncGuard_ || syncGuard_())) {
        setProperty(kLeftProperty, false);
        const uint32_t recno = dataset_->recNo();
        places_.forget(); // the counter too: a row deleted elsewhere leaves no other trace
        model_->reload();
        if (recno != 0 && !dataset_->eof())
            dataset_->go(recno);
        syncToTable();
        checkRowsRead();
        emit rowChanged();
    }
    if (event->type() == QEvent::KeyPress && (watched == view_ || watched == watchedWindow_)) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (watched == view_ && k->key() == Qt::Key_Space && (markAction_ || !markField_.isEmpty())) {
            if (markAction_)
                markAction_();
            else
                toggleMark();
            return true;
        }
        // A mapped key alone clicks its button: Alt+F4 still closes the window, and a key
        // held down does not click again and again.
        const bool plain = (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && !k->isAutoRepeat() && runKey(k->key()))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void ListGrid::setCounter(QLabel *label, std::function<QString()> text)
{
    counter_ = label;
    counterText_ = std::move(text);
    showCounter();
}

void ListGrid::showCounter()
{
    dq::xbase::Dataset *counted = countedDataset(dataset_, model_);
    if (!counter_ || (model_ && (!counted || !counted->isOpen())))
        return;
    counter_->setText(counterText_ ? counterText_() : positionText());
}

void ListGrid::setDataset(dq::xbase::Dataset *dataset)
{
    if (!model_)
        return;
    dataset_ = dataset;
    model_->setDataset(dataset);
    if (dataset_)
        watchWindow();
    syncToTable();
    checkRowsRead();
}

void ListGrid::syncToTable()
{
    if (!dataset_ || !dataset_->isOpen())
        return;
    model_->refresh();
    // A detached model keeps showing what it read: the table is the window's meanwhile.
    const int row = model_->dataset() == dataset_ ? agreeOnCurrentRow(*model_, *dataset_, view_->currentIndex().row())
                                                  : model_->rowOfRecNo(dataset_->recNo());
    QAbstractItemModel *shown = view_->model();
    if (row >= 0 && row < shown->rowCount()) {
        syncing_ = true;
        const QModelIndex i = shown->index(row, std::max(0, view_->currentIndex().column()));
        view_->setCurrentIndex(i);
        view_->scrollTo(i);
        syncing_ = false;
    }
    view_->viewport()->update();
    showCounter();
}

void ListGrid::goToRecord(uint32_t recno)
{
    if (!dataset_ || !dataset_->isOpen())
        return;
    if (recno != 0)
        dataset_->go(recno);
    syncToTable();
    // The row as stored now, whatever finding its place read (the row at recno's place when
    // the grid does not show recno).
    if (const uint32_t at = dataset_->recNo(); at != 0 && !dataset_->eof())
        dataset_->go(at);
}

void ListGrid::reload()
{
    places_.forget(); // rows deleted elsewhere leave no other trace
    if (!model_) {
        view_->viewport()->update();
        showCounter();
        return;
    }
    model_->reload();
    syncToTable();
    checkRowsRead();
}

QString ListGrid::positionText() const
{
    if (!model_) {
        const QModelIndex current = view_->currentIndex();
        return QStringLiteral("%1 / %2").arg(current.isValid() ? current.row() + 1 : 0).arg(rows_->rowCount());
    }
    dq::xbase::Dataset *counted = countedDataset(dataset_, model_);
    if (!counted || !counted->isOpen())
        return QStringLiteral("0 / %1").arg(model_->rowCount());
    // The rows are counted once per change of the table (the model's own count and places
    // include deleted rows it has not walked past yet). Rows that cannot be read are not
    // counted: the rows shown are, and the current row only where the grid shows it.
    const int rows = rowsRead() ? places_.count(*counted) : -1;
    if (rows < 0) {
        const bool onRow = shownRecNo() != 0;
        return QStringLiteral("%1 / %2").arg(onRow ? view_->currentIndex().row() + 1 : 0).arg(model_->rowCount());
    }
    return QStringLiteral("%1 / %2").arg(places_.position(*counted)).arg(rows);
}



// The rows the list shows: the model's count is an upper bound while deleted rows are hidden
// (they keep their index entries), so they are counted, once per change of the table.
int ListGrid::shownRows() const
{
    dq::xbase::Dataset *counted = countedDataset(dataset_, model_);
    if (!model_ || !counted || !counted->isOpen())
        return rows_->rowCount();
    const int n = rowsRead() ? places_.count(*counted) : -1;
    return n < 0 ? model_->rowCount() : n;
}

QString ListGrid::shownText(const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const int column = index.column();
    return column >= 0 && column < int(columns_.size()) && columns_[size_t(column)].amount ? amountText(text) : text;
}

QAction *ListGrid::addMenuItem(const QString &text, std::function<void()> run, bool trailing)
{
    auto *a = new QAction(text, menu_);
    a->setProperty("listGridText", text);
    connect(a, &QAction::triggered, this, [run = std::move(run)] {
        if (run)
            run();
    });
    if (trailing) {
        menu_->addAction(a);
    } else {
        menu_->insertAction(ownEnd_, a);
        ownEnd_->setVisible(true);
    }
    renumberMenu();
    return a;
}

void ListGrid::addMenuSeparator()
{
    menu_->insertSeparator(ownEnd_);
}

void ListGrid::setMenuKeys(const QString &fontKey, const QString &resetKey)
{
    fontKey_ = fontKey;
    resetKey_ = resetKey;
    renumberMenu();
}

void ListGrid::renumberMenu()
{
    const bool ownKeys = !fontKey_.isEmpty();
    int n = 0;
    for (QAction *a : menu_->actions()) {
        if (a->isSeparator())
            continue;
        const QString key = QString::number(++n);
        if (a == font_)
            a->setText(QStringLiteral("&%1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다").arg(ownKeys ? fontKey_ : key));
        else if (a == reset_)
            a->setText(QStringLiteral("&%1. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다")
                           .arg(ownKeys ? resetKey_ : key));
        else if (ownKeys)
            a->setText(a->property("listGridText").toString());
        else
            a->setText(QStringLiteral("&%1. %2").arg(key, a->property("listGridText").toString()));
    }
}

void ListGrid::loadLayout()
{
    // The widths the window opens with, before a saved layout changes them: what the reset
    // brings back.
    QHeaderView *header = view_->horizontalHeader();
    if (openingWidths_.isEmpty())
        for (int c = 0; c < header->count(); ++c)
            openingWidths_ << header->sectionSize(c);
    xGridLoad(key_, view_);
}

void ListGrid::restoreOpeningLayout()
{
    QHeaderView *header = view_->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        if (header->visualIndex(c) != c)
            header->moveSection(header->visualIndex(c), c);
    if (rows_->rowCount() > 0) {
        view_->resizeColumnsToContents();
        for (int c = 0; c < header->count(); ++c)
            view_->setColumnWidth(c, view_->columnWidth(c) + 4);
    }
    for (int c = 0; c < header->count() && c < openingWidths_.size(); ++c)
        view_->setColumnWidth(c, std::max(view_->columnWidth(c), openingWidths_[c]));
}

void ListGrid::saveLayout()
{
    xGridSave(key_, view_);
}

void ListGrid::layAtFirstFill(bool hasRows, int margin)
{
    if (laid_)
        return;
    // An empty list keeps the widths it was given: fitted to their titles alone the columns
    // would cut every value shown later, and be stored so.
    if (hasRows) {
        view_->resizeColumnsToContents();
        QHeaderView *header = view_->horizontalHeader();
        for (int c = 0; c < header->count(); ++c)
            view_->setColumnWidth(c, view_->columnWidth(c) + margin);
    }
    loadLayout();
    laid_ = hasRows; // an empty list has no widths of its own yet
}

void ListGrid::saveLaidLayout()
{
    if (laid_)
        saveLayout();
}

void ListGrid::chooseFont()
{
    QString name = view_->font().family();
    QString size = QString::number(view_->font().pointSize());
    if (!(fontChooser_ ? fontChooser_(name, size) : fontDialog(view_->window(), name, size)))
        return;
    QFont font = view_->font();
    font.setFamily(name);
    if (const int points = xStrToInt(size); points > 0)
        font.setPointSize(points);
    view_->setFont(font);
    view_->horizontalHeader()->setFont(font);
}

bool ListGrid::fontDialog(QWidget *parent, QString &name, QString &size)
{
    TFormFontChange f(parent);
    f.FontName = name;
    f.FontSize = size;
    if (f.exec() != QDialog::Accepted)
        return false;
    name = f.ChosenFontName();
    size = f.ChosenFontSize();
    return true;
}

void ListGrid::setFontChooser(std::function<bool(QString &name, QString &size)> ask)
{
    fontChooser_ = std::move(ask);
}

void ListGrid::setCellColors(std::function<ListRowColors(const QModelIndex &index)> colors)
{
    cellColors_ = std::move(colors);
    view_->viewport()->update();
}

void ListGrid::setSyncGuard(std::function<bool()> guard)
{
    syncGuard_ = std::move(guard);
}

void ListGrid::setOrderField(const QString &field)
{
    orderField_ = field;
    view_->viewport()->update();
}

QString ListGrid::orderField() const
{
    if (!orderField_.isEmpty())
        return orderField_;
    return dataset_ && dataset_->isOpen() ? dataset_->orderName() : QString();
}

void ListGrid::setColumnColor(const QString &field, const QColor &color)
{
    columnColors_.insert(field.toUpper(), color);
    view_->viewport()->update();
}

void ListGrid::setRowColors(std::function<ListRowColors(int row)> colors)
{
    rowColors_ = std::move(colors);
    view_->viewport()->update();
}

QColor ListGrid::columnBackground(int column) const
{
    if (column >= 0 && column < int(columns_.size()) && columns_[size_t(column)].color.isValid())
        return columns_[size_t(column)].color;
    const QString field = fieldAt(column).toUpper();
    const QString order = orderField().toUpper();
    if (!order.isEmpty() && field == order)
        return orderColor();
    if (const auto it = columnColors_.constFind(field); it != columnColors_.constEnd())
        return *it;
    return view_->palette().color(QPalette::Base);
}

QString ListGrid::fieldAt(int column) const
{
    if (column >= 0 && column < int(columns_.size()))
        return columns_[size_t(column)].field;
    return model_ ? model_->columnField(column) : QString();
}

QString ListGrid::amountText(const QString &value)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?)(\\d+)(\\.\\d*)?\\s*$"));
    const QRegularExpressionMatch m = number.match(value);
    if (!m.hasMatch())
        return value;
    QString digits = m.captured(2);
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    const QString sign = m.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString();
    return sign + digits + m.captured(3);
}

} // namespace dq
