#pragma once
// Who is calling: the caller's number looked up among persons (DQM.DBF), then companies
// (DQC.DBF), through bound-value conditions on the search column, each candidate confirmed
// on its own telephone columns (digits only, whole numbers) so that no match runs across
// joined numbers, names or dates, nor takes a number for a longer one that ends with it.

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

    // A customer matches on a whole number of one of its telephone columns (digits only):
    // persons first, then companies. With areaCodeStrip (DDDNO) the area code is dropped where
    // both numbers are local ones: "02" is an area code of 2 digits, any other leading "0" one
    // of 3, a number without a leading "0" has none, and a mobile ("01") is always compared
    // whole. Local numbers match when equal and their area codes agree where both have one
    // (031-1234-5678 is 1234-5678 but never 02-1234-5678 nor 010-1234-5678). Persons are
    // tried on the whole number before the local one.
    // persons and companies are open (shared); the query stays set on them afterwards.
    // latestMatch (CurGO): the last matching row in the table's order instead of the first.
    static TCallerData lookup(dq::xbase::Dataset &persons, dq::xbase::Dataset &companies, const QString &phone,
                              bool areaCodeStrip, bool latestMatch);
};
