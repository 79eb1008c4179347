#include "xChangeNo.h"

#include "Dataset.h"
#include "RenumberLogic.h"
#include "xEdit.h"
#include "xModule.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
const QString kPlaceKey = QStringLiteral("xChangeNo");
}

TFormChangeNo::TFormChangeNo(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FormChangeNo");
    setWindowTitle(QStringLiteral(" 고유번호(관리번호,고객번호,접수번호)변경"));
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 110); // the whole title shows
    xEditBNo = new TxEdit;
    xEditBNo->setObjectName("xEditBNo");
    xEditBNo->setReadOnly(true);
    xEditANo = new TxEdit;
    xEditANo->setObjectName("xEditANo");
    xEditANo->setMaxLength(RenumberLogic::kNumberWidth);
    xEditANo->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    CheckBoxPos = new QCheckBox(QStringLiteral("고유번호 변경후에 변경이전의 다음위치로 이동"));
    CheckBoxPos->setObjectName("CheckBoxPos");
    LabelResult = new QLabel;
    LabelResult->setObjectName("LabelResult");
    QPalette red = LabelResult->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    LabelResult->setPalette(red);
    BitBtnOK = new QPushButton(QStringLiteral("확인[F12]"));
    BitBtnOK->setObjectName("BitBtnOK");
    BitBtnOK->setAutoDefault(false);
    BitBtnCancel = new QPushButton(QStringLiteral("취소[Esc]"));
    BitBtnCancel->setObjectName("BitBtnCancel");
    BitBtnCancel->setAutoDefault(false);

    auto *boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("변경전")), 0, 0);
    boxes->addWidget(xEditBNo, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("변경후")), 1, 0);
    boxes->addWidget(xEditANo, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("현재위치 한건의 자료에 대해서만 변경작업을 합니다.")));
    layout->addLayout(boxes);
    layout->addWidget(CheckBoxPos);
    layout->addWidget(LabelResult);
    layout->addLayout(buttons);

    connect(BitBtnOK, &QPushButton::clicked, this, [this] { TryAccept(); });
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F12), this), &QShortcut::activated, BitBtnOK, &QPushButton::click);
}

void TFormChangeNo::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    xReadPosition(this, kPlaceKey, 200, 200);
    QDialog::showEvent(event);

    RowRecNo = Table ? Table->recNo() : 0;
    NextRecNo = RowRecNo;
    if (Table && RowRecNo != 0) {
        // Past the last row the last row stays current, so it is its own follower.
        Table->next();
        NextRecNo = Table->recNo();
        Table->go(RowRecNo);
    }
    LabelResult->clear();
    CheckBoxPos->setChecked(xReadFound(kPlaceKey) != 0);
    xEditBNo->SetText(OldNo);
    xEditANo->SetText(QString());
    xEditANo->setFocus();
}

bool TFormChangeNo::TryAccept()
{
    bool tooWide = false;
    const QString number = RenumberLogic::normalizeNumber(xEditANo->GetText(), &tooWide);
    if (tooWide) {
        LabelResult->setText(QStringLiteral("변경후 고유번호가 10자리를 넘으므로 작업이 불가능합니다."));
        return false;
    }
    if (!Table || !Table->isOpen())
        return false;
    switch (RenumberLogic::checkNewNumber(*Table, KeyField, number)) {
    case RenumberLogic::Check::Blank:
        LabelResult->setText(RenumberLogic::kBlankText);
        return false;
    case RenumberLogic::Check::Exists:
        LabelResult->setText(RenumberLogic::kExistsText);
        return false;
    case RenumberLogic::Check::Failed:
        xMessage(Table->errorText());
        return false;
    case RenumberLogic::Check::Ok:
        break;
    }
    NewNo = number;
    accept();
    return true;
}

void TFormChangeNo::done(int result)
{
    MoveToNext = CheckBoxPos->isChecked();
    xWriteFound(kPlaceKey, MoveToNext ? 1 : 0);
    xWritePosition(this, kPlaceKey, y(), x());
    QDialog::done(result);
}
