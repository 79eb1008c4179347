/*
 * Makes the test data and helper servers that the backup tests run against. Tables and filler
 * bytes are computed from their arguments alone, so a test can build the same content again and
 * compare it with a restored file. Snapshots map relative paths to contents, so two of them
 * compare directly. For a server, an embedded Python script is written to a temporary folder once,
 * started as a child process and asked for its port through its first output line; the owning
 * object kills the process when it is destroyed.
 */
#include "BackupFixture.h"

#include "Cp949.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace backuptest {

namespace {

// Creates the missing parent folders first, because QFile does not. A file that cannot be opened
// is skipped without a report.
void put(const QString &folder, const QString &relative, const QByteArray &bytes)
{
    const QString path = folder + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray binary(int size, int seed)
{
    QByteArray b(size, '\0');
    // A linear congruential generator in wrapping 32-bit arithmetic: the same size and seed give
    // the same bytes, and different seeds keep the sample files distinct.
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        b[i] = char(x >> 24);
    }
    return b;
}

// Port 0 lets the system choose a free port. The flush matters: stdout is a pipe here, and a
// buffered port line would leave LocalServer waiting.
const char kFtpScript[] = R"(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
import logging
logging.disable(logging.CRITICAL)
root, user, password = sys.argv[1], sys.argv[2], sys.argv[3]
auth = DummyAuthorizer()
auth.add_user(user, password, root, perm='elradfmwMT')
handler = FTPHandler
handler.authorizer = auth
server = FTPServer(('127.0.0.1', 0), handler)
print(server.address[1], flush=True)
server.serve_forever()
)";

// The request file is closed before the reply goes out, so a client that has its answer can read
// the file at once. Each POST overwrites it, which leaves the last request only.
const char kHttpScript[] = R"(
import sys, http.server
out, reply = sys.argv[1], sys.argv[2].encode('cp949')
class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', 0)))
        with open(out, 'wb') as f:
            f.write(self.path.encode() + b'\n')
            f.write(self.headers.get('Content-Type', '').encode() + b'\n')
            f.write(self.headers.get('User-Agent', '').encode() + b'\n')
            f.write(body)
        self.send_response(200)
        self.send_header('Content-Length', str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

QString writeScript(const char *name, const char *text)
{
    static QTemporaryDir scripts; // removed when the test program ends
    const QString path = scripts.path() + QLatin1Char('/') + QString::fromLatin1(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text);
    return path;
}

} // namespace

// The old values are read in the initializers, before the body overwrites them. The flag is needed
// because qgetenv gives an empty result both for an unset variable and for an empty one.
DocumentsAside::DocumentsAside()
    : home0_(qgetenv("HOME")), config0_(qgetenv("XDG_CONFIG_HOME")), hadConfig_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    qputenv("HOME", QFile::encodeName(home_.path()));
    // No user-dirs.dirs there: the documents folder is <home>/Documents.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.path() + QStringLiteral("/.config")));
}

