/*
 * Builds the list of files for a backup archive by walking a fixed table of folder rules. Each
 * rule names a folder and the kind of files to take from it; the folder is looked up on disk,
 * listed, and filtered by file suffix. Every hit pairs the full path on disk with its name inside
 * the archive. The result follows the order of the rules and, within a folder, the upper-cased
 * file names.
 */
#include "BackupContents.h"

#include "WinPath.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

namespace {

enum class Take { TablesWithMemo, Tables, AllButIndexes, TextFiles, IniFiles };

// With images set, the rule applies only when the caller asks for pictures.
struct FolderRule {
    const char *folder; // empty: the data folder itself
    Take take;
    bool images;
};

const FolderRule kRules[] = {
    {"", Take::TablesWithMemo, false},
    {"COIN", Take::TablesWithMemo, false},
    {"TIME", Take::TablesWithMemo, false},
    {"DATA", Take::TablesWithMemo, false},
    {"MONTH", Take::AllButIndexes, false},
    {"IMAGE", Take::AllButIndexes, true},
    {"MEMO", Take::TextFiles, false},
    {"BILL", Take::Tables, false},
    {"DocPay", Take::Tables, false},
    {"DocMem", Take::Tables, false},
    {"SYS", Take::TextFiles, false},
    {"LOG", Take::IniFiles, false},
};

// Expects an upper-cased name, since both comparisons are case-sensitive.
bool leftOutOfRoot(const QString &upperName)
{
    return upperName == QLatin1String("POSTCODE.DBF") || upperName.startsWith(QLatin1String("DQSONG"));
}

} // namespace

QList<ZipSource> collectBackupFiles(const QString &dataFolder, bool includeImages)
{
    QList<ZipSource> out;
    const QString root = dq::normalizeFolder(dataFolder);
    for (const FolderRule &rule : kRules) {
        if (rule.images && !includeImages)
            continue;
        const bool isRoot = !*rule.folder;
        const QString folder = isRoot ? root : dq::findExisting(root, QString::fromLatin1(rule.folder));
        // A folder that does not exist adds nothing and does not stop the backup.
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        // Taken from the path found on disk, not from the rule, so the archive keeps the folder's
        // own spelling.
        const QString prefix = isRoot ? QString() : QFileInfo(folder).fileName() + QLatin1Char('/');

        // Upper-cased name -> name on disk, sorted, so pairs are found whatever their case.
        QMap<QString, QString> files;
        const QFileInfoList listing = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QFileInfo &fi : listing)
            files.insert(fi.fileName().toUpper(), fi.fileName());

        auto add = [&](const QString &name) { out << ZipSource{folder + QLatin1Char('/') + name, prefix + name}; };
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const QString &upper = it.key();
            const QString suffix = QFileInfo(upper).suffix();
            switch (rule.take) {
            case Take::TablesWithMemo:
            case Take::Tables:
                // The exclusions hold for the data folder itself only; a table of the same name
                // under COIN is still taken. The break leaves the switch, and the loop goes on
                // with the next file.
                if (suffix != QLatin1String("DBF") || (isRoot && leftOutOfRoot(upper)))
                    break;
                add(it.value());
                if (rule.take == Take::TablesWithMemo) {
                    // Swaps the last three letters: "ABC.DBF" looks for "ABC.SMT". A memo file is
                    // added only through its table, so one without a table is left out.
                    const QString smt = upper.left(upper.size() - 3) + QStringLiteral("SMT");
                    if (files.contains(smt))
                        add(files.value(smt));
                }
                break;
            case Take::AllButIndexes:
                // Files without a suffix are taken here too.
                if (suffix != QLatin1String("NSX"))
                    add(it.value());
                break;
            case Take::TextFiles:
                if (suffix == QLatin1String("TXT"))
                    add(it.value());
                break;
            case Take::IniFiles:
                if (suffix == QLatin1String("INI"))
                    add(it.value());
                break;
            }
        }
    }
    return out;
}
