#pragma once
// The rules of a person's family members (DQFAM.DBF, one row per member, keyed "M" + code and
// the member's row character) and of their birthdays, which live on as recurring "생일기념"
// anniversaries in DQMS.DBF with a line on this year's day of the year planner. No widgets.

#include <QString>

#include <array>

namespace dq::xbase {
class Dataset;
}

struct FamilyMember {
    QString relation; // DQFAM03
    QString birthday; // DQFAM04 "YYYY.MM.DD"; blank: none; "0000.00.00": remove the member
    QString calendar; // DQFAM05 "양", "음" or blank
    QString note;     // DQFAM06
    QString name;     // DQFAM07
    bool operator==(const FamilyMember &) const = default;
};

class DQFamLogic {
public:
    static constexpr int kRows = 20;
    using Members = std::array<FamilyMember, kRows>;
    static inline const QString kBirthdayTitle = QStringLiteral("생일기념");
    static inline const QString kRemoveDate = QStringLiteral("0000.00.00");
    // Bytes (code page 949) the relation column DQFAM03 holds: two Hangul syllables.
    static constexpr int kRelationWidth = 4;
    // What the user reads when another PC changed a member this save changes, or took the
    // rows this save's new members went into with no free row left for them.
    static const QString kChangedElsewhereText;
    // What the user reads when another PC's save of the same customer's members did not end
    // within the lock time-out.
    static const QString kBusyText;

    // The row character of member row (1-20): "1".."9", then "A".."K".
    static QString rowChar(int row);
    // The member's birthday anniversary key on tag DQMS01: key + "생일기념" padded to 20 bytes
    // + the row character.
    static QString anniversaryKey(const QString &customerKey, int row);

    // A member's calendar: "양", "음" or blank (unknown).
    static bool isCalendar(const QString &calendar);

    // The stored members of customerKey ("M" + code), trimmed; empty members for free rows.
    static bool load(const QString &dataFolder, const QString &customerKey, Members &members,
                     QString *error = nullptr);

    // Writes the rows that differ from their loaded values: family rows, birthday
    // anniversaries (with this year's solar and lunar day and the age, DQDM04-DQDM06) and
    // their planner lines on this year's day. Every calendar and birthday is checked
    // before anything is written. A blank birthday removes the member's anniversary (the
    // member stays); "0000.00.00" removes a stored member with its anniversary and stores
    // nothing for a member not stored.
    //
    // Other PCs save the same customer's members: the save holds the customer's members
    // (SheetHold) and looks at them as stored now before it writes anything. Members another
    // PC saved meanwhile are kept. A new member typed into a row another PC filled meanwhile
    // goes into the first row free in the table and on the sheet, with its anniversary under
    // that row's character. Nothing is written
    // (kChangedElsewhereText) when a member the user changed was changed on another PC, or
    // when no free row is left for a new member; dq::kRowGoneText when it was removed there.
    static bool save(const QString &dataFolder, const QString &customerKey, const QString &customerName,
                     const Members &loaded, const Members &current, int thisYear, QString *error = nullptr);

    // Removes every anniversary of customerKey with its planner lines (on its own date and on
    // this year's day) and every family row.
    static bool deleteAllForCustomer(const QString &dataFolder, const QString &customerKey, int thisYear,
                                     QString *error = nullptr);
    // The same through tables the caller opened on tags DQMS01 and DQFAM01 (and may hold the
    // rows' locks in); null: the data folder does not hold that table.
    static bool deleteAllForCustomer(const QString &dataFolder, const QString &customerKey, int thisYear,
                                     dq::xbase::Dataset *anniversaries, dq::xbase::Dataset *family,
                                     QString *error = nullptr);
};
