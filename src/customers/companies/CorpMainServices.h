#pragma once
// What the company record window asks of windows and routines that live in other libraries or
// are built later: its side windows (transactions, other details, memo, picture, serial
// numbers, related persons, documents, received calls, SMS, e-mail, after-service), its quick
// search, sort, list of all companies, card print and duplicate list. Each is installed once at
// program start by the library that owns it; a button whose window is not installed stays
// disabled.

#include <QString>

#include <functional>

class QWidget;

namespace dq::xbase {
class Dataset;
}

// The company a side window is opened for.
struct CompanySideRequest {
    QString code;      // the number as stored (10 bytes, right-aligned)
    QString name;      // company name
    QString address1;  // the chosen address block (picture window: business site when its
    QString address2;  //   mailing box is ticked, else head office)
    QString contact;   // contact person DQC18 (SMS)
    QString mobile;    // contact's mobile DQM12 (SMS)
    QString email;     // DQM18 (e-mail)
    QString memoFile;  // the memo file (large memo window)
    int memoWidth = 0;
    int memoFontSize = 0;
    bool goMemo = false;
    dq::xbase::Dataset *table = nullptr; // the window's DQC.DBF (SMS, sort, list, print)
    int recNo = 0;     // out: the row chosen (search, list), 0 when none
};

class CorpMainServices {
public:
    // Shows the window for the company; true when it closed with OK.
    using SideWindow = std::function<bool(QWidget *parent, CompanySideRequest &request)>;

    static inline const QString kLedger = QStringLiteral("TFormDQLstMain");
    static inline const QString kOtherDetails = QStringLiteral("TFormDQCom");
    static inline const QString kMemo = QStringLiteral("TFormDQMemo");
    static inline const QString kPicture = QStringLiteral("FormDQImage");
    static inline const QString kSerials = QStringLiteral("TFormDQModelMain");
    static inline const QString kRelated = QStringLiteral("TFormDQRelMain");
    static inline const QString kDocuments = QStringLiteral("TFormDQDoc");
    static inline const QString kCalls = QStringLiteral("TFormDQTel");
    static inline const QString kSms = QStringLiteral("TxSMS");
    static inline const QString kMail = QStringLiteral("TFormDQMailSend");
    static inline const QString kAfterService = QStringLiteral("OnAfterService");
    static inline const QString kSeek = QStringLiteral("TFormCorpSeek");
    static inline const QString kSort = QStringLiteral("TFormCorpSort");
    static inline const QString kAll = QStringLiteral("TFormCorpAll");
    static inline const QString kCard = QStringLiteral("TDQPrt21");

    static void setSideWindow(const QString &name, SideWindow window);
    static SideWindow sideWindow(const QString &name);

    // The duplicate list TFormCorpDupe over DQC.DBF for a search text: true with the chosen
    // row's record number when the user picked one.
    using DuplicateList =
        std::function<bool(QWidget *parent, dq::xbase::Dataset &table, const QString &searchText, int &chosenRecNo)>;
    static void setDuplicateList(DuplicateList list);
    static DuplicateList duplicateList();
};
