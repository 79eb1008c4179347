#include "SmsFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QTemporaryDir>

namespace smstest {

namespace {

// A thread serves each connection, so recording and choosing the reply share one lock. Replies [a,
// b] give a, b, b, because the index is min(n, len - 1); an unlisted path or an empty list gives
// an empty 200. The query is cut off for the lookup but kept in the record. The record is written
// before the answer goes out, so a client holding its response can already find its request.
const char kWebScript[] = R"(
import sys, json, http.server, base64, threading
config, out = sys.argv[1], sys.argv[2]
replies = json.load(open(config, encoding='utf-8'))
counts = {}
lock = threading.Lock()
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.0'
    def answer(self, body):
        path = self.path.split('?')[0]
        with lock:
            with open(out, 'a') as f:
                f.write(json.dumps({'method': self.command, 'path': self.path,
                    'ct': self.headers.get('Content-Type', ''), 'ua': self.headers.get('User-Agent', ''),
                    'body': base64.b64encode(body).decode()}) + '\n')
            seq = replies.get(path, ['']) or ['']
            n = counts.get(path, 0)
            counts[path] = n + 1
            reply = seq[min(n, len(seq) - 1)]
        status = 200
        if reply.startswith('!'):
            status = int(reply[1:]); reply = ''
        data = reply.encode('cp949')
        self.send_response(status)
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        self.wfile.write(data)
    def do_POST(self):
        self.answer(self.rfile.read(int(self.headers.get('Content-Length', 0))))
    def do_GET(self):
        self.answer(b'')
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

// The port line is flushed because stdout is a pipe here: without it the number could stay in
// Python's buffer while serve_forever blocks.
const char kFtpScript[] = R"(
import sys, logging
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
logging.disable(logging.CRITICAL)
root, user, password = sys.argv[1], sys.argv[2], sys.argv[3]
auth = DummyAuthorizer()
auth.add_user(user, password, root, perm='elradfmwMT')
handler = FTPHandler
handler.authorizer = auth
handler.permit_foreign_addresses = True
server = FTPServer(('127.0.0.1', 0), handler)
print(server.address[1], flush=True)
server.serve_forever()
)";

QString writeScript(const char *name, const char *text)
{
    // Static, so the scripts outlive this call and stay on disk for servers started later in the
    // run.
    static QTemporaryDir scripts;
    const QString path = scripts.path() + QLatin1Char('/') + QString::fromLatin1(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text);
    return path;
}

} // namespace

QString python()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

LocalServer::LocalServer(const QString &script, const QStringList &arguments)
    : process_(std::make_unique<QProcess>())
{
    process_->start(python(), QStringList{script} + arguments);
    if (!process_->waitForStarted(20000)) {
        error_ = process_->errorString();
        return;
    }
    // One read may bring only part of a line, hence the loop. The 20 seconds bound each wait, not
    // the sum. A child that dies early, say on a failed import, ends the wait, and its stderr
    // becomes the error text while port_ stays 0.
    while (!process_->canReadLine()) {
        if (!process_->waitForReadyRead(20000)) {
            error_ = QString::fromLocal8Bit(process_->readAllStandardError());
            return;
        }
    }
    // toInt() gives 0 for text that is no number, which ok() reports as a failure.
    port_ = process_->readLine().trimmed().toInt();
}

LocalServer::~LocalServer()
{
    // The scripts serve forever, so the child has to be killed; the wait then reaps it.
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

WebPeer::WebPeer(const QMap<QString, QStringList> &replies)
{
    static QTemporaryDir dir;
    static int n = 0;
    // The counter gives each peer its own folder, so records of two peers in one test run never
    // mix.
    folder_ = dir.path() + QStringLiteral("/peer%1").arg(++n);
    QDir().mkpath(folder_);
    QJsonObject o;
    for (auto it = replies.begin(); it != replies.end(); ++it)
        o.insert(it.key(), QJsonArray::fromStringList(it.value()));
    QFile f(folder_ + QStringLiteral("/config.json"));
    f.open(QIODevice::WriteOnly);
    f.write(QJsonDocument(o).toJson());
    // Closing flushes the file; the child reads it as soon as it starts.
    f.close();
    static const QString script = writeScript("web_peer.py", kWebScript);
    server_ = std::make_unique<LocalServer>(script, QStringList{f.fileName(), folder_ + QStringLiteral("/requests.jsonl")});
}

QList<RecordedRequest> WebPeer::requests() const
{
    QList<RecordedRequest> out;
    QFile f(folder_ + QStringLiteral("/requests.jsonl"));
    // The child creates the record with the first request, so no file means no requests yet.
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // The newline after the last record leaves an empty piece at the end of the split.
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        out.append({o.value("method").toString(), o.value("path").toString(), o.value("ct").toString(),
                    o.value("ua").toString(), QByteArray::fromBase64(o.value("body").toString().toLatin1())});
    }
    return out;
}

QList<RecordedRequest> WebPeer::requests(const QString &path) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : requests())
        if (r.path.section(QLatin1Char('?'), 0, 0) == path)
            out << r;
    return out;
}

std::unique_ptr<LocalServer> startFtpServer(const QString &root, const QString &user, const QString &password)
{
    static const QString script = writeScript("ftp_peer.py", kFtpScript);
    return std::make_unique<LocalServer>(script, QStringList{root, user, password});
}

int closedPort()
{
    // Binding to port 0 makes the system pick a free port, which getsockname then reads. The
    // socket never listens and is closed before returning, so a connection is refused unless
    // another process takes the port meanwhile.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

} // namespace smstest
