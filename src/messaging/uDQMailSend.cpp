/*
 * Sends one subject and HTML body to the addresses in a grid, over SMTP or through a mailto link.
 * A caller's request is consumed in showEvent, which loads the account and any kept text, fills
 * the grid and clears the request. From then on the grid is the recipient list: sending, the
 * mailto button and the Excel export read it, and the Excel import writes into it. SendAll passes
 * a copy of the rows to MailSendLogic, keeps events running meanwhile and reports the outcome.
 * closeEvent stores the position, the check boxes and, if asked, the text for the next showing.
 */
#include "uDQMailSend.h"

#include "ActionGuard.h"
#include "OpenUrl.h"
#include "WinPath.h"
#include "uProgress.h"
#include "uProgressTerm.h"
#include "ExcelFileOpener.h"
#include "MailExcel.h"
#include "Dataset.h"
#include "uDQMailHelp.h"
#include "uDQMailMessage.h"
#include "uLibDQ.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

TFormDQMailSend::TFormDQMailSend(QWidget *parent)
    : QDialog(parent, dq::stayOnTop(Qt::Window))
{
    setObjectName("FormDQMailSend");
    setWindowTitle(QStringLiteral(" 이메일 보내기"));
    auto *top = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    top->addLayout(left, 3);
    left->addWidget(new QLabel(QStringLiteral("제목")));
    left->addWidget(xEditTitle = new QLineEdit(QStringLiteral("제목은?")));
    // Latin letters typed into the title are kept in lower case.
    connect(xEditTitle, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString lower = MailSendLogic::subjectTyped(text);
        if (lower == text)
            return;
        // setText moves the cursor to the end, so its place is put back for typing in the middle
        // of the title. setText does not emit textEdited, so this handler does not call itself,
        // and titles set by code are not lowered here.
        const int at = xEditTitle->cursorPosition();
        xEditTitle->setText(lower);
        xEditTitle->setCursorPosition(at);
    });
    left->addWidget(MemoMail = new QPlainTextEdit(QStringLiteral("<pre>\n안녕하세요 ?\n</pre>")));
    left->addWidget(CheckBoxSave = new QCheckBox(QStringLiteral("창을 닫더라도 보낼 내용을 남겨둡니다")));
    left->addWidget(CheckBoxDown = new QCheckBox(QStringLiteral("전송을 성공하면 창을 자동으로 닫습니다")));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButtonSend = new QPushButton(QStringLiteral("SMTP 메일전송")));
    buttons->addWidget(SpeedButtonLook = new QPushButton(QStringLiteral("아웃룩(OutLook) 방식")));
    auto *load = new QPushButton(QStringLiteral("메일양식 가져오기"));
    auto *save = new QPushButton(QStringLiteral("메일양식 저장하기"));
    // showEvent finds this button and the settings button by object name to apply the user's
    // rights; a name changed here must be changed there too.
    save->setObjectName("SpeedButtonSave");
    buttons->addWidget(load);
    buttons->addWidget(save);
    connect(load, &QPushButton::clicked, this, [this] {
        TFormDQMailMessage list(this);
        if (list.exec() != QDialog::Accepted)
            return;
        xEditTitle->setText(list.ChosenTitle);
        MemoMail->setPlainText(list.ChosenText);
    });
    connect(save, &QPushButton::clicked, this, [this] {
        if (xIsBlank(MemoMail->toPlainText())) {
            xMessage(QStringLiteral("메모창의 내용이 비워있으므로 저장이 안됩니다."));
            return;
        }
        dq::xbase::Dataset t;
        // Append is true, so each save adds a new row and leaves the chosen template as it was.
        // The table is open only for this click and is closed on every path.
        QString why;
        if (!OpenTableDQMAIL(xDataFolder(), t, true, false))
            xMessage(t.errorText());
        else if (!MailTexts::save(t, true, QString(), xEditTitle->text(), MemoMail->toPlainText(), &why))
            xMessage(why);
        t.close();
    });
    auto *settings = new QPushButton(QStringLiteral("환경설정"));
    settings->setObjectName("SpeedButtonHelp");
    buttons->addWidget(settings);
    buttons->addWidget(BitBtnExit = new QPushButton(QStringLiteral("닫기[Esc]")));
    connect(settings, &QPushButton::clicked, this, [this] {
        TFormDQMailHelp help(this);
        // account_ is a copy loaded at showing. Without this reload the window would go on sending
        // with the account from before the settings were changed.
        if (help.exec() == QDialog::Accepted)
            LoadAccount();
    });
    left->addLayout(buttons);
    top->addWidget(MyGrid = new QTableWidget(MailSendLogic::kGridRows, 3), 2);
    MyGrid->setHorizontalHeaderLabels({QStringLiteral(" 순번"), QStringLiteral("이메일"), QStringLiteral("이름")});
    MyGrid->verticalHeader()->hide();
    MyGrid->setColumnWidth(0, 40);
    MyGrid->setColumnWidth(1, 270);
    MyGrid->setColumnWidth(2, 140);
    MyGrid->verticalHeader()->setDefaultSectionSize(18);
    connect(SpeedButtonSend, &QPushButton::clicked, this, [this] { SendAll(); });
    connect(SpeedButtonLook, &QPushButton::clicked, this, [this] {
        // The link is built at the click from the current title, text and grid, so edits made
        // since the window opened are included.
        QDesktopServices::openUrl(QUrl(MailSendLogic::mailtoLink(account_.addr, xEditTitle->text(), MemoMail->toPlainText(), rows())));
    });
    // close runs closeEvent, which stores the position and the kept text.
    connect(BitBtnExit, &QPushButton::clicked, this, &QDialog::close);
    auto *excel = new QHBoxLayout;
    excel->addWidget(SpeedButtonImport = new QPushButton(QStringLiteral("엑셀에서 메일주소 가져오기")));
    excel->addWidget(SpeedButtonExport = new QPushButton(QStringLiteral("엑셀로 메일주소 저장하기")));
    SpeedButtonImport->setObjectName("SpeedButtonImport");
    SpeedButtonExport->setObjectName("SpeedButtonExport");
    // The lambda drops the bool that clicked carries and leaves the path at its empty default,
    // which makes ImportExcel ask for a file. The export button works the same way.
    connect(SpeedButtonImport, &QPushButton::clicked, this, [this] { ImportExcel(); });
    connect(SpeedButtonExport, &QPushButton::clicked, this, [this] { ExportExcel(); });
    left->addLayout(excel);
    resize(1000, 600);
}

