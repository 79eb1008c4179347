#pragma once
// A small SOAP 1.1 client (document/literal, UTF-8) for the outside services the system calls.
// One connection per call; runs on the calling thread and blocks until the reply or the
// time-out. No call throws: a transport failure, an HTTP error, a SOAP fault or a reply that
// cannot be read comes back as an error value.
//
//   SoapClient client("http://host/TI.asmx", "http://host/");
//   SoapResult r = client.call("GetBalanceCostAmount", {{"CERTKEY", key}, {"CorpNum", no}});
//   if (r.ok) balance = r.result.text.toLongLong();

#include <QByteArray>
#include <QList>
#include <QString>

namespace dq {

// An element of a request or a reply: a text value or nested elements.
struct SoapElement {
    QString name;
    QString text;
    QList<SoapElement> children;
    SoapElement() = default;
    SoapElement(QString n, QString t) : name(std::move(n)), text(std::move(t)) {}
    SoapElement(QString n, QList<SoapElement> c) : name(std::move(n)), children(std::move(c)) {}
    // The text of the first child of that name (empty when there is none).
    QString child(const QString &childName) const;
};

struct SoapResult {
    enum Kind { None, Transport, Http, Fault, BadReply };
    bool ok = false;
    Kind kind = None;
    QString error;       // why ok is false (the fault string for a SOAP fault)
    SoapElement result;  // <operation>Result of the reply
};

class SoapClient {
public:
    // endpoint: the service address the requests are posted to; ns: the service namespace
    // (also the prefix of every SOAPAction).
    SoapClient(QString endpoint, QString ns, int timeoutMs = 30000);

    SoapResult call(const QString &operation, const QList<SoapElement> &arguments);

    // The body and SOAPAction of the last request (for tests and logs without secrets).
    const QByteArray &lastRequest() const { return lastRequest_; }
    const QByteArray &lastAction() const { return lastAction_; }

    static QByteArray envelope(const QString &ns, const QString &operation, const QList<SoapElement> &arguments);
    static SoapResult parseReply(const QByteArray &body, const QString &operation);

private:
    QString endpoint_;
    QString ns_;
    int timeoutMs_;
    QByteArray lastRequest_;
    QByteArray lastAction_;
};

} // namespace dq