DocumentsAside::~DocumentsAside()
{
    qputenv("HOME", home0_);
    if (hadConfig_)
        qputenv("XDG_CONFIG_HOME", config0_);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QByteArray dbfBytes(quint32 records, char fill)
{
    QByteArray h(32, '\0');
    h[0] = 0x03;
    h[1] = char(124);
    h[2] = 5;
    h[3] = 1;
    for (int i = 0; i < 4; ++i)
        h[4 + i] = char((records >> (8 * i)) & 0xFF);
    // 66 bytes of header: 32 fixed, 32 for the one column and 2 closing bytes. A record takes 11:
    // a deletion flag and 10 characters.
    const quint16 headerLength = 32 + 32 + 2, recordLength = 11;
    h[8] = char(headerLength & 0xFF);
    h[9] = char(headerLength >> 8);
    h[10] = char(recordLength & 0xFF);
    h[11] = char(recordLength >> 8);
    QByteArray d(32, '\0');
    d.replace(0, 4, "NAME");
    d[11] = 'C';
    d[16] = 10;
    QByteArray out = h + d + QByteArray("\x0D\x00", 2);
    // The letter moves on with each record and starts over after 20, so 'A' runs to 'T'. 56
    // records give 66 + 56 * 11 + 1 = 683 bytes, and none give a valid empty table of 67.
    for (quint32 r = 0; r < records; ++r)
        out += ' ' + QByteArray(10, char(fill + int(r % 20)));
    out += char(0x1A);
    return out;
}

// The archive tests hold a literal list of the names expected from this folder, so a file added or
// renamed here may need a change there. The mixed case of names and folders is part of the data.
void writeSampleDataFolder(const QString &folder)
{
    put(folder, QStringLiteral("DQM.DBF"), dbfBytes(56));
    put(folder, QStringLiteral("DQM.SMT"), binary(3000, 1));
    put(folder, QStringLiteral("DQM.NSX"), binary(2048, 2));
    put(folder, QStringLiteral("dqc.dbf"), dbfBytes(7, 'k'));
    put(folder, QStringLiteral("DQBACK.DBF"), dbfBytes(0));
    put(folder, QStringLiteral("DQEVENT.DBF"), dbfBytes(3));
    put(folder, QStringLiteral("DQPASS21.DBF"), dbfBytes(2));
    put(folder, QStringLiteral("POSTCODE.DBF"), dbfBytes(9));
    put(folder, QStringLiteral("DQSONG.DBF"), dbfBytes(1));
    put(folder, QStringLiteral("DQSONG2.DBF"), dbfBytes(1));
    put(folder, QStringLiteral("readme.txt"), "not a table");
    put(folder, QStringLiteral("COIN/DB202405.DBF"), dbfBytes(4));
    put(folder, QStringLiteral("COIN/DB202405.smt"), binary(700, 3));
    put(folder, QStringLiteral("COIN/DB202405.NSX"), binary(512, 4));
    put(folder, QStringLiteral("Time/DQ2024.DBF"), dbfBytes(5));
    put(folder, QStringLiteral("DATA/DQCMS202405.DBF"), dbfBytes(6));
    put(folder, QStringLiteral("MONTH/M202405.DBF"), dbfBytes(2));
    put(folder, QStringLiteral("MONTH/notes.dat"), binary(100, 5));
    put(folder, QStringLiteral("MONTH/M202405.NSX"), binary(100, 6));
    put(folder, QStringLiteral("IMAGE/1004.JPG"), binary(150000, 7)); // more than one chunk
    put(folder, QStringLiteral("IMAGE/홍길동.bmp"), binary(999, 8));
    put(folder, QStringLiteral("MEMO/1004.TXT"), dq::cp949::encode(QStringLiteral("메모 첫 줄\r\n둘째 줄\r\n")));
    put(folder, QStringLiteral("MEMO/1004.BAK"), "old");
    put(folder, QStringLiteral("BILL/m20240501.DBF"), dbfBytes(1));
    put(folder, QStringLiteral("BILL/m20240501.SMT"), binary(64, 9));
    put(folder, QStringLiteral("DocPay/p20240501.DBF"), dbfBytes(1));
    put(folder, QStringLiteral("DocMem/d20240501.DBF"), dbfBytes(1));
    put(folder, QStringLiteral("SYS/DQPRT#11.TXT"), dq::cp949::encode(QStringLiteral(".TopPage\r\n고객명\r\n")));
    put(folder, QStringLiteral("SYS/logo.bmp"), binary(10, 10));
    put(folder, QStringLiteral("LOG/DQCOM.INI"), dq::cp949::encode(QStringLiteral("[COM]\r\nNAME=상호\r\n")));
    put(folder, QStringLiteral("LOG/trace.log"), "x");
    put(folder, QStringLiteral("ZIPCODE/ZIPCODE.DBF"), dbfBytes(1));
    put(folder, QStringLiteral("OTHER/X.DBF"), dbfBytes(1));
}

QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // Only files are listed, so an empty folder leaves no trace in the result and has to be
    // checked separately.
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        out.insert(QDir(folder).relativeFilePath(path), f.readAll());
    }
    return out;
}

QString python()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                  : QStringLiteral("python3");
}

LocalServer::LocalServer(const QString &script, const QStringList &arguments)
    : process_(std::make_unique<QProcess>())
{
    // Kept apart so that a Python warning on stderr cannot be taken for the port line; stderr is
    // read only for the error text.
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    process_->start(python(), QStringList{script} + arguments);
    if (!process_->waitForStarted(20000)) {
        error_ = process_->errorString();
        return;
    }
    // The script prints its port once it listens; the wait only guards against a hang.
    while (!process_->canReadLine()) {
        // Also returns false when the script exits early, for instance on a failed import; the
        // traceback then becomes the error text and the port stays 0.
        if (!process_->waitForReadyRead(20000)) {
            error_ = QString::fromLocal8Bit(process_->readAllStandardError());
            return;
        }
    }
    // Text that is not a number converts to 0, which ok() reports as a failure.
    port_ = process_->readLine().trimmed().toInt();
}

LocalServer::~LocalServer()
{
    if (process_->state() != QProcess::NotRunning) {
        // The scripts serve forever, so the process has to be ended from here; the wait lets it
        // finish before the QProcess is destroyed.
        process_->kill();
        process_->waitForFinished(5000);
    }
}

std::unique_ptr<LocalServer> startFtpServer(const QString &root, const QString &user, const QString &password)
{
    // Written on the first call only; later calls start another process from the same file, each
    // with its own port.
    static const QString script = writeScript("ftp_peer.py", kFtpScript);
    return std::make_unique<LocalServer>(script, QStringList{root, user, password});
}

std::unique_ptr<LocalServer> startHttpServer(const QString &requestFile, const QString &reply)
{
    static const QString script = writeScript("http_peer.py", kHttpScript);
    return std::make_unique<LocalServer>(script, QStringList{requestFile, reply});
}

} // namespace backuptest
