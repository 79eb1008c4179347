#pragma once
// Fonts of the printed page. Templates and settings name Windows fonts ("굴림체",
// "OCR-Bold"); where such a family is not installed a fixed-pitch Korean font stands in
// (NanumGothicCoding: Latin letters half as wide as Hangul, like the Windows fonts), so
// the columns of a template stay where the user put them.

#include <QFont>
#include <QString>

inline const QString kPrtStandInFamily = QStringLiteral("NanumGothicCoding");
inline const QString kPrtDefaultFontName = QStringLiteral("굴림체");
inline const QString kPrtOcrFontName = QStringLiteral("OCR-Bold");

// The family actually used for name: name itself when installed, else the stand-in (or the
// system's fixed-pitch font when even that is missing).
QString xPrtFontFamily(const QString &name);

// A fixed-pitch font of that family (after the stand-in rule) and point size; a size of 0
// or less gives 9 points.
QFont xPrtFont(const QString &name, int pointSize, bool bold = false);
