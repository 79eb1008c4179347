#include "uDQEvent.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "uFontChange.h"
#include "xDQScope92.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using dq::DQEventLogic;
using dq::xbase::Dataset;
using dq::xbase::DatasetTableModel;

namespace {

const QString kKey = QStringLiteral("uDQEvent");
const QString kActionField = QStringLiteral("DQEVENT04");

TEventExcelExport &installedExport()
{
    static TEventExcelExport exporter;
    return exporter;
}

// Paints the column of the current order yellow and the actions "삭제" red and "수정" blue
// (yellow in the selected row).
class EventGridDelegate : public QStyledItemDelegate {
public:
    EventGridDelegate(TFormDQEvent *form, QObject *parent) : QStyledItemDelegate(parent), form_(form) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString field = form_->model()->columnField(index.column());
        const bool current = !form_->highlightedColumn().isEmpty()
                             && field.compare(form_->highlightedColumn(), Qt::CaseInsensitive) == 0;
        option->backgroundBrush = QBrush(current ? QColor(Qt::yellow) : QColor(Qt::white));
        if (field == kActionField) {
            const QString action = index.data().toString();
            const QColor normal = DQEventLogic::actionColor(action, false);
            if (normal.isValid()) {
                option->palette.setColor(QPalette::Text, normal);
                option->palette.setColor(QPalette::HighlightedText, DQEventLogic::actionColor(action, true));
            }
        }
    }

private:
    TFormDQEvent *form_;
};

} // namespace

// ---- opener and writer -------------------------------------------------------------------------

bool xEventOpen(const QString &Folder, Dataset &Table, bool FullCommit, bool RebuildIndex)
{
    static const dq::OpenerSpec *def = dq::findOpenerSpec(u"xEventOpen");
    return dq::OpenTableBySpec(*def, Folder, Table, FullCommit, RebuildIndex);
}

bool xEventAdd(const QString &Kind, const QString &Action, const QString &OldNo, const QString &NewNo, Dataset &Table)
{
    QString error;
    if (DQEventLogic::append(Table, Kind, Action, OldNo, NewNo, &error))
        return true;
    xMessage(error);
    return false;
}

TEventAddProc xEventAddProc()
{
    return [](const QString &kind, const QString &action, const QString &oldNo, const QString &newNo, Dataset *table) {
        return table && DQEventLogic::append(*table, kind, action, oldNo, newNo);
    };
}

TEventExcelExport xSetEventExcelExport(TEventExcelExport exporter)
{
    TEventExcelExport old = std::move(installedExport());
    installedExport() = std::move(exporter);
    return old;
}

TEventExcelExport xEventExcelExport() { return installedExport(); }

// ---- the viewer -----------------------------------------------------------------------------------

TFormDQEvent::TFormDQEvent(QWidget *parent)
    : QDialog(parent)
    , table_(std::make_unique<Dataset>())
{
    setWindowTitle(QStringLiteral(" 이벤트관리자"));
    table_->setTableName(QStringLiteral("DQEVENT.DBF"));
    auto *layout = new QVBoxLayout(this);

    model_ = new DatasetTableModel(table_.get(), this);
    model_->setColumns(DQEventLogic::columnNames(), DQEventLogic::columnCaptions());
    DBGrid1 = new QTableView(this);
    DBGrid1->setModel(model_);
    DBGrid1->setItemDelegate(new EventGridDelegate(this, DBGrid1));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(DBGrid1, 1);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { currentRowChanged(); });

    PopupMenu = new QMenu(this);
    PopUpSortDate = PopupMenu->addAction(QStringLiteral("&1. 작업일자순 정렬"), this, &TFormDQEvent::SortByDate);
    PopUpSortCode = PopupMenu->addAction(QStringLiteral("&2. 고객번호순 정렬"), this, &TFormDQEvent::SortByCode);
    PopUpExcel = PopupMenu->addAction(QStringLiteral("&3. 범위설정 후 엑셀저장"), this, [this] { ExportRange(); });
    PopUpFont = PopupMenu->addAction(QStringLiteral("&4. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                                     &TFormDQEvent::ChangeFont);
    PopUpReset = PopupMenu->addAction(
        QStringLiteral("&5. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), this,
        &TFormDQEvent::ResetGridLayout);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu->popup(DBGrid1->viewport()->mapToGlobal(p)); });

    auto *buttons = new QHBoxLayout;
    BitBtnRestore = new QPushButton(QStringLiteral("삭제자료복구[F2]"), this);
    BitBtnRestore->setToolTip(QStringLiteral("(작업) 항목이 '삭제'로 되어있는 자료를 복구합니다"));
    BitBtnRestore->setEnabled(false);
    BitBtnClose = new QPushButton(QStringLiteral("확인[Esc]"), this);
    BitBtnRestore->setAutoDefault(false);
    BitBtnClose->setAutoDefault(false);
    buttons->addWidget(BitBtnRestore);
    buttons->addStretch(1);
    buttons->addWidget(BitBtnClose);
    layout->addLayout(buttons);
    connect(BitBtnRestore, &QPushButton::clicked, this, [this] { RestoreDeleted(); });
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);

    // F2 anywhere in the window, the grid included.
    auto *f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f2->setContext(Qt::WindowShortcut);
    connect(f2, &QShortcut::activated, this, [this] {
        if (BitBtnRestore->isEnabled())
            BitBtnRestore->click();
    });

    resize(720, 480);
}

TFormDQEvent::~TFormDQEvent()
{
    model_->setDataset(nullptr);
}

bool TFormDQEvent::isOpen() const { return table_->isOpen(); }

