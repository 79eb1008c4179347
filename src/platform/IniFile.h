#pragma once
// Profile (INI) files as the system keeps them: CP949 text on disk, section and key names
// matched without regard to case, the file read afresh for every call and written at once.
// A missing file, section or key gives the caller's default. Writes go to a temporary file
// in the same folder that then replaces the old one, under a lock for the folder (a byte
// of its file DQINI.LCK, which reaches other PCs on a share), so a
// reader never sees half a file and two writers do not lose each other's keys. A value keeps
// its leading and trailing blanks through a write and a read (it is stored between quotes).

#include <QString>
#include <QStringList>

namespace dq {

class IniFile {
public:
    explicit IniFile(QString path);
    const QString &path() const { return path_; }

    QString readString(const QString &section, const QString &key, const QString &def) const;
    // Lenient integer: a missing key or a text that is not a number gives def.
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;

    // False when the file could not be written (folder missing and not creatable, disk full,
    // a character CP949 cannot hold); the old file then stays as it was.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);
    // Several keys in one rewrite of the file: all of them are written or none.
    struct Value {
        QString section, key, value;
    };
    bool writeStrings(const QList<Value> &values);
    bool deleteKey(const QString &section, const QString &key);
    bool eraseSection(const QString &section);

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    // The last write error, in Korean, for the caller's message.
    QString lastError() const { return lastError_; }

private:
    struct Line;
    template <class Fn> bool modify(Fn &&fn);

    QString path_;
    QString lastError_;
};

} // namespace dq
