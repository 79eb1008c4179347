/*
 * Sends one finished block of printer bytes to the port the settings name and reports success or a
 * message to show. sendToPrinter picks the raw printer port or the serial port, and each helper
 * opens, writes and closes within the call, so no port is shared between outputs. The helpers
 * write to *error without a test, which is why sendToPrinter gives them a valid pointer.
 */
#include "ECashPrintPort.h"

#include "ComPortMap.h"
#include "ECashPrintReceipt.h"
#include "ECashPrintSettings.h"
#include "RawPort.h"
#include "WinPath.h"

#include <QSerialPort>

namespace {

bool sendSerial(const TECashSet &s, const QByteArray &bytes, const ECashPrint::PortTarget &target, QString *error,
                int *openedBaud)
{
    const QString folder = target.programFolder.isEmpty() ? dq::programFolder() : target.programFolder;
    QSerialPort port;
    port.setPortName(dq::ComPortMap::devicePath(s.port.trimmed(), folder));
    const int baud = ECashPrint::baudRate(s.baud);
    // The port is opened before its line settings are made. The first step refused ends the chain,
    // and nothing has been written by then.
    bool ok = port.open(QIODevice::ReadWrite) && port.setBaudRate(baud) && port.setDataBits(QSerialPort::Data8)
        && port.setParity(QSerialPort::NoParity) && port.setStopBits(QSerialPort::OneStop)
        && port.setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        *error = ECashPrint::kSerialFailed;
        return false;
    }
    // Ports without modem lines (a USB adapter, a virtual port) refuse these; the printer
    // works without them.
    port.setDataTerminalReady(true);
    port.setRequestToSend(false);
    if (openedBaud)
        *openedBaud = int(port.baudRate());
    qint64 written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than offered, so the rest is offered again from the new
        // position; a negative result ends the loop.
        const qint64 n = port.write(bytes.constData() + written, bytes.size() - written);
        if (n < 0)
            break;
        written += n;
    }
    // The wait itself is the work of this loop. The 5000 ms apply to each wait, not to the whole
    // output, so a slow printer may take longer as long as bytes keep leaving; a wait that fails
    // ends it.
    while (port.bytesToWrite() > 0 && port.waitForBytesWritten(5000)) {
    }
    // Asked before close, while the port still knows what is pending. Bytes accepted but not sent
    // count as a failure.
    const bool all = written == bytes.size() && port.bytesToWrite() == 0;
    port.close();
    if (!all)
        *error = ECashPrint::kSerialFailed;
    return all;
}

bool sendLpt(const QByteArray &bytes, const QString &lptTarget, QString *error)
{
    dq::RawPort port(lptTarget);
    if (!port.open()) {
        *error = ECashPrint::kLptFailed;
        return false;
    }
    // close belongs to the result: an output counts as sent only when write, flush and close have
    // all succeeded.
    const bool ok = port.write(bytes) && port.flush() && port.close();
    if (!ok)
        *error = ECashPrint::kLptFailed + QStringLiteral("\r\r") + port.errorString();
    return ok;
}

} // namespace

bool ECashPrint::sendToPrinter(const TECashSet &settings, const QByteArray &bytes, const PortTarget &target, QString *error,
                               int *openedBaud)
{
    QString ignored;
    if (!error)
        error = &ignored;
    error->clear();
    // A target given by the caller goes before the settings' own. For LPT *openedBaud is left
    // untouched.
    return settings.toLpt() ? sendLpt(bytes, target.lptTarget.isEmpty() ? settings.lptTarget : target.lptTarget, error) : sendSerial(settings, bytes, target, error, openedBaud);
}
