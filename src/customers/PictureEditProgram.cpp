/*
 * Finds, loads and saves the program that edits pictures, held as an executable path and an
 * argument list in which %1 stands for the picture file. Such a value comes from the INI file
 * (configured), from the desktop's own files (installed) or from a path the user picked
 * (fromExecutable). Where no usable program results, a default-constructed value is returned,
 * which callers test with isNull(). store() writes what configured() reads back, so the quoting in
 * one has to suit the splitting in the other. argumentsFor() puts in the real file name.
 */
#include "PictureEditProgram.h"

#include "IniFile.h"
#include "xModule.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

namespace {

const QString kSection = QStringLiteral("EDIT");
const QStringList kTypes = {QStringLiteral("image/bmp"), QStringLiteral("image/x-bmp"), QStringLiteral("image/png")};

QString iniPath() { return xProgramLogPath(QStringLiteral("DQPICTURE.INI")); }

// An unset variable and an empty one both give the fallback. Empty parts are dropped and paths are
// tidied: "/a::/b/" becomes "/a" and "/b".
QStringList xdgList(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    QStringList out;
    for (const QString &p : (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        out << QDir::cleanPath(p);
    return out;
}

// Folders holding .desktop files, most important first.
QStringList applicationFolders()
{
    QStringList out;
    // The home variable names one folder, so only the first entry is used. With neither variable
    // set the result is ~/.local/share/applications, /usr/local/share/applications,
    // /usr/share/applications.
    out << xdgList("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share")).value(0) + QStringLiteral("/applications");
    for (const QString &d : xdgList("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
        out << d + QStringLiteral("/applications");
    return out;
}

// mimeapps.list files, most important first.
QStringList mimeAppsLists()
{
    QStringList out;
    out << xdgList("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config")).value(0) + QStringLiteral("/mimeapps.list");
    for (const QString &d : xdgList("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")))
        out << d + QStringLiteral("/mimeapps.list");
    for (const QString &d : applicationFolders())
        out << d + QStringLiteral("/mimeapps.list");
    return out;
}

// The [group] key=value lines of a desktop-entry style file (no escapes beyond what Exec needs).
QHash<QString, QString> readGroup(const QString &path, const QString &group)
{
    // A file that cannot be opened gives the same empty result as a file without the group.
    QHash<QString, QString> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    bool inGroup = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // The heading must match in full. Another group, such as "[Desktop Action New]",
            // switches reading off, so its Name and Exec do not overwrite those of the main entry.
            inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
            continue;
        }
        // Only the first "=" divides the line: "Exec=env A=1 paint" gives the key "Exec" and the
        // value "env A=1 paint". A line that starts with "=" has no key and is skipped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inGroup && eq > 0 && !line.startsWith(QLatin1Char('#')))
            out.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return out;
}

// The first folder that has the id wins, so a user's own entry hides the system's entry of the
// same name.
QString desktopFile(const QString &id)
{
    for (const QString &d : applicationFolders()) {
        const QString p = d + QLatin1Char('/') + id;
        if (QFileInfo::exists(p))
            return p;
    }
    return {};
}

// An application of its .desktop file; null when hidden, a viewer only, or not installed.
PictureEditProgram fromDesktop(const QString &path, bool requireEditor)
{
    const QHash<QString, QString> e = readGroup(path, QStringLiteral("Desktop Entry"));
    if (e.value(QStringLiteral("Type"), QStringLiteral("Application")) != QLatin1String("Application")
        || e.value(QStringLiteral("Hidden")) == QLatin1String("true") || e.value(QStringLiteral("NoDisplay")) == QLatin1String("true"))
        return {};
    const QStringList categories = e.value(QStringLiteral("Categories")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Without requireEditor only this category test is skipped; hidden entries and programs that
    // cannot be found are still refused.
    if (requireEditor && (categories.contains(QLatin1String("Viewer")) || !categories.contains(QLatin1String("Graphics"))))
        return {};
    QStringList words = QProcess::splitCommand(e.value(QStringLiteral("Exec")));
    if (words.isEmpty())
        return {};
    // The first word of Exec is the program, looked up in PATH if it has no folder; the words that
    // remain are its arguments.
    const QString program = QStandardPaths::findExecutable(words.takeFirst());
    if (program.isEmpty())
        return {};
    PictureEditProgram p;
    p.program = program;
    // The Korean name is preferred, then the plain one, then the name of the executable.
    p.name = e.value(QStringLiteral("Name[ko]"), e.value(QStringLiteral("Name"), QFileInfo(program).fileName()));
    bool file = false;
    for (QString w : std::as_const(words)) {
        // Each of the four file codes becomes %1, but just once, since one picture is edited at a
        // time. "paint --new %U" gives the arguments "--new" and "%1".
        if (w == QLatin1String("%f") || w == QLatin1String("%F") || w == QLatin1String("%u") || w == QLatin1String("%U")) {
            if (!file)
                p.args << QStringLiteral("%1");
            file = true;
            continue;
        }
        if (w.size() == 2 && w.startsWith(QLatin1Char('%')))
            continue; // %i %c %k and the deprecated codes stand for nothing here
        w.replace(QLatin1String("%%"), QLatin1String("%"));
        p.args << w;
    }
    // An Exec line without a file code would start the program with no picture, so the file is
    // added as the last argument.
    if (!file)
        p.args << QStringLiteral("%1");
    return p;
}

} // namespace

QStringList PictureEditProgram::argumentsFor(const QString &file) const
{
    QStringList out;
    // The loop variable is a copy, so args keeps its %1 for the next call. An argument such as
    // "--file=%1" is filled in too, and a file name with spaces stays one argument.
    for (QString a : args)
        out << a.replace(QLatin1String("%1"), file);
    return out;
}

PictureEditProgram PictureEditProgram::configured()
{
    const dq::IniFile ini(iniPath());
    const QString program = ini.readString(kSection, QStringLiteral("Program"), QString()).trimmed();
    if (program.isEmpty())
        return {};
    PictureEditProgram p;
    p.program = program;
    p.name = QFileInfo(program).fileName();
    const QString extra = ini.readString(kSection, QStringLiteral("Arguments"), QString()).trimmed();
    // With no arguments stored, the picture file is the only one.
    p.args = extra.isEmpty() ? QStringList{QStringLiteral("%1")} : QProcess::splitCommand(extra);
    return p;
}

bool PictureEditProgram::store(const PictureEditProgram &choice, QString *error)
{
    QStringList quoted;
    // Quoting follows QProcess::splitCommand, which reads three quotes in a row as one literal
    // quote: the argument a "b is stored as "a """b" and comes back whole as one argument.
    for (const QString &a : choice.args)
        quoted << (a.contains(QLatin1Char(' ')) || a.contains(QLatin1Char('"')) ? QLatin1Char('"') + QString(a).replace(QLatin1String("\""), QLatin1String("\"\"\"")) + QLatin1Char('"') : a);
    dq::IniFile ini(iniPath());
    if (ini.writeStrings({{kSection, QStringLiteral("Program"), choice.program},
                          {kSection, QStringLiteral("Arguments"), quoted.join(QLatin1Char(' '))}}))
        return true;
    if (error)
        *error = ini.lastError();
    return false;
}

QList<PictureEditProgram> PictureEditProgram::installed()
{
    QList<PictureEditProgram> out;
    QSet<QString> seen;
    // The path decides what is a duplicate, and the first entry for it is kept. As the defaults
    // are added before the folder scan, they stay at the front.
    auto add = [&](const PictureEditProgram &p) {
        if (!p.isNull() && !seen.contains(p.program)) {
            seen.insert(p.program);
            out << p;
        }
    };
    // The user's and the system's defaults for pictures.
    for (const QString &list : mimeAppsLists()) {
        const QHash<QString, QString> defaults = readGroup(list, QStringLiteral("Default Applications"));
        // A default may list several ids separated by ";". Those with no .desktop file are
        // skipped, and a default that is a viewer is turned down by fromDesktop.
        for (const QString &type : kTypes)
            for (const QString &id : defaults.value(type).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                if (const QString path = desktopFile(id); !path.isEmpty())
                    add(fromDesktop(path, true));
    }
    // Every other installed application that declares a picture type.
    for (const QString &folder : applicationFolders()) {
        // Sorting by name keeps the order within a folder the same from call to call.
        const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QFileInfo &f : files) {
            const QStringList types = readGroup(f.filePath(), QStringLiteral("Desktop Entry"))
                                          .value(QStringLiteral("MimeType"))
                                          .split(QLatin1Char(';'), Qt::SkipEmptyParts);
            for (const QString &type : kTypes)
                if (types.contains(type)) {
                    add(fromDesktop(f.filePath(), true));
                    // One matching type is enough, so the file is not parsed again for the others.
                    break;
                }
        }
    }
    return out;
}

PictureEditProgram PictureEditProgram::fromExecutable(const QString &path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return {};
    // The user picked this entry, so it need not be in the Graphics category.
    if (trimmed.endsWith(QLatin1String(".desktop")))
        return fromDesktop(trimmed, false);
    // A bare name is looked up in PATH, while an absolute path is taken as given.
    const QString program = QFileInfo(trimmed).isAbsolute() ? trimmed : QStandardPaths::findExecutable(trimmed);
    const QFileInfo info(program);
    // Folders can carry the executable flag as well, hence the separate isFile() test.
    if (program.isEmpty() || !info.isFile() || !info.isExecutable())
        return {};
    PictureEditProgram p;
    p.program = info.absoluteFilePath();
    p.name = info.fileName();
    p.args = {QStringLiteral("%1")};
    return p;
}
