#include "xChangeNoAuto.h"

#include "RenumberLogic.h"
#include "xEdit.h"
#include "xModule.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
const QString kAutoPlaceKey = QStringLiteral("xChangeNoAuto");
}

TFormChangeNoAuto::TFormChangeNoAuto(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FormChangeNoAuto");
    setWindowTitle(QStringLiteral(" 고유번호 자동변경(관리번호,고객번호,접수번호)변경"));
    xEditBNo = new TxEdit;
    xEditBNo->setObjectName("xEditBNo");
    xEditBNo->setReadOnly(true);
    xEditANo = new TxEdit;
    xEditANo->setObjectName("xEditANo");
    xEditANo->setMaxLength(RenumberLogic::kNumberWidth);
    xEditANo->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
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

    auto *layout = new QVBoxLayout(this);
    for (const char *line : {"1. 고유번호를 개별적으로 하나씩 변경하는 작업을 한꺼번에 ", "변경하는 기능을 제공합니다.",
                             "2. 순차적으로 변경하다가 동일한 관리번호를 만나면 작업을",
                             "중단합니다. 중단위치부터 다시 작업을 진행하면 됩니다.",
                             "3. 처음부터가 아닌 현재위치부터 변경작업을 하는것에 유의하십시오.",
                             "4. 현재자료의 정렬순서로 순번이 부여되므로 원하는 정렬순서를",
                             "     지정하고 작업을 하십시오.", "작업전에 반드시 확인하십시오."})
        layout->addWidget(new QLabel(QString::fromUtf8(line)));
    auto *boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("변경전")), 0, 0);
    boxes->addWidget(xEditBNo, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("변경후")), 1, 0);
    boxes->addWidget(xEditANo, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    layout->addLayout(boxes);
    layout->addWidget(LabelResult);
    layout->addLayout(buttons);

    connect(BitBtnOK, &QPushButton::clicked, this, [this] { TryAccept(); });
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F12), this), &QShortcut::activated, BitBtnOK, &QPushButton::click);
}

void TFormChangeNoAuto::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    xReadPosition(this, kAutoPlaceKey, 200, 200);
    QDialog::showEvent(event);
    LabelResult->clear();
    xEditBNo->SetText(OldNo);
    xEditANo->SetText(QString());
    xEditANo->setFocus();
}

bool TFormChangeNoAuto::TryAccept()
{
    bool tooWide = false;
    const QString number = RenumberLogic::normalizeNumber(xEditANo->GetText(), &tooWide);
    if (tooWide) {
        LabelResult->setText(QStringLiteral("변경후 고유번호가 10자리를 넘으므로 작업이 불가능합니다."));
        return false;
    }
    if (number.isEmpty()) {
        LabelResult->setText(RenumberLogic::kBlankText);
        return false;
    }
    StartNo = number;
    accept();
    return true;
}

void TFormChangeNoAuto::done(int result)
{
    xWritePosition(this, kAutoPlaceKey, y(), x());
    QDialog::done(result);
}
