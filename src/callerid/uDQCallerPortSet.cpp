#include "uDQCallerPortSet.h"

#include "WinPath.h"
#include "xModule.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormDQCallerPortSet::TFormDQCallerPortSet(QString programFolder, QWidget *parent)
    : QDialog(parent), programFolder_(programFolder.isEmpty() ? dq::programFolder() : std::move(programFolder))
{
    setObjectName(QStringLiteral("FormDQCallerPortSet"));
    setWindowTitle(QStringLiteral(" 환경설정"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("5회선 이상의 단말기를 위한 회선구분입니다.")));
    auto *grid = new QGridLayout;
    const CallerExtraLines names = CallerExtraLines::load(programFolder_);
    for (int n = 6; n <= 20; ++n) {
        auto *edit = new QLineEdit(names.names[n]);
        edit->setObjectName(QStringLiteral("xEditCIDx%1").arg(n, 2, 10, QLatin1Char('0')));
        edit->setMaxLength(14);
        fields_[n] = edit;
        const int i = n - 6;
        grid->addWidget(new QLabel(QStringLiteral("회선(%1)").arg(n)), i % 5, (i / 5) * 2);
        grid->addWidget(edit, i % 5, (i / 5) * 2 + 1);
    }
    layout->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("저장[F12]"));
    auto *cancel = new QPushButton(QStringLiteral("취소[Esc]"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFormDQCallerPortSet::save);
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
    xReadPosition(this, QStringLiteral("DQCallerPortSet"), 120, 40);
}

void TFormDQCallerPortSet::save()
{
    CallerExtraLines names;
    for (int n = 6; n <= 20; ++n)
        names.names[n] = fields_[n]->text();
    QString error;
    // On failure the dialog stays open with the typed names still in the fields.
    if (!names.save(programFolder_, &error)) {
        xMessage(QStringLiteral("회선정보를 저장하지 못했습니다.\r") + error);
        return;
    }
    done(1);
}

void TFormDQCallerPortSet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12)
        save();
    else if (event->key() == Qt::Key_Escape)
        done(2);
    else
        QDialog::keyPressEvent(event);
}

void TFormDQCallerPortSet::done(int result)
{
    xWritePosition(this, QStringLiteral("DQCallerPortSet"), y(), x());
    // QDialog's own reject() arrives here with 0 and comes out as 2.
    QDialog::done(result == 1 ? 1 : 2);
}
