/*
 * Formats the progress texts from the caller's title and position and from max_; count_ plays no
 * part.
 */
#include "ProgressLogic.h"

QString ProgressLogic::frameCaption(const QString &title)
{
    return u' ' + title.trimmed() + u' ';
}

QString ProgressLogic::countLabel(int position) const
{
    return QStringLiteral("%1 / %2").arg(position).arg(max_);
}

QString ProgressLogic::positionLabel(int position) const
{
    return max_ > 100 ? QString::number(position) : QString();
}
