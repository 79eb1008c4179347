#include "uDQCallerMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "uDQCallerSet.h"
#include "xModule.h"

namespace {

enum Column { CNo, CDate, CTele, CLine, CName, CAddr, CCode, CSerial, CData, CKind, CBuff, CStat, CMemo, CRec, CCount };

const char *const kHeaders[CCount] = {"순번", "수신일시", "전화번호", "회선", "고객명", "고객주소", "고객번호",
                                      "cid일련번호", "수신번호", "C", "B", "S", "메모", "위치"};

QString cp949Left(const QString &text, int bytes)
{
    QString out;
    int used = 0;
    for (QChar c : text) {
        const int w = c.unicode() < 0x80 ? 1 : 2;
        if (used + w > bytes)
            break;
        used += w;
        out += c;
    }
    return out;
}

} // namespace

TFormDQCallerMain::TFormDQCallerMain(QString dataFolder, QString programFolder, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), dataFolder_(std::move(dataFolder)),
      programFolder_(std::move(programFolder))
{
    setObjectName(QStringLiteral("FormMainDQCallerEngine"));
    setWindowTitle(QStringLiteral(" CID 수신내역"));
    core_ = std::make_unique<CallerCore>(dataFolder_);
    ports_ = new CallerPorts(this);
    connect(ports_, &CallerPorts::paneLines, this, &TFormDQCallerMain::paneLines);
    connect(ports_, &CallerPorts::callParsed, this, [this](const ParsedCall &c) {
        OnCallArrived(c.port, c.line, {}, c.dateTime, c.number, c.buffered, {});
    });

    grid_ = new QTableWidget(0, CCount, this);
    QStringList headers;
    for (const char *h : kHeaders)
        headers << QString::fromUtf8(h);
    grid_->setHorizontalHeaderLabels(headers);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(19);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setAlternatingRowColors(true);
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *remove = new QAction(QStringLiteral("&6. 자료삭제 - 현재 위치의 자료를 삭제합니다"), grid_);
    remove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    remove->setShortcutContext(Qt::WidgetShortcut);
    connect(remove, &QAction::triggered, this, &TFormDQCallerMain::deleteSelected);
    grid_->addAction(remove);
    auto *scan = new QAction(QStringLiteral("&4. 고객정보 재확인 - 등록 안된 곳에서 걸려온 전화번호의 고객정보를 다시 한번 확인합니다"), grid_);
    connect(scan, &QAction::triggered, this, &TFormDQCallerMain::relookupFromCurrent);
    grid_->insertAction(remove, scan);
    const int widths[CCount] = {40, 110, 105, 65, 120, 220, 70, 175, 100, 22, 22, 22, 120, 50};
    for (int c = 0; c < CCount; ++c)
        grid_->setColumnWidth(c, widths[c]);
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (busy_ || row < 0 || row == previous)
            return;
        showCall(QStringLiteral("D"), CallerCore::announcementOf(selectedRow()));
    });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] {
        if (!busy_)
            openInfo();
    });

    QFont paneFont(QStringLiteral("굴림체"));
    paneFont.setPixelSize(16);
    left_ = new QPlainTextEdit;
    right_ = new QPlainTextEdit;
    for (QPlainTextEdit *p : {left_, right_}) {
        p->setReadOnly(true);
        p->setLineWrapMode(QPlainTextEdit::NoWrap);
        p->setFont(paneFont);
        p->setStyleSheet(QStringLiteral("color: navy;"));
    }
    panes_ = new QWidget;
    auto *paneRow = new QHBoxLayout(panes_);
    paneRow->setContentsMargins(0, 0, 0, 0);
    paneRow->addWidget(left_);
    paneRow->addWidget(right_);

    auto *bar = new QHBoxLayout;
    auto button = [&](const QString &caption, const QString &hint, auto slot) {
        auto *b = new QPushButton(caption);
        b->setToolTip(hint);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    newA_ = button(QStringLiteral(" 신규A[F2]"), QStringLiteral("신규고객(A)으로 새로 입력합니다."), [this] { newCustomer(false); });
    newB_ = button(QStringLiteral(" 신규B[F3]"), QStringLiteral("신규고객(B)으로 새로 입력합니다."), [this] { newCustomer(true); });
    button(QStringLiteral(" 상담[F4]"), QStringLiteral("수신내역을 상담관리에 등록합니다"), [] {})->setEnabled(false);
    info_ = button(QStringLiteral(" 정보[F5]"), QStringLiteral("발신자의 상세고객정보로 이동합니다"), [this] { openInfo(); });
    button(QStringLiteral(" 복사[F6]"), QStringLiteral("현재 자료위치의 수신내역을 복사하여 고객정보로 이동합니다"), [] {})
        ->setEnabled(false);
    button(QStringLiteral(" 문자[F10]"), QStringLiteral("문자메시지(SMS)를 현재 위치의 한명에게만 전송합니다."), [this] {
        const CallRow r = selectedRow();
        if (r.recNo == 0)
            return;
        TxSMS sms;
        sms.Mode = QStringLiteral("P");
        sms.Name = r.name.section(QLatin1Char('/'), 0, 0);
        sms.Phone = r.shown;
        xSmsSend(sms);
    });
    // The poll rests while the settings window is open; a save restarts the devices.
    button(QStringLiteral(" 설정"), QStringLiteral("사용자 업무환경에 맞게끔 조정합니다."), [this] {
        poll_->stop();
        if (TFormDQCallerSet::run(this) == TFormDQCallerSet::kSaved) {
            LoadSettings();
            StartDevices(false);
        }
        poll_->start();
    });
    button(QStringLiteral(" 점검"), QStringLiteral("단말기가 정상적으로 동작하는지 테스트합니다."), [this] {
        const QString model = core_->settings().model;
        QStringList lines{QString()};
        if (model == QLatin1String("1"))
            lines << QStringLiteral(" 환경설정에서 단말기 종류를 설정하십시오") << QString()
                  << QStringLiteral(" 현재 지정된 단말기가 없습니다.");
        paneLines(lines);
        ports_->test();
    });
    button(QStringLiteral(" 닫기"), QString(), [this] { close(); });

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 5, 2, 2);
    v->addWidget(grid_, 1);
    v->addWidget(panes_);
    v->addLayout(bar);

    poll_ = new QTimer(this);
    poll_->setInterval(3000);
    connect(poll_, &QTimer::timeout, this, &TFormDQCallerMain::PollSharedLog);

    LoadSettings();
}

