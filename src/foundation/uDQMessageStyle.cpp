/*
 * Gives the message windows their common look and position. styleWindow is called once while a
 * window is built; placeWindow follows for each new text, with a layout already computed for it.
 */
#include "uDQMessageStyle.h"

#include "WindowRule.h"
#include "xModule.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QScreen>

namespace dqmessage {

void styleWindow(QDialog *window, QLabel *label)
{
    window->setWindowFlags(dq::stayOnTop(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint));
    window->setWindowTitle(QStringLiteral(" 확인"));
    window->setModal(true);
    dq::markMessageWindow(window);
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, xWinColor(kBackground));
    window->setPalette(pal);
    window->setAutoFillBackground(true);

    // A fixed-pitch font suits the layout, which sizes windows by byte counts; the later families
    // are fallbacks.
    QFont font;
    font.setFamilies({QStringLiteral("굴림체"), QStringLiteral("GulimChe"), QStringLiteral("NanumGothicCoding"),
                      QStringLiteral("monospace")});
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(12);
    label->setFont(font);
    // Text that looks like markup is shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The height counts only the breaks in the text, so wrapped lines would not fit it.
    label->setWordWrap(false);
}

void placeWindow(QDialog *window, QLabel *label, const DQMessageLayout &layout, int leftBand)
{
    window->setFixedSize(layout.width, layout.height);
    label->setGeometry(leftBand, 0, layout.width - leftBand, layout.height - DQMessageLayout::kBottomBand);
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect g = screen->geometry();
        // The screen's own origin is added so that centring works on a second monitor. A 390 wide
        // window on a 1920 wide screen starts 765 from its left edge.
        window->move(g.x() + (g.width() - layout.width) / 2, g.y() + (g.height() - layout.height) / 2);
    }
}

} // namespace dqmessage
