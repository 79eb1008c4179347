#pragma once
// The e-mail window's address list as a workbook: the whole grid, its header row and number
// column included, written as an .xlsx sheet, and a sheet read back over the grid's cells
// from the top-left cell on (a sheet written by the export comes back as it was).

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace MailExcel {

// "MAIL-" + "-YY-MM-DD" + ".XLSX" (two dashes follow the word).
QString defaultFileName(const QDate &date);

// header: the grid's header row; cells: its rows. False with a reason in *error.
bool write(const QString &path, const QStringList &header, const QList<QStringList> &cells, QString *error = nullptr);

// The first sheet's texts, row by row (row 0 the sheet's first row). False with the reason.
bool read(const QString &path, QList<QStringList> &rows, QString *error = nullptr);

} // namespace MailExcel
