#pragma once
// The messaging windows for a program to register: the four SMS vendor windows and the IP
// notifier (long-lived), "TxSMS" (the SMS window of mode "N"), "TFormDQMailSend" (the long-lived
// e-mail window opened with no recipient) and "TFormDQSmsHelp" (modal).
// Also makes the vendor windows the SMS dispatcher's targets and installs the record
// window's SMS button. Windows not yet created when a request comes are created then.
//
//   registerMessagingWindows(
//       [](const QString &name, MessagingWindowFactory f) {
//           TFormMainDQ::registerWindow(name, [f](TFormMainDQ *main) { return f(main); }); },
//       [](const QString &name, MessagingModalFactory f) {
//           TFormMainDQ::registerModal(name, [f](TFormMainDQ *main) { return f(main); }); });

#include <QString>
#include <functional>

class QWidget;

using MessagingWindowFactory = std::function<QWidget *(QWidget *main)>;
using MessagingModalFactory = std::function<int(QWidget *main)>;

void registerMessagingWindows(const std::function<void(const QString &, MessagingWindowFactory)> &registerWindow,
                              const std::function<void(const QString &, MessagingModalFactory)> &registerModal);

// The dispatcher's targets alone (a program without a main-window registry).
void installSmsTargets();
