/*
 * Runs up to five serial ports that share one device model. start opens the ports marked in use,
 * readyRead brings their bytes to onReadyRead, and the parsers turn them into callbacks that the
 * constructor forwards as signals. model_ is set before a port opens, because reading, status
 * lines and test look it up later.
 */
#include "CallerPorts.h"

#include "ComPortMap.h"

#include <QSerialPort>
#include <QTime>

CallerPorts::CallerPorts(QObject *parent) : QObject(parent)
{
    parsers_.onCall = [this](const ParsedCall &c) { emit callParsed(c); };
    parsers_.onStatus = [this](int port) { emit paneLines(statusLines(model_, port, QTime::currentTime())); };
    // The port number is dropped: whatever the parsers send goes to every open device.
    parsers_.send = [this](int, const QByteArray &bytes) { sendAll(bytes); };
}

CallerPorts::~CallerPorts() { stop(); }

QStringList CallerPorts::statusLines(const QString &model, int port, const QTime &time)
{
    return {QString(), QStringLiteral(" 현재시간: ") + time.toString(QStringLiteral("HH:mm:ss")),
            DeviceModel::of(model).statusText + QString::number(port), QStringLiteral(" 에서 정상적으로 동작하고 있습니다.")};
}

void CallerPorts::stop()
{
    // Taken by reference, so the null lands in ports_ itself and a second stop finds nothing to
    // delete.
    for (QSerialPort *&p : ports_) {
        if (p) {
            p->close();
            delete p;
            p = nullptr;
        }
    }
}

bool CallerPorts::isOpen(int port) const { return port >= 1 && port <= 5 && ports_[port - 1] && ports_[port - 1]->isOpen(); }

void CallerPorts::start(const QString &model, const bool (&inUse)[5], const QString &programFolder)
{
    stop();
    model_ = model;
    const DeviceModel m = DeviceModel::of(model);
    for (int n = 1; n <= 5; ++n) {
        if (!inUse[n - 1])
            continue;
        auto *port = new QSerialPort(this);
        ports_[n - 1] = port;
        port->setPortName(dq::ComPortMap::devicePath(n, programFolder));
        // These settings are made while the port is still closed and take effect when it opens;
        // DTR and RTS need an open port, so they follow later.
        bool ok = port->setBaudRate(m.baudRate) && port->setDataBits(QSerialPort::Data8)
            && port->setParity(QSerialPort::NoParity) && port->setStopBits(QSerialPort::OneStop)
            && port->setFlowControl(QSerialPort::NoFlowControl);
        ok = ok && port->open(QIODevice::ReadWrite);
        QStringList lines{QString(), QStringLiteral(" 통신포트 COM%1").arg(n)};
        if (!ok) {
            lines << m.readyText + QStringLiteral(" 초기화에 문제가 발생하였습니다.");
            emit paneLines(lines);
            // The failed port object stays in its slot, closed: isOpen and sendAll pass over it,
            // and the next stop deletes it.
            port->close();
            continue;
        }
        // Some ports (a USB adapter without modem lines, a virtual port) refuse DTR or RTS:
        // the device may work without them, so it is told and the port stays open.
        if (!port->setDataTerminalReady(m.dtr) || !port->setRequestToSend(m.rts))
            lines << QStringLiteral(" 제어신호(DTR/RTS)를 설정하지 못했습니다.");
        lines << m.readyText + QStringLiteral(" 정상적으로 준비되었습니다.");
        emit paneLines(lines);
        connect(port, &QSerialPort::readyRead, this, [this, n] { onReadyRead(n); });
        if (model == QLatin1String("7"))
            port->write(CallerParsers::memoryRequest());
    }
}

void CallerPorts::onReadyRead(int port)
{
    QSerialPort *p = ports_[port - 1];
    if (!p)
        return;
    QByteArray chunk = p->readAll();
    // Models without keepNul lose their zero bytes before parsing, so the parsers see only the
    // remaining bytes, closed up.
    if (!DeviceModel::of(model_).keepNul)
        chunk.replace(QByteArray(1, '\0'), QByteArray());
    parsers_.feed(model_, port, chunk);
}

void CallerPorts::sendAll(const QByteArray &bytes)
{
    for (QSerialPort *p : ports_)
        if (p && p->isOpen())
            p->write(bytes);
}

void CallerPorts::test()
{
    // Arming and sending are separate steps: an empty command means the model has nothing to send.
    if (model_ == QLatin1String("5"))
        parsers_.armCallKeeperTest();
    const QByteArray command = CallerParsers::testCommand(model_);
    if (!command.isEmpty())
        sendAll(command);
}
