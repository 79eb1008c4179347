#pragma once
// The message an SMS window keeps for its next showing, per vendor, in <program folder>\LOG:
// Munjane in DQSMSMSG.TXT, MSoft and Surem one key per line in DQSMSMSG.INI [SMS] SENDMESS000..
// closed by the window's end marker, Namoo its first five lines in DQSTRING.INI [Namoo].
// Lines come back whole.

#include <QString>

namespace SmsKeptMessage {

struct Options {
    bool save = false; // keep the message
    bool down = false; // close after a successful single send
    bool dupe = false; // Namoo: skip repeats
};

Options readOptions(const QString &letter);
void writeOptions(const QString &letter, const Options &o);

// The kept message and title ("_" title reads as empty).
QString readMessage(const QString &letter);
QString readTitle();
void writeMessage(const QString &letter, const QString &memo, const QString &title);

// End markers of the line keys: three capitals a stored line (which starts with "/") never is.
inline const QString kMSoftEnd = QStringLiteral("MSE");
inline const QString kSuremEnd = QStringLiteral("SRE");

} // namespace SmsKeptMessage
