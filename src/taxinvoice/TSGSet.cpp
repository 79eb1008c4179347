/*
 * Ties each settings key to a slot of the record and to two defaults through one table, which all
 * lookups here walk. load fills a whole record for lists and prints, while windowValue reads a
 * single key for the settings window with the other default. save writes pairs back to the same
 * section. The table is the only place where a key, its slot and its defaults are set, so a change
 * there reaches the readers together.
 */
#include "TSGSet.h"

#include "IniFile.h"
#include "xModule.h"

#include <QDir>
#include <QFileInfo>

namespace {

TSGSetKey k(const char *key, int slot, const QString &load, const QString &window)
{
    return {QString::fromLatin1(key), slot, load, window};
}

} // namespace

// Built once on the first call and kept for the life of the program, so the returned reference
// stays valid.
const QList<TSGSetKey> &TaxSettings::keys()
{
    // A slot number is an index into the 48 slots and must be unique and below 48. The two
    // defaults may differ: a missing SGS_FRADDR2 loads as empty text so that prints stay blank,
    // while the window shows a hint of what to enter.
    static const QList<TSGSetKey> all = {
        k("SGS_FRNO", 0, QStringLiteral("000-00-00000"), QStringLiteral("000-00-00000")),
        k("SGS_FRNOJONG", 1, QStringLiteral("000-00-00000"), QStringLiteral("000-00-00000")),
        k("SGS_FRCOMP", 2, QStringLiteral("(주)한빛상사"), QStringLiteral("업체명")),
        k("SGS_FRNAME", 3, QStringLiteral("홍길동"), QStringLiteral("대표자명")),
        k("SGS_FRADDR1", 4, QStringLiteral("서울특별시 중구 세종대로 110"), QStringLiteral("주소(행정구역)")),
        k("SGS_FRADDR2", 5, QString(), QStringLiteral("주소(상세주소)")),
        k("SGS_FRUP", 6, QStringLiteral("서비스"), QStringLiteral("업태")),
        k("SGS_FRJONG", 7, QStringLiteral("소프트웨어개발"), QStringLiteral("종목")),
        k("SGS_FRCONTACT", 8, QStringLiteral("담당자명"), QStringLiteral("담당자명")),
        k("SGS_FRMOBILE", 9, QStringLiteral("휴대폰"), QStringLiteral("휴대폰")),
        k("SGS_FREMAIL", 10, QStringLiteral("이메일주소"), QStringLiteral("이메일주소")),
        k("SGS_HANName", 11, QStringLiteral("Y"), QStringLiteral("Y")),
        k("SGS_HANSpec", 12, QStringLiteral("Y"), QStringLiteral("Y")),
        k("SGS_SFORM", 13, QStringLiteral("1"), QStringLiteral("1")),
        k("SGS_GFORM", 14, QStringLiteral("1"), QStringLiteral("1")),
        k("SGS_NODANS", 16, QStringLiteral("N"), QStringLiteral("N")),
        k("SGS_ZEROHIDE", 17, QStringLiteral("N"), QStringLiteral("N")),
        k("SGS_ZEROBUGA", 18, QStringLiteral("N"), QStringLiteral("N")),
        k("SGS_ORGDAN", 19, QStringLiteral("N"), QStringLiteral("N")),
        k("SGS_NEWDAN", 20, QStringLiteral("N"), QStringLiteral("N")),
        k("SGS_GDATE", 21, QStringLiteral("N"), QStringLiteral("N")),
        k("SGS_DANOK", 22, QStringLiteral("Y"), QStringLiteral("Y")),
        k("SGS_SEQOK", 23, QStringLiteral("N"), QStringLiteral("N")),
        k("SGS_SLINEOK", 24, QStringLiteral("Y"), QStringLiteral("N")),
        k("SGS_SLINE", 25, QString(), QStringLiteral("하단여백")),
        k("SGS_GLINEOK", 26, QStringLiteral("N"), QStringLiteral("N")),
        k("SGS_GLINE", 27, QString(), QStringLiteral("하단여백")),
        k("SGS_BUGAOK", 28, QStringLiteral("Y"), QStringLiteral("Y")),
        k("SGS_BUGAPER", 29, QStringLiteral("10"), QStringLiteral("10")),
        k("SGS_ChangeNo", 30, QStringLiteral("N"), QStringLiteral("N")),
        k("SGS_DETOK", 32, QStringLiteral("Y"), QStringLiteral("Y")),
        k("SGS_FRTEL1", 33, QStringLiteral("010-"), QStringLiteral("전화번호1")),
        k("SGS_GMISMODE", 42, QStringLiteral("0"), QStringLiteral("0")),
        k("SGS_GSPCOK", 43, QStringLiteral("N"), QStringLiteral("N")),
        k("SGS_SSPCOK", 44, QStringLiteral("N"), QStringLiteral("N")),
        k("SGS_GTrmOK", 45, QStringLiteral("N"), QStringLiteral("N")),
        k("SGS_FRTEL2", -1, QString(), QStringLiteral("전화번호2")),
    };
    return all;
}

// -1 stands both for an unknown key and for SGS_FRTEL2, which is in the table without a slot.
int TSGSet::slotOf(const QString &key)
{
    for (const TSGSetKey &k : TaxSettings::keys())
        if (k.key.compare(key, Qt::CaseInsensitive) == 0)
            return k.slot;
    return -1;
}

// A key without a slot reads as empty, which also makes flag answer false for it.
QString TSGSet::value(const QString &key) const
{
    const int s = slotOf(key);
    return s >= 0 ? Slots[size_t(s)] : QString();
}

// A value for a key without a slot is dropped silently.
void TSGSet::setValue(const QString &key, const QString &v)
{
    const int s = slotOf(key);
    if (s >= 0)
        Slots[size_t(s)] = v;
}

// Creates the folder as a side effect. It is the default argument of load, windowValue and save,
// so it runs on each call that names no path.
QString TaxSettings::settingsPath()
{
    const QString path = xProgramLogPath(kFileName);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

TSGSet TaxSettings::load(const QString &iniPath)
{
    TSGSet set;
    const dq::IniFile ini(iniPath);
    for (const TSGSetKey &k : keys())
        if (k.slot >= 0)
            set.Slots[size_t(k.slot)] = ini.readString(kSection, k.key, k.loadDefault);
    return set;
}

// Reads the file anew on each call, so it shows what is stored now and not what a loaded record
// holds. An unknown key gives empty text.
QString TaxSettings::windowValue(const QString &key, const QString &iniPath)
{
    for (const TSGSetKey &k : keys())
        if (k.key.compare(key, Qt::CaseInsensitive) == 0)
            return dq::IniFile(iniPath).readString(kSection, k.key, k.windowDefault);
    return QString();
}

// The pairs are written as given, without a check against keys(), so a misspelt key would be
// stored but not read back by load.
bool TaxSettings::save(const QList<QPair<QString, QString>> &values, const QString &iniPath)
{
    QList<dq::IniFile::Value> all;
    for (const auto &p : values)
        all.append({kSection, p.first, p.second});
    dq::IniFile ini(iniPath);
    return ini.writeStrings(all);
}
