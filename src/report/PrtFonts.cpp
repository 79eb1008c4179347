/*
 * Picks installed fixed-pitch fonts for the page and draws text word by word.
 */
#include "PrtFonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

QString xPrtFontFamily(const QString &name)
{
    const QString wanted = name.trimmed();
    if (!wanted.isEmpty() && QFontDatabase::hasFamily(wanted))
        return wanted;
    if (QFontDatabase::hasFamily(kPrtStandInFamily))
        return kPrtStandInFamily;
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

QFont xPrtFont(const QString &name, int pointSize, bool bold)
{
    QFont f(xPrtFontFamily(name));
    f.setPointSize(pointSize > 0 ? pointSize : 9);
    f.setFixedPitch(true);
    f.setStyleHint(QFont::Monospace);
    f.setBold(bold);
    // Kerning would shift letter pairs off the column grid.
    f.setKerning(false);
    return f;
}

void xPrtDrawText(QPainter &painter, const QFontMetricsF &metrics, qreal x, qreal baseline, const QString &text)
{
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && text.at(i) == u' ')
            ++i;
        qsizetype end = i;
        while (end < text.size() && text.at(end) != u' ')
            ++end;
        // Each word is placed by the width of everything before it, blanks included: in "AB  CD",
        // CD starts at x plus the width of "AB  ". Trailing blanks leave end equal to i and draw
        // nothing.
        if (end > i)
            painter.drawText(QPointF(x + metrics.horizontalAdvance(text.left(i)), baseline), text.mid(i, end - i));
        i = end;
    }
}
