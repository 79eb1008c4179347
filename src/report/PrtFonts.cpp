#include "PrtFonts.h"

#include <QFontDatabase>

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
    f.setKerning(false);
    return f;
}
