/*
 * Works out what the big caller popup shows and where, leaving the widgets to its caller. The
 * functions are static and keep nothing between calls; what persists lies in two INI files under
 * the data folder. readLayout() and writeLayout() share one set of [BIG] keys, so a key renamed in
 * one must be renamed in the other. nameOf() and infoLineOf() cut labelled lines out of the call's
 * information text, and callerText() joins them with number and address. choosePicture() yields
 * the key that stretched() then looks up.
 */
#include "CallerBigLogic.h"

#include "customers/attachments/OlePictureFile.h"

#include "IniFile.h"
#include "WinPath.h"
#include "xModule.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kSection = QStringLiteral("BIG");

QString yn(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }

// The rest of the line after label, ":" removed and trimmed; null when label is absent.
QString afterLabel(const QString &info, const QString &label)
{
    // The first occurrence counts, wherever it stands in a line. "업 체 명 : A:B\r\n..." leaves " :
    // A:B" after the line end is cut, then "AB" once the colons and outer blanks are gone.
    const int at = info.indexOf(label);
    if (at < 0)
        return QString();
    QString rest = info.mid(at + label.size());
    const int end = rest.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (end >= 0)
        rest.truncate(end);
    rest.remove(QLatin1Char(':'));
    rest = rest.trimmed();
    // A label with nothing after it must come back empty but not null, because nameOf() takes null
    // as "label absent" and would go on to the next label.
    return rest.isNull() ? QStringLiteral("") : rest;
}

} // namespace

QString CallerBigLogic::iniPath(const QString &dataFolder)
{
    return dq::winJoin(dataFolder, QStringLiteral("LOG\\DQCALLER.INI"));
}

BigLayout CallerBigLogic::readLayout(const QString &dataFolder)
{
    BigLayout l;
    const dq::IniFile ini(iniPath(dataFolder));
    // Just an exact "Y" switches a flag on; a missing key reads as "N", which agrees with the
    // false defaults of BigLayout.
    auto flag = [&](const char *key) { return ini.readString(kSection, QString::fromLatin1(key), QStringLiteral("N")) == QLatin1String("Y"); };
    auto number = [&](const char *key, int def) {
        return xStrToInt(ini.readString(kSection, QString::fromLatin1(key), QString::number(def)));
    };
    l.info = flag("INF");
    l.address = flag("ADR");
    l.clock = flag("TIM");
    l.picture = flag("PIC");
    // From here on the current member value is passed as the default, so l must still hold its
    // initial values when each key is read.
    l.fontTop = ini.readString(kSection, QStringLiteral("FNameTop"), l.fontTop);
    l.sizeTop = number("FSizeTop", l.sizeTop);
    l.fontCenter = ini.readString(kSection, QStringLiteral("FNameCenter"), l.fontCenter);
    l.sizeCenter = number("FSizeCenter", l.sizeCenter);
    l.top = number("FormTop", l.top);
    l.left = number("FormLeft", l.left);
    l.height = number("FormHeight", l.height);
    l.width = number("FormWidth", l.width);
    return l;
}

bool CallerBigLogic::writeLayout(const QString &dataFolder, const BigLayout &l)
{
    // The folder has to exist before the INI file can be created in it. The result is not looked
    // at here; a failure shows up in the return value of writeStrings().
    QDir(dataFolder).mkpath(QStringLiteral("LOG"));
    dq::IniFile ini(iniPath(dataFolder));
    return ini.writeStrings({{kSection, QStringLiteral("INF"), yn(l.info)},
                             {kSection, QStringLiteral("ADR"), yn(l.address)},
                             {kSection, QStringLiteral("TIM"), yn(l.clock)},
                             {kSection, QStringLiteral("PIC"), yn(l.picture)},
                             {kSection, QStringLiteral("FNameTop"), l.fontTop},
                             {kSection, QStringLiteral("FSizeTop"), QString::number(l.sizeTop)},
                             {kSection, QStringLiteral("FNameCenter"), l.fontCenter},
                             {kSection, QStringLiteral("FSizeCenter"), QString::number(l.sizeCenter)},
                             {kSection, QStringLiteral("FormTop"), QString::number(l.top)},
                             {kSection, QStringLiteral("FormLeft"), QString::number(l.left)},
                             {kSection, QStringLiteral("FormHeight"), QString::number(l.height)},
                             {kSection, QStringLiteral("FormWidth"), QString::number(l.width)}});
}

