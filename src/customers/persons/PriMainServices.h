#pragma once
// What the personal record window asks of windows and routines that live in libraries built
// on this one: the quick search, the side windows of a person
// (family, anniversaries, ledger, other details, related persons, SMS, e-mail, received
// calls, documents, large memo, picture, list of all persons, data-card print) and the
// duplicate list.
//
// Each is installed once at program start by the library that owns it. A tool button whose
// window is not installed stays disabled.

#include <QString>

#include <functional>

class QWidget;

namespace dq::xbase {
class Dataset;
}

// The person a side window is opened for.
struct PersonSideRequest {
    QString code;         // management number as shown (10 bytes, right-aligned)
    QString name;         // as typed
    QString address1;     // the chosen address lines (picture window)
    QString address2;
    QString mobile;       // xEditDQM12 (SMS)
    QString email;        // xEditDQM18 (e-mail)
    QString memoFile;     // the memo file (large memo window)
    int memoWidth = 0;    // the memo box's width and font size (large memo window)
    int memoFontSize = 0;
    bool goMemo = false;  // the caret goes to the memo's first line
    dq::xbase::Dataset *table = nullptr; // the window's DQM.DBF (SMS, print, list of all)
};

class PriMainServices {
public:
    // A side window: shows it for the person; true when it closed with OK (windows shown
    // without waiting return true).
    using SideWindow = std::function<bool(QWidget *parent, const PersonSideRequest &request)>;

    // Side window names, as the tool buttons open them.
    static inline const QString kFamily = QStringLiteral("TFormDQFam");
    static inline const QString kDays = QStringLiteral("TFormDQDays");
    static inline const QString kLedger = QStringLiteral("TFormDQLstMain");
    static inline const QString kOtherDetails = QStringLiteral("TFormDQCom");
    static inline const QString kTailoring = QStringLiteral("TFormDQRasa");
    static inline const QString kRelated = QStringLiteral("TFormDQRelMain");
    static inline const QString kSms = QStringLiteral("TxSMS");
    static inline const QString kMail = QStringLiteral("TFormDQMailSend");
    static inline const QString kCalls = QStringLiteral("TFormDQTel");
    static inline const QString kDocuments = QStringLiteral("TFormDQDoc");
    static inline const QString kMemo = QStringLiteral("TFormDQMemo");
    static inline const QString kPicture = QStringLiteral("FormDQImage");
    static inline const QString kAllPersons = QStringLiteral("TFormPriAll");
    static inline const QString kDataCard = QStringLiteral("TDQPrt11");

    static void setSideWindow(const QString &name, SideWindow window);
    static SideWindow sideWindow(const QString &name);

    // The quick search over DQM.DBF: true with the chosen row's record number.
    using QuickSeek = std::function<bool(QWidget *parent, int &recNo)>;
    static void setQuickSeek(QuickSeek seek);
    static QuickSeek quickSeek();

    // The duplicate list over DQM.DBF for a search text: true with the chosen row's record
    // number when it closed with OK.
    using DuplicateList =
        std::function<bool(QWidget *parent, dq::xbase::Dataset &table, const QString &searchText, int &chosenRecNo)>;
    static void setDuplicateList(DuplicateList list);
    static DuplicateList duplicateList();

};
