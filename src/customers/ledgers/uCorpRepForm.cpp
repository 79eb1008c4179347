#include "customers/ledgers/uCorpRepForm.h"

#include "Dataset.h"
#include "IniFile.h"
#include "customers/prints/uDQPrtC0.h"
#include "customers/prints/uDQPrtC1.h"
#include "customers/prints/uDQPrtC2.h"
#include "xModule.h"

#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kCorpRepFormSection = QStringLiteral("CORPREP");
const QString kCorpRepFormKey = QStringLiteral("REP_FORM");
} // namespace

TFormCorpRepForm::TFormCorpRepForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCorpRepForm"));
    setWindowTitle(QStringLiteral(" 업체자료 관리대장 양식지정"));
    const char *const captions[] = {
        "업체명부#1 ( DQPRT#C0 ) - 관리번호,대표자,업체명,전화번호,팩스번호등 2줄",
        "업체명부#2 ( DQPRT#C1 ) - 담당자직책,주소,업체,종목,분류,구분일자추가 4줄",
        "업체명부#3 ( DQPRT#C2 ) - 위의 양식에 전자메일,홈페이지주소추가 4줄",
    };
    auto *group = new QGroupBox(QStringLiteral("양식선택"));
    auto *inner = new QVBoxLayout(group);
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(QString::fromUtf8(captions[i]));
        b->setObjectName(QStringLiteral("RadioButtonC%1").arg(i));
        b->installEventFilter(this);
        inner->addWidget(b);
        RadioButtons << b;
    }
    BitBtnOK = new QPushButton(QStringLiteral("확인[Esc]"));
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(BitBtnOK, 0, Qt::AlignRight);
}

QString TFormCorpRepForm::LoadChoice()
{
    QDir().mkpath(xProgramLogPath(QString()));
    return dq::IniFile(xProgramLogPath(QStringLiteral("DQFORM.INI"))).readString(kCorpRepFormSection, kCorpRepFormKey, QStringLiteral("0")).trimmed();
}

void TFormCorpRepForm::ShowChoice(const QString &value)
{
    for (int i = 0; i < RadioButtons.size(); ++i)
        if (value == QString::number(i))
            RadioButtons[i]->setChecked(true);
}

QString TFormCorpRepForm::checkedValue() const
{
    for (int i = 0; i < RadioButtons.size(); ++i)
        if (RadioButtons[i]->isChecked())
            return QString::number(i);
    return QString();
}

bool TFormCorpRepForm::SaveChoice()
{
    const QString value = checkedValue();
    if (value.isEmpty())
        return false;
    QDir().mkpath(xProgramLogPath(QString()));
    dq::IniFile ini(xProgramLogPath(QStringLiteral("DQFORM.INI")));
    return ini.writeString(kCorpRepFormSection, kCorpRepFormKey, value);
}

void TFormCorpRepForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    ShowChoice(LoadChoice());
    xReadPosition(this, QStringLiteral("DQCorpRepForm"), 220, 300);
}

void TFormCorpRepForm::done(int result)
{
    SaveChoice();
    xWritePosition(this, QStringLiteral("DQCorpRepForm"), y(), x());
    QDialog::done(result);
}

bool TFormCorpRepForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && RadioButtons.contains(qobject_cast<QRadioButton *>(watched)))
        SaveChoice();
    return QDialog::eventFilter(watched, event);
}

bool PrintCorpList(bool RangeFree, bool FromStart, dq::xbase::Dataset *Table)
{
    if (!Table || !Table->isOpen())
        return false;
    const QString title = QStringLiteral("업체명부");
    const QString choice = TFormCorpRepForm::LoadChoice();
    auto run = [&](auto report) {
        report.Table = Table;
        report.RangeFree = RangeFree;
        report.FromStart = FromStart;
        return report.Run(title);
    };
    if (choice == QLatin1String("0"))
        return run(TDQPrtC0{});
    if (choice == QLatin1String("1"))
        return run(TDQPrtC1{});
    if (choice == QLatin1String("2"))
        return run(TDQPrtC2{});
    return false;
}
