// The FTP client asks for TLS whenever the server offers it, checks the server's certificate
// (a doubtful one gets nothing, not a plain login instead) and stays plain with a server that
// offers no TLS. (The stand-in's protected data connections do not work with libcurl, so a
// whole protected upload is not part of the test.) The servers are pyftpdlib on
// 127.0.0.1 with a certificate made for the test.
#include "FtpClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char kServer[] = R"(
import sys, logging
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
logging.disable(logging.CRITICAL)
root, cert = sys.argv[1], sys.argv[2]
auth = DummyAuthorizer()
auth.add_user('user', 'secret', root, perm='elradfmwMT')
if cert:
    from pyftpdlib.handlers import TLS_FTPHandler
    handler = TLS_FTPHandler
    handler.certfile = cert
    handler.tls_control_required = True
    handler.tls_data_required = True
else:
    handler = FTPHandler
handler.authorizer = auth
server = FTPServer(('127.0.0.1', 0), handler)
print(server.address[1], flush=True)
server.serve_forever()
)";

QString python()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

class FtpServer {
public:
    FtpServer(const QString &root, const QString &script, const QString &cert)
    {
        process_.start(python(), {script, root, cert});
        if (process_.waitForReadyRead(15000))
            port_ = process_.readLine().trimmed().toInt();
    }
    ~FtpServer()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    int port() const { return port_; }

private:
    QProcess process_;
    int port_ = 0;
};

class FtpTls : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        QDir().mkpath(path("root"));
        QFile s(path("server.py"));
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write(kServer);
        s.close();
        QFile f(path("statement.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("거래내역");
        f.close();
        // A certificate for 127.0.0.1, made for this run.
        const int rc = QProcess::execute(QStringLiteral("openssl"),
                                         {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                                          "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", path("key.pem"), "-out",
                                          path("cert.pem")});
        ASSERT_EQ(rc, 0);
        QFile cert(path("cert.pem")), key(path("key.pem")), both(path("server.pem"));
        ASSERT_TRUE(cert.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly) && both.open(QIODevice::WriteOnly));
        both.write(cert.readAll() + key.readAll());
    }
    QString path(const QString &name) const { return dir_.filePath(name); }
    dq::FtpAccount account(int port) const { return {QStringLiteral("127.0.0.1"), port, QStringLiteral("user"), QStringLiteral("secret"), 10000}; }
    QByteArray stored(const QString &name) const
    {
        QFile f(path(QStringLiteral("root/") + name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

TEST_F(FtpTls, TheServersCertificateIsCheckedAndAPlainServerStillWorks)
{
    FtpServer tls(path("root"), path("server.py"), path("server.pem"));
    ASSERT_GT(tls.port(), 0);

    // The server refuses plain logins: an account without TLS gets nothing through.
    dq::FtpClient plain(account(tls.port()));
    EXPECT_FALSE(plain.upload(path("statement.txt"), QStringLiteral("/KEY-2")));
    EXPECT_TRUE(stored("KEY-2").isEmpty());

    // A certificate nobody vouches for is refused, nothing is sent in the clear instead.
    dq::FtpAccount untrusted = account(tls.port());
    untrusted.tlsWhenOffered = true;
    untrusted.caFile = path("key.pem"); // no authority at all
    dq::FtpClient doubtful(untrusted);
    EXPECT_FALSE(doubtful.upload(path("statement.txt"), QStringLiteral("/KEY-3")));
    EXPECT_TRUE(stored("KEY-3").isEmpty());

    // A server without TLS: the same account uploads in plain FTP.
    FtpServer bare(path("root"), path("server.py"), QString());
    ASSERT_GT(bare.port(), 0);
    dq::FtpAccount fallback = account(bare.port());
    fallback.tlsWhenOffered = true;
    dq::FtpClient old(fallback);
    ASSERT_TRUE(old.upload(path("statement.txt"), QStringLiteral("/KEY-4"))) << old.lastError().toStdString();
    EXPECT_EQ(stored("KEY-4"), QByteArray("거래내역"));
}

} // namespace