// SendAll hands this path to the send run and opens the same file after a failure, so both must
// take it from here.
QString TFormDQMailSend::failureFile() const
{
    return dq::winJoin(dq::winJoin(dq::programFolder(), QStringLiteral("LOG")), QStringLiteral("ZVERR.TXT"));
}

void TFormDQMailSend::LoadAccount() { account_ = MailAccount::load(); }

// Rewrites every cell, so no recipient of an earlier showing remains. The grid has at least
// kGridRows rows, blank past the end of the list for typing by hand, and grows when the list is
// longer.
void TFormDQMailSend::fillRows(const QList<MailRow> &rows)
{
    MyGrid->setRowCount(qMax<int>(MailSendLogic::kGridRows, int(rows.size())));
    for (int i = 0; i < MyGrid->rowCount(); ++i) {
        MyGrid->setItem(i, 0, new QTableWidgetItem(xIntToStrPad(i + 1, 5)));
        // Enabled only: the sequence number can be neither selected nor edited.
        MyGrid->item(i, 0)->setFlags(Qt::ItemIsEnabled);
        MyGrid->setItem(i, 1, new QTableWidgetItem(i < rows.size() ? rows[i].address : QString()));
        MyGrid->setItem(i, 2, new QTableWidgetItem(i < rows.size() ? rows[i].name : QString()));
    }
}

// One entry for each grid row, blank rows included, so an index here is a grid row. A cell without
// an item, as in rows that setRowCount has just added, reads as empty text.
QList<MailRow> TFormDQMailSend::rows() const
{
    QList<MailRow> out;
    for (int i = 0; i < MyGrid->rowCount(); ++i)
        out.append({MyGrid->item(i, 1) ? MyGrid->item(i, 1)->text() : QString(),
                    MyGrid->item(i, 2) ? MyGrid->item(i, 2)->text() : QString()});
    return out;
}

void TFormDQMailSend::Open(const QString &mode, dq::xbase::Dataset *table, const QString &name, const QString &address)
{
    // An open window keeps its recipients and text, and the new request is dropped rather than
    // stored for later.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    // The request must be set before show, because showEvent reads and clears it during that call.
    // The table therefore has to be open only until Open returns.
    Mode = mode;
    Table = table;
    Name = name;
    Address = address;
    show();
    raise();
    activateWindow();
}

