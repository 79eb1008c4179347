/*
 * Asks for a range of receive dates and deletes the calls of one log that fall in it. The
 * constructor builds the two masked fields and wires the buttons; Confirm then goes through the
 * right check, the range check, the count and the question, in that order, before CallLogViews
 * deletes anything. Both ways out pass through done, with 1 after a deletion run and 2 on cancel,
 * and done also stores the window's position. The number of deleted rows stays in deleted_ for the
 * caller to read afterwards.
 */
#include "uDQCallerComp.h"

#include "CallLogViews.h"

#include "foundation/RightCheck.h"
#include "xModule.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The date typed in a masked field; empty when nothing was typed.
QString dateText(const QLineEdit *edit)
{
    // The mask keeps its dots in the text, so an untouched field reads as ".." and only counts as
    // empty once the dots are removed. A half-typed date is returned as it stands and left to
    // checkRange.
    const QString text = edit->text();
    return QString(text).remove(QLatin1Char('.')).trimmed().isEmpty() ? QString() : text.trimmed();
}

} // namespace

TFormDQCallerComp::TFormDQCallerComp(QString dataFolder, QString logMode, QWidget *parent)
    : QDialog(parent)
    , LogMode(std::move(logMode))
    , dataFolder_(std::move(dataFolder))
{
    setObjectName("FormDQCallerComp");
    setWindowTitle(QStringLiteral(" 일괄삭제"));
    auto *group = new QGroupBox(QStringLiteral("수신일자 범위지정"));
    xEditFrom = new QLineEdit;
    xEditFrom->setObjectName("xEditFrom");
    xEditTo = new QLineEdit;
    xEditTo->setObjectName("xEditTo");
    for (QLineEdit *e : {xEditFrom, xEditTo})
        e->setInputMask(QStringLiteral("9999.99.99"));
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("시작일자")), 0, 0);
    grid->addWidget(xEditFrom, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("종료일자")), 1, 0);
    grid->addWidget(xEditTo, 1, 1);
    ButtonOk = new QPushButton(QStringLiteral("확인[F12]"));
    ButtonOk->setObjectName("ButtonOk");
    // With auto-default on, Enter in a date field could press this button and start the deletion.
    ButtonOk->setAutoDefault(false);
    ButtonCancel = new QPushButton(QStringLiteral("취소[Esc]"));
    ButtonCancel->setObjectName("ButtonCancel");
    ButtonCancel->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    // The hint as one text, broken where the dialog's width ends.
    auto *hint = new QLabel(QStringLiteral("수신일자 범위를 YYYY.MM.DD 형식으로 입력하면 해당범위내의 수신자료를 삭제합니다."));
    hint->setObjectName("LabelHint");
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonCancel);
    layout->addLayout(buttons);
    xEditFrom->installEventFilter(this);
    connect(ButtonOk, &QPushButton::clicked, this, &TFormDQCallerComp::Confirm);
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(2); });
}

void TFormDQCallerComp::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    xReadPosition(this, QStringLiteral("DQCallerComp"), 270, 310);
    QDialog::showEvent(event);
}

void TFormDQCallerComp::done(int result)
{
    // The position is read while the window is still on screen, before QDialog::done hides it.
    if (isVisible())
        xWritePosition(this, QStringLiteral("DQCallerComp"), y(), x());
    QDialog::done(result);
}

bool TFormDQCallerComp::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the start with the end still empty copies the start: one day is meant.
    if (watched == xEditFrom && event->type() == QEvent::FocusOut && dateText(xEditTo).isEmpty())
        xEditTo->setText(xEditFrom->text());
    return QDialog::eventFilter(watched, event);
}

void TFormDQCallerComp::Confirm()
{
    if (dq::refusedAndTold(dq::DataRight::Delete))
        return;
    const CallLogViews::Range range{dateText(xEditFrom), dateText(xEditTo)};
    const QString problem = CallLogViews::checkRange(range);
    if (!problem.isEmpty()) {
        xMessage(problem);
        return;
    }
    // A negative count means that the log could not be read, which is told apart from zero, a
    // readable log with nothing in the range.
    const int count = CallLogViews::countRange(dataFolder_, LogMode, range);
    if (count < 0) {
        xMessage(QStringLiteral("수신내역 화일을 열 수 없습니다."));
        return;
    }
    if (count == 0) {
        xMessage(QStringLiteral("지정한 범위에 삭제할 수신자료가 없습니다."));
        return;
    }
    if (!xMessageYN(CallLogViews::bulkQuestion(range, count)))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CallLogViews::BulkResult r = CallLogViews::deleteRange(dataFolder_, LogMode, range);
    QApplication::restoreOverrideCursor();
    deleted_ = r.deleted;
    QString text = QString::number(r.deleted) + QStringLiteral("건의 수신자료를 삭제하였습니다.");
    if (r.locked > 0)
        text += QStringLiteral("\r\r다른 PC에서 사용 중인 %1건은 삭제하지 못했습니다.").arg(r.locked);
    // The error is added to the counts and does not replace them, so rows already deleted are
    // still reported.
    if (!r.error.isEmpty())
        text += QStringLiteral("\r\r") + r.error;
    xMessage(text);
    done(1);
}

void TFormDQCallerComp::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        Confirm();
        return;
    }
    // Handled here so that Escape ends with 2 like the cancel button; QDialog's own handling would
    // reject with 0.
    if (event->key() == Qt::Key_Escape) {
        done(2);
        return;
    }
    QDialog::keyPressEvent(event);
}
