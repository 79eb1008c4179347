/*
 * Builds and reads data folders by walking the opener list: each entry tells the table's file
 * name, folder, period and schema. initDataFolder makes folders, tables, indexes and templates in
 * that order and gathers failures in a SetupResult instead of stopping at the first bad table.
 * dumpTable finds one entry by name, opens its table the same way and streams the rows as CSV.
 * demoIfUnset sits on top: it reads the server setting, has a folder set up when that is blank,
 * and stores the path last.
 */
#include "DataFolderSetup.h"

#include "Dataset.h"
#include "IniFile.h"
#include "UserTableSettings.h"
#include "WinPath.h"
#include "uLibDQ.h"
#include "uOpenerTable.h"
#include "uTableSchema.h"
#include "xSystemDQ.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

using dq::xbase::Dataset;

namespace dq {

namespace {

// Entries whose table lives with the program rather than in a data folder. The set-up loop and
// dataFolderTables() both skip them through this test, so the list and the folder made stay in
// step.
bool isProgramFolderTable(const OpenerSpec &def)
{
    return def.folder == OpenerFolder::ProgramZipcode || def.folder == OpenerFolder::ZipRegion;
}

// Prepares a dataset for an opener entry's opener: the preset name of the openers that keep it, the
// table password of the user table.
void prepareDataset(const OpenerSpec &def, const TableSchema &schema, const QString &folder, Dataset &table,
                    const QString &fileName)
{
    // Name and password have to be set before the opener runs, as openThroughOpener() passes the
    // dataset on as it is.
    if (def.nameFromDataset || def.style != OpenerStyle::Indexed)
        table.setTableName(fileName);
    if (schema.encrypted)
        table.setPassword(UserTableSettings::tablePassword(folder));
}

bool openThroughOpener(const OpenerSpec &def, const QString &folder, Dataset &table, const QString &period,
                       QString *error)
{
    if (OpenTableBySpec(def, folder, table, false, false, period))
        return true;
    // Carriage returns become blanks so that each failure stays a single line in the error list.
    if (error)
        *error = xOpenTableMessage(table).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return false;
}

QString csvField(QString text)
{
    // Only a value that would break the row is quoted, and inner quotes are doubled: 5" x 3
    // becomes "5"" x 3", while plain text passes unchanged.
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
        || text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

QString blankSetting(const QString &value)
{
    const QString t = value.trimmed();
    // A lone underscore stands for "not set", also with blanks around it: " _ " is trimmed to "_"
    // and comes back empty.
    return t == QLatin1String("_") ? QString() : t;
}

} // namespace

const QStringList &dataSubfolders()
{
    static const QStringList folders = {QStringLiteral("LOG"),  QStringLiteral("sys"),  QStringLiteral("MEMO"),
                                        QStringLiteral("IMAGE"), QStringLiteral("COIN"), QStringLiteral("TIME")};
    return folders;
}

QStringList dataFolderTables()
{
    QStringList out;
    // Tables that take a period have no single fixed name, so they are left out here.
    for (const OpenerSpec &def : allOpenerSpecs())
        if (!def.takesPeriod() && !isProgramFolderTable(def))
            out << def.fileName;
    return out;
}

QString builtInTemplateFolder() { return QStringLiteral(":/templates"); }

// Can be run again on the same folder: what exists is kept, what is missing is added. Only a
// folder that cannot be made ends the work early; every later failure is noted and the next item
// is tried.
SetupResult initDataFolder(const QString &folder, const QString &templateFolder)
{
    SetupResult r;
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder)) {
            r.errors << QStringLiteral("폴더를 만들 수 없습니다: %1").arg(folder);
            return r;
        }
        r.created << folder;
    }
    for (const QString &sub : dataSubfolders()) {
        // The name is compared without regard to case, so a folder "Log" counts as LOG and no
        // second one appears on a case-sensitive file system.
        if (dq::existsNoCase(folder, sub))
            continue;
        if (dq::ensureFolder(folder, sub))
            r.created << sub;
        else
            r.errors << QStringLiteral("폴더를 만들 수 없습니다: %1").arg(dq::winJoin(folder, sub));
    }

    for (const OpenerSpec &def : allOpenerSpecs()) {
        if (def.takesPeriod() || isProgramFolderTable(def))
            continue;
        const TableSchema *schema = schemaOf(def);
        if (dq::existsNoCase(folder, def.fileName)) {
            r.kept << def.fileName;
        } else {
            const QString password = schema->encrypted ? UserTableSettings::tablePassword(folder) : QString();
            const dq::xbase::Status st = createTableFromSchema(*schema, folder, def.fileName, password);
            if (!st) {
                r.errors << def.fileName + QStringLiteral(": ") + st.userMessage().replace(QLatin1Char('\r'), QLatin1Char(' '));
                // A table that could not be created is not handed to its opener; the loop goes on
                // with the next one.
                continue;
            }
            r.created << def.fileName;
        }
        // The opener builds the index exactly as the programs will expect it.
        Dataset table;
        // Each table gets a fresh dataset, so no name or password carries over from the one
        // before. Kept tables are opened too, not just new ones.
        prepareDataset(def, *schema, folder, table, def.fileName);
        QString error;
        if (!openThroughOpener(def, folder, table, QString(), &error))
            r.errors << def.fileName + QStringLiteral(": ") + error;
        table.close();
    }

    // The templates given first, then the project's own for the prints that have none; a
    // template the folder holds already (perhaps edited) stays as it is. Contents are copied,
    // not the files, so every template is writable like any new file.
    const QString sys = dq::winJoin(folder, QStringLiteral("sys"));
    QStringList sources;
    if (!templateFolder.isEmpty() && QFileInfo(templateFolder).isDir())
        sources << templateFolder;
    sources << builtInTemplateFolder();
    for (const QString &from : std::as_const(sources)) {
        const QDir source(from);
        const QStringList names = source.entryList({QStringLiteral("DQPRT#*.TXT"), QStringLiteral("dqprt#*.txt")},
                                                   QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString &name : names) {
            // Also settles precedence: a template copied from the first source is found here when
            // the built-in folder is walked, so the built-in one of that name is skipped.
            if (dq::existsNoCase(sys, name))
                continue;
            QFile in(source.filePath(name));
            QFile out(QDir(sys).filePath(name));
            // The source is opened first, so an unreadable one leaves no empty target behind. The
            // copy counts only when the bytes written equal the source size and the flush
            // succeeds.
            if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly) && out.write(in.readAll()) == in.size()
                && out.flush())
                r.created << QStringLiteral("sys/") + name;
            else
                r.errors << QStringLiteral("서식 파일을 복사할 수 없습니다: %1").arg(name);
        }
    }
    return r;
}

