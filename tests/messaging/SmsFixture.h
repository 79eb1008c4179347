#pragma once
// Fixtures of the messaging tests: a scripted local web server (python3 on 127.0.0.1) that
// answers each path from a list of replies and records every request, and an FTP server.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace smstest {

QString python();

class LocalServer {
public:
    LocalServer(const QString &script, const QStringList &arguments);
    ~LocalServer();
    bool ok() const { return port_ > 0; }
    int port() const { return port_; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    QString errorText() const { return error_; }

private:
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
    QString error_;
};

struct RecordedRequest {
    QString method, path, contentType, userAgent;
    QByteArray body;
};

// Replies per path (CP949 on the wire), taken in turn; the last one repeats. A reply
// "!500" answers with status 500. Requests are appended to the record file.
class WebPeer {
public:
    explicit WebPeer(const QMap<QString, QStringList> &replies);
    bool ok() const { return server_ && server_->ok(); }
    QString base() const { return server_->base(); }
    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requests(const QString &path) const;

private:
    QString folder_;
    std::unique_ptr<LocalServer> server_;
};

std::unique_ptr<LocalServer> startFtpServer(const QString &root, const QString &user, const QString &password);

// A port nothing listens on.
int closedPort();

} // namespace smstest
