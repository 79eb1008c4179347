#pragma once
// A local stand-in for the app server: python3 http.server on 127.0.0.1 (port chosen by the
// system), answering each path from a JSON map and appending "path body" lines to a log; a
// path may be held until a gate file exists, a post to a path may empty the answer of
// another (as /memoDelete clears the memos /memo hands out), and posts to a path may fail.
#include "IniFile.h"
#include "customers/sync/TSyncComm.h"
#include "xModule.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace dqtest {

// The reply of a server that takes the request (log-in, update, delete).
inline const QString kSyncOk = QStringLiteral(R"({"result":"200","msg":"OK","bizRegNo":"1234567890"})");

// This PC's account pointed at a stand-in: DQMORVIL.INI [SET] SERVER, BZ (kSyncOk's number),
// the sync mode ST and TIMEOUT seconds.
inline void writeSyncAccount(const QString &server, const QString &mode, const QString &timeout = QStringLiteral("20"))
{
    dq::IniFile ini(xProgramLogPath(QStringLiteral("DQMORVIL.INI")));
    ini.writeString(QStringLiteral("SET"), QStringLiteral("SERVER"), server);
    ini.writeString(QStringLiteral("SET"), QStringLiteral("BZ"), QStringLiteral("123-45-67890"));
    ini.writeString(QStringLiteral("SET"), QStringLiteral("ST"), mode);
    ini.writeString(QStringLiteral("SET"), QStringLiteral("TIMEOUT"), timeout);
}

// Queues a change of customer code 1 under the sync id, kept waiting ("B").
inline void queueWaiting(const QString &folder, const QString &id)
{
    TSyncComm c(folder);
    c.Entry.sync(1) = id;
    c.Entry.sync(2) = "         1";
    c.Entry.sync(11) = "R";
    c.Entry.sync(12) = "N";
    c.Entry.Mode = "B";
    ASSERT_TRUE(c.Save());
}

class SyncServerStandIn {
public:
    // gates: path -> file; a request to the path is logged at once and answered only once the
    // file exists (a slow or hanging server, as long as the test wants). Requests are served
    // side by side. clears: path -> path; from a post to the first on (cleared before it is
    // answered), the second answers "". faults: path -> list; the first posts to the path fail
    // in turn, each as its entry says: "drop" closes the connection unanswered, "hang" does so
    // after 3 seconds (past a 1-second time-out). A failed post clears nothing.
    SyncServerStandIn(const QString &dir, const QJsonObject &answers, const QJsonObject &gates = {},
                      const QJsonObject &clears = {}, const QJsonObject &faults = {})
    {
        const QString script = dir + "/sync_server.py";
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        f.write(R"PY(
import http.server, json, os, sys, threading, time
answers = json.loads(sys.argv[1]); log = sys.argv[2]; gates = json.loads(sys.argv[3]); clears = json.loads(sys.argv[4])
faults = json.loads(sys.argv[5]); faulting = threading.Lock()
class H(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', 0)))
        with open(log, 'ab') as f: f.write(self.path.encode() + b' ' + body + b'\n')
        with faulting:
            fault = faults[self.path].pop(0) if faults.get(self.path) else None
        if fault:
            if fault == 'hang': time.sleep(3)
            self.close_connection = True
            return
        gate = gates.get(self.path)
        while gate and not os.path.exists(gate): time.sleep(0.01)
        reply = answers.get(self.path, '').encode('cp949')
        if self.path in clears: answers[clears[self.path]] = ''
        try:
            self.send_response(200); self.send_header('Content-Length', str(len(reply))); self.end_headers()
            self.wfile.write(reply)
        except OSError: pass
    def log_message(self, *a): pass
s = http.server.ThreadingHTTPServer(('127.0.0.1', 0), H)
s.daemon_threads = True
print(s.server_address[1], flush=True)
s.serve_forever()
)PY");
        f.close();
        log = dir + "/requests.log";
        process.start("python3", {script, QString::fromUtf8(QJsonDocument(answers).toJson(QJsonDocument::Compact)), log,
                                  QString::fromUtf8(QJsonDocument(gates).toJson(QJsonDocument::Compact)),
                                  QString::fromUtf8(QJsonDocument(clears).toJson(QJsonDocument::Compact)),
                                  QString::fromUtf8(QJsonDocument(faults).toJson(QJsonDocument::Compact))});
        process.waitForStarted(20000);
        while (!process.canReadLine() && process.waitForReadyRead(20000)) {
        }
        port = process.readLine().trimmed().toInt();
    }
    ~SyncServerStandIn() { stop(); }
    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.kill();
        process.waitForFinished(5000);
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }
    // The paths posted, in order.
    QStringList paths() const
    {
        QStringList out;
        for (const QByteArray &r : requests())
            out << QString::fromLatin1(r.left(r.indexOf(' ')));
        return out;
    }
    // The bodies posted to path, in order.
    QList<QByteArray> bodiesTo(const QByteArray &path) const
    {
        QList<QByteArray> out;
        for (const QByteArray &r : requests())
            if (r.startsWith(path + ' '))
                out << r.mid(path.size() + 1);
        return out;
    }
    QList<QByteArray> requests() const
    {
        QFile f(log);
        QList<QByteArray> lines = f.open(QIODevice::ReadOnly) ? f.readAll().split('\n') : QList<QByteArray>();
        lines.removeAll(QByteArray());
        return lines;
    }

    QProcess process;
    QString log;
    int port = 0;
};

} // namespace dqtest
