#pragma once
// The jump to a customer's record window that a program hands to its list windows:
// (sender, phone, code, kind, reserved, call serial). Kind "C" is a company, anything else a
// person; code is the customer code right-aligned in 10. True when a record window took it.
// DQRUN hands in its main window's OpenCustomer; a list window without one opens nothing.

#include <QString>

#include <functional>

class QObject;

using TCustomerOpenEvent = std::function<bool(QObject *sender, const QString &phone, const QString &code,
                                              const QString &kind, const QString &reserved, const QString &callSerial)>;