TFormDQCallerMain::~TFormDQCallerMain() = default;

void TFormDQCallerMain::setCallbacks(CallerCallbacks callbacks)
{
    callbacks_ = std::move(callbacks);
    newB_->setEnabled(bool(callbacks_.newCompany));
}

void TFormDQCallerMain::setPollInterval(int ms) { poll_->setInterval(ms); }

QString TFormDQCallerMain::callPaneText() const
{
    return (core_->settings().narrow() ? left_ : right_)->toPlainText();
}

void TFormDQCallerMain::LoadSettings()
{
    core_->settings() = CallerSettings::load(programFolder_);
    applyLayout();
}

void TFormDQCallerMain::applyLayout()
{
    const CallerSettings &s = core_->settings();
    newA_->setText(s.relabelA ? QStringLiteral(" ") + cp949Left(s.labelA, 5) + QStringLiteral("[F2]")
                              : QStringLiteral(" 신규A[F2]"));
    newB_->setText(s.relabelB ? QStringLiteral(" ") + cp949Left(s.labelB, 5) + QStringLiteral("[F3]")
                              : QStringLiteral(" 신규B[F3]"));
    panes_->setFixedHeight(s.hidePanes ? 1 : 225);
    int width = 922, height = s.hidePanes ? 295 : 520;
    if (s.narrow()) {
        width = 477;
        height = s.hidePanes ? 325 : 550;
    }
    if (s.rows == QLatin1String("06"))
        height -= 76;
    grid_->setMinimumHeight(s.rows == QLatin1String("11") ? 232 : 156);
    resize(width, height);
}

void TFormDQCallerMain::StartDevices(bool startUp)
{
    QCoreApplication::processEvents();
    left_->clear();
    ports_->parsers().pcClock = core_->settings().pcClock;
    ports_->start(core_->settings().model, core_->settings().ports, programFolder_);
    if (!startUp)
        return;
    if (!core_->log().isOpen() && !core_->open()) {
        paneLines({QString(), core_->errorText()});
        return;
    }
    loadGrid();
    if (grid_->rowCount() > 0)
        showCall(QStringLiteral("D"), CallerCore::announcementOf(selectedRow()));
}

void TFormDQCallerMain::loadGrid()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    busy_ = true;
    grid_->setRowCount(0);
    const QList<CallRow> rows = core_->loadRows(9000);
    grid_->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        setGridRow(i, rows[i]);
    if (!rows.isEmpty()) {
        grid_->resizeColumnsToContents();
        for (int c = 0; c < CCount; ++c)
            grid_->setColumnWidth(c, grid_->columnWidth(c) + 4);
    }
    if (!rows.isEmpty())
        grid_->selectRow(int(rows.size()) - 1);
    busy_ = false;
    QApplication::restoreOverrideCursor();
}

