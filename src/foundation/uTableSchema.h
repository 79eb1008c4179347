#pragma once
// uTableSchema: the column layout of every table of the system, as data.
//
// Each table is one DBF file (code page 949 texts, NSX compound index, SMT memo file when it
// has memo columns). Most tables are installed with the system; the month and year tables of
// the cash book and the year planner are created by the program from the layouts held here.
// The openers (uOpenerTable) name their tables by the file names used here.
//
// The registry is built once, on first use, and never changes afterwards; the references and
// pointers handed out stay valid for the life of the program and may be read from any thread.

#include <QList>
#include <QString>
#include <QStringView>

namespace dq {

// Column types the tables use: the DBF type letters.
enum class ColumnType : char {
    Character = 'C',
    Numeric = 'N',
    Memo = 'M',
    Date = 'D',
    Logical = 'L',
};

struct ColumnSchema {
    QString name;       // upper case ASCII, at most 10 characters
    ColumnType type = ColumnType::Character;
    int width = 0;      // bytes in the record; a memo column is a 10-byte block pointer
    int decimals = 0;   // N columns only
};

// Tables that exist once per period, in a folder below the data folder. The file name is the
// prefix followed by the period text and ".DBF".
enum class PeriodKind {
    None,
    CoinMonth,  // COIN\DB<yyyymm>.DBF   cash book of one month (created by the program)
    TimeYear,   // TIME\DQ<yyyy>.DBF     year planner of one year (created by the program)
    BillMonth,  // BILL\M<yyyymm>.DBF    left in the data folder by other programs
    DocPay,     // DOCPAY\p<yyyymmdd>.DBF
    DocMem,     // DOCMEM\m<yyyymmdd>.DBF
    DocAut,     // DOCAUT\a<period>.DBF
};

// The folder below the data folder ("COIN") and the file-name prefix ("DB") of a period kind;
// both empty for PeriodKind::None.
QString periodFolder(PeriodKind kind);
QString periodPrefix(PeriodKind kind);

struct TableSchema {
    // The file name: "DQM.DBF"; for a per-period table the pattern with the period in angle
    // brackets ("DB<yyyymm>.DBF"); "ZIP<xx>.DBF" for the sixteen province matching tables,
    // which share one layout.
    QString fileName;
    PeriodKind period = PeriodKind::None;
    bool encrypted = false; // the engine's table password guards the file
    QList<ColumnSchema> columns;

    bool hasMemo() const;
    // 1 (the deletion flag) + the widths of all columns.
    int recordLength() const;
    // Column by name, without regard to case; nullptr / -1 when the table has no such column.
    const ColumnSchema *column(QStringView name) const;
    int columnIndex(QStringView name) const;
    // The base name without ".DBF" ("DQM"; for a pattern "DB<yyyymm>").
    QString baseName() const;
    // For a per-period table: the file name of one period ("DB" + "202403" + ".DBF") and its
    // path relative to the data folder ("COIN\DB202403.DBF"). Empty for other tables.
    QString fileNameForPeriod(const QString &period) const;
    QString relativePathForPeriod(const QString &period) const;
};

// Every table, fixed-name tables first, in a stable order.
const QList<TableSchema> &allTableSchemas();

// The table a file belongs to, or nullptr. Accepts a bare file name ("dqm.dbf", compared
// without regard to case; "ZIPSW.DBF" and the other province tables give the "ZIP<xx>.DBF"
// layout) or a name with its period folder ("COIN\DB202403.DBF", "time/DQ2024.DBF"), which
// is matched against that folder's period pattern. A bare period file name is not matched:
// "M202403.DBF" alone says nothing about its folder.
const TableSchema *findTableSchema(QStringView fileName);

// The layout of one per-period kind; nullptr for PeriodKind::None.
const TableSchema *findPeriodTableSchema(PeriodKind kind);

// The period text of a file name of the given kind ("DB202403.DBF" -> "202403"), or an empty
// text when the name does not follow the kind's pattern (prefix, digit count, ".DBF").
QString periodOfFileName(PeriodKind kind, QStringView fileName);

// The two-letter codes of the province matching tables ("SW" for ZIPSW.DBF ...).
const QStringList &zipRegionCodes();

} // namespace dq
