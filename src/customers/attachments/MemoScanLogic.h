#pragma once
// The rules of the memo search, without widgets: the terms of a search text, what one memo
// file contributes, and the walk over the memo files of one customer table.
//
// Terms: the search text trimmed and cut at every ","; each piece before a comma is a term
// (an empty one too, which no memo contains), the rest after the last comma is a term when it
// is not empty; at most 100. A memo matches when it contains every term; its non-blank lines
// are kept, the first occurrence of each term in red.

#include "uLibDQ.h"

#include <QString>
#include <QStringList>

#include <functional>

class MemoScanLogic {
public:
    static constexpr int kMaxTerms = 100;
    static constexpr int kMaxResults = 50000;

    static QStringList terms(const QString &searchText);

    struct Memo {
        bool match = false;
        QString html;  // the non-blank lines, line breaks as <br>, matches in red
        QString plain; // the same lines as text
        int lines = 0;
    };
    // One memo's text (readable false: the file could not be read, which lists the row
    // "메모파일오류" and counts as a match).
    static Memo scan(const QString &text, bool readable, const QStringList &terms);

    // The customer code of a memo file "DQM-12.TXT": "12" right-aligned in 10.
    static QString codeOf(const QString &fileName);

    // Which customer table is searched and the columns a result row shows.
    struct Table {
        TOpenTableProc open;            // OpenTableDQM or OpenTableDQC
        QString code = QStringLiteral("DQM"); // the table file name and memo prefix
        QString keyField = QStringLiteral("DQM05");
        QString nameField = QStringLiteral("DQM01");
        QString infoField = QStringLiteral("DQM02");
        QString telField = QStringLiteral("DQM34");
        QString mobileField = QStringLiteral("DQM12");
        QString addr1Field = QStringLiteral("DQM32");
        QString addr2Field = QStringLiteral("DQM33");
        static Table persons();
        static Table companies();
    };

    struct Row {
        QString html, plain;
        int lines = 0;
        QString code;     // trimmed
        QString nameInfo; // name, a line break, information
        QString phones;   // telephone, a line break, mobile
        QString address;  // line 1 trimmed, a line break, line 2 trimmed
        uint32_t recNo = 0;
    };
    // Walks the memo files of the table in the data folder. step is called before each file
    // with its number and the count; when it returns false the walk stops there, keeping the
    // rows found. False (reason in *error) when the table could not be opened.
    static bool run(const QString &folder, const Table &table, const QStringList &terms, QList<Row> &rows,
                    const std::function<bool(int done, int total)> &step = {}, QString *error = nullptr);
};