void TFormDQCallerMain::setGridRow(int r, const CallRow &row)
{
    const QString cells[CCount] = {QStringLiteral("%1").arg(r + 1, 4), row.dateTime, row.shown, row.line, row.name,
                                   row.address, row.code, row.serial, row.received, row.kind, row.buffered, row.status,
                                   row.info, QString::number(row.recNo)};
    for (int c = 0; c < CCount; ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        if (c == CNo)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(r, c, item);
    }
    if (row.buffered == QLatin1String("B"))
        grid_->item(r, CDate)->setBackground(Qt::yellow);
    if (row.status == QLatin1String("S"))
        grid_->item(r, CLine)->setBackground(QColor(0, 255, 0));
}

void TFormDQCallerMain::addGridRow(const CallRow &row)
{
    const bool was = busy_;
    busy_ = true;
    const int r = grid_->rowCount();
    grid_->insertRow(r);
    setGridRow(r, row);
    grid_->selectRow(r);
    busy_ = was;
}

CallRow TFormDQCallerMain::selectedRow() const
{
    CallRow r;
    const int g = grid_->currentRow();
    if (g < 0 || !grid_->item(g, CRec))
        return r;
    auto cell = [&](int c) { return grid_->item(g, c) ? grid_->item(g, c)->text() : QString(); };
    r.recNo = cell(CRec).toUInt();
    r.dateTime = cell(CDate);
    r.shown = cell(CTele);
    r.line = cell(CLine);
    r.name = cell(CName);
    r.address = cell(CAddr);
    r.code = cell(CCode);
    r.serial = cell(CSerial);
    r.received = cell(CData);
    r.kind = cell(CKind);
    r.buffered = cell(CBuff);
    r.status = cell(CStat);
    r.info = cell(CMemo);
    return r;
}

void TFormDQCallerMain::OnCallArrived(int port, int line, const QString &lineName, const QString &dateTime,
                                      const QString &phone, const QString &buffered, const QString &serial)
{
    busy_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!core_->log().isOpen())
        core_->open();
    const CallerCore::Arrival a = core_->callArrived(port, line, lineName, dateTime, phone, buffered, serial);
    if (a.outcome == CallerCore::Outcome::Logged) {
        addGridRow(a.row);
        showCall(QStringLiteral("C"), a.announce);
    } else if (a.outcome == CallerCore::Outcome::Repeated) {
        const QString rec = QString::number(a.row.recNo);
        for (int r = grid_->rowCount() - 1, n = 0; r >= 0 && n < 100; --r, ++n) {
            if (grid_->item(r, CRec) && grid_->item(r, CRec)->text() == rec) {
                grid_->item(r, CBuff)->setText(buffered);
                if (buffered == QLatin1String("B"))
                    grid_->item(r, CDate)->setBackground(Qt::yellow);
                break;
            }
        }
    } else if (a.outcome == CallerCore::Outcome::Failed) {
        paneLines({QString(), core_->errorText()});
    }
    QApplication::restoreOverrideCursor();
    busy_ = false;
}

void TFormDQCallerMain::OnSmsArrived(const QString &lineName, const QString &dateTime, const QString &serial,
                                     const QString &message, const QString &phone)
{
    busy_ = true;
    const CallerCore::Arrival a = core_->smsArrived(lineName, dateTime, serial, message, phone);
    if (a.outcome == CallerCore::Outcome::Logged) {
        addGridRow(a.row);
        showCall(QStringLiteral("C"), a.announce);
    }
    busy_ = false;
}

