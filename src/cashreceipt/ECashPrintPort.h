#pragma once
// Where the receipt printer's bytes go: "LPT1" through the raw printer port (its target
// may stand for a device, a print queue sent raw, or a file), any other port name as a
// serial port of this PC (dq::ComPortMap) at the speed of the settings, 8 data bits, no
// parity, no flow control, DTR on and RTS off. The port is open only while one output is
// written; the write blocks until the bytes are handed to the port.

#include <QByteArray>
#include <QString>

struct TECashSet;

namespace ECashPrint {

inline const QString kSerialFailed = QStringLiteral("프린터가 연결되지 않습니다");
inline const QString kLptFailed = QStringLiteral("LPT1 프린터가 연결되지 않습니다");

struct PortTarget {
    QString lptTarget; // what "LPT1" means on this PC (see dq::RawPort); empty: the settings' LPTPORT
    QString programFolder;                      // for the COM-name table; empty: the program's
};

// Sends bytes to the port of settings. On failure returns false with the message to show
// in *error (nothing is sent when the port cannot be opened). *openedBaud, when given,
// receives the speed the serial port was opened at.
bool sendToPrinter(const TECashSet &settings, const QByteArray &bytes, const PortTarget &target, QString *error,
                   int *openedBaud = nullptr);

} // namespace ECashPrint
