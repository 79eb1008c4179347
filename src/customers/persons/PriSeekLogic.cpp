/*
 * Turns a quick-search text into queries. codeSearch tells whether the text is a number to seek;
 * otherwise steps returns conditions in the order of trial, each joined with the caller's base
 * restriction, and an empty list means there is nothing to query.
 */
#include "customers/persons/PriSeekLogic.h"

#include "customers/companies/CorpSeekLogic.h"
#include "customers/persons/PersonTable.h"

namespace {

using dq::xbase::Condition;
using dq::xbase::Field;

QString priSeekNoBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    return text;
}

} // namespace

bool PriSeekLogic::codeSearch(int item, const QString &text, QString *code)
{
    return CorpSeekLogic::codeSearch(item, text, code);
}

QList<Condition> PriSeekLogic::steps(int item, const QString &text, bool chained, const Condition &base)
{
    QList<Condition> list;
    const QString t = priSeekNoBlanks(text);
    if (t.isEmpty() || codeSearch(item, text))
        return list;
    // Both sides are raised to upper case, so "Seoul" finds "SEOUL".
    const Condition address = Field(QStringLiteral("DQM66")).upper().contains(t.toUpper());
    switch (item) {
    case NamesAndNumbers:
        // A text of dashes alone, such as "-", is not empty yet but becomes so in searchText, so
        // the step is left out.
        if (!PersonTable::searchText(t).isEmpty())
            list << (PersonTable::containsCondition(t) && base);
        // padCode takes the text as typed: "123" becomes seven blanks and "123", the full width of
        // DQM05, so "1234" does not match.
        if (chained)
            list << (address && base) << (Field(QStringLiteral("DQM05")).contains(PersonTable::padCode(text)) && base);
        break;
    case Addresses:
        list << (address && base);
        break;
    case Schools:
        list << (Field(QStringLiteral("DQM67")).contains(t) && base);
        break;
    default:
        break; // the product number is a seek, not a query
    }
    return list;
}

const QList<QPair<QString, QString>> &PriSeekLogic::gridColumns()
{
    static const QList<QPair<QString, QString>> c = {
        {"DQM05", "관리번호"}, {"DQM01", "고객성명"}, {"DQM02", "고객정보"}, {"DQM04", "고객분류"},
        {"DQM08", "제품번호"}, {"DQM27", "직장전화"}, {"DQM29", "직장전화2"}, {"DQM34", "자택전화"},
        {"DQM36", "자택기타"}, {"DQM12", "휴대폰"},   {"DQM32", "자택주소"},  {"DQM33", "자택주소2"},
        {"DQM24", "직장상호"}, {"DQM25", "직장부서"}, {"DQM26", "직    책"}, {"DQM22", "직장주소"},
        {"DQM23", "직장주소2"}, {"DQM71", "초등학교"}, {"DQM72", "중 학 교"}, {"DQM73", "고등학교"},
        {"DQM74", "대 학 교"}, {"DQM75", "대 학 원"},
    };
    return c;
}
