#pragma once
// What the two cash-receipt lists share: loading their template, the page head and the
// next line.

#include <QString>
#include <QStringList>

class TxPrtOn;

namespace ECashListPrint {
// Loads <data folder>\sys\<reportName>.TXT into count slots; false after the loader's message.
bool loadTemplate(const QString &reportName, int count, QStringList &lines);
// Template lines 1 to 6 with ".TITLE", ".DATE" and ".PG", printed at lines 1 to 6.
void printHead(TxPrtOn &prt, const QStringList &lines, const QString &title, int page);
// The next line at column 1.
void printNext(TxPrtOn &prt, const QString &text);
} // namespace ECashListPrint
