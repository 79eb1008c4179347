#include "SessionEnd.h"

#include <QApplication>
#include <QSessionManager>
#include <QWidget>

bool xSessionMayEnd(bool mayAsk, const std::function<bool()> &endProgram)
{
    if (!mayAsk || !endProgram)
        return true;
    return endProgram();
}

void xEndWithSession(std::function<bool()> endProgram)
{
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp,
                     [endProgram = std::move(endProgram)](QSessionManager &manager) {
                         const bool mayAsk = manager.allowsInteraction();
                         const bool mayEnd = xSessionMayEnd(mayAsk, endProgram);
                         // A refusal is told while the program still holds the interaction.
                         if (!mayEnd)
                             manager.cancel();
                         if (mayAsk)
                             manager.release();
                     });
}

bool xCloseTopLevelWindows(const QWidget *except)
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w == except || !w->isVisible())
            continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
            continue;
        // A window that hides on close (one that lives as long as the program) is gone from the
        // desk as well; only one still shown refused.
        if (!w->close() && w->isVisible())
            return false;
    }
    return true;
}
