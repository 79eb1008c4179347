#pragma once
// A small FTP client for uploading files to a backup server: log in, create the remote
// folder, store the file (replacing an existing one) and ask for its size. Passive mode
// unless the account asks for active transfers.
// Runs on the calling thread and blocks; the progress callback is called from inside the
// transfer on that same thread.

#include <QString>
#include <functional>

namespace dq {

struct FtpAccount {
    QString host;          // name or address; empty: every call fails
    int port = 21;
    QString user;
    QString password;
    int timeoutMs = 50000; // connect time-out, and the longest a transfer may stall
    bool active = false;   // active transfers (the server connects back) instead of passive
    // TLS (AUTH TLS on the control connection, protected data connections) whenever the
    // server offers it; plain FTP with a server that does not. The server's certificate is
    // checked against the system's authorities, or caFile when set.
    bool tlsWhenOffered = false;
    QString caFile;
};

class FtpClient {
public:
    explicit FtpClient(FtpAccount account);

    // Sent and total bytes of the running transfer.
    using Progress = std::function<void(qint64 sent, qint64 total)>;

    // Stores localFile as remotePath ("/WEB-BACK/2024-05-01/name.zip": absolute, "/"
    // separated), creating the missing remote folders. True when the server confirmed the
    // whole transfer; otherwise lastError() says why.
    bool upload(const QString &localFile, const QString &remotePath, const Progress &progress = {});
    // The size the server reports for remotePath, or -1 when it cannot tell.
    qint64 remoteSize(const QString &remotePath);

    QString lastError() const { return lastError_; }

private:
    QByteArray urlFor(const QString &remotePath) const;

    FtpAccount account_;
    QString lastError_;
};

} // namespace dq
