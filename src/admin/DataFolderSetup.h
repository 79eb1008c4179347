#pragma once
// Setting up data folders for the set-up tool dqdata: a complete empty data folder (every
// fixed-name table with its index built through its opener and its memo file, the folders the
// programs expect, the report templates at hand), demo customers for a first look, a table
// printed as CSV, and a demo folder for a PC whose server folder is not set yet.
//
// All work goes through the table openers, so the folders come out exactly as the programs
// would find and keep them. Failures are collected as texts; nothing is shown.

#include <QString>
#include <QStringList>

class QTextStream;

namespace dq {

struct SetupResult {
    QStringList created;  // files and folders made
    QStringList kept;     // tables that were there already and were left as they were
    QStringList errors;   // what went wrong, one text each
    bool ok() const { return errors.isEmpty(); }
};

// The folders below a data folder that init makes.
const QStringList &dataSubfolders();

// The fixed-name tables a data folder holds (all but the program folder's address tables).
QStringList dataFolderTables();

// The project's own report templates (DQPRT#*.TXT), built into the programs.
QString builtInTemplateFolder();

// Makes folder a complete empty data folder: its subfolders, every table of
// dataFolderTables() that is missing (the user table encrypted with the shared table
// password), every index through the table's opener, and the report templates copied to
// sys\ unless there already: those found in templateFolder (files DQPRT#*.TXT; none when the
// text is empty or the folder missing) first, then the built-in ones. Existing tables and
// templates are kept.
SetupResult initDataFolder(const QString &folder, const QString &templateFolder = QString());

struct DemoOptions {
    quint32 seed = 20240301;
    int persons = 300;
    int companies = 120;
};

// initDataFolder, then made-up persons (DQM) and companies (DQC) with side rows (company
// employees, family members, audit rows, memo files) and customary values for the pickers.
// The same seed gives the same folder. Refused when the folder already holds customers.
SetupResult createDemoFolder(const QString &folder, const DemoOptions &options = {},
                             const QString &templateFolder = QString());

// Writes table (a file name of the data folder, "DQM.DBF" or "DQM") as CSV, UTF-8: a header
// line of column names, then every live row in the order of tag (empty: the table's start
// order through its opener; record order for tables without tags). Character columns lose
// their trailing blanks; fields with commas, quotes or line breaks are quoted. False with
// *error when the table cannot be opened or the tag is unknown.
bool dumpTable(const QString &folder, const QString &table, const QString &tag, QTextStream &out,
               QString *error = nullptr);

// For a PC without a server folder: when <programFolder>\LOG\DQUSER.INI [SERVER] ServerName is
// missing or blank ("" or "_"), makes <programFolder>/DEMODATA a demo folder (unless it holds
// customers already) and writes ServerName to point at it.
enum class DemoIfUnset {
    AlreadySet, // ServerName names a folder already; nothing was done
    Created,    // the demo folder was made (or found) and ServerName set
    Failed,     // see result.errors
};
DemoIfUnset demoIfUnset(const QString &programFolder, SetupResult *result = nullptr, QString *dataFolder = nullptr);

} // namespace dq
