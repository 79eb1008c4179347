#pragma once
// Who is calling: the caller's number looked up among persons (DQM.DBF), then companies
// (DQC.DBF), through bound-value conditions on the search column, each candidate confirmed
// on its own telephone columns (digits only) so that no match runs across joined numbers,
// names or dates.

#include <QString>

namespace dq::xbase {
class Dataset;
}

struct TCallerData {
    QString Code, Name, Address1, Address2, Info;
    QString Kind = QStringLiteral("P");
    QString addressText() const { return Address1.trimmed() + QLatin1Char(' ') + Address2.trimmed(); }
};

class CallerLookup {
public:
    // Numbers of 7 characters or fewer are never looked up.
    static constexpr int kMinimumLength = 8;

    // The number without its area code when areaCodeStrip (DDDNO): "02" loses 2
    // characters, mobiles ("01") stay whole, any other leading "0" loses 3.
    static QString shortNumber(const QString &number, bool areaCodeStrip);

    // persons and companies are open (shared); the query stays set on them afterwards.
    // latestMatch (CurGO): the last matching row in the table's order instead of the first.
    static TCallerData lookup(dq::xbase::Dataset &persons, dq::xbase::Dataset &companies, const QString &phone,
                              bool areaCodeStrip, bool latestMatch);
};
