/*
 * Turns an operation and its arguments into a SOAP envelope, posts it with libcurl and reads the
 * reply into a SoapResult. call keeps the request in members, gathers the reply in memory and
 * gives it to parseReply, which stops at the first result or fault string. Failures are judged in
 * a fixed order: transport, SOAP fault, HTTP status, then an unreadable reply. envelope and
 * parseReply are static and need no connection.
 */
#include "SoapClient.h"

#include "HttpClient.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <curl/curl.h>

namespace dq {

namespace {

const QString kEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// Writes the text only when there are no children, so an element given both loses its text. The
// writer escapes characters such as & and <.
void writeElement(QXmlStreamWriter &w, const SoapElement &e)
{
    w.writeStartElement(e.name);
    if (e.children.isEmpty())
        w.writeCharacters(e.text);
    for (const SoapElement &c : e.children)
        writeElement(w, c);
    w.writeEndElement();
}

// Expects the reader on a start tag and returns on the matching end tag. Each nested call consumes
// its child's end tag, so the EndElement seen here is the element's own. White space between
// children ends up in text.
SoapElement readElement(QXmlStreamReader &r)
{
    SoapElement e;
    e.name = r.name().toString();
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement)
            e.children.append(readElement(r));
        else if (t == QXmlStreamReader::Characters)
            e.text += r.text();
        else if (t == QXmlStreamReader::EndElement)
            break;
    }
    return e;
}

// Must return the full byte count; libcurl takes a smaller one as a write error and aborts the
// transfer.
size_t collect(char *data, size_t size, size_t count, void *out)
{
    static_cast<QByteArray *>(out)->append(data, qsizetype(size * count));
    return size * count;
}

} // namespace

QString SoapElement::child(const QString &childName) const
{
    for (const SoapElement &c : children)
        if (c.name == childName)
            return c.text;
    return QString();
}

SoapClient::SoapClient(QString endpoint, QString ns, int timeoutMs)
    : endpoint_(std::move(endpoint)), ns_(std::move(ns)), timeoutMs_(timeoutMs)
{
}

QByteArray SoapClient::envelope(const QString &ns, const QString &operation, const QList<SoapElement> &arguments)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    // Declared before any element is open, so the prefix lands on Envelope and serves Body too.
    w.writeNamespace(kEnvelopeNs, QStringLiteral("soap"));
    w.writeStartElement(kEnvelopeNs, QStringLiteral("Envelope"));
    w.writeStartElement(kEnvelopeNs, QStringLiteral("Body"));
    w.writeStartElement(operation);
    // Has to follow the operation's start tag: the namespace then applies to that element, and the
    // arguments inside inherit it without a prefix.
    w.writeDefaultNamespace(ns);
    for (const SoapElement &a : arguments)
        writeElement(w, a);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Elements are matched by local name, so whatever prefix the server picks makes no difference.
SoapResult SoapClient::parseReply(const QByteArray &body, const QString &operation)
{
    SoapResult r;
    QXmlStreamReader x(body);
    const QString resultName = operation + QStringLiteral("Result");
    bool inFault = false;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = x.name().toString();
        if (name == QLatin1String("Fault")) {
            inFault = true;
        } else if (inFault && name == QLatin1String("faultstring")) {
            r.kind = SoapResult::Fault;
            r.error = x.readElementText();
            return r;
        } else if (name == resultName) {
            r.result = readElement(x);
            r.ok = true;
            return r;
        } else if (name == operation + QStringLiteral("Response")) {
            // Reading goes on after this, because the response element encloses the result
            // element; when one follows, it replaces this empty result.
            r.ok = true; // a void result: the response element alone
            r.result.name = resultName;
        }
    }
    // A fault without a faultstring still counts as a fault, with a general text.
    if (inFault) {
        r.ok = false;
        r.kind = SoapResult::Fault;
        r.error = QStringLiteral("SOAP fault");
        return r;
    }
    if (!r.ok) {
        r.kind = SoapResult::BadReply;
        // A parser error explains broken XML; without one the reply was well-formed but held
        // neither a result nor a response element of this operation.
        r.error = x.hasError() ? x.errorString() : QStringLiteral("no ") + resultName + QStringLiteral(" in the reply");
    }
    return r;
}

SoapResult SoapClient::call(const QString &operation, const QList<SoapElement> &arguments)
{
    // Kept in a member also because libcurl does not copy POSTFIELDS: the bytes must stay
    // unchanged until the transfer ends.
    lastRequest_ = envelope(ns_, operation, arguments);
    // Joined without a separator, so ns must itself end with the one the service expects, such as
    // a slash.
    lastAction_ = (ns_ + operation).toUtf8();
    curlGlobalInit();
    SoapResult r;
    CURL *curl = curl_easy_init();
    if (!curl) {
        r.kind = SoapResult::Transport;
        r.error = QStringLiteral("curl_easy_init failed");
        return r;
    }
    QByteArray reply;
    const QByteArray url = endpoint_.toUtf8();
    const QByteArray action = "SOAPAction: \"" + lastAction_ + "\"";
    curl_slist *headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: text/xml; charset=utf-8");
    headers = curl_slist_append(headers, action.constData());
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, lastRequest_.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(lastRequest_.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeoutMs_));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // libcurl uses the header list in place, so it is freed only after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) {
        r.kind = SoapResult::Transport;
        r.error = QString::fromUtf8(curl_easy_strerror(rc));
        return r;
    }
    // A SOAP 1.1 fault comes with status 500: read it before judging the status.
    r = parseReply(reply, operation);
    if (r.kind == SoapResult::Fault)
        return r;
    // Overrides what parseReply found: an HTML page sent with status 404 is first a BadReply and
    // is then reported as "HTTP 404".
    if (status < 200 || status >= 300) {
        r.ok = false;
        r.kind = SoapResult::Http;
        r.error = QStringLiteral("HTTP ") + QString::number(status);
    }
    return r;
}

} // namespace dq
