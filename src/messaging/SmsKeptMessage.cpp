/*
 * Keeps an SMS window's message, title and options between showings, choosing file, section and
 * key layout by a one-letter vendor code. readMessage undoes what writeMessage stores, so the
 * leading "/" of a stored line, the key numbering and the end marker must change in both together.
 * J keeps its text in a plain file, N in five fixed keys, and other letters in a numbered run of
 * keys closed by a marker. No message is held between calls; the files are the only memory.
 */
#include "SmsKeptMessage.h"

#include "IniFile.h"
#include "WinPath.h"
#include "xModule.h"

#include <QDir>
#include <QRegularExpression>

namespace SmsKeptMessage {

namespace {

dq::IniFile logIni(const QString &name)
{
    QDir().mkpath(dq::winJoin(dq::programFolder(), QStringLiteral("LOG")));
    return dq::IniFile(xProgramLogPath(name));
}

QString optionSection(const QString &letter)
{
    return letter == QLatin1String("M") ? QStringLiteral("MSoft") : letter == QLatin1String("S") ? QStringLiteral("SureM")
                                                                                                 : QStringLiteral("Namoo");
}

// A closing line break ends the last line rather than starting another, so "a\r\nb\r\n" gives two
// lines, not three. An empty memo gives no lines, where split alone would give one empty line.
QStringList memoLines(const QString &memo)
{
    QStringList lines = memo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!memo.isEmpty() && memo.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    if (memo.isEmpty())
        lines.clear();
    return lines;
}

} // namespace

Options readOptions(const QString &letter)
{
    Options o;
    if (letter == QLatin1String("J")) {
        const dq::IniFile ini = logIni(QStringLiteral("DQSMSMSG.INI"));
        o.save = ini.readString("SMS", "UserSave", "N") == QLatin1String("Y");
        o.down = ini.readString("SMS", "UserDown", "N") == QLatin1String("Y");
        return o;
    }
    const dq::IniFile ini = logIni(QStringLiteral("DQSTRING.INI"));
    const QString s = optionSection(letter);
    o.save = ini.readString(s, "UserSave", "N") == QLatin1String("Y");
    o.down = ini.readString(s, "UserDown", "N") == QLatin1String("Y");
    o.dupe = ini.readString(s, "UserDupe", "N") == QLatin1String("Y");
    return o;
}

void writeOptions(const QString &letter, const Options &o)
{
    auto yn = [](bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); };
    if (letter == QLatin1String("J")) {
        dq::IniFile ini = logIni(QStringLiteral("DQSMSMSG.INI"));
        ini.writeStrings({{"SMS", "UserSave", yn(o.save)}, {"SMS", "UserDown", yn(o.down)}});
        return;
    }
    dq::IniFile ini = logIni(QStringLiteral("DQSTRING.INI"));
    const QString s = optionSection(letter);
    QList<dq::IniFile::Value> v{{s, "UserSave", yn(o.save)}, {s, "UserDown", yn(o.down)}};
    if (letter == QLatin1String("N"))
        v.append({s, "UserDupe", yn(o.dupe)});
    ini.writeStrings(v);
}

QString readMessage(const QString &letter)
{
    if (letter == QLatin1String("J")) {
        QString text = xMemoLoadText(xProgramLogPath(QStringLiteral("DQSMSMSG.TXT")));
        // writeMessage closes the file with a line break that is not part of the message. Blank
        // lines at the end of the memo go with it.
        while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        return text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))).join(QStringLiteral("\r\n"));
    }
    QStringList lines;
    if (letter == QLatin1String("N")) {
        const dq::IniFile ini = logIni(QStringLiteral("DQSTRING.INI"));
        // mid(1) drops the leading "/". A missing key gives an empty line, so the result has five
        // lines however short the memo was.
        for (int i = 0; i < 5; ++i)
            lines << ini.readString("Namoo", QStringLiteral("SENDMESS%1").arg(i), QString()).mid(1);
        return lines.join(QStringLiteral("\r\n"));
    }
    const QString end = letter == QLatin1String("M") ? kMSoftEnd : kSuremEnd;
    const dq::IniFile ini = logIni(QStringLiteral("DQSMSMSG.INI"));
    for (int i = 0; i < 250; ++i) {
        const QString v = ini.readString("SMS", QStringLiteral("SENDMESS%1").arg(i, 3, 10, QLatin1Char('0')), end);
        // Stored lines begin with "/"; anything else ends the message (this window's marker,
        // or the other window's, which shares the keys).
        if (v.left(3) == end || !v.startsWith(QLatin1Char('/')))
            break;
        lines << v.mid(1);
    }
    return lines.join(QStringLiteral("\r\n"));
}

QString readTitle()
{
    const QString t = logIni(QStringLiteral("DQSMSMSG.INI")).readString("SMS", "SENDHEAD", "_");
    return t == QLatin1String("_") ? QString() : t;
}

void writeMessage(const QString &letter, const QString &memo, const QString &title)
{
    const QStringList lines = memoLines(memo);
    if (letter == QLatin1String("N")) {
        dq::IniFile ini = logIni(QStringLiteral("DQSTRING.INI"));
        QList<dq::IniFile::Value> v;
        // Writes all five keys even for a short memo: value(i) is empty past the last line, so a
        // two-line memo stores a bare "/" in keys 2 to 4 and wipes older text there.
        for (int i = 0; i < 5; ++i)
            v.append({"Namoo", QStringLiteral("SENDMESS%1").arg(i), QLatin1Char('/') + lines.value(i)});
        ini.writeStrings(v);
        return;
    }
    dq::IniFile ini = logIni(QStringLiteral("DQSMSMSG.INI"));
    QList<dq::IniFile::Value> v{{"SMS", "SENDHEAD", title.isEmpty() ? QStringLiteral("_") : title}};
    if (letter == QLatin1String("J")) {
        ini.writeStrings(v);
        if (!lines.isEmpty())
            xMemoSaveText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), xProgramLogPath(QStringLiteral("DQSMSMSG.TXT")));
        return;
    }
    const QString end = letter == QLatin1String("M") ? kMSoftEnd : kSuremEnd;
    int i = 0;
    // Stopping at 249 leaves a key for the marker, at index 249 at most, the last one readMessage
    // looks at; further lines are dropped. Keys of a longer earlier message may remain behind the
    // marker, which keeps them from being read.
    for (; i < lines.size() && i < 249; ++i)
        v.append({"SMS", QStringLiteral("SENDMESS%1").arg(i, 3, 10, QLatin1Char('0')), QLatin1Char('/') + lines[i]});
    v.append({"SMS", QStringLiteral("SENDMESS%1").arg(i, 3, 10, QLatin1Char('0')), end});
    ini.writeStrings(v);
}

} // namespace SmsKeptMessage
