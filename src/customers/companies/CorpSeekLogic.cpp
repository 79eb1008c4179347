/*
 * Turns a quick-search item and its text into conditions on the company table, and keeps the last
 * search between openings. A text is either a number search or a condition search, never both:
 * steps returns an empty list for whatever codeSearch accepts, so an empty list alone does not
 * mean that there is nothing to look for. load and save mirror each other, and the remembered item
 * goes through xReadFound and xWriteFound while the other values go through stringFile.
 */
#include "customers/companies/CorpSeekLogic.h"

#include "IniFile.h"
#include "customers/persons/PersonTable.h"
#include "WinPath.h"
#include "xModule.h"

namespace {

using dq::xbase::Condition;
using dq::xbase::Field;

QString noBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    return text;
}

// Ensures the LOG folder before the file object is made, for reading as well as for writing.
dq::IniFile stringFile()
{
    dq::ensureFolder(dq::programFolder(), QStringLiteral("LOG"));
    return dq::IniFile(xProgramLogPath(QStringLiteral("DQSTRING.INI")));
}

} // namespace

// For item 0, "/ 12 3" becomes "/123" and padCode gets "123". A lone "/" still counts as a number
// search, with an empty number. *code is left untouched when the answer is false.
bool CorpSeekLogic::codeSearch(int item, const QString &text, QString *code)
{
    const QString t = noBlanks(text);
    if (item != NamesAndNumbers || !t.startsWith(QLatin1Char('/')))
        return false;
    if (code)
        *code = PersonTable::padCode(t.mid(1));
    return true;
}

QList<Condition> CorpSeekLogic::steps(int item, const QString &text, bool chained, const Condition &base)
{
    QList<Condition> list;
    const QString t = noBlanks(text);
    if (t.isEmpty() || codeSearch(item, text))
        return list;
    const Condition address = Field(QStringLiteral("DQM66")).upper().contains(t.toUpper());
    const Condition others = Field(QStringLiteral("DQM64")).contains(t);
    switch (item) {
    // When searchText leaves nothing of the text, the DQM65 step is dropped; without the chained
    // search the list is then empty although the text was not blank.
    case NamesAndNumbers:
        if (!PersonTable::searchText(t).isEmpty())
            list << (PersonTable::containsCondition(t) && base);
        if (chained) {
            list << (address && base) << (others && base);
            // The padding makes this a match on the whole number: "12" becomes eight blanks and
            // "12", which is not contained in the padded form of 112.
            list << (Field(QStringLiteral("DQM05")).contains(PersonTable::padCode(text)) && base);
        }
        break;
    case Addresses:
        list << (address && base);
        break;
    // An item number outside the enum, as a changed ini file could give, is searched like
    // OtherItems.
    default:
        list << (others && base);
        break;
    }
    return list;
}

CorpSeekLogic::Memory CorpSeekLogic::load(const QString &kSection)
{
    Memory m;
    const dq::IniFile ini = stringFile();
    m.item = xReadFound(kSection);
    m.order = ini.readString(kSection, QStringLiteral("ORDER"), QStringLiteral("0")).toInt();
    m.text = ini.readString(kSection, QStringLiteral("SDATA"), QString());
    m.count = ini.readString(kSection, QStringLiteral("COUNT"), QStringLiteral("0")).toInt();
    // The default 1 applies only when the key is absent; a text that is no number gives 0, as it
    // does for ORDER and COUNT.
    m.recNo = ini.readString(kSection, QStringLiteral("RECNO"), QStringLiteral("1")).toUInt();
    m.byName = ini.readString(kSection, QStringLiteral("SORT"), QStringLiteral("N")).toUpper() == QLatin1String("Y");
    m.chained = ini.readString(kSection, QStringLiteral("NEXT"), QStringLiteral("N")).toUpper() == QLatin1String("Y");
    return m;
}

void CorpSeekLogic::save(const Memory &m, const QString &kSection)
{
    dq::IniFile ini = stringFile();
    // load takes "Y" in either case as on and any other text as off.
    auto flag = [](bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); };
    ini.writeStrings({{kSection, QStringLiteral("ORDER"), QString::number(m.order)},
                      {kSection, QStringLiteral("SDATA"), m.text},
                      {kSection, QStringLiteral("COUNT"), QString::number(m.count)},
                      {kSection, QStringLiteral("RECNO"), QString::number(m.recNo)},
                      {kSection, QStringLiteral("SORT"), flag(m.byName)},
                      {kSection, QStringLiteral("NEXT"), flag(m.chained)}});
    xWriteFound(kSection, m.item);
}

const QList<QPair<QString, QString>> &CorpSeekLogic::gridColumns()
{
    static const QList<QPair<QString, QString>> c = {
        {"DQM05", "관리번호"},   {"DQM01", "업 체 명"},   {"DQC08", "대표자명"},   {"DQM13", "대표자휴대폰"},
        {"DQC18", "담당자명"},   {"DQM12", "담당자휴대폰"}, {"DQM27", "사업부전화"}, {"DQM29", "사업부전화2"},
        {"DQM34", "본사전화"},   {"DQM36", "본사전화2"},  {"DQM21", "사업부우편"}, {"DQM22", "사업부주소"},
        {"DQM23", "사업부주소2"}, {"DQM31", "본사우편"},   {"DQM32", "본사주소"},   {"DQM33", "본사주소2"},
        {"DQC06", "구분코드"},   {"DQM04", "고객분류"},   {"DQM07", "구분일자"},   {"DQC09", "개업일자"},
        {"DQC12", "년매출액"},   {"DQC13", "종업원수"},   {"DQC14", "비고 - 2"},   {"DQC15", "비고 - 3"},
        {"DQC19", "직    책"},   {"DQM28", "사업부팩스"}, {"DQM35", "본사팩스"},
    };
    return c;
}
