/*
 * Finds, stores and describes the program that edits pictures. A program comes from the INI file,
 * from the .desktop entries of an XDG desktop or from a typed command, and ends up in one form: an
 * executable, a display name and arguments in which "%1" marks the picture's path. argumentsFor
 * fills that mark in when the program is to be started. A null program means that none was found,
 * and callers test for it rather than for an error.
 */
#include "customers/attachments/PictureEditProgram.h"

#include "IniFile.h"
#include "xModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString kPictureEditSection = QStringLiteral("EDIT");
// The order counts in installed: within one mimeapps.list, the default for PNG is listed before
// the one for BMP or JPEG.
const QStringList kPictureEditTypes = {QStringLiteral("image/png"), QStringLiteral("image/bmp"), QStringLiteral("image/x-bmp"),
                                       QStringLiteral("image/jpeg")};

QString pictureEditIni() { return xProgramLogPath(QStringLiteral("DQPICTURE.INI")); }

// A colon-separated XDG list, or its default when the variable is unset or empty.
QStringList pictureEditXdgList(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    QStringList out;
    // Empty pieces are dropped and paths normalized: ":/a/::/b" gives "/a" and "/b".
    for (const QString &p : (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        out << QDir::cleanPath(p);
    return out;
}

// Folders of .desktop files, most important first.
QStringList pictureEditApplicationFolders()
{
    QStringList out;
    // The home variable names a single folder, so just the first piece is used. It comes before
    // the system folders, which lets a user's entry override a system one of the same name.
    out << pictureEditXdgList("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share")).value(0)
            + QStringLiteral("/applications");
    for (const QString &d : pictureEditXdgList("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
        out << d + QStringLiteral("/applications");
    return out;
}

// mimeapps.list files, most important first.
QStringList pictureEditMimeAppsLists()
{
    QStringList out;
    out << pictureEditXdgList("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config")).value(0)
            + QStringLiteral("/mimeapps.list");
    for (const QString &d : pictureEditXdgList("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")))
        out << d + QStringLiteral("/mimeapps.list");
    // The lists beside the .desktop files come last, so defaults from the configuration folders
    // rank higher.
    for (const QString &d : pictureEditApplicationFolders())
        out << d + QStringLiteral("/mimeapps.list");
    return out;
}

// The key=value lines of one [group] of a desktop-entry style file.
QHash<QString, QString> pictureEditReadGroup(const QString &path, const QString &group)
{
    QHash<QString, QString> out;
    QFile f(path);
    // An unreadable or absent file gives an empty hash. pictureEditFromDesktop then finds no
    // Graphics category and returns null, so callers need no check of their own.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    bool inGroup = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // The header must match in full, so a later group such as "[Desktop Action new]"
            // switches reading off and its Exec does not mix with the main one.
            inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The line is cut at its first "=", so "Exec=paint --mode=x" keeps "paint --mode=x" as its
        // value. The first of several equal keys wins, and a line with nothing before "=" is
        // ignored.
        if (inGroup && eq > 0 && !line.startsWith(QLatin1Char('#')) && !out.contains(line.left(eq).trimmed()))
            out.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return out;
}

// The file of a desktop id: the first application folder that holds it.
QString pictureEditDesktopFile(const QString &id)
{
    for (const QString &d : pictureEditApplicationFolders()) {
        const QString p = d + QLatin1Char('/') + id;
        if (QFileInfo::exists(p))
            return p;
    }
    return {};
}

QString pictureEditFindExecutable(const QString &word)
{
    const QFileInfo info(word);
    // An absolute path must be an executable file itself; other words are searched for in PATH. An
    // empty result means not found.
    if (info.isAbsolute())
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    return QStandardPaths::findExecutable(word);
}

// The drawing program of a .desktop file; null when hidden, a mere viewer, no graphics
// program or not installed.
PictureEditProgram pictureEditFromDesktop(const QString &path)
{
    const QHash<QString, QString> e = pictureEditReadGroup(path, QStringLiteral("Desktop Entry"));
    // A missing Type counts as Application, while Hidden and NoDisplay exclude an entry just when
    // they read exactly "true".
    if (e.value(QStringLiteral("Type"), QStringLiteral("Application")) != QLatin1String("Application")
        || e.value(QStringLiteral("Hidden")) == QLatin1String("true")
        || e.value(QStringLiteral("NoDisplay")) == QLatin1String("true"))
        return {};
    const QStringList categories = e.value(QStringLiteral("Categories")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // A drawing category outweighs Viewer: "Graphics;Viewer;" is refused,
    // "Graphics;Viewer;RasterGraphics;" is accepted.
    const bool draws = categories.contains(QLatin1String("RasterGraphics")) || categories.contains(QLatin1String("2DGraphics"));
    if (!categories.contains(QLatin1String("Graphics")) || (categories.contains(QLatin1String("Viewer")) && !draws))
        return {};
    QStringList words = QProcess::splitCommand(e.value(QStringLiteral("Exec")));
    if (words.isEmpty())
        return {};
    PictureEditProgram p;
    // takeFirst removes the program from words, so the loop below sees its arguments only.
    p.program = pictureEditFindExecutable(words.takeFirst());
    if (p.program.isEmpty())
        return {};
    // Prefers the Korean name, then the plain one, then the executable's file name.
    p.name = e.value(QStringLiteral("Name[ko]"), e.value(QStringLiteral("Name"), QFileInfo(p.program).fileName()));
    bool file = false;
    for (QString w : std::as_const(words)) {
        // The four file and URL codes all become a single "%1", since one picture is edited at a
        // time: "paint -n %U" gives "-n" and "%1". A second code in the same line is dropped.
        if (w == QLatin1String("%f") || w == QLatin1String("%F") || w == QLatin1String("%u") || w == QLatin1String("%U")) {
            if (!file)
                p.args << QStringLiteral("%1");
            file = true;
            continue;
        }
        if (w.size() == 2 && w.startsWith(QLatin1Char('%')))
            continue; // %i %c %k and the deprecated codes stand for nothing here
        // "%%" is the desktop entry's way to write a plain percent sign, so "50%%" becomes "50%".
        w.replace(QLatin1String("%%"), QLatin1String("%"));
        p.args << w;
    }
    // An Exec line without a file code still has to receive the picture, so its path is added as
    // the last argument.
    if (!file)
        p.args << QStringLiteral("%1");
    return p;
}

} // namespace

QStringList PictureEditProgram::argumentsFor(const QString &file) const
{
    QStringList out;
    // Each word is copied, so args keeps its mark for the next call. The mark may sit inside a
    // word: "--open=%1" with /tmp/a b.bmp gives "--open=/tmp/a b.bmp", still one argument despite
    // the blank.
    for (QString a : args)
        out << a.replace(QLatin1String("%1"), file);
    return out;
}

PictureEditProgram PictureEditProgram::configured()
{
    const dq::IniFile ini(pictureEditIni());
    PictureEditProgram p;
    p.program = ini.readString(kPictureEditSection, QStringLiteral("Program"), QString()).trimmed();
    // No stored program gives a null result, which the choice dialog takes as nothing being set.
    if (p.program.isEmpty())
        return {};
    p.name = QFileInfo(p.program).fileName();
    const QString extra = ini.readString(kPictureEditSection, QStringLiteral("Arguments"), QString()).trimmed();
    // Without stored arguments the picture's path alone is passed. Otherwise the line is split by
    // the same rules store quotes for.
    p.args = extra.isEmpty() ? QStringList{QStringLiteral("%1")} : QProcess::splitCommand(extra);
    return p;
}

QString PictureEditProgram::store(const PictureEditProgram &choice)
{
    // Arguments are written so that QProcess::splitCommand gives them back: words with
    // blanks or quotes go in quotes, a quote inside tripled.
    QStringList quoted;
    for (const QString &a : choice.args) {
        // The word a "b" is written as "a """b"""": the outer quotes hold the blank, and each
        // inner triple reads back as one quote.
        if (a.contains(QLatin1Char(' ')) || a.contains(QLatin1Char('"')) || a.isEmpty())
            quoted << QLatin1Char('"') + QString(a).replace(QLatin1String("\""), QLatin1String("\"\"\"")) + QLatin1Char('"');
        else
            quoted << a;
    }
    // Creates the folder first, so that the INI file has a place to be written to.
    QDir().mkpath(QFileInfo(pictureEditIni()).absolutePath());
    dq::IniFile ini(pictureEditIni());
    // Program and arguments go in one call, as they belong together. An empty return text means
    // success.
    if (ini.writeStrings({{kPictureEditSection, QStringLiteral("Program"), choice.program.trimmed()},
                          {kPictureEditSection, QStringLiteral("Arguments"), quoted.join(QLatin1Char(' '))}}))
        return {};
    return QStringLiteral("그림 편집 프로그램을 저장할 수 없습니다.\r") + ini.lastError();
}

QList<PictureEditProgram> PictureEditProgram::installed()
{
    QList<PictureEditProgram> out;
    QSet<QString> seen;
    auto add = [&](const PictureEditProgram &p) {
        // Entries are unique by executable path and the first one stays, so the order of the add
        // calls decides both the ranking and which name and arguments are kept. Null programs are
        // dropped here, which is why callers pass them on unchecked.
        if (p.isNull() || seen.contains(p.program))
            return false;
        seen.insert(p.program);
        out << p;
        return true;
    };
    // The user's and the system's default applications for pictures.
    for (const QString &list : pictureEditMimeAppsLists()) {
        // Lists are taken in order of importance, so a user's default lands ahead of the system's.
        // A default must still pass the category test of pictureEditFromDesktop, so a mere viewer
        // is not listed.
        const QHash<QString, QString> defaults = pictureEditReadGroup(list, QStringLiteral("Default Applications"));
        for (const QString &type : kPictureEditTypes)
            for (const QString &id : defaults.value(type).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                if (const QString path = pictureEditDesktopFile(id.trimmed()); !path.isEmpty())
                    add(pictureEditFromDesktop(path));
    }
    // Every other application that declares a picture type; a desktop id met again in a
    // later folder is hidden by the first.
    QList<PictureEditProgram> others;
    QSet<QString> ids;
    for (const QString &folder : pictureEditApplicationFolders()) {
        const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QFileInfo &f : files) {
            if (ids.contains(f.fileName()))
                continue;
            // Noted before the entry is judged, so a user's copy marked Hidden also keeps the
            // system file of the same name out of this pass.
            ids.insert(f.fileName());
            const QStringList types = pictureEditReadGroup(f.filePath(), QStringLiteral("Desktop Entry"))
                                          .value(QStringLiteral("MimeType"))
                                          .split(QLatin1Char(';'), Qt::SkipEmptyParts);
            // One shared picture type is enough for the entry to be considered.
            if (std::any_of(kPictureEditTypes.cbegin(), kPictureEditTypes.cend(),
                            [&](const QString &t) { return types.contains(t); }))
                others << pictureEditFromDesktop(f.filePath());
        }
    }
    // Sorted by name for the list, after the defaults. Equal names keep their folder order, so for
    // the same executable the entry from the more important folder is the one add keeps.
    std::stable_sort(others.begin(), others.end(),
                     [](const PictureEditProgram &a, const PictureEditProgram &b) { return a.name < b.name; });
    for (const PictureEditProgram &p : std::as_const(others))
        add(p);
    return out;
}

PictureEditProgram PictureEditProgram::fromCommand(const QString &command)
{
    // Quotes in the typed text are honoured, so a program path with blanks can be entered inside
    // them.
    QStringList words = QProcess::splitCommand(command.trimmed());
    if (words.isEmpty())
        return {};
    PictureEditProgram p;
    p.program = pictureEditFindExecutable(words.takeFirst());
    if (p.program.isEmpty())
        return {};
    p.name = QFileInfo(p.program).fileName();
    p.args = words;
    // The path is added when no word has the mark: "paint -n" gives "-n" and "%1", while "paint
    // --open=%1" stays as typed.
    if (std::none_of(p.args.cbegin(), p.args.cend(), [](const QString &a) { return a.contains(QLatin1String("%1")); }))
        p.args << QStringLiteral("%1");
    return p;
}