void TFormDQEvent::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    xApplyFormColor(this);
    QPalette gp = DBGrid1->horizontalHeader()->palette();
    gp.setColor(QPalette::Button, xFormColor());
    gp.setColor(QPalette::Window, xFormColor());
    DBGrid1->horizontalHeader()->setPalette(gp);

    if (!xEventOpen(xDataFolder(), *table_, false, false)) {
        xMessage(xOpenTableMessage(*table_));
    } else {
        table_->last();
    }
    model_->reload();
    markOrderColumn();
    selectRecord(table_->isOpen() ? table_->recNo() : 0, model_->rowCount() - 1);

    xGridLoad(kKey, DBGrid1);
    xReadPosition(this, kKey, 200, 200);
}

void TFormDQEvent::done(int result)
{
    if (shown_) {
        table_->close();
        model_->reload();
        xWritePosition(this, kKey, y(), x());
        xGridSave(kKey, DBGrid1);
        shown_ = false;
    }
    QDialog::done(result);
}

void TFormDQEvent::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        BitBtnClose->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormDQEvent::selectRecord(uint32_t recno, int fallbackRow)
{
    if (model_->rowCount() == 0) {
        currentRowChanged();
        return;
    }
    int row = recno ? model_->rowOfRecNo(recno) : -1;
    if (row < 0 && recno && table_->isOpen() && table_->go(recno)) {
        // Not among the rows read so far: its place in the order.
        if (const int position = table_->keyNo(); position > 0)
            row = position - 1;
    }
    if (row < 0 || row >= model_->rowCount())
        row = qBound(0, fallbackRow, model_->rowCount() - 1);
    const QModelIndex index = model_->index(row, 0);
    DBGrid1->setCurrentIndex(index);
    DBGrid1->scrollTo(index);
    currentRowChanged();
}

void TFormDQEvent::currentRowChanged()
{
    const QModelIndex index = DBGrid1->currentIndex();
    if (table_->isOpen() && index.isValid()) {
        if (const uint32_t recno = model_->recNoAt(index.row()); recno && recno != table_->recNo())
            table_->go(recno);
    }
    BitBtnRestore->setEnabled(table_->isOpen() && index.isValid() && DQEventLogic::canRecall(*table_));
}

void TFormDQEvent::markOrderColumn()
{
    highlighted_ = table_->isOpen() ? DQEventLogic::highlightedColumn(*table_) : QString();
    DBGrid1->viewport()->update();
}

void TFormDQEvent::selectOrder(const QString &tag)
{
    if (!table_->isOpen())
        return;
    const uint32_t recno = table_->recNo();
    if (!table_->setOrder(tag)) {
        xMessage(table_->errorText());
        return;
    }
    model_->refresh();
    markOrderColumn();
    selectRecord(recno, 0);
}

void TFormDQEvent::SortByDate() { selectOrder(QStringLiteral("DQEVENT01")); }

void TFormDQEvent::SortByCode() { selectOrder(QStringLiteral("DQEVENT05")); }

bool TFormDQEvent::ExportRange()
{
    if (!table_->isOpen())
        return false;
    DQScope92Logic::Result range;
    if (AskRange) {
        range = AskRange();
    } else {
        TFormDQScope92 scope(this);
        if (scope.exec() == QDialog::Accepted)
            range = {scope.Kind, scope.FromDate, scope.ToDate};
    }
    if (range.Kind == 0)
        return false;
    const TEventExcelExport exporter = ExportToExcel ? ExportToExcel : xEventExcelExport();
    if (!exporter) {
        xMessage(QStringLiteral("엑셀 저장 기능이 설치되어 있지 않습니다."));
        return false;
    }

    const uint32_t recno = table_->recNo();
    DBGrid1->setUpdatesEnabled(false);
    QString error;
    const bool ok = DQEventLogic::exportRange(*table_, range, [&] { exporter(this, *table_); }, &error);
    model_->refresh();
    markOrderColumn();
    selectRecord(recno, 0);
    DBGrid1->setUpdatesEnabled(true);
    if (!ok)
        xMessage(error);
    return ok;
}

void TFormDQEvent::ChangeFont()
{
    QString name = DBGrid1->font().family();
    QString size = QString::number(DBGrid1->font().pointSize());
    if (AskFont) {
        if (!AskFont(name, size))
            return;
    } else {
        TFormFontChange dialog(this);
        dialog.FontName = name;
        dialog.FontSize = size;
        if (dialog.exec() != QDialog::Accepted)
            return;
        name = dialog.ChosenFontName();
        size = dialog.ChosenFontSize();
    }
    QFont f = DBGrid1->font();
    f.setFamily(name);
    if (const int points = size.toInt(); points > 0)
        f.setPointSize(points);
    DBGrid1->setFont(f);
    DBGrid1->horizontalHeader()->setFont(f);
}

void TFormDQEvent::ResetGridLayout() { xGridReset(kKey); }

bool TFormDQEvent::RestoreDeleted()
{
    if (!table_->isOpen() || !DQEventLogic::canRecall(*table_))
        return false;
    if (!OnRestoreDeleted) {
        xMessage(QStringLiteral("삭제자료를 복구할 수 없습니다.\r복구 기능이 연결되어 있지 않습니다."));
        return false;
    }
    const int row = DBGrid1->currentIndex().row();
    QString error;
    const DQEventLogic::RecallResult result = DQEventLogic::recall(*table_, OnRestoreDeleted, &error);
    if (!error.isEmpty())
        xMessage(error);
    model_->refresh();
    const bool tried = result == DQEventLogic::RecallResult::Recalled || result == DQEventLogic::RecallResult::Failed;
    selectRecord(table_->recNo(), tried ? row + 1 : row);
    return tried;
}
