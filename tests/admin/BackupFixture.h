#pragma once
// Fixtures of the backup tests: a small data folder of every kind of file, folder
// snapshots for "nothing changed" checks, and local stand-ins for the maker's FTP and web
// servers (python3 processes bound to 127.0.0.1 on a port the system picks).

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace backuptest {

// A DBF file with the given record count (header, one C column, records).
QByteArray dbfBytes(quint32 records, char fill = 'A');

// Writes a data folder with tables, memo files, pictures (one with a Korean name),
// settings, templates, period tables and files that must stay out of an archive.
void writeSampleDataFolder(const QString &folder);

// The user's home (and with it the documents folder a backup goes to) in a temporary folder
// while it lives, so no test writes into the real one.
class DocumentsAside {
public:
    DocumentsAside();
    ~DocumentsAside();
    // The documents folder as the backup proposes it, with a trailing "/".
    QString folder() const { return home_.path() + QStringLiteral("/Documents/"); }

private:
    QTemporaryDir home_;
    QByteArray home0_, config0_;
    bool hadConfig_ = false;
};

// Every file below folder (relative path -> content), hidden ones included.
QMap<QString, QByteArray> snapshot(const QString &folder);

// The python3 that has the system's packages (pyftpdlib).
QString python();

// A python3 server started from a script; the script prints its port on the first line.
class LocalServer {
public:
    LocalServer(const QString &script, const QStringList &arguments);
    ~LocalServer();
    bool ok() const { return port_ > 0; }
    int port() const { return port_; }
    QString errorText() const { return error_; }

private:
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
    QString error_;
};

// FTP server with one account (user/pass) whose root is root.
std::unique_ptr<LocalServer> startFtpServer(const QString &root, const QString &user, const QString &password);
// HTTP server that answers every POST with reply (sent in CP949) and writes the request
// into requestFile: path, content type, user agent, each on a line, then the body.
std::unique_ptr<LocalServer> startHttpServer(const QString &requestFile, const QString &reply);

} // namespace backuptest
