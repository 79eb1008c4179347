#pragma once
// Qt's own texts in Korean. The file, colour, font and print dialogs and the standard
// buttons of Qt's message boxes come from Qt's translation catalogues (Debian package
// qt6-translations-l10n), which the programs load at start, before any window is made.

#include <QString>

class QCoreApplication;

namespace dq {

// The folder Qt's catalogues are read from (Qt's translations path).
QString qtTranslationsFolder();

// Loads Qt's Korean catalogue ("qt_ko", which pulls in "qtbase_ko" and the others it names)
// into app and installs it; the translator lives as long as app. True when loaded; false
// (Qt's English texts stay) when the catalogue is not installed. Loading twice is harmless.
// Texts the catalogue lacks (the kinds of a file dialog's list: "폴더") come from a small
// supplement installed with it.
bool installQtKoreanTranslation(QCoreApplication *app);

// Dates Qt writes by the system's settings (a file dialog's "modified" column) in Korean:
// LC_TIME becomes ko_KR.UTF-8 unless LC_ALL is set or LC_TIME is Korean already. Call before
// the QApplication is made.
void preferKoreanDates();

} // namespace dq