// Size wins over position: on a 1024x768 screen a place with top 50 and height 900 becomes top 0,
// height 768. A rectangle that fits keeps its offset, even where it runs over the right or bottom
// edge.
QRect CallerBigLogic::clampToScreen(const QRect &place, const QSize &screen)
{
    int top = std::max(place.top(), 0), left = std::max(place.left(), 0);
    int height = place.height(), width = place.width();
    if (height > screen.height()) {
        height = screen.height();
        top = 0;
    }
    if (width > screen.width()) {
        width = screen.width();
        left = 0;
    }
    return QRect(left, top, width, height);
}

QString CallerBigLogic::nameOf(const QString &info)
{
    // The order of the labels decides, not their order in the text. A label that is present with
    // an empty value ends the search with an empty name.
    for (const QString &label : {QStringLiteral("고객성명"), QStringLiteral("업 체 명"), QStringLiteral("고 객 명")}) {
        const QString name = afterLabel(info, label);
        if (!name.isNull())
            return name;
    }
    return QString();
}

QString CallerBigLogic::infoLineOf(const QString &info)
{
    const QString line = afterLabel(info, QStringLiteral("고객정보"));
    return line.isNull() ? QString() : line;
}

QString CallerBigLogic::callerText(const QString &number, const QString &info, const QString &address, bool showInfo,
                                   bool showAddress)
{
    QString text = number.trimmed() + QLatin1Char('\n') + nameOf(info);
    if (showInfo)
        text += QLatin1Char('\n') + infoLineOf(info);
    // The leading empty line stands in for the missing address line, so the number of lines
    // depends on showInfo alone: four with it, three without, whether or not the address is shown.
    if (showAddress)
        text += QLatin1Char('\n') + address.trimmed();
    else
        text.prepend(QLatin1Char('\n'));
    return text;
}

// Picks the file and its display key together, as their prefixes differ. For a non-company code
// 123, M123.OLE gives the key "123" and MP123.OLE the key "P123"; for a company, MC123.OLE goes
// with "C123".
PictureChoice CallerBigLogic::choosePicture(const QString &dataFolder, const QString &code, const QString &kind)
{
    PictureChoice c;
    const QString trimmed = code.trimmed();
    // The memo files' rule: a blank code, or one that could reach another folder, names nothing.
    if (!olepicture::isSafeKey(QLatin1Char('P') + trimmed))
        return c;
    const QString folder = dq::winJoin(dataFolder, QStringLiteral("IMAGE"));
    auto file = [&](const QString &prefix) { return folder + QLatin1Char('/') + prefix + trimmed + QStringLiteral(".OLE"); };
    if (kind.trimmed() == QLatin1String("C")) {
        c.path = file(QStringLiteral("MC"));
        c.displayKey = QLatin1Char('C') + trimmed;
    } else if (QFileInfo::exists(file(QStringLiteral("M")))) {
        c.path = file(QStringLiteral("M"));
        c.displayKey = trimmed;
    } else if (QFileInfo::exists(file(QStringLiteral("MP")))) {
        c.path = file(QStringLiteral("MP"));
        c.displayKey = QLatin1Char('P') + trimmed;
    } else {
        // Neither file exists: the plain person's name is still returned as path, with exists
        // false. An empty path therefore means a refused code, not a missing picture.
        c.path = file(QStringLiteral("M"));
        c.displayKey = trimmed;
    }
    c.exists = QFileInfo::exists(c.path);
    return c;
}

bool CallerBigLogic::stretched(const QString &dataFolder, const QString &displayKey)
{
    const dq::IniFile ini(dq::winJoin(dataFolder, QStringLiteral("IMAGE\\DQIMAGE.INI")));
    // displayKey has to be the one choosePicture() returned, prefix included; a value other than
    // "S" counts as not stretched.
    return ini.readString(QStringLiteral("STAT"), displayKey, QStringLiteral("N")) == QLatin1String("S");
}

JumpButton CallerBigLogic::jumpButton(const QString &code, bool canOpen, bool canCreate)
{
    // A code that is more than blanks means the caller is already a customer, so the right to open
    // decides; otherwise the right to create does.
    if (!code.trimmed().isEmpty())
        return {QStringLiteral("고객정보[F3]"), canOpen};
    return {QStringLiteral("신규고객[F3]"), canCreate};
}

QString CallerBigLogic::memoEditStart(const QString &memo, bool memoFirstLine)
{
    if (memoFirstLine) {
        // section() returns the whole memo when it has no line break. "A" becomes "\nA", while
        // "\nA" and an empty memo stay as they are, so repeated edits do not pile up empty lines
        // at the top.
        const QString first = memo.section(QLatin1Char('\n'), 0, 0);
        return first.trimmed().isEmpty() ? memo : QLatin1Char('\n') + memo;
    }
    return memo + QLatin1Char('\n');
}

QString CallerBigLogic::clockText(const QDateTime &now)
{
    return now.toString(QStringLiteral("yyyy.MM.dd   HH:mm:ss"));
}