void TFormDQMailSend::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // shown again by the window system (restored): the contents stay
    xApplyFormColor(this);
    LoadAccount();
    CheckBoxSave->setChecked(xReadString(QStringLiteral("DQMailSend"), QStringLiteral("MailSave"), QStringLiteral("N")) == "Y");
    CheckBoxDown->setChecked(xReadString(QStringLiteral("DQMailSend"), QStringLiteral("MailDown"), QStringLiteral("N")) == "Y");
    // The check boxes are read first because MailSave decides whether the kept text is loaded.
    // When it is off, title and body stay as this object last held them. An empty kept file also
    // leaves the body alone.
    if (CheckBoxSave->isChecked()) {
        const QString body = xMemoLoadText(xProgramLogPath(QStringLiteral("DQMAIL.TXT")));
        if (!body.isEmpty())
            MemoMail->setPlainText(body);
        xEditTitle->setText(xReadString(QStringLiteral("DQMailSend"), QStringLiteral("Title"), QStringLiteral("제목은?")).trimmed());
    }
    // Rights are asked at each showing, so a window that lives through a change of user follows
    // the new rights.
    SpeedButtonSend->setEnabled(xRightPrint());
    if (auto *save = findChild<QPushButton *>("SpeedButtonSave"))
        save->setEnabled(xRightEdit());
    if (auto *settings = findChild<QPushButton *>("SpeedButtonHelp"))
        settings->setEnabled(xRightSupervisor());
    // In mode "P" Name and Address are the values themselves; in mode "A" they name columns of
    // Table. Another mode, or "A" without a table, gives an empty list and a blank grid.
    QList<MailRow> list;
    if (Mode == QLatin1String("P"))
        list.append({Address, Name});
    else if (Mode == QLatin1String("A") && Table)
        list = MailSendLogic::rowsFromTable(*Table, Name, Address);
    fillRows(list);
    // The request is used up: the next showing starts from no recipient unless its caller says.
    Mode = QStringLiteral("N");
    Table = nullptr;
    Name.clear();
    Address.clear();
    // Column 1 of the first row, so typing starts at the first address.
    MyGrid->setCurrentCell(0, 1);
    MyGrid->setFocus();
    xReadPosition(this, QStringLiteral("DQMailSend"), 200, 200);
}

// The rows are copied before the run, so changes to the grid while events are pumped do not alter
// who is mailed. Returns an empty result when a run is already going, and the run's own result
// otherwise, also when it could not start.
MailSendLogic::RunResult TFormDQMailSend::SendAll()
{
    // Static, so it is shared by all windows of this class. It is needed because keepWaiting pumps
    // events, and a second click could otherwise start a run inside the first.
    static bool running = false;
    ActionGuard guard(running, SpeedButtonSend);
    if (!guard)
        return {};
    const QList<MailRow> list = rows();
    const int total = MailSendLogic::toSend(list);
    // The run shows how far it is and can be stopped; while a server is waited for the
    // windows keep working.
    TFormProgressTerm progress(this);
    progress.SetTitle(QStringLiteral("메일을 보내는 중입니다."));
    progress.SetMax(total);
    progress.show();
    // The callbacks hold a reference to progress, which outlives the sendAll call below.
    // keepWaiting returns false once the user cancels, which asks the run to stop.
    MailSendLogic::RunControl control;
    control.progress = [&progress](int done, int) { progress.SetPosition(done); };
    control.keepWaiting = [&progress] {
        xPumpEvents();
        return !progress.Cancelled();
    };
    const MailSendLogic::RunResult r =
        MailSendLogic::sendAll(list, account_, xEditTitle->text(), MemoMail->toPlainText(), failureFile(), {}, control);
    progress.close();
    // Not started means there is only a reason to show: no count is reported and the window stays
    // open.
    if (!r.started) {
        xMessage(r.error);
        return r;
    }
    // Closes only after a complete success. With 3 sent, 0 failed and the run cancelled, the
    // window stays open so the rest can still be handled, and the summary below is shown all the
    // same.
    if (CheckBoxDown->isChecked() && r.sent > 0 && r.failed == 0 && !r.cancelled)
        close();
    if (r.failed == 0) {
        xMessage(r.summary);
        return r;
    }
    // After a failure the failure list is opened; a desktop that cannot open it gets the
    // rows that failed and where the list lies.
    if (!xOpenUrl(QUrl::fromLocalFile(failureFile())))
        xMessage(MailSendLogic::resultText(r, failureFile()));
    return r;
}

