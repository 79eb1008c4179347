/*
 * Asks whether the open work windows may be closed for a caller. Both buttons and the Y, N and Esc
 * keys end in the same two slots, so a choice behaves alike however it is made. Yes reads the
 * public caller fields and the callback, which the opener must have filled before then.
 */
#include "uDQCallerYN.h"

#include "xModule.h"
#include "WindowRule.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFormDQCallerYN::TFormDQCallerYN(QWidget *parent)
    : QWidget(parent, dq::stayOnTop(Qt::Window))
{
    setObjectName("FormDQCallerYN");
    setWindowTitle(QStringLiteral(" 자동닫기-확인"));
    MemoCID2 = new QPlainTextEdit;
    MemoCID2->setObjectName("MemoCID2");
    MemoCID2->setReadOnly(true);
    AdvSmoothButtonYes = new QPushButton(QStringLiteral("    작업중이던 창들을 닫고 전화가 걸려온 고객정보로 이동합니다. ( &Y )"));
    AdvSmoothButtonYes->setObjectName("AdvSmoothButtonYes");
    AdvSmoothButtonYes->setToolTip(QStringLiteral("작업중이던 창들을 강제로 닫고 전화가 걸려온 고객정보로 이동합니다.   "
                                                  "작업중이던 내용은 저장하지만 일부 내용은 저장이 안될 수 도 있습니다."));
    AdvSmoothButtonNo = new QPushButton(QStringLiteral("  아니오( &N )"));
    AdvSmoothButtonNo->setObjectName("AdvSmoothButtonNo");
    AdvSmoothButtonNo->setToolTip(QStringLiteral("작업중이던 창들을 그대로 둔채 수신내역만 보여줍니다.  작업중이던 내용은 "
                                                 "수작업으로 마감하고 고객정보로 이동해야만 문제가 발생하지 않습니다."));
    // The widgets above are created without a parent; adding them to this layout makes them
    // children of the window, which then deletes them.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MemoCID2, 1);
    layout->addWidget(AdvSmoothButtonYes);
    layout->addWidget(AdvSmoothButtonNo);
    connect(AdvSmoothButtonYes, &QPushButton::clicked, this, &TFormDQCallerYN::Yes);
    connect(AdvSmoothButtonNo, &QPushButton::clicked, this, &TFormDQCallerYN::No);
    resize(560, 320);
}

void TFormDQCallerYN::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    // The centre of the free screen area minus the window's own centre gives its top left corner:
    // 560 x 320 on a free area of 1920 x 1040 lands at 680, 360.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    QWidget::showEvent(event);
}

bool TFormDQCallerYN::closesWindow(const QWidget *w)
{
    if (!w || !w->isVisible() || w->isModal() || w->objectName().trimmed().isEmpty())
        return false;
    // Names are compared in upper case. FORMMAIN is a prefix, so FormMainDQCaller is spared too;
    // the other two must match in full.
    const QString name = w->objectName().toUpper();
    return !name.startsWith(QLatin1String("FORMMAIN")) && name != QLatin1String("FORMDQCALLERMAIN")
        && name != QLatin1String("FORMDQCALLERYN");
}

// Each pass asks again for the active modal window. One that accepts the close but is still the
// active one also ends the loop, which would otherwise never finish.
bool TFormDQCallerYN::Yes()
{
    // Modal windows first, innermost first; one that keeps its edits keeps everything.
    for (QWidget *modal = QApplication::activeModalWidget(); modal; modal = QApplication::activeModalWidget())
        if (!modal->close() || QApplication::activeModalWidget() == modal)
            return false;
    // Then every other work window once, in the list's order. A window whose user chose to
    // keep its edits stays open; the others still close.
    QList<QPointer<QWidget>> windows;
    // Closing one window may delete another in the list; a QPointer then turns null and the loop
    // below skips it.
    for (QWidget *w : QApplication::topLevelWidgets())
        windows << w;
    for (const QPointer<QWidget> &w : windows)
        if (w && closesWindow(w))
            w->close();
    // Reached even when a work window stayed open; only a modal one prevents it.
    if (Callbacks.openCustomer)
        Callbacks.openCustomer(xPadLeft(CustomerCode.trimmed(), 10), CustomerKind, CallLine, CallSerial);
    close();
    return true;
}

void TFormDQCallerYN::No() { close(); }

void TFormDQCallerYN::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Y) {
        Yes();
        return;
    }
    if (event->key() == Qt::Key_N || event->key() == Qt::Key_Escape) {
        No();
        return;
    }
    QWidget::keyPressEvent(event);
}
