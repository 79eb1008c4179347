#pragma once
// The caller-ID devices on the serial ports: the per-model port settings and texts, and the
// parsers that turn received bytes into calls. The parsers keep their state per port and
// line across chunks (a frame may arrive split over several reads); they know nothing of
// ports or windows: calls, status replies and the bytes to send go out through callbacks.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

struct ParsedCall {
    int port = 0;
    int line = 0;
    QString number;
    QString dateTime; // "YYYY.MM.DD HH:MM"
    QString buffered; // "B" for a call read from the device's memory
};

struct DeviceModel {
    int baudRate = 19200;
    bool keepNul = false;
    bool dtr = true;
    bool rts = false;
    QString readyText;  // after a port opened
    QString statusText; // before the port number when the device answers a test
    static DeviceModel of(const QString &model);
};

class CallerParsers {
public:
    std::function<void(const ParsedCall &)> onCall;
    std::function<void(int port)> onStatus;                      // the device answered a test
    std::function<void(int port, const QByteArray &bytes)> send; // a command for the device
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    bool pcClock = false; // MOSON: live calls of model 7 take the PC's clock

    // Hands one received chunk of port (1-5) to the parser of model ("4", "5", "7", "8",
    // "9"; any other model discards it).
    void feed(const QString &model, int port, const QByteArray &chunk);

    // Model 5: the device's next frame ending in 0x20 is its status reply.
    void armCallKeeperTest() { callKeeperTest_ = true; }
    // The commands of the device test for model (empty: nothing to send).
    static QByteArray testCommand(const QString &model);
    static QByteArray memoryRequest() { return QByteArrayLiteral("SME"); }
    static QByteArray acknowledge() { return QByteArrayLiteral("SIE"); }

    // Model 5: the number in an unscrambled-on-the-fly payload.
    static QString decodeCallKeeperFrame(const QByteArray &payload);

private:
    void parseBurumi(int port, const QByteArray &chunk);
    void parseCallKeeper(int port, const QByteArray &chunk);
    void parseCallStar(int port, const QByteArray &chunk);
    void parseCallStarUsb(int port, const QByteArray &chunk);
    void parseKeyPhone(int port, const QByteArray &chunk);
    void report(int port, int line, const QString &number, const QString &dateTime, const QString &buffered = {});
    QString now() const;

    struct Line {
        bool started = false;
        QByteArray buffer;
    };
    Line lines_[5][4];
    struct KeeperState {
        int state = 1;
        int length = 0;
        QByteArray payload;
    };
    KeeperState keeper_[5];
    bool callKeeperTest_ = false;
};
