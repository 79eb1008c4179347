/*
 * Uploads a local file to an FTP server and asks the server for the size of a stored file, one
 * libcurl handle and connection per call. Both public calls clear lastError_, refuse an empty
 * host, build the URL with urlFor() and let commonOptions() set login, time-outs, TLS and transfer
 * mode before they block in curl_easy_perform(). During an upload libcurl calls back into
 * readChunk() and onProgress(), which share an UploadState on upload()'s stack. No connection
 * outlives a call; only the account and the last error do.
 */
#include "FtpClient.h"

#include "HttpClient.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace dq {

namespace {

struct FtpCurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};

// Borrowed pointers only: file and callback belong to upload() and its caller, and stay valid
// because the transfer ends before upload() returns.
struct UploadState {
    QFile *file = nullptr;
    qint64 total = 0;
    const FtpClient::Progress *progress = nullptr;
};

// Feeds libcurl the next piece of the file; 0 at the end of the file tells it that the data is
// complete.
size_t readChunk(char *buffer, size_t size, size_t count, void *userdata)
{
    auto *state = static_cast<UploadState *>(userdata);
    const qint64 n = state->file->read(buffer, qint64(size * count));
    // read() gives -1 on an error, which as size_t would be a huge count; the abort code makes the
    // transfer fail instead.
    if (n < 0)
        return CURL_READFUNC_ABORT;
    return size_t(n);
}

int onProgress(void *userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow)
{
    auto *state = static_cast<UploadState *>(userdata);
    // The callback is optional: upload()'s default is an empty function, which would throw if
    // called.
    if (state->progress && *state->progress)
        (*state->progress)(qint64(ulnow), state->total);
    // Any other value would make libcurl abort the transfer.
    return 0;
}

// Claims all the bytes as handled; a smaller count would end the transfer with a write error.
size_t discard(char *, size_t size, size_t count, void *) { return size * count; }

void commonOptions(CURL *c, const FtpAccount &a, char *errbuf)
{
    const QByteArray user = a.user.toUtf8(), password = a.password.toUtf8();
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData()); // libcurl copies strings
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(a.timeoutMs));
    // This option takes whole seconds, so the time-out is rounded up: 50000 ms gives 50, 1500 ms
    // gives 2. Plain division would turn 500 ms into 0.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long((a.timeoutMs + 999) / 1000));
    // A transfer that moves nothing for the time-out is given up.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Rounded up as above, since 0 would switch the stall check off.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long((a.timeoutMs + 999) / 1000));
    // Keeps libcurl from using signals for its time-outs, which would affect the whole process.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    if (a.tlsWhenOffered) {
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
        if (!a.caFile.isEmpty()) {
            const QByteArray ca = a.caFile.toLocal8Bit();
            curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
        }
    }
    if (a.active)
        curl_easy_setopt(c, CURLOPT_FTPPORT, "-"); // PORT on the control connection's address
    else
        curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L); // passive; falls back to PASV
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
}

// libcurl does not fill the buffer for every failure; an empty one falls back to the general text
// for the code.
QString errorText(CURLcode rc, const char *errbuf)
{
    return QString::fromUtf8(errbuf && errbuf[0] ? errbuf : curl_easy_strerror(rc));
}

} // namespace

FtpClient::FtpClient(FtpAccount account)
    : account_(std::move(account))
{
}

QByteArray FtpClient::urlFor(const QString &remotePath) const
{
    // "%2F" first makes the path absolute (libcurl otherwise starts from the login folder);
    // each further component is percent-encoded on its own.
    QByteArray path = "/%2F";
    const QStringList parts = remotePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            path += '/';
        path += QUrl::toPercentEncoding(parts[i]);
    }
    QByteArray host = account_.host.trimmed().toUtf8();
    // Without brackets the address's own colons could not be told from the one before the port.
    if (host.contains(':') && !host.startsWith('['))
        host = '[' + host + ']'; // IPv6 literal
    return "ftp://" + host + ':' + QByteArray::number(account_.port) + path;
}

bool FtpClient::upload(const QString &localFile, const QString &remotePath, const Progress &progress)
{
    lastError_.clear();
    if (account_.host.trimmed().isEmpty()) {
        lastError_ = QStringLiteral("no FTP server set");
        return false;
    }
    // Opened before any network work, so an unreadable file fails without contacting the server.
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly)) {
        lastError_ = file.errorString();
        return false;
    }
    curlGlobalInit();
    std::unique_ptr<CURL, FtpCurlDeleter> curl(curl_easy_init());
    if (!curl) {
        lastError_ = QStringLiteral("FTP client could not be created");
        return false;
    }
    CURL *c = curl.get();
    char errbuf[CURL_ERROR_SIZE] = {0};
    UploadState state{&file, file.size(), &progress};
    const QByteArray url = urlFor(remotePath);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    commonOptions(c, account_, errbuf);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(state.total));
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readChunk);
    curl_easy_setopt(c, CURLOPT_READDATA, &state);
    // When creating a folder fails, libcurl tries once more to enter it, which helps if another
    // client has just made it.
    curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &state);
    // Progress reports are off by default; without this onProgress() would not be called.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        lastError_ = errorText(rc, errbuf);
        return false;
    }
    return true;
}

qint64 FtpClient::remoteSize(const QString &remotePath)
{
    lastError_.clear();
    if (account_.host.trimmed().isEmpty()) {
        lastError_ = QStringLiteral("no FTP server set");
        return -1;
    }
    curlGlobalInit();
    std::unique_ptr<CURL, FtpCurlDeleter> curl(curl_easy_init());
    if (!curl)
        return -1;
    CURL *c = curl.get();
    char errbuf[CURL_ERROR_SIZE] = {0};
    const QByteArray url = urlFor(remotePath);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    commonOptions(c, account_, errbuf);
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L); // SIZE (and MDTM) only, no download
    // Without these two callbacks libcurl could write what it receives to standard output.
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, discard);
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        lastError_ = errorText(rc, errbuf);
        return -1;
    }
    // libcurl also reports -1 when the server gave no size, so that case needs no check of its
    // own.
    curl_off_t size = -1;
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) != CURLE_OK)
        return -1;
    return qint64(size);
}

} // namespace dq
