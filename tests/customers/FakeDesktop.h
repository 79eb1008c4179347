#pragma once
// A desktop of its own for a test: XDG_DATA_HOME, XDG_DATA_DIRS, XDG_CONFIG_HOME and
// XDG_CONFIG_DIRS point into a temporary folder while the object lives, so the lookups of
// installed applications see only what the test puts there. The variables are restored
// afterwards.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

namespace dqtest {

class FakeDesktop {
public:
    FakeDesktop()
    {
        const std::pair<const char *, QString> vars[] = {{"XDG_DATA_HOME", "home/share"},
                                                         {"XDG_DATA_DIRS", "system/share"},
                                                         {"XDG_CONFIG_HOME", "home/config"},
                                                         {"XDG_CONFIG_DIRS", "system/xdg"}};
        for (const auto &[name, sub] : vars) {
            saved_.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            QDir().mkpath(path(sub));
            qputenv(name, path(sub).toUtf8());
        }
    }
    ~FakeDesktop()
    {
        for (const Saved &s : saved_) {
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }
    FakeDesktop(const FakeDesktop &) = delete;
    FakeDesktop &operator=(const FakeDesktop &) = delete;

    QString path(const QString &relative) const { return dir_.path() + QLatin1Char('/') + relative; }
    // Writes a file below the folder (folders made as needed); returns its path.
    QString write(const QString &relative, const QByteArray &bytes, bool executable = false) const
    {
        const QString p = path(relative);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
        f.close();
        if (executable)
            QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return p;
    }
    // An executable that does nothing.
    QString program(const QString &name) const { return write("bin/" + name, "#!/bin/sh\nexit 0\n", true); }
    // A .desktop file in the user's (home) or the system's application folder.
    void application(const QString &id, const QString &entry, bool home = false) const
    {
        write((home ? "home/share/applications/" : "system/share/applications/") + id,
              "[Desktop Entry]\nType=Application\n" + entry.toUtf8());
    }
    void defaults(const QString &lines) const
    {
        write("home/config/mimeapps.list", "[Default Applications]\n" + lines.toUtf8());
    }

private:
    struct Saved {
        const char *name;
        QByteArray value;
        bool set;
    };
    QTemporaryDir dir_;
    QList<Saved> saved_;
};

} // namespace dqtest
