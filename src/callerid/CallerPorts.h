#pragma once
// The caller-ID device ports COM1-COM5: opened with the settings of the configured model,
// every received chunk handed to the parsers, the device commands written back. What
// happens is told in lines for the engine's device pane.
//
// Threads: the GUI thread (QSerialPort's notifications arrive through the event loop).

#include "CallerDevices.h"

#include <QObject>
#include <QStringList>

#include <array>

class QSerialPort;

class CallerPorts : public QObject {
    Q_OBJECT
public:
    explicit CallerPorts(QObject *parent = nullptr);
    ~CallerPorts() override;

    CallerParsers &parsers() { return parsers_; }

    // Closes every port, then opens each port in use (ports[n-1]) with the model's
    // settings, mapped to a device path through the PC's port table. The pane lines say
    // which ports are ready; a port that fails is skipped. Model 7 is asked for its memory.
    void start(const QString &model, const bool (&ports)[5], const QString &programFolder);
    void stop();
    bool isOpen(int port) const;

    // Writes bytes to every open port (commands go to all devices of the PC).
    void sendAll(const QByteArray &bytes);
    // The device test: the command of the model, or the test flag of model 5.
    void test();

    // The status lines of a device's reply at time (HH:MM:SS).
    static QStringList statusLines(const QString &model, int port, const QTime &time);

signals:
    void paneLines(const QStringList &lines);
    void callParsed(const ParsedCall &call);

private:
    void onReadyRead(int port);

    QString model_;
    std::array<QSerialPort *, 5> ports_{};
    CallerParsers parsers_;
};
