/*
 * Turns a message text into window and button positions by plain arithmetic on its line count and
 * longest line, and prepares the text for the label.
 */
#include "uDQMessageLayout.h"

#include "Cp949.h"

namespace {
// Integer half with an exact half going to the even neighbour.
int halfToEven(int n)
{
    // 15 gives 7.5 and so 8, while 25 gives 12.5 and so 12.
    const int q = n / 2;
    if (n % 2 == 0)
        return q;
    return (q % 2 == 0) ? q : q + 1;
}
} // namespace

DQMessageLayout dqMessageLayout(const QString &text, DQMessageKind kind)
{
    DQMessageLayout l;
    const QStringList lines = text.split('\r');
    l.lineCount = int(lines.size());
    for (const QString &line : lines)
        l.longestLine = std::max(l.longestLine, int(dq::cp949::byteLength(line)));

    // Two lines with a longest of 20 bytes give height 144; a Message is then 390 wide with OK at
    // 140.
    l.height = l.lineCount * 12 + 120;
    const int h = halfToEven(l.longestLine * 5);
    if (kind == DQMessageKind::Message) {
        l.width = l.longestLine * 5 + 290;
        l.okLeft = h + 90;
    } else {
        l.width = l.longestLine * 5 + 340;
        l.yesLeft = h + 32;
        l.noLeft = l.yesLeft + 128;
    }
    return l;
}

QString dqMessageLabelText(const QString &text)
{
    QString shown = text;
    // Pairs go first, or each would become two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace('\r', '\n');
    return QStringLiteral("\n\n") + shown;
}
