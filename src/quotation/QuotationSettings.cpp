/*
 * Reads and writes two small settings files, one for the quotation book and one for the older
 * invoice book. Both follow one pattern: a single reader function lists the keys with two defaults
 * each, the readForWindow and readForPrint wrappers choose between them, and write() hands the
 * whole struct to writeAll. No values are kept between calls, so each read opens the file again.
 * Key names are spelled once in the reader and once in write(), and the two must agree for a value
 * to come back.
 */
#include "QuotationSettings.h"

#include "IniFile.h"
#include "WinPath.h"
#include "xModule.h"

#include <QDir>

namespace dq::quotation {

namespace {

// Makes the LOG folder on the way to the path, for reads as well as writes, so that a first save
// finds its folder. The result of mkpath is not looked at: the path is returned either way, and
// reporting a problem is left to the later write.
QString logFile(const QString &name)
{
    const QString folder = dq::winJoin(dq::programFolder(), QStringLiteral("LOG"));
    QDir().mkpath(folder);
    return xProgramLogPath(name);
}

const QString kDQGJ = QStringLiteral("DQGJ");
const QString kSGS = QStringLiteral("SGS");

// Sends all values in one writeStrings call, so there is a single result to report. told may be
// null.
bool writeAll(const QString &path, const QList<dq::IniFile::Value> &values, QString *told)
{
    dq::IniFile ini(path);
    if (ini.writeStrings(values))
        return true;
    if (told)
        *told = ini.lastError();
    return false;
}

} // namespace

QString QuotationSettings::path() { return logFile(QStringLiteral("DQGJ.INI")); }

// forPrint only picks the default handed to readString, so a stored value reads the same for
// window and print. With no SGS_FRCOMP stored, the window gets the caption 업체명 and the print gets
// kSampleCompany.
static QuotationSettings readQuotation(bool forPrint)
{
    const dq::IniFile ini(QuotationSettings::path());
    auto r = [&](const char *key, const QString &windowDef, const QString &printDef) {
        return ini.readString(kDQGJ, QString::fromLatin1(key), forPrint ? printDef : windowDef);
    };
    QuotationSettings s;
    s.form = r("SGS_GFORM", QStringLiteral("0"), QStringLiteral("0"));
    s.frNo = r("SGS_FRNO", QStringLiteral("000-00-00000"), QStringLiteral("000-00-00000"));
    s.frComp = r("SGS_FRCOMP", QStringLiteral("업체명"), kSampleCompany);
    s.frName = r("SGS_FRNAME", QStringLiteral("대표자"), kSampleName);
    s.frAddr1 = r("SGS_FRADDR1", QStringLiteral("주소(행정구역)"), kSampleAddress);
    s.frAddr2 = r("SGS_FRADDR2", QStringLiteral("주소(상세주소)"), QStringLiteral("1층"));
    s.frUp = r("SGS_FRUP", QStringLiteral("업태"), QStringLiteral("서비스"));
    s.frJong = r("SGS_FRJONG", QStringLiteral("종목"), QStringLiteral("소프트웨어개발"));
    s.frTel = r("SGS_FRTEL", QStringLiteral("전화번호"), kSampleTel);
    s.frFax = r("SGS_FRFAX", QStringLiteral("팩스번호"), kSampleFax);
    s.frDam = r("SGS_FRDAM", QStringLiteral("견적담당"), kSampleName);
    return s;
}

QuotationSettings QuotationSettings::readForWindow() { return readQuotation(false); }
QuotationSettings QuotationSettings::readForPrint() { return readQuotation(true); }

// Stores every field as it stands, defaults included: a caption the struct still holds from
// readForWindow() becomes a stored value, and the print then gets that caption instead of its
// sample.
bool QuotationSettings::write(QString *told) const
{
    auto v = [](const char *key, const QString &value) {
        return dq::IniFile::Value{kDQGJ, QString::fromLatin1(key), value};
    };
    return writeAll(path(), {v("SGS_GFORM", form), v("SGS_FRNO", frNo), v("SGS_FRCOMP", frComp),
                             v("SGS_FRNAME", frName), v("SGS_FRADDR1", frAddr1), v("SGS_FRADDR2", frAddr2),
                             v("SGS_FRUP", frUp), v("SGS_FRJONG", frJong), v("SGS_FRTEL", frTel),
                             v("SGS_FRFAX", frFax), v("SGS_FRDAM", frDam)}, told);
}

QString SGBookSettings::path() { return logFile(QStringLiteral("SGMAIN.INI")); }

static SGBookSettings readBook(bool forPrint)
{
    const dq::IniFile ini(SGBookSettings::path());
    auto r = [&](const char *key, const QString &windowDef, const QString &printDef) {
        return ini.readString(kSGS, QString::fromLatin1(key), forPrint ? printDef : windowDef);
    };
    // A text never saved prints blank (the window shows its caption instead).
    const QString Y = QStringLiteral("Y"), N = QStringLiteral("N"), U;
    SGBookSettings s;
    s.SGS_SFORM = r("SGS_SFORM", QStringLiteral("0"), QStringLiteral("0"));
    s.SGS_GFORM = r("SGS_GFORM", QStringLiteral("0"), QStringLiteral("0"));
    s.SGS_FRNO = r("SGS_FRNO", QStringLiteral("000-00-00000"), QStringLiteral("000-00-00000"));
    s.SGS_FRCOMP = r("SGS_FRCOMP", QStringLiteral("업체명"), kSampleCompany);
    s.SGS_FRNAME = r("SGS_FRNAME", QStringLiteral("대표자명"), kSampleName);
    s.SGS_FRADDR1 = r("SGS_FRADDR1", QStringLiteral("주소(행정구역)"), kSampleAddress);
    s.SGS_FRADDR2 = r("SGS_FRADDR2", QStringLiteral("주소(상세주소)"), U);
    s.SGS_FRUP = r("SGS_FRUP", QStringLiteral("업태"), QStringLiteral("서비스"));
    s.SGS_FRJONG = r("SGS_FRJONG", QStringLiteral("종목"), QStringLiteral("소프트웨어개발"));
    // For a print the two telephone fields stay empty, yet write() stores them too. Write back
    // only a struct that came from readForWindow(), or the saved telephone numbers are lost.
    if (!forPrint) {
        s.SGS_FRTEL1 = r("SGS_FRTEL1", QStringLiteral("전화번호1"), QString());
        s.SGS_FRTEL2 = r("SGS_FRTEL2", QStringLiteral("전화번호2"), QString());
    }
    s.SGS_HANName = r("SGS_HANName", Y, Y);
    s.SGS_HANSpec = r("SGS_HANSpec", Y, Y);
    s.SGS_ZEROHIDE = r("SGS_ZEROHIDE", N, N);
    s.SGS_ZEROBUGA = r("SGS_ZEROBUGA", N, N);
    s.SGS_DANOK = r("SGS_DANOK", Y, Y);
    s.SGS_GDATE = r("SGS_GDATE", N, N);
    s.SGS_SEQOK = r("SGS_SEQOK", N, N);
    // The one flag whose defaults differ: with nothing stored the window shows N while the print
    // works with Y.
    s.SGS_SLINEOK = r("SGS_SLINEOK", N, Y);
    s.SGS_SLINE = r("SGS_SLINE", QStringLiteral("하단여백"), U);
    s.SGS_GLINEOK = r("SGS_GLINEOK", N, N);
    s.SGS_GLINE = r("SGS_GLINE", QStringLiteral("하단여백"), U);
    return s;
}

SGBookSettings SGBookSettings::readForWindow() { return readBook(false); }
SGBookSettings SGBookSettings::readForPrint() { return readBook(true); }

bool SGBookSettings::write(QString *told) const
{
    auto v = [](const char *key, const QString &value) {
        return dq::IniFile::Value{kSGS, QString::fromLatin1(key), value};
    };
    // The order here differs from the one in readBook; reading goes by key name, so only the
    // spelling ties the two lists together.
    return writeAll(path(), {v("SGS_HANName", SGS_HANName), v("SGS_HANSpec", SGS_HANSpec),
                             v("SGS_SFORM", SGS_SFORM), v("SGS_GFORM", SGS_GFORM), v("SGS_FRNO", SGS_FRNO),
                             v("SGS_FRCOMP", SGS_FRCOMP), v("SGS_FRNAME", SGS_FRNAME),
                             v("SGS_FRADDR1", SGS_FRADDR1), v("SGS_FRADDR2", SGS_FRADDR2),
                             v("SGS_FRUP", SGS_FRUP), v("SGS_FRJONG", SGS_FRJONG), v("SGS_FRTEL1", SGS_FRTEL1),
                             v("SGS_FRTEL2", SGS_FRTEL2), v("SGS_ZEROHIDE", SGS_ZEROHIDE),
                             v("SGS_ZEROBUGA", SGS_ZEROBUGA), v("SGS_GDATE", SGS_GDATE), v("SGS_DANOK", SGS_DANOK),
                             v("SGS_SEQOK", SGS_SEQOK), v("SGS_SLINEOK", SGS_SLINEOK),
                             v("SGS_GLINEOK", SGS_GLINEOK), v("SGS_SLINE", SGS_SLINE), v("SGS_GLINE", SGS_GLINE)}, told);
}

} // namespace dq::quotation