// Title and body are written only while the box is ticked. What an earlier closing stored may
// remain, but showEvent ignores it as long as MailSave is "N".
void TFormDQMailSend::closeEvent(QCloseEvent *event)
{
    xWritePosition(this, QStringLiteral("DQMailSend"), y(), x());
    xWriteString(QStringLiteral("DQMailSend"), QStringLiteral("MailSave"), CheckBoxSave->isChecked() ? "Y" : "N");
    xWriteString(QStringLiteral("DQMailSend"), QStringLiteral("MailDown"), CheckBoxDown->isChecked() ? "Y" : "N");
    if (CheckBoxSave->isChecked()) {
        xMemoSaveText(MemoMail->toPlainText(), xProgramLogPath(QStringLiteral("DQMAIL.TXT")));
        xWriteString(QStringLiteral("DQMailSend"), QStringLiteral("Title"), xEditTitle->text());
    }
    QDialog::closeEvent(event);
}

// Writes the header row and then every grid row, blank ones too, in the layout ImportExcel reads
// back. False means the dialog was cancelled, without a message, or the write failed. Once the
// file is written the result is true, whether or not the user opens it.
bool TFormDQMailSend::ExportExcel(const QString &path)
{
    QString file = path;
    if (file.isEmpty()) {
        const QString doc = QDir(dq::programFolder()).filePath(QStringLiteral("DOC"));
        // The folder is created before the dialog, so that the suggested path exists on first use.
        QDir().mkpath(doc);
        file = QFileDialog::getSaveFileName(this, QString(), QDir(doc).filePath(MailExcel::defaultFileName(QDate::currentDate())),
                                            QStringLiteral("Excel Files (*.XLSX)"));
        if (file.isEmpty())
            return false;
    }
    QStringList header;
    for (int c = 0; c < MyGrid->columnCount(); ++c)
        header << (MyGrid->horizontalHeaderItem(c) ? MyGrid->horizontalHeaderItem(c)->text() : QString());
    QList<QStringList> cells;
    for (int r = 0; r < MyGrid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < MyGrid->columnCount(); ++c)
            row << (MyGrid->item(r, c) ? MyGrid->item(r, c)->text() : QString());
        cells.append(row);
    }
    if (!MailExcel::write(file, header, cells)) {
        QApplication::beep();
        xMessage(QStringLiteral("문제가 발생하여 자료를 저장할 수 없습니다."));
        return false;
    }
    if (xMessageYN(QStringLiteral("작업을 정상적으로 완료하였습니다.\r\r") + QDir::toNativeSeparators(file)
                   + QStringLiteral(" 엑셀파일을 지금 열어보겠습니끼 ?")))
        dq::openExcelFile(file);
    return true;
}

bool TFormDQMailSend::ImportExcel(const QString &path)
{
    QString file = path;
    if (file.isEmpty()) {
        file = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Excel Files (*.XLS *.XLSX)"));
        if (file.isEmpty())
            return false;
    }
    QList<QStringList> sheet;
    if (!MailExcel::read(file, sheet)) {
        xMessage(QStringLiteral("엑셀(Excel)이 설치되어있지 않거나 파일을 열수 없습니다."));
        return false;
    }
    // The sheet's first row lands on the header row, the rest on the grid's rows.
    MyGrid->setRowCount(qMax<int>(MyGrid->rowCount(), int(sheet.size()) - 1));
    for (int r = 0; r < sheet.size(); ++r) {
        // Bounded by both widths: extra sheet columns are ignored, and a short sheet row leaves
        // its remaining cells untouched.
        for (int c = 0; c < MyGrid->columnCount() && c < sheet[r].size(); ++c) {
            if (r == 0) {
                MyGrid->setHorizontalHeaderItem(c, new QTableWidgetItem(sheet[r][c]));
                continue;
            }
            auto *item = new QTableWidgetItem(sheet[r][c]);
            if (c == 0)
                item->setFlags(Qt::ItemIsEnabled);
            // Shifted by one for the header: sheet row 1 goes to grid row 0. setItem takes
            // ownership of the item and deletes the one it replaces.
            MyGrid->setItem(r - 1, c, item);
        }
    }
    MyGrid->resizeColumnsToContents();
    return true;
}
