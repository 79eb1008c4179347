/*
 * Takes raw serial bytes from caller-ID devices of several models and turns them into parsed
 * calls. feed() picks the parser by model; each parser gathers bytes until a frame is complete and
 * passes the call through report() to onCall, or an answer to a device test to onStatus.
 * Unfinished frames wait in lines_ or keeper_, kept per port, so a frame may be spread over
 * several chunks and ports do not disturb each other.
 */
#include "CallerDevices.h"

#include "Cp949.h"
#include "xModule.h"

DeviceModel DeviceModel::of(const QString &model)
{
    DeviceModel m;
    if (model == QLatin1String("5")) {
        m.baudRate = 1200;
        // parseCallKeeper() counts each payload byte, zero bytes included, so losing them on the
        // way would shift the end of the frame.
        m.keepNul = true;
        m.dtr = false;
        m.rts = true;
        m.readyText = QStringLiteral(" 콜키퍼 CID 단말기가");
        m.statusText = QStringLiteral(" 콜키퍼(Call Keeper) 단말기가 시리얼포트 COM");
    } else if (model == QLatin1String("4")) {
        m.readyText = QStringLiteral(" 부르미 고객관리 CID 단말기가");
        m.statusText = QStringLiteral(" 부르미 단말기가 시리얼포트 COM");
    } else if (model == QLatin1String("7")) {
        m.readyText = QStringLiteral(" 콜스타 버퍼기능 단말기가");
        m.statusText = QStringLiteral(" 콜스타 CID 단말기가 시리얼포트 COM");
    } else if (model == QLatin1String("8")) {
        m.readyText = QStringLiteral(" 콜스타 USB전용 단말기가");
        m.statusText = QStringLiteral(" USB 전용 콜스타 CID 단말기가 시리얼포트 COM");
    } else if (model == QLatin1String("9")) {
        m.readyText = QStringLiteral(" 디지탈키폰 LDK50/100 시스템이");
    }
    return m;
}

QByteArray CallerParsers::testCommand(const QString &model)
{
    if (model == QLatin1String("4"))
        return QByteArrayLiteral("?");
    if (model == QLatin1String("7"))
        return memoryRequest();
    // Has the layout parseCallStarUsb() reads: a start byte, a blank in the line position, the
    // type P, 18 blanks and the end byte, 22 bytes in all. The explicit lengths fix how many bytes
    // are taken from each literal.
    if (model == QLatin1String("8"))
        return QByteArray("\x02 P", 3) + QByteArray(18, ' ') + QByteArray("\x03", 1);
    return {};
}

void CallerParsers::feed(const QString &model, int port, const QByteArray &chunk)
{
    // The parsers index their state with port - 1, so this check has to come before them.
    if (port < 1 || port > 5)
        return;
    if (model == QLatin1String("4"))
        parseBurumi(port, chunk);
    else if (model == QLatin1String("5"))
        parseCallKeeper(port, chunk);
    else if (model == QLatin1String("7"))
        parseCallStar(port, chunk);
    else if (model == QLatin1String("8"))
        parseCallStarUsb(port, chunk);
    else if (model == QLatin1String("9"))
        parseKeyPhone(port, chunk);
}

QString CallerParsers::now() const { return clock().toString(QStringLiteral("yyyy.MM.dd HH:mm")); }

void CallerParsers::report(int port, int line, const QString &number, const QString &dateTime, const QString &buffered)
{
    if (onCall)
        onCall(ParsedCall{port, line, number, dateTime, buffered});
}

void CallerParsers::parseBurumi(int port, const QByteArray &chunk)
{
    if (chunk.size() >= 2 && chunk[1] == 'V') {
        if (onStatus)
            onStatus(port);
        return;
    }
    for (char ch : chunk) {
        const int b = static_cast<unsigned char>(ch);
        int line, value;
        if (b < 0x50) {
            line = 1;
            value = b;
        } else if (b < 0x90) {
            line = 2;
            value = b - 0x40;
        } else if (b < 0xD0) {
            line = 3;
            value = b - 0x80;
        } else {
            line = 4;
            value = b - 0xC0;
        }
        Line &l = lines_[port - 1][line - 1];
        if (value == 0x10) {
            l.started = true;
            l.buffer.clear();
        } else if (value == 0x1F) {
            // An end mark without a start reports nothing, such as when listening began in the
            // middle of a frame.
            if (l.started)
                report(port, line, QString::fromLatin1(l.buffer), now());
            l.started = false;
            l.buffer.clear();
        } else {
            l.buffer += char(value);
        }
    }
}

QString CallerParsers::decodeCallKeeperFrame(const QByteArray &payload)
{
    static const unsigned char pattern[5] = {0x73, 0x12, 0x03, 0x30, 0x25};
    // The pattern repeats every five bytes and starts afresh with each payload, so this needs the
    // whole payload from its first byte. In the plain bytes, 0x02 is followed by a count and then
    // that many characters of the number. A missing 0x02, nothing after it, or a count of 16 or
    // more gives ten zeros.
    QByteArray plain(payload);
    for (int k = 0; k < plain.size(); ++k)
        plain[k] = char(static_cast<unsigned char>(plain[k]) ^ pattern[k % 5]);
    const int stx = plain.indexOf('\x02');
    if (stx < 0 || stx + 1 >= plain.size())
        return QStringLiteral("0000000000");
    const int n = static_cast<unsigned char>(plain[stx + 1]);
    if (n >= 16)
        return QStringLiteral("0000000000");
    // A length that runs past the payload is bounded to what arrived.
    return QString::fromLatin1(plain.mid(stx + 2, n));
}

