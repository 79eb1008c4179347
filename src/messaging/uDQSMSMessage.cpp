#include "uDQSMSMessage.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "SmsSavedTexts.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFormDQSMSMessage::TFormDQSMSMessage(QWidget *parent)
    : QDialog(parent)
    , table_(std::make_unique<dq::xbase::Dataset>())
    , preview_(std::make_unique<dq::xbase::Dataset>())
{
    setWindowTitle(QStringLiteral(" 문자메시지 - 이모티콘"));
    auto *top = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    top->addLayout(row);
    row->addWidget(Grid = new QTableView, 2);
    auto *previews = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        Previews[i] = new QPlainTextEdit;
        Previews[i]->setReadOnly(true);
        Previews[i]->setFixedSize(130, 110);
        previews->addWidget(Previews[i], i / 3, i % 3);
    }
    row->addLayout(previews, 3);
    auto *buttons = new QHBoxLayout;
    top->addLayout(buttons);
    buttons->addWidget(LabelCount = new QLabel);
    buttons->addWidget(BitBtnAdd = new QPushButton(QStringLiteral("신규입력[F2]")));
    buttons->addWidget(BitBtnEdit = new QPushButton(QStringLiteral("자료수정[F3]")));
    buttons->addWidget(BitBtnDelete = new QPushButton(QStringLiteral("자료삭제[F4]")));
    buttons->addWidget(BitBtnOk = new QPushButton(QStringLiteral("자료선택[F12]")));
    buttons->addWidget(BitBtnCancel = new QPushButton(QStringLiteral("작업완료[Esc]")));
    BitBtnOk->setDefault(true);
    grid_ = new dq::ListGrid(Grid, QStringLiteral("xSMSMessage"));
    connect(grid_, &dq::ListGrid::rowChanged, this, [this] { refresh(); });
    connect(BitBtnAdd, &QPushButton::clicked, this, [this] { edit(true); });
    connect(BitBtnEdit, &QPushButton::clicked, this, [this] { edit(false); });
    connect(BitBtnDelete, &QPushButton::clicked, this, &TFormDQSMSMessage::deleteCurrent);
    connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QTableView::doubleClicked, this, &QDialog::accept);
    grid_->setKeyAction(Qt::Key_F2, [this] { edit(true); });
    grid_->setKeyAction(Qt::Key_F3, [this] { edit(false); });
    grid_->setKeyAction(Qt::Key_F4, [this] { deleteCurrent(); });
    grid_->setKeyAction(Qt::Key_F12, [this] { accept(); });
    resize(900, 420);
}

TFormDQSMSMessage::~TFormDQSMSMessage() = default;

void TFormDQSMSMessage::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    if (!table_->isOpen()) {
        OpenTableDQSMS(xDataFolder(), *table_, true, false);
        OpenTableDQSMS(xDataFolder(), *preview_, true, false);
        grid_->setColumns({{QStringLiteral("SMSGRP"), QStringLiteral("메시지 그룹")},
                           {QStringLiteral("SMSMSG"), QStringLiteral("메시지 내용")}});
        Grid->horizontalHeader()->setStretchLastSection(true);
        model_ = grid_->model();
        table_->first();
        grid_->setDataset(table_.get());
        grid_->loadLayout();
    }
    BitBtnAdd->setEnabled(xRightAdd());
    BitBtnEdit->setEnabled(xRightEdit());
    BitBtnDelete->setEnabled(xRightDelete());
    xReadPosition(this, QStringLiteral("xSMSMessage"), 120, 12);
    refresh();
}

uint32_t TFormDQSMSMessage::currentRecNo() const
{
    if (!model_ || !Grid->currentIndex().isValid())
        return model_ && model_->rowCount() > 0 ? model_->recNoAt(0) : 0;
    return model_->recNoAt(Grid->currentIndex().row());
}

void TFormDQSMSMessage::refresh()
{
    if (!model_)
        return;
    const int row = Grid->currentIndex().isValid() ? Grid->currentIndex().row() + 1 : (model_->rowCount() > 0 ? 1 : 0);
    LabelCount->setText(QStringLiteral("%1 / %2").arg(row).arg(model_->rowCount()));
    for (QPlainTextEdit *p : Previews)
        p->clear();
    const QStringList texts = SmsSavedTexts::previews(*preview_, currentRecNo());
    for (int i = 0; i < texts.size(); ++i)
        Previews[i]->setPlainText(texts[i]);
}

void TFormDQSMSMessage::edit(bool add)
{
    if (!(add ? BitBtnAdd : BitBtnEdit)->isEnabled())
        return;
    if (!add && currentRecNo() == 0)
        return;
    if (!add)
        table_->go(currentRecNo());
    TFormDQSMSMsgGet form(add ? QStringLiteral("ADD") : QStringLiteral("REP"), table_.get(), this);
    form.exec();
    model_->reload();
    refresh();
}

void TFormDQSMSMessage::deleteCurrent()
{
    if (!BitBtnDelete->isEnabled())
        return;
    const uint32_t rec = currentRecNo();
    if (rec == 0) {
        xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    } else if (table_->go(rec) && xMessageYN(SmsSavedTexts::deleteQuestion(table_->field(QStringLiteral("SMSGRP")),
                                                                        table_->field(QStringLiteral("SMSMSG"))))) {
        SmsSavedTexts::remove(*table_);
        model_->reload();
    }
    refresh();
}

void TFormDQSMSMessage::done(int result)
{
    const uint32_t rec = currentRecNo();
    if (rec != 0 && table_->go(rec))
        SelectedText = table_->field(QStringLiteral("SMSMEM"));
    xWritePosition(this, QStringLiteral("xSMSMessage"), y(), x());
    if (table_->isOpen())
        grid_->saveLayout();
    grid_->setDataset(nullptr);
    table_->close();
    preview_->close();
    QDialog::done(result);
}

TFormDQSMSMsgGet::TFormDQSMSMsgGet(const QString &mode, dq::xbase::Dataset *table, QWidget *parent)
    : QDialog(parent)
    , Mode(mode)
    , Table(table)
{
    setWindowTitle(QStringLiteral(" 이모티콘-등록"));
    auto *top = new QVBoxLayout(this);
    top->addWidget(new QLabel(QStringLiteral("메시지 그룹")));
    top->addWidget(EditGroup = new QLineEdit);
    EditGroup->setMaxLength(20);
    top->addWidget(new QLabel(QStringLiteral("메시지 내용")));
    top->addWidget(MemoText = new QPlainTextEdit);
    MemoText->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("자료저장[F12]"));
    auto *cancel = new QPushButton(QStringLiteral("저장취소[Esc]"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFormDQSMSMsgGet::saveAndClose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    if (Mode != QLatin1String("ADD") && Table) {
        EditGroup->setText(Table->field(QStringLiteral("SMSGRP")).trimmed());
        MemoText->setPlainText(Table->field(QStringLiteral("SMSMEM")));
    }
}

void TFormDQSMSMsgGet::saveAndClose()
{
    if (Table && !SmsSavedTexts::save(*Table, Mode == QLatin1String("ADD"), EditGroup->text(), MemoText->toPlainText())) {
        xMessage(Table->errorText());
        return;
    }
    accept();
}

void TFormDQSMSMsgGet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        saveAndClose();
        return;
    }
    QDialog::keyPressEvent(event);
}
