#pragma once
// Carries a customer's changed number into the calls that name it, in both call logs
// (DQCIDT.DBF, the current one, and DQCID.DBF, the older one): every live call whose CIDSERI
// holds the old number and whose CIDMODE is the customer's kind ("P" person, "C" company)
// gets the new number, found through the CIDSERI tag, one number at a time. A call log the
// data folder lacks is passed over. CIDSERI written by older versions holds the number
// left-aligned; such calls are found and rewritten too.

#include <QString>
#include <QStringList>

#include <memory>

class CallLinkCarry {
public:
    CallLinkCarry(QString dataFolder, QString kind);
    ~CallLinkCarry();

    // Opens the call logs that exist. False (reason in *error) when one could not be opened.
    bool open(QString *error = nullptr);
    // Old and new number as stored (10 bytes, right-aligned). A call that could not be
    // rewritten is named in *failures.
    void carry(const QString &oldNo, const QString &newNo, QStringList &failures);
    void close();

private:
    struct Rep;
    std::unique_ptr<Rep> rep_;
};