void CallerParsers::parseCallKeeper(int port, const QByteArray &chunk)
{
    KeeperState &k = keeper_[port - 1];
    for (char ch : chunk) {
        const int b = static_cast<unsigned char>(ch);
        // State 1 waits for 0x80, 2 for 0x81, 3 for a length from 1 to 67, and the last collects
        // that many payload bytes. An unexpected byte in 2 or 3 goes back to waiting for 0x80.
        switch (k.state) {
        case 1:
            if (b == 0x80)
                k.state = 2;
            break;
        case 2:
            k.state = b == 0x81 ? 3 : 1;
            break;
        case 3:
            if (b >= 1 && b <= 67) {
                k.length = b;
                k.payload.clear();
                k.state = 4;
            } else {
                k.state = 1;
            }
            break;
        default:
            k.payload += ch;
            if (k.payload.size() >= k.length) {
                // b is the payload's last byte as received, before decoding. While a test is
                // pending, 0x20 there is the device's answer and clears the flag, so later
                // payloads are treated as calls again. Outside a test, a payload of one byte is
                // ignored.
                if (b == 0x20 && callKeeperTest_) {
                    callKeeperTest_ = false;
                    if (onStatus)
                        onStatus(port);
                } else if (k.length != 1) {
                    report(port, 1, decodeCallKeeperFrame(k.payload), now());
                }
                k.state = 1;
                k.payload.clear();
            }
        }
    }
}

void CallerParsers::parseCallStar(int port, const QByteArray &chunk)
{
    Line &l = lines_[port - 1][0];
    for (char ch : chunk) {
        if (ch == 'S') {
            l.started = true;
            l.buffer.clear();
        } else if (ch == 'E') {
            // The acknowledgement goes out for each end mark, before the frame is examined, even
            // if no start was seen.
            if (send)
                send(port, acknowledge());
            if (!l.started)
                return;
            const QString t = dq::cp949::decode(l.buffer);
            l.started = false;
            l.buffer.clear();
            const QChar kind = t.isEmpty() ? QChar() : t[0];
            if (kind == QLatin1Char('B')) {
                if (onStatus)
                    onStatus(port);
            } else if (kind == QLatin1Char('I') || kind == QLatin1Char('M')) {
                // The text is the kind, one line digit, eight digits MMddHHmm and up to 15
                // characters of number. A line that is not a digit converts to 0 and is skipped by
                // the range check.
                const int line = t.mid(1, 1).toInt();
                if (line < 1 || line > 4)
                    continue;
                const QDateTime today = clock();
                QString digits = t.mid(2, 8);
                const QString number = t.mid(10, 15);
                int year = today.date().year();
                if (kind == QLatin1Char('I')) {
                    if (pcClock)
                        digits = today.toString(QStringLiteral("MMddHHmm"));
                } else if (digits.left(4) > today.toString(QStringLiteral("MMdd"))) {
                    --year;
                }
                const QString date = QString::number(year) + QLatin1Char('.') + digits.mid(0, 2) + QLatin1Char('.')
                    + digits.mid(2, 2) + QLatin1Char(' ') + digits.mid(4, 2) + QLatin1Char(':') + digits.mid(6, 2);
                // "B" marks a call replayed from the device's memory, which
                // CallAnnouncement::live() does not count as live.
                report(port, line, number, date, kind == QLatin1Char('M') ? QStringLiteral("B") : QString());
            }
        } else {
            l.buffer += ch;
        }
    }
}

void CallerParsers::parseCallStarUsb(int port, const QByteArray &chunk)
{
    Line &l = lines_[port - 1][0];
    for (char ch : chunk) {
        if (ch == '\x02') {
            l.started = true;
            l.buffer.clear();
        } else if (ch == '\x03') {
            if (!l.started)
                return;
            const QString t = dq::cp949::decode(l.buffer);
            l.started = false;
            l.buffer.clear();
            // Position 0 is the line, position 1 the type and the next 18 characters the number.
            // The frame's own time is not used; the call gets the PC's clock.
            const QString type = t.mid(1, 1);
            if (type == QLatin1String("P")) {
                if (onStatus)
                    onStatus(port);
            } else if (type == QLatin1String("I")) {
                const int line = xStrToInt(t.mid(0, 1));
                if (line >= 1 && line <= 4)
                    report(port, line, t.mid(2, 18), now());
            }
        } else {
            l.buffer += ch;
        }
    }
}

void CallerParsers::parseKeyPhone(int port, const QByteArray &chunk)
{
    Line &l = lines_[port - 1][0];
    for (char ch : chunk) {
        if (ch == '\x07') {
            l.started = true;
            l.buffer.clear();
        } else if (ch == '\r') {
            continue;
        } else if (ch == '\n') {
            if (!l.started)
                return;
            // Columns are counted after trimming, so leading blanks do not move them. In a record
            // without the leading "--", the line is in columns 0 to 2 and the number starts at
            // column 6.
            const QString t = dq::cp949::decode(l.buffer).trimmed();
            l.started = false;
            l.buffer.clear();
            if (t.startsWith(QLatin1String("--")))
                report(port, xStrToInt(t.mid(12, 3)), t.mid(8, 11), now());
            else
                report(port, xStrToInt(t.mid(0, 3)), t.mid(6, 11), now());
        } else {
            l.buffer += ch;
        }
    }
}
