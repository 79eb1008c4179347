#pragma once
// The duplicate checks that run while a new person is typed in (Enter in a guarded field).
// They only inform: a duplicate never blocks the save. Each check leaves the table on its
// order and row.

#include <QString>

namespace dq::xbase {
class Dataset;
}
class PriMainSettings;

class PersonDuplicates {
public:
    enum class Check {
        None,     // no check for this field, its switch is off or its text does not qualify
        Contains, // the rows whose search column DQM65 contains the text (duplicate list)
        Member,   // the row whose member number DQM19 is the text (message)
        Licence,  // the row whose licence number DQM20 is the text (message)
    };

    // The switch key (DUP<key>) that guards a field's check ("01" for DQM01, "34" for DQM34 and
    // DQM36, "27" for DQM27 and DQM29, ...); empty for a field without a check.
    static QString switchKey(const QString &field);
    // Which check Enter in field (a DQM column name) runs for text, in insert mode.
    static Check checkFor(const QString &field, const QString &text, const PriMainSettings &settings);

    // How many rows (of DQM.DBF, or of DQC.DBF, which has the same search column) hold value
    // in DQM65 (blanks and dashes of value removed first); 0 when
    // nothing is left of it. -1 on an engine failure (reason in dqm.lastError()).
    static int countContains(dq::xbase::Dataset &dqm, const QString &value);

    // The first holder of a member or licence number.
    struct Holder {
        QString code, number, address1, address2, phone;
    };
    // Finds the row whose DQM19 (Member) or DQM20 (Licence) equals the trimmed text as a whole
    // value, not as the beginning of a longer number. *ok false on an engine failure.
    static bool findHolder(dq::xbase::Dataset &dqm, Check check, const QString &text, Holder *holder,
                           bool *ok = nullptr);
    // "이미 존재하는 회원번호입니다. ..." with the holder's number, address and telephone.
    static QString holderMessage(Check check, const Holder &holder);
};
