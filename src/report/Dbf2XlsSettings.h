#pragma once
// DBF2XLS.INI in <program folder>\LOG (per PC): the remembered export columns of each caller.
// Section = the caller's choice name; keys F01..F40 = the title chosen for Excel columns A..AN,
// "" or "_" meaning none (default "_").

#include <QString>
#include <QStringList>

namespace dq {

class Dbf2XlsSettings {
public:
    Dbf2XlsSettings(); // the file of the current program folder
    explicit Dbf2XlsSettings(QString path);

    const QString &path() const { return path_; }
    // The 40 remembered titles of name ("" for none).
    QStringList load(const QString &name) const;
    // Writes the 40 texts under name (the file and LOG folder are created when missing).
    bool save(const QString &name, const QStringList &choices);

private:
    QString path_;
};

} // namespace dq
