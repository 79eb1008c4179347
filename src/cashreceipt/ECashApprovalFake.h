#pragma once
// A scripted approval library: answers are queued per request kind and every call is recorded
// with its arguments, so tests and demonstrations see exactly what the program would send.
// When a queue is empty the request is approved with approval number "A00000001" upwards.

#include "ECashApprovalLibrary.h"

#include <QList>
#include <deque>

class ECashApprovalFake : public ECashApprovalLibrary {
public:
    struct Answer {
        int code = 0;
        QByteArray approvalNo;           // reply bytes 0..8
        QByteArray resultCode = "0000";  // reply bytes 29..32
        QByteArray message;              // reply bytes 33..52 (cut at 20 bytes as given)
    };
    // A 53-byte reply as the library fills it.
    static QByteArray reply(const Answer &a);

    struct Call {
        QByteArray kind; // "issue", "cancel", "netcancel", "auth", or a set-up call's name
        ECashRequestArgs args;
        QByteArray text; // set-up calls: their text argument
        int number = 0;  // set-up calls: their number argument
    };

    std::deque<Answer> issues;     // userRequest with a7 = 0
    std::deque<Answer> cancels;    // userRequest with a7 = 1
    std::deque<Answer> netCancels; // userCancelRequest
    QByteArray authReply;          // 44 bytes for authOpenRequest (blank: registered)
    QList<Call> calls;

    QList<Call> requests(const QByteArray &kind) const;

    bool available() const override { return true; }
    void setServer(const QByteArray &host, int port) override;
    void setLogFile(int on, const QByteArray &path) override;
    void setEncrypt(const QByteArray &flag) override;
    void setBusinessCode(const QByteArray &number) override;
    void setCorpNum(const QByteArray &code) override;
    void setJumCode(const QByteArray &number) override;
    int userRequest(QByteArray &reply, const ECashRequestArgs &args) override;
    int userCancelRequest(QByteArray &reply, const ECashRequestArgs &args) override;
    void authOpenRequest(QByteArray &reply) override;

private:
    int answer(std::deque<Answer> &queue, QByteArray &reply);
    int serial_ = 0;
};
