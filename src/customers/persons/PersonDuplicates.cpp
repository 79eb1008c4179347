/*
 * Looks for persons who already hold a value being typed in. checkFor picks the kind of check from
 * the field, its switch in the settings and the text. A Contains check is answered by
 * countContains with a number of rows; Member and Licence go to findHolder, whose Holder is then
 * worded by holderMessage. Both lookups move the table, and a PlaceKeeper on the stack puts its
 * order and row back on every return.
 */
#include "customers/persons/PersonDuplicates.h"

#include "Dataset.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/PriMainSettings.h"
#include "xModule.h"

namespace {

// Puts back the order and row a check found the table on.
class PlaceKeeper {
public:
    explicit PlaceKeeper(dq::xbase::Dataset &t)
        : t_(t)
        , order_(t.order())
        , row_(t.recNo())
    {
    }
    ~PlaceKeeper()
    {
        // The order is restored first and the row last, so that the table ends on the saved
        // record. Row 0 means there was none to return to.
        t_.setOrder(order_);
        if (row_ != 0)
            t_.go(row_);
    }

private:
    dq::xbase::Dataset &t_;
    int order_;
    uint32_t row_;
};

} // namespace

QString PersonDuplicates::switchKey(const QString &field)
{
    static const QHash<QString, QString> keys = {
        {"DQM01", "01"}, {"DQM19", "19"}, {"DQM20", "20"}, {"DQM12", "12"}, {"DQM13", "13"},
        {"DQM34", "34"}, {"DQM36", "34"}, {"DQM35", "35"}, {"DQM61", "61"}, {"DQM27", "27"},
        {"DQM29", "27"}, {"DQM28", "28"}, {"DQM59", "59"},
    };
    return keys.value(field);
}

PersonDuplicates::Check PersonDuplicates::checkFor(const QString &field, const QString &text,
                                                   const PriMainSettings &settings)
{
    const QString key = switchKey(field);
    if (key.isEmpty() || !settings.duplicateCheck(key))
        return Check::None;
    // The length counts dashes too: "010-12" has 6 characters and is skipped, "010-123" has 7 and
    // is checked.
    if (field == QLatin1String("DQM12") || field == QLatin1String("DQM13")) {
        // A mobile field starts as "01": a check needs more than the prefix.
        if (text.trimmed().size() <= 6)
            return Check::None;
    } else if (xIsBlank(text)) {
        return Check::None;
    }
    if (field == QLatin1String("DQM19"))
        return Check::Member;
    if (field == QLatin1String("DQM20"))
        return Check::Licence;
    return Check::Contains;
}

int PersonDuplicates::countContains(dq::xbase::Dataset &dqm, const QString &value)
{
    // A value of only blanks and dashes ends here, before the table is touched.
    if (PersonTable::searchText(value).isEmpty())
        return 0;
    PlaceKeeper keep(dqm);
    if (!dqm.setOrder(QStringLiteral("DQM65")) || !dqm.setCondition(PersonTable::containsCondition(value)))
        return -1;
    const int count = dqm.queryCount();
    // The condition is dropped before keep goes back to the saved row, which need not meet it.
    dqm.clearQuery();
    return count;
}

bool PersonDuplicates::findHolder(dq::xbase::Dataset &dqm, Check check, const QString &text, Holder *holder, bool *ok)
{
    // Set up front, so that a plain false means no holder was found and only an engine failure
    // turns it off.
    if (ok)
        *ok = true;
    if (check != Check::Member && check != Check::Licence)
        return false;
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return false;
    PlaceKeeper keep(dqm);
    if (!dqm.setOrder(check == Check::Member ? PersonTable::OrderMember : PersonTable::OrderLicence)) {
        if (ok)
            *ok = false;
        return false;
    }
    // The whole key, padded to its width: "M-1" is not held by "M-10".
    if (!dqm.seekExact(wanted)) {
        // seekExact returns false both for a missing key and for a failure; lastError tells them
        // apart.
        if (ok)
            *ok = dqm.lastError().isOk();
        return false;
    }
    // Copied while the table still stands on the found row, since keep moves it away on return.
    // DQM39 "1" takes the address from DQM22 and DQM23 and the phone from DQM27; any other value
    // takes DQM32, DQM33 and DQM34.
    if (holder) {
        const bool work = dqm.field("DQM39") == QLatin1String("1");
        holder->code = dqm.field("DQM05");
        holder->number = dqm.field(check == Check::Member ? "DQM19" : "DQM20");
        holder->address1 = dqm.field(work ? "DQM22" : "DQM32");
        holder->address2 = dqm.field(work ? "DQM23" : "DQM33");
        holder->phone = dqm.field(work ? "DQM27" : "DQM34");
    }
    return true;
}

QString PersonDuplicates::holderMessage(Check check, const Holder &h)
{
    const bool member = check == Check::Member;
    return (member ? QStringLiteral("이미 존재하는 회원번호입니다.\r\r관리번호 : ")
                   : QStringLiteral("이미 존재하는 자격증번호입니다.\r\r관리번호 : "))
        + h.code.trimmed() + QStringLiteral("\r") + (member ? QStringLiteral("회원번호 : ") : QStringLiteral("자격번호 : "))
        + h.number.trimmed() + QStringLiteral("\r") + QStringLiteral("고객주소 : ") + h.address1.trimmed()
        + QStringLiteral(" ") + h.address2.trimmed() + QStringLiteral("\r") + QStringLiteral("전화번호 : ") + h.phone;
}
