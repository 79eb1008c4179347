/*
 * Asks for the date range, description and classification that limit the anniversary list. The
 * caller fills the four public values before showing the dialog, showEvent() copies them into the
 * boxes, and Confirm() copies them back, so a cancelled dialog leaves the caller's values
 * untouched. An empty description or classification box opens a pick table on Enter, as its label
 * does on a click.
 */
#include "uDQScope94.h"

#include "TxTable.h"
#include "xModule.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kScope94Key = QStringLiteral("DQScope94");
}

TFormDQScope94::TFormDQScope94(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDQScope94"));
    setWindowTitle(QStringLiteral(" 기념일현황 범위설정"));
    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("해당년월일")), 0, 0);
    xEditFrom = new QLineEdit;
    xEditTo = new QLineEdit;
    for (QLineEdit *e : {xEditFrom, xEditTo}) {
        // With a mask, text() drops the blanks but keeps the dots, so an untouched box gives ".."
        // and not an empty string.
        e->setInputMask(QStringLiteral("9999.99.99;_"));
        e->setMaxLength(10);
    }
    auto *dates = new QHBoxLayout;
    dates->addWidget(xEditFrom);
    dates->addWidget(new QLabel(QStringLiteral("~")));
    dates->addWidget(xEditTo);
    g->addLayout(dates, 0, 1);
    auto *descLabel = new QPushButton(QStringLiteral("*기념내용"));
    descLabel->setFlat(true);
    // Push buttons in a dialog are auto-default, and Enter in an edit box would press one of them.
    // It is turned off for the four buttons here, so that Enter is free for the event filter.
    descLabel->setAutoDefault(false);
    auto *bunruLabel = new QPushButton(QStringLiteral("*고객분류"));
    bunruLabel->setFlat(true);
    bunruLabel->setAutoDefault(false);
    g->addWidget(descLabel, 1, 0);
    g->addWidget(xEditDesc = new QLineEdit, 1, 1);
    g->addWidget(bunruLabel, 2, 0);
    g->addWidget(xEditBunru = new QLineEdit, 2, 1);
    xEditDesc->setMaxLength(20);
    xEditBunru->setMaxLength(10);
    // The filter sees Enter before the line edit does, which lets eventFilter() open the pick
    // table.
    xEditDesc->installEventFilter(this);
    xEditBunru->installEventFilter(this);
    connect(descLabel, &QPushButton::clicked, this, &TFormDQScope94::PickDescription);
    connect(bunruLabel, &QPushButton::clicked, this, &TFormDQScope94::PickClassification);

    auto *notes = new QVBoxLayout;
    for (const char *t : {"나이계산과 음력환산으로 인하여", "동일한 년도만 처리가 가능합니다.", "기념내역을 공백으로 하면",
                          "전체기념을 대상으로 합니다.", "고객분류를 지정하면 해당", "자료만으로 한정합니다."})
        notes->addWidget(new QLabel(QString::fromUtf8(t)));

    auto *ok = new QPushButton(QStringLiteral("설정[F12]"));
    auto *cancel = new QPushButton(QStringLiteral("취소[Esc]"));
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TFormDQScope94::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addLayout(notes);
    layout->addLayout(buttons);
}

void TFormDQScope94::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    // Reset on each show, so a confirmation from an earlier use cannot pass for a new one.
    Confirmed = false;
    xEditFrom->setText(FromDate);
    xEditTo->setText(ToDate);
    xEditDesc->setText(Description);
    xEditBunru->setText(Classification);
    xReadPosition(this, kScope94Key, 300, 360);
    xEditFrom->setFocus();
}

void TFormDQScope94::Confirm()
{
    FromDate = xEditFrom->text();
    ToDate = xEditTo->text();
    // Trimmed, so a box holding only spaces becomes an empty string. The dates are taken as typed,
    // without a check here.
    Description = xEditDesc->text().trimmed();
    Classification = xEditBunru->text().trimmed();
    Confirmed = true;
    accept();
}

void TFormDQScope94::PickDescription()
{
    TxTable pick;
    // The box changes only when the pick succeeds; otherwise it keeps its text.
    if (pick.Execute(QStringLiteral("DQMS04"), this))
        xEditDesc->setText(pick.Value);
}

void TFormDQScope94::PickClassification()
{
    TxTable pick;
    if (pick.Execute(QStringLiteral("DQM04"), this))
        xEditBunru->setText(pick.Value);
}

void TFormDQScope94::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        Confirm();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFormDQScope94::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            auto *edit = qobject_cast<QLineEdit *>(watched);
            // Only an empty or blank box opens the pick table, and the key is then swallowed. With
            // text in the box, Enter goes on to the normal handling.
            if (edit && edit->text().trimmed().isEmpty()) {
                if (edit == xEditDesc)
                    PickDescription();
                else if (edit == xEditBunru)
                    PickClassification();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormDQScope94::done(int result)
{
    // accept() and reject() both end in done(), so the position is stored however the dialog
    // closes. The top goes before the left.
    xWritePosition(this, kScope94Key, y(), x());
    QDialog::done(result);
}
