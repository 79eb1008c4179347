#pragma once
// The caller-ID engine without a screen: calls and messages arrive here, are named,
// filtered by the number rules, looked up, appended to the shared call log DQCIDT.DBF and
// handed back as grid rows; the poll brings the rows other PCs appended. The engine window
// shows what these calls return.
//
// Threads: the GUI thread.

#include "CallerLookup.h"
#include "CallerSettings.h"
#include "Dataset.h"
#include "xSMS.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>

#include <functional>

// One row of the engine's log grid (the row number is the grid's own).
struct CallRow {
    uint32_t recNo = 0;
    QString dateTime; // "YYYY.MM.DD HH:MM"
    QString shown;    // CIDTELE
    QString line, name, address, code, serial;
    QString received; // CIDDATA
    QString kind, buffered, status, info;
};

// What the pane shows for a call (the head line, the time and the summary).
struct CallAnnouncement {
    QString address, shown, name, serial, line, kind, code, status, buffered, received, dateTime, info;
    bool live() const { return status != QLatin1String("S") && buffered != QLatin1String("B"); }
    bool withheld() const;
    QString paneText() const;
};

class CallerCore {
public:
    explicit CallerCore(QString dataFolder, CallerSettings settings = {});
    ~CallerCore();

    CallerSettings &settings() { return settings_; }
    // Opens DQCIDT.DBF, DQM.DBF and DQC.DBF shared; false (reason in errorText()) when the
    // call log cannot be opened. The customer tables are optional.
    bool open();
    QString errorText() const { return error_; }
    dq::xbase::Dataset &log() { return log_; }

    QRandomGenerator &random() { return random_; }
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    enum class Outcome { Dropped, Logged, Repeated, Failed };
    struct Arrival {
        Outcome outcome = Outcome::Dropped;
        CallRow row;               // Logged: the new row; Repeated: record number and buffered
        CallAnnouncement announce; // Logged
    };

    // A call from a device (port 1-5, line) or a telephony service (port 0 with lineName);
    // dateTime "YYYY.MM.DD HH:MM"; serial empty except for service events.
    Arrival callArrived(int port, int line, const QString &lineName, const QString &dateTime, const QString &phone,
                        const QString &buffered, const QString &serial);
    Arrival smsArrived(const QString &lineName, const QString &dateTime, const QString &serial,
                       const QString &message, const QString &phone);

    TCallerData lookup(const QString &phone);

    // The newest `limit` rows in date order (9,000 for the grid); sets the known count.
    QList<CallRow> loadRows(int limit = 9000);

    struct PollResult {
        bool currentFound = false;
        CallRow current;        // the selected row as it is now on disk
        QList<CallRow> added;   // rows appended since the last look, in date order
    };
    // Re-reads the selected row (record number, 0 for none) and takes every row appended
    // since it last looked, by record number.
    PollResult poll(uint32_t selectedRecNo);
    uint32_t knownCount() const { return known_; }

    CallRow rowAt(uint32_t recNo);

    // Re-lookup of a log row without a customer: its received number is looked up (the
    // same rules as a call: 7 characters or fewer never) and a customer found is written
    // into the row under its lock. True when the row was linked (*row then holds it).
    bool relookup(uint32_t recNo, CallRow *row = nullptr);

    // The delete question for a log row (its date, time, number, customer).
    QString deleteQuestion(uint32_t recNo);
    // Deletes a log row under its record lock; false (Korean reason in errorText()) when
    // the lock was not granted in time or the row could not be written.
    bool deleteRow(uint32_t recNo);

    // The tables are of the current generation: the log's CIDSNUM and the companies'
    // DQM64 are text columns and DQC.DBF opens on its tag DQM65.
    static bool generationCheck(const QString &dataFolder);
    static inline const QString kGenerationMessage = QStringLiteral(
        "프로그램 버전과 데이타베이스 버전이 일치하지 않아 발신자표시 서비스는\r지원되지 않습니다. 프로그램내에서 "
        "열려있는 모든 창을 닫고 { 환경정보-시스템점검 }에서\r정밀검사를 하면 문제가 해결됩니다.");

    // Every call of the older log DQCID.DBF, then of DQCIDT.DBF, each in date order (a
    // missing older log is skipped): what the whole-log view and the statistics read.
    static QList<CallRow> readAllLogs(const QString &dataFolder);
    static CallAnnouncement announcementOf(const CallRow &row);

    // The away notice of a live call: one message to the owner's mobile (MYCALL), sent
    // from this PC's configured sender number; the caller's number is in its text.
    static TxSMS awayNotice(const CallAnnouncement &call, const CallerSettings &settings);

private:
    bool append(const CallRow &row);

    QString dataFolder_;
    CallerSettings settings_;
    dq::xbase::Dataset log_, persons_, companies_;
    QRandomGenerator random_;
    uint32_t known_ = 0;
    QString error_;
};
