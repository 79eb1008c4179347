#pragma once
// The per-PC caller-ID settings (LOG\DQCALLER.INI, section [SET]) as the engine applies
// them, the telephony accounts it reads from LOG\DQUSER.INI, and the call serial.

#include <QDateTime>
#include <QString>
#include <QStringList>

class QRandomGenerator;

// A flag whose key is missing takes the program's own default below; the settings window's
// key table (callerSetFlags) holds what the window shows for a missing key, which applies
// only once the user saves it. The model and ports below are the ones the window's radio
// buttons and port boxes show.
inline const QString kCallerDefaultModel = QStringLiteral("7");

struct CallerSettings {
    QString model = kCallerDefaultModel; // CIDIS
    bool ports[5] = {false, false, false, false, false}; // CIDP1..CIDP5
    QString lineNames[5][5];  // CIDN<p><n>: [port-1][line-1]
    QString extraLines[21];   // CIDx06..CIDx20 at [6]..[20]
    bool areaCodeStrip = true;   // DDDNO
    bool latestMatch = false;    // CurGO
    bool dropWithheld = false;   // NOBAL
    bool dropShort = false;      // NOLEN
    bool shortIsSpam = false;    // SPMON
    bool restoreOnCall = true;   // SCRON
    bool autoClose = false;      // AUTGO
    bool announceShared = true;  // CIDSH
    bool bigPopup = false;       // BIGON
    bool memoPane = false;       // MEMON
    bool memoFirstLine = false;  // MEMGO
    bool alternateColour = true; // COLON
    bool enterOpens = true;      // ENTON
    bool copyWithNow = false;    // TIMON
    bool numberToClipboard = false; // CLPON
    bool lastCallOnBar = true;   // TOPON
    bool pcClock = false;        // MOSON
    bool newIsCompany = false;   // COPON
    bool callerIdOff = false;    // CIDNO
    bool awayNotice = false;     // OKCALL
    QString awayNumber = QStringLiteral("010-"); // MYCALL
    QString layout = QStringLiteral("1");  // SCRIS: "2" narrow
    QString rows = QStringLiteral("11");   // LINIS
    bool hidePanes = false;      // MEMOFF
    bool relabelA = false;       // CHKNA
    QString labelA = QStringLiteral("신규A"); // FLDNA
    bool relabelB = false;       // CHKNB
    QString labelB = QStringLiteral("신규B"); // FLDNB

    // Telephony accounts (DQUSER.INI).
    QString ktUser, ktPassword; // empty when missing
    bool ktInUse = false;
    bool lgInUse = false;
    int lgOwnLine = 0; // LINE: the own line is LINE + 1
    struct LgLine {
        bool inUse = false;
        QString id, password; // empty when missing
    };
    LgLine lgLines[9];

    CallerSettings(); // every default, line names included

    bool narrow() const { return layout == QLatin1String("2"); }

    // Reads <programFolder>/LOG/DQCALLER.INI and DQUSER.INI (the LOG folder is created when
    // missing); missing keys give the defaults above, flags are set only by "Y".
    static CallerSettings load(const QString &programFolder);

    // The name of a line: 21 and above "회선<port>x<line, 2 digits>", 6-20 the shared
    // names, 1-5 the port's names; 0 and below have no table entry ("회선<port>x<line>").
    QString lineName(int port, int line) const;
};

// The offset the account values are stored raised by (the settings window adds it, the
// engine takes it away), character by character.
inline constexpr int kAccountObscureOffset = 7;
QString obscureAccountValue(const QString &plain);
QString revealAccountValue(const QString &stored);
// An account value of DQUSER.INI as typed; a missing key (or the empty marker "_") and a
// value of blanks read as empty, so no login is ever made with a stand-in account.
namespace dq {
class IniFile;
}
QString readAccountValue(const dq::IniFile &ini, const QString &section, const QString &key);

// A call serial: "c" + "YYMMDD-HHMMSSZZZ-" + five digits (0-99998), 23 characters.
QString newCallSerial(const QDateTime &now, QRandomGenerator &random);
