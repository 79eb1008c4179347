#pragma once
// Recipients read from a workbook (column A the number, column B the name) and the group
// list a vendor window makes of them.

#include "xSMS.h"

#include <QList>
#include <QString>

struct SmsExcelEntry {
    QString Phone;
    QString Name;
};

struct SmsExcelRead {
    bool loaded = false;
    QList<SmsExcelEntry> entries; // at most kSmsMaxRecipients
    int dropped = 0;              // sheet rows beyond the list's room
    QString error;
};

// Reads the first sheet of an .xls or .xlsx file.
SmsExcelRead smsReadExcelRecipients(const QString &path);

struct SmsExcelList {
    TSmsBlock block;
    QStringList lines;
    int skipped = 0; // entries whose number is not a mobile number (a title row, text)
};

// Every entry with a mobile number by the dispatcher's rule; a number that occurs again
// later is marked "*" (the last occurrence stays unmarked). Numbers are kept as written.
SmsExcelList smsListFromExcel(const QList<SmsExcelEntry> &entries);
QString smsExcelSkippedText(int skipped);