bool dumpTable(const QString &folder, const QString &table, const QString &tag, QTextStream &out, QString *error)
{
    QString name = table.trimmed();
    if (!name.endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive))
        name += QStringLiteral(".DBF");
    const OpenerSpec *def = findOpenerForTable(name);
    if (!def) {
        if (error)
            *error = QStringLiteral("알 수 없는 테이블입니다: %1").arg(table);
        return false;
    }
    const TableSchema *schema = schemaOf(*def);
    // The folder named is the one read: the programs' own postcode table (read in its place
    // when they have one) is not FOLDER's.
    OpenerSpec inFolder = *def;
    if (inFolder.folder == OpenerFolder::Postcode)
        inFolder.folder = OpenerFolder::DataFolder;
    // From here on the local copy is used, which leaves the shared opener list unchanged.
    def = &inFolder;
    QString period;
    // Backslashes are turned into slashes first because QFileInfo splits only on slashes outside
    // Windows. The period is then read from the bare file name.
    QString fileName = QFileInfo(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (def->takesPeriod())
        period = periodOfFileName(def->period, fileName);

    Dataset t;
    prepareDataset(*def, *schema, folder, t, fileName);
    if (!openThroughOpener(*def, folder, t, period, error))
        return false;
    // Tested before the header is written, so an unknown tag leaves the output stream untouched.
    if (!tag.isEmpty() && !t.setOrder(tag)) {
        if (error)
            *error = QStringLiteral("%1 에 %2 태그가 없습니다.").arg(fileName, tag);
        return false;
    }

    out.setEncoding(QStringConverter::Utf8);
    const QStringList fields = t.fields();
    QStringList header;
    for (const QString &f : fields)
        header << csvField(f);
    out << header.join(QLatin1Char(',')) << '\n';
    // An empty table yields the header line alone.
    for (bool more = t.first(); more && !t.eof(); more = t.next()) {
        QStringList cells;
        for (int i = 0; i < fields.size(); ++i) {
            QString v = t.field(i);
            // Blanks go before quoting, so they don't end up inside the quotes; a field of blanks
            // only becomes an empty cell.
            if (t.fieldType(fields[i]) == 'C') {
                while (v.endsWith(QLatin1Char(' ')))
                    v.chop(1);
            }
            cells << csvField(v);
        }
        out << cells.join(QLatin1Char(',')) << '\n';
    }
    // NotFound left by the walk is not a failure. Any other status is, though rows already written
    // stay in the stream.
    const bool ok = t.lastError().isOk() || t.lastError().code() == dq::xbase::Status::Code::NotFound;
    if (!ok && error)
        *error = t.errorText();
    return ok;
}

DemoIfUnset demoIfUnset(const QString &programFolder, SetupResult *result, QString *dataFolder)
{
    SetupResult local;
    SetupResult &r = result ? *result : local;
    const QString iniPath = dq::winJoin(programFolder, QStringLiteral("LOG\\DQUSER.INI"));
    IniFile ini(iniPath);
    const QString current = blankSetting(ini.readString(QStringLiteral("SERVER"), QStringLiteral("ServerName"), QString()));
    // Only the text decides; whether that folder exists is not tested here.
    if (!current.isEmpty()) {
        if (dataFolder)
            *dataFolder = current;
        return DemoIfUnset::AlreadySet;
    }

    const QString demo = QDir(programFolder).absoluteFilePath(QStringLiteral("DEMODATA"));
    // Filled in before the work starts, so the caller has the path even when the result is Failed.
    if (dataFolder)
        *dataFolder = demo;
    if (dq::existsNoCase(demo, QStringLiteral("DQM.DBF"))) {
        r = initDataFolder(demo); // completes a folder an older run left, keeps its customers
    } else {
        r = createDemoFolder(demo);
    }
    if (!r.ok())
        return DemoIfUnset::Failed;
    // The setting is written only after the folder came out without errors, so a failed run leaves
    // ServerName blank and the next call tries again. LOG must exist before the INI file can be
    // written into it.
    if (!dq::ensureFolder(programFolder, QStringLiteral("LOG"))
        || !ini.writeString(QStringLiteral("SERVER"), QStringLiteral("ServerName"), demo)) {
        r.errors << QStringLiteral("설정 파일에 쓸 수 없습니다: %1").arg(iniPath);
        return DemoIfUnset::Failed;
    }
    return DemoIfUnset::Created;
}

} // namespace dq
