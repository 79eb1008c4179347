#pragma once
// Windows serial port names (COM1, COM2, ...) mapped to the device paths of this PC. The
// table is per PC, in <program folder>/LOG/DQPORTS.INI, section [COM]: "COM1=/dev/ttyUSB0".
// A port without an entry is the n-th standard serial port, COMn = /dev/ttyS<n-1>.

#include <QString>

namespace dq {

class ComPortMap {
public:
    // The device path of port ("COM3", any case, or a plain number 3); a text that is no
    // COM name is taken as a path as it stands.
    static QString devicePath(const QString &port, const QString &programFolder);
    static QString devicePath(int comNumber, const QString &programFolder);
    // Writes the entry for COMn (empty path: removes it). False when the file could not be written.
    static bool setDevicePath(int comNumber, const QString &path, const QString &programFolder);
};

} // namespace dq
