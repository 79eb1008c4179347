/*
 * Imports a workbook in two stages. loadFile() reads the sheet into the logic, shows it in the
 * grid and enables saving; saveRows() asks how to treat existing records, lets the logic prepare
 * and then stores the rows. applyFields() copies the caller's settings into the logic before each
 * stage, and the texts the logic collects are shown after each step. The first show queues the
 * file dialog by itself, and a finished save closes the window.
 */
#include "TFormExcel2DBF.h"

#include "TFormExcel2Stat.h"
#include "xModule.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The texts the import rules left for the user, one message window each.
void excel2DbfShow(const QStringList &told)
{
    for (const QString &text : told)
        xMessage(text);
}

} // namespace

TFormExcel2DBF::TFormExcel2DBF(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" XLS 관리"));
    auto *layout = new QVBoxLayout(this);
    auto *panel = new QHBoxLayout;
    save_ = new QPushButton(QStringLiteral("자료저장[F12]"), this);
    auto *close = new QPushButton(QStringLiteral("닫기[Esc]"), this);
    auto *open = new QPushButton(QStringLiteral("XLS열기[F2]"), this);
    auto *help = new QPushButton(QStringLiteral("도움말[F1]"), this);
    hint_ = new QLabel(this);
    progress_ = new QProgressBar(this);
    progress_->hide();
    for (QWidget *w : {static_cast<QWidget *>(save_), static_cast<QWidget *>(close), static_cast<QWidget *>(open),
                       static_cast<QWidget *>(help)})
        panel->addWidget(w);
    panel->addWidget(hint_, 1);
    panel->addWidget(progress_, 1);
    layout->addLayout(panel);

    grid_ = new QTableView(this);
    // The view does not take ownership of the model; model_ is a member of this window.
    grid_->setModel(&model_);
    grid_->setWordWrap(true);
    grid_->verticalHeader()->setDefaultSectionSize(16);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(grid_, 1);
    // Only a successful loadFile() enables it.
    save_->setEnabled(false);

    connect(save_, &QPushButton::clicked, this, &TFormExcel2DBF::saveRows);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(open, &QPushButton::clicked, this, &TFormExcel2DBF::openWorkbook);
    const auto helpPage = [] { xHelpPage(QStringLiteral("u_cow135"), QStringLiteral("u")); };
    connect(help, &QPushButton::clicked, this, helpPage);
    new QShortcut(QKeySequence(Qt::Key_F12), this, this, &TFormExcel2DBF::saveRows);
    new QShortcut(QKeySequence(Qt::Key_F2), this, this, &TFormExcel2DBF::openWorkbook);
    new QShortcut(QKeySequence(Qt::Key_F1), this, this, helpPage);
}

// Runs on the first show and again before each load and save, so a field the importer changes in
// between still takes effect.
void TFormExcel2DBF::applyFields()
{
    hint_->setText(HintText);
    logic_.setLayout(Layout);
    logic_.setTable(Table);
    logic_.setRowCallback(RowCallback, Importer);
    logic_.setBeforeEmpty(BeforeEmpty);
    logic_.setInitCheck(InitCheck);
    logic_.setInitQuestion(InitQuestion);
    logic_.setConfirm([](const QString &question) { return xMessageYN(question); });
}

bool TFormExcel2DBF::saveEnabled() const { return save_->isEnabled(); }

void TFormExcel2DBF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A later show must not reset the controls or bring up the file dialog again.
    if (shown_)
        return;
    shown_ = true;
    xApplyFormColor(this);
    applyFields();
    progress_->hide();
    save_->setEnabled(logic_.loaded());
    // A zero timer fires from the event loop, after this handler has returned, so the window can
    // appear before the modal file dialog opens.
    QTimer::singleShot(0, this, &TFormExcel2DBF::openWorkbook);
}

void TFormExcel2DBF::openWorkbook()
{
    const QString path = AskOpenFile ? AskOpenFile()
                                     : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                                    QStringLiteral("Excel Files (*.xls *.xlsx)"));
    // An empty path means the dialog was cancelled; the sheet loaded earlier and the save button
    // stay as they are.
    if (!path.isEmpty())
        loadFile(path);
}

bool TFormExcel2DBF::loadFile(const QString &path)
{
    applyFields();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A big sheet shows how far the reading got and can be cancelled; a small one is read
    // before the window would appear.
    QProgressDialog reading(QStringLiteral("엑셀 파일을 읽는 중입니다..."), QStringLiteral("취소"), 0, 1000, this);
    reading.setWindowModality(Qt::WindowModal);
    reading.setMinimumDuration(700);
    // With both automatic actions off, the window stays under the control of this function until
    // close() below.
    reading.setAutoClose(false);
    reading.setAutoReset(false);
    dq::WorkbookReadOptions options;
    options.progress = [&reading](qint64 done, qint64 total) {
        // Progress is counted in thousandths: 300 of 1200 gives 250. A complete read would give
        // 1000 but is held at 999, below the maximum, and an unknown total of 0 shows 0.
        reading.setValue(total > 0 ? int(qMin<qint64>(done * 1000 / total, 999)) : 0);
        // A click on the cancel button has to be processed before wasCanceled() can report it.
        QCoreApplication::processEvents();
        return !reading.wasCanceled();
    };
    const bool ok = logic_.load(path, options);
    reading.close();
    // Undone before the messages, so they do not appear under a wait cursor.
    QApplication::restoreOverrideCursor();
    excel2DbfShow(logic_.told());
    // Done after a failed read too, so the grid follows whatever sheet the logic then holds.
    model_.setSheet(logic_.sheet());
    if (ok)
        grid_->resizeColumnsToContents();
    // A failed load also takes back the permission an earlier successful one gave.
    save_->setEnabled(ok);
    return ok;
}

void TFormExcel2DBF::saveRows()
{
    // F12 calls this slot directly, whatever the state of the button.
    if (!save_->isEnabled())
        return;
    applyFields();
    // A cancelled question is not caught here: its Stop mode goes to prepare() like the others.
    // When prepare() refuses, the window stays open and saving stays enabled for another try.
    const dq::ExcelImportMode mode = AskMode ? AskMode() : TFormExcel2Stat::ask(this);
    const bool prepared = logic_.prepare(mode);
    excel2DbfShow(logic_.told());
    if (!prepared)
        return;
    save_->setEnabled(false); // one save per window
    QApplication::setOverrideCursor(Qt::WaitCursor);
    progress_->setRange(0, logic_.dataRowCount());
    progress_->setValue(0);
    progress_->show();
    // The callback runs inside storeRows(), so the bar moves while the rows are being stored.
    logic_.storeRows(mode, [this](int done, int) {
        progress_->setValue(done);
        // Paint and timers run; keys and clicks wait, so the save cannot start again.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    excel2DbfShow(logic_.told());
    progress_->hide();
    QApplication::restoreOverrideCursor();
    accept();
}
