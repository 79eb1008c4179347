#pragma once
// The telecom's cash-receipt approval library as the program reaches it: its set-up calls and
// its three requests, each request filling a reply buffer of raw bytes (53 bytes for the issue
// and cancel requests, 44 for the store-registration check). Texts are code page 949 bytes.
//
// Three implementations: the library itself where the platform has it, ECashApprovalFake
// (scripted answers, for tests and demonstrations) and the unavailable one, chosen at run time
// when no library is present: the program starts and the windows say that sending, cancelling
// and the check cannot be done. ECashApprovalLibrary::current() is the one in use.

#include <QByteArray>
#include <QString>

#include <memory>

// Arguments 2 to 13 of the issue, cancel and network-cancel requests (argument 1 is the
// reply buffer).
struct ECashRequestArgs {
    int a2 = 1;
    qint64 supply = 0; // 3
    qint64 vat = 0;    // 4
    int a5 = 0;
    int kindFlag = 0;  // 6: 0 personal receipt, 1 business
    int a7 = 0;        // 0 issue / network cancel, 1 cancel
    QByteArray identity; // 8: digits only, "0" when there are none
    int a9 = 1;
    QByteArray requestTime;  // 10: "YYYYMMDDHHMMSS"
    QByteArray approvalNo;   // 11: cancel only
    QByteArray approvalDate; // 12: cancel only, "YYYYMMDD"
    QByteArray reason;       // 13: cancel only
};

class ECashApprovalLibrary {
public:
    static constexpr int kReplySize = 53;
    static constexpr int kAuthReplySize = 44;

    virtual ~ECashApprovalLibrary() = default;
    // False for the stand-in used when no library is present.
    virtual bool available() const = 0;

    virtual void setServer(const QByteArray &host, int port) = 0;
    virtual void setLogFile(int on, const QByteArray &path) = 0;
    virtual void setEncrypt(const QByteArray &flag) = 0;
    virtual void setBusinessCode(const QByteArray &number) = 0;
    virtual void setCorpNum(const QByteArray &code) = 0;
    virtual void setJumCode(const QByteArray &number) = 0;
    // Issue and cancel (a7 tells them apart). reply is resized to kReplySize. Return code:
    // 0 reply filled, -1 .. -5 failures (ECashApprovalReply::codeMessage).
    virtual int userRequest(QByteArray &reply, const ECashRequestArgs &args) = 0;
    // Network cancel of a request that was not answered.
    virtual int userCancelRequest(QByteArray &reply, const ECashRequestArgs &args) = 0;
    // Store-registration check; reply is resized to kAuthReplySize.
    virtual void authOpenRequest(QByteArray &reply) = 0;

    // The library in use: the installed one, else the unavailable stand-in. Never null.
    static ECashApprovalLibrary &current();
    // Installs lib (null: back to the unavailable stand-in); returns the previous one.
    static std::shared_ptr<ECashApprovalLibrary> install(std::shared_ptr<ECashApprovalLibrary> lib);
};

// What runs when the library is not present: every call does nothing.
class ECashApprovalUnavailable : public ECashApprovalLibrary {
public:
    // What the windows show instead of sending, cancelling or checking.
    static QString message();
    bool available() const override { return false; }
    void setServer(const QByteArray &, int) override {}
    void setLogFile(int, const QByteArray &) override {}
    void setEncrypt(const QByteArray &) override {}
    void setBusinessCode(const QByteArray &) override {}
    void setCorpNum(const QByteArray &) override {}
    void setJumCode(const QByteArray &) override {}
    int userRequest(QByteArray &reply, const ECashRequestArgs &) override;
    int userCancelRequest(QByteArray &reply, const ECashRequestArgs &) override;
    void authOpenRequest(QByteArray &reply) override;
};
