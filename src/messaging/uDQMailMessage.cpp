#include "uDQMailMessage.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "SmsSavedTexts.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

bool MailTexts::save(dq::xbase::Dataset &t, bool append, const QString &group, const QString &title, const QString &body)
{
    if (append ? !t.appendBlank() : !t.lockRecord())
        return false;
    t.setField(QStringLiteral("MAILGRP"), group);
    t.setField(QStringLiteral("MAILMSG"), title);
    t.setField(QStringLiteral("MAILMEM"), body);
    const bool ok = t.unlockRecord();
    t.commit();
    return ok;
}

TFormDQMailMessage::TFormDQMailMessage(QWidget *parent)
    : QDialog(parent)
    , table_(std::make_unique<dq::xbase::Dataset>())
{
    setWindowTitle(QStringLiteral(" 메일보내기-양식"));
    auto *top = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(Grid = new QTableView, 1);
    row->addWidget(MemoMem = new QPlainTextEdit, 1);
    MemoMem->setReadOnly(true);
    top->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(StaticTextRec = new QLabel);
    buttons->addWidget(SpeedButtonAdd = new QPushButton(QStringLiteral("신규[F2]")));
    buttons->addWidget(SpeedButtonRep = new QPushButton(QStringLiteral("수정[F3]")));
    buttons->addWidget(SpeedButtonDel = new QPushButton(QStringLiteral("삭제[F4]")));
    auto *ok = new QPushButton(QStringLiteral("선택[F12]"));
    auto *exit = new QPushButton(QStringLiteral("닫기[Esc]"));
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    ok->setDefault(true);
    top->addLayout(buttons);
    grid_ = new dq::ListGrid(Grid, QStringLiteral("DQMailMessage"));
    connect(grid_, &dq::ListGrid::rowChanged, this, [this] { refresh(); });
    connect(SpeedButtonAdd, &QPushButton::clicked, this, [this] { edit(true); });
    connect(SpeedButtonRep, &QPushButton::clicked, this, [this] { edit(false); });
    connect(SpeedButtonDel, &QPushButton::clicked, this, &TFormDQMailMessage::deleteCurrent);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QTableView::doubleClicked, this, &QDialog::accept);
    grid_->setKeyAction(Qt::Key_F2, [this] { edit(true); });
    grid_->setKeyAction(Qt::Key_F3, [this] { edit(false); });
    grid_->setKeyAction(Qt::Key_F4, [this] { deleteCurrent(); });
    grid_->setKeyAction(Qt::Key_F12, [this] { accept(); });
    resize(820, 420);
}

TFormDQMailMessage::~TFormDQMailMessage() = default;

void TFormDQMailMessage::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    if (!table_->isOpen()) {
        OpenTableDQMAIL(xDataFolder(), *table_, true, false);
        grid_->setColumns({{QStringLiteral("MAILGRP"), QStringLiteral("메시지 그룹")},
                           {QStringLiteral("MAILMSG"), QStringLiteral("메시지 제목")}});
        Grid->horizontalHeader()->setStretchLastSection(true);
        model_ = grid_->model();
        table_->first();
        grid_->setDataset(table_.get());
        grid_->loadLayout();
    }
    SpeedButtonAdd->setEnabled(xRightAdd());
    SpeedButtonRep->setEnabled(xRightEdit());
    SpeedButtonDel->setEnabled(xRightDelete());
    xReadPosition(this, QStringLiteral("DQMailMessage"), 120, 12);
    refresh();
}

uint32_t TFormDQMailMessage::currentRecNo() const
{
    if (!model_ || model_->rowCount() == 0)
        return 0;
    return model_->recNoAt(Grid->currentIndex().isValid() ? Grid->currentIndex().row() : 0);
}

void TFormDQMailMessage::refresh()
{
    if (!model_)
        return;
    const uint32_t rec = currentRecNo();
    StaticTextRec->setText(QStringLiteral("%1 / %2").arg(Grid->currentIndex().row() + 1).arg(model_->rowCount()));
    MemoMem->setPlainText(rec != 0 && table_->go(rec) ? table_->field(QStringLiteral("MAILMEM")) : QString());
}

void TFormDQMailMessage::edit(bool add)
{
    if (!(add ? SpeedButtonAdd : SpeedButtonRep)->isEnabled() || (!add && currentRecNo() == 0))
        return;
    if (!add)
        table_->go(currentRecNo());
    TFormDQMailMsgGet form(add ? QStringLiteral("ADD") : QStringLiteral("REP"), table_.get(), this);
    form.exec();
    model_->reload();
    refresh();
}

void TFormDQMailMessage::deleteCurrent()
{
    if (!SpeedButtonDel->isEnabled())
        return;
    const uint32_t rec = currentRecNo();
    if (rec == 0)
        xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    else if (table_->go(rec) && xMessageYN(SmsSavedTexts::deleteQuestion(table_->field(QStringLiteral("MAILGRP")),
                                                                        table_->field(QStringLiteral("MAILMSG"))))) {
        SmsSavedTexts::remove(*table_);
        model_->reload();
    }
    refresh();
}

void TFormDQMailMessage::done(int result)
{
    const uint32_t rec = currentRecNo();
    if (rec != 0 && table_->go(rec)) {
        ChosenText = table_->field(QStringLiteral("MAILMEM"));
        ChosenTitle = table_->field(QStringLiteral("MAILMSG")).trimmed();
    }
    if (table_->isOpen())
        grid_->saveLayout();
    grid_->setDataset(nullptr);
    table_->close();
    xWritePosition(this, QStringLiteral("DQMailMessage"), y(), x());
    QDialog::done(result);
}

TFormDQMailMsgGet::TFormDQMailMsgGet(const QString &mode, dq::xbase::Dataset *table, QWidget *parent)
    : QDialog(parent)
    , Mode(mode)
    , Table(table)
{
    auto *top = new QVBoxLayout(this);
    top->addWidget(new QLabel(QStringLiteral("메시지 그룹")));
    top->addWidget(xEditGRP = new QLineEdit);
    xEditGRP->setMaxLength(20);
    top->addWidget(new QLabel(QStringLiteral("메시지 제목")));
    top->addWidget(xEditMSG = new QLineEdit);
    top->addWidget(new QLabel(QStringLiteral("메시지 내용")));
    top->addWidget(MemoMail = new QPlainTextEdit);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("자료저장[F12]"));
    auto *cancel = new QPushButton(QStringLiteral("저장취소[Esc]"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFormDQMailMsgGet::saveAndClose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    if (Mode != QLatin1String("ADD") && Table) {
        xEditGRP->setText(Table->field(QStringLiteral("MAILGRP")).trimmed());
        xEditMSG->setText(Table->field(QStringLiteral("MAILMSG")).trimmed());
        MemoMail->setPlainText(Table->field(QStringLiteral("MAILMEM")));
    }
}

void TFormDQMailMsgGet::saveAndClose()
{
    if (Table && !MailTexts::save(*Table, Mode == QLatin1String("ADD"), xEditGRP->text(), xEditMSG->text(), MemoMail->toPlainText())) {
        xMessage(Table->errorText());
        return;
    }
    accept();
}

void TFormDQMailMsgGet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        saveAndClose();
        return;
    }
    QDialog::keyPressEvent(event);
}
