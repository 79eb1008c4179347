#pragma once
// Fonts of the printed page. Templates and settings name Windows fonts ("굴림체",
// "OCR-Bold"); where such a family is not installed a fixed-pitch Korean font stands in
// (NanumGothicCoding: Latin letters half as wide as Hangul, like the Windows fonts), so
// the columns of a template stay where the user put them.

#include <QFont>
#include <QString>

class QFontMetricsF;
class QPainter;

inline const QString kPrtStandInFamily = QStringLiteral("NanumGothicCoding");
inline const QString kPrtDefaultFontName = QStringLiteral("굴림체");
inline const QString kPrtOcrFontName = QStringLiteral("OCR-Bold");

// The family actually used for name: name itself when installed, else the stand-in (or the
// system's fixed-pitch font when even that is missing).
QString xPrtFontFamily(const QString &name);

// A fixed-pitch font of that family (after the stand-in rule) and point size; a size of 0
// or less gives 9 points.
QFont xPrtFont(const QString &name, int pointSize, bool bold = false);

// Draws text from x on the baseline in the painter's font (measured by metrics), stepping
// over blanks instead of drawing them: the stand-in font maps control characters onto its
// blank glyph, and a PDF would then give the blanks back as such characters when its text
// is copied or searched. The reader of a PDF puts the blanks back from the gaps.
void xPrtDrawText(QPainter &painter, const QFontMetricsF &metrics, qreal x, qreal baseline, const QString &text);