void TFormDQCallerMain::showCall(const QString &mode, const CallAnnouncement &call)
{
    const CallerSettings &s = core_->settings();
    if (s.numberToClipboard)
        QApplication::clipboard()->setText(call.received);
    QPlainTextEdit *pane = s.narrow() ? left_ : right_;
    QPlainTextEdit *other = s.narrow() ? right_ : left_;
    if (mode == QLatin1String("C"))
        other->setPlainText(pane->toPlainText());
    else
        pane->setStyleSheet(QStringLiteral("color: black;"));
    pane->setPlainText(QString(call.paneText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    if (mode != QLatin1String("C") || !call.live())
        return;
    if (s.restoreOnCall) {
        showNormal();
        raise();
    }
    if (s.alternateColour) {
        red_ = !red_;
        pane->setStyleSheet(red_ ? QStringLiteral("color: red;") : QStringLiteral("color: blue;"));
    }
    if (s.awayNotice) {
        TxSMS sms = CallerCore::awayNotice(call, s);
        if (callbacks_.sendSms)
            callbacks_.sendSms(sms);
        else
            xSmsSend(sms);
    }
    if (s.lastCallOnBar && callbacks_.lastCall)
        callbacks_.lastCall(call);
}

void TFormDQCallerMain::PollSharedLog()
{
    if (!core_->log().isOpen() || busy_)
        return;
    busy_ = true;
    const CallRow selected = selectedRow();
    const CallerCore::PollResult p = core_->poll(selected.recNo);
    const int g = grid_->currentRow();
    if (p.currentFound && g >= 0) {
        grid_->item(g, CName)->setText(p.current.name);
        grid_->item(g, CAddr)->setText(p.current.address);
        grid_->item(g, CCode)->setText(p.current.code);
        grid_->item(g, CKind)->setText(p.current.kind);
        grid_->item(g, CMemo)->setText(p.current.info);
        if (p.current.buffered == QLatin1String("B"))
            grid_->item(g, CDate)->setBackground(Qt::yellow);
    }
    for (const CallRow &row : p.added) {
        if (core_->settings().announceShared)
            showCall(QStringLiteral("C"), CallerCore::announcementOf(row));
        addGridRow(row);
    }
    busy_ = false;
}

void TFormDQCallerMain::newCustomer(bool company)
{
    const CallRow r = selectedRow();
    if (r.recNo == 0)
        return;
    const bool asCompany = company != core_->settings().newIsCompany;
    auto &target = asCompany ? callbacks_.newCompany : callbacks_.newPerson;
    if (!target)
        return;
    poll_->stop();
    target(r.received, r.serial);
    poll_->start();
}

void TFormDQCallerMain::openInfo()
{
    const CallRow r = selectedRow();
    if (r.recNo == 0)
        return;
    poll_->stop();
    if (r.code.isEmpty()) {
        if (callbacks_.newPerson)
            callbacks_.newPerson(r.received, r.serial);
    } else if (callbacks_.openCustomer) {
        callbacks_.openCustomer(r.code, r.kind, r.shown, r.serial);
    }
    poll_->start();
}

void TFormDQCallerMain::paneLines(const QStringList &lines)
{
    for (const QString &l : lines)
        left_->appendPlainText(l);
}

void TFormDQCallerMain::deleteSelected()
{
    const CallRow r = selectedRow();
    if (r.recNo == 0 || !xRightDelete())
        return;
    poll_->stop();
    if (xMessageYN(core_->deleteQuestion(r.recNo)) && !core_->deleteRow(r.recNo))
        xMessage(core_->errorText());
    loadGrid();
    poll_->start();
}

void TFormDQCallerMain::relookupFromCurrent()
{
    const int from = grid_->currentRow();
    if (from < 0
        || !xMessageYN(QStringLiteral("고객정보 재확인\r\n\r\n등록 안된 곳에서 걸려온 전화번호의 고객정보를 다시 한번 "
                                      "확인합니다\r\n처음부터가 아닌 현재위치부터 마지막위치까지 처리됩니다\r\n확실히 "
                                      "진행하겠습니까 ?\r\n\r\n")))
        return;
    poll_->stop();
    busy_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int count = 0;
    for (int g = from; g < grid_->rowCount(); ++g) {
        CallRow row;
        if (!grid_->item(g, CRec) || !core_->relookup(grid_->item(g, CRec)->text().toUInt(), &row))
            continue;
        grid_->item(g, CName)->setText(row.name);
        grid_->item(g, CAddr)->setText(row.address);
        grid_->item(g, CCode)->setText(row.code);
        grid_->item(g, CKind)->setText(row.kind);
        grid_->item(g, CMemo)->setText(row.info);
        ++count;
    }
    QApplication::restoreOverrideCursor();
    busy_ = false;
    poll_->start();
    xMessage(QString::number(count) + QStringLiteral("건의 자료가 갱신되었습니다."));
}

void TFormDQCallerMain::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4 && (event->modifiers() & Qt::ControlModifier)) {
        deleteSelected();
        return;
    }
    switch (event->key()) {
    case Qt::Key_F2:
        newCustomer(false);
        return;
    case Qt::Key_F3:
        newCustomer(true);
        return;
    case Qt::Key_F5:
        openInfo();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (core_->settings().enterOpens) {
            openInfo();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void TFormDQCallerMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    poll_->start();
}

void TFormDQCallerMain::closeEvent(QCloseEvent *event)
{
    // Closing only hides: the devices and the poll go on.
    hide();
    event->ignore();
}
