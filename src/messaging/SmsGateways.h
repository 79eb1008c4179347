#pragma once
// The vendors' own components of SMS choices "1" to "3" (Surem and Namoo), told by the
// operations the windows use. This build has no such component: the "unavailable"
// implementations fail every call with a message saying so, and tests use scripted fakes.

#include <QString>
#include <memory>

struct SuremSmsCall {
    QString id, password, ticket, sender;
    QString recv1, recv2, recv3;
    QString name;
    QString send1, send2, send3;
    QString piece;
    QString date, time;
};

struct SuremMmsCall {
    QString sequence, id, ticket, receiver, sender, title, message, reservation, picture;
};

class SuremGateway {
public:
    virtual ~SuremGateway() = default;
    // False when the component is missing; unavailableText() says so.
    virtual bool available() const = 0;
    virtual QString unavailableText() const = 0;
    virtual int login(const QString &id, const QString &password, QString &ticket, qint64 &balance, qint64 &price) = 0;
    virtual int balance(const QString &id, const QString &password, const QString &ticket, qint64 &balance, qint64 &price) = 0;
    virtual int sendSms(const SuremSmsCall &call, qint64 &balance, qint64 &price) = 0;
    virtual int sendMms(const SuremMmsCall &call) = 0;
};

struct NamooError {
    bool present = false;
    int number = 0;
    QString text;
};

class NamooGateway {
public:
    virtual ~NamooGateway() = default;
    virtual bool available() const = 0;
    virtual QString unavailableText() const = 0;
    virtual bool login(const QString &partner, const QString &accessKey, const QString &id, const QString &password) = 0;
    virtual NamooError lastError() = 0;
    virtual bool account(qint64 &a, qint64 &b) = 0;
    virtual qint64 unitPrice() = 0;
    virtual bool send(const QString &reservation, const QString &receiver, const QString &sender, const QString &message,
                      NamooError &error) = 0;
    virtual bool topUpPage() = 0;
    virtual bool resultsPage() = 0;
};

// The components of this build: unavailable.
std::unique_ptr<SuremGateway> makeUnavailableSuremGateway();
std::unique_ptr<NamooGateway> makeUnavailableNamooGateway();
