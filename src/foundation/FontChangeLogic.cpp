/*
 * Turns a caller's sample and size texts into what the font dialog shows, with defaults for
 * unusable input.
 */
#include "FontChangeLogic.h"

const QString FontChangeLogic::kCaption = QStringLiteral(" 폰트(Font)지정");
const QString FontChangeLogic::kDefaultSample = QStringLiteral("현재 지정된 글씨체와 크기입니다");

QString FontChangeLogic::caption(const QString &sampleText)
{
    if (sampleText.trimmed().isEmpty())
        return kCaption;
    return kCaption + QStringLiteral(" : ") + sampleText;
}

QString FontChangeLogic::sample(const QString &sampleText)
{
    return sampleText.trimmed().isEmpty() ? kDefaultSample : sampleText;
}

int FontChangeLogic::sizeValue(const QString &sizeText)
{
    bool ok = false;
    const int v = sizeText.trimmed().toInt(&ok);
    // toInt clears ok for blank or fractional text, so "", "10.5" and "100" give 9.
    return ok && v >= 1 && v <= 99 ? v : 9;
}
