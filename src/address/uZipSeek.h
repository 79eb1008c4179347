#pragma once
// uZipSeek: the address request TxZipCode and its finder window TFormZipSeek (" 주소찾기").
//
// A record window creates a TxZipCode, calls SeekAddress (Enter in the address field) or
// SeekZipCode (Enter in the postal-code field), copies ZipCode, Address1, Address2,
// AreaCode and RoadName into its fields when the call returns true, and frees the object.
// The two address maintenance windows call PickRecord to jump to a row. The finder is
// created, shown modally and freed inside each call. Rules live in ZipSeekLogic.

#include "ZipSeekLogic.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TFormZipSeek;
class TxEdit;
namespace dq {
class ListGrid;
}

class TxZipCode {
public:
    explicit TxZipCode(QWidget *parent = nullptr);

    // Results of the last successful call.
    bool RoadName = false;
    QString ZipCode;  // "123-456"
    QString Address1; // administrative part
    QString Address2; // detail part
    QString AreaCode; // three characters, "02 " or "031"

    // The finder with Address as search text (searched at once when not blank), on the
    // road-name page when RoadName. True when the user chose a row; the road-name table must
    // be installed for a road-name search (otherwise a message and false).
    bool SeekAddress(const QString &Address, const QString &Detail, bool RoadName);
    // A seven-character code is looked up directly, without a window (false when it is not in
    // the table); a blank code or "-" opens the finder empty; anything else opens it with the
    // code as search text. Address2 is the caller's Detail (behind the rest of a lot-number
    // address too long for Address1). Address is not consulted.
    bool SeekZipCode(const QString &ZipCode, const QString &Address, const QString &Detail, bool RoadName);
    // The finder without search text; the record number of the chosen row, 0 when cancelled.
    int PickRecord(bool RoadName);

    // How the finder is shown: by default exec(). Tests and unattended runs install their
    // own; returns the previous one. An empty runner restores the default.
    using FinderRunner = std::function<int(TFormZipSeek &finder)>;
    static FinderRunner setFinderRunner(FinderRunner runner);

private:
    bool roadTableReady(bool roadName) const;
    int runFinder(TFormZipSeek &finder) const;
    void take(const dq::ZipSeekResult &result);

    QWidget *parent_;
};

class TFormZipSeek : public QDialog {
    Q_OBJECT
public:
    explicit TFormZipSeek(QWidget *parent = nullptr);
    ~TFormZipSeek() override;

    // Set by the caller before showing.
    bool RoadName = false;  // the page to open on
    QString SearchText;     // searched at once when not empty
    QString Detail;         // the caller's detail text

    // After "자료선택[F12]": the chosen row.
    dq::ZipSeekResult Result;
    // The long-address rest was put in front of the detail (lot-number page).
    bool DetailExtended = false;

    QTabWidget *PageControl1 = nullptr;
    QTableWidget *AdvStringGridPost = nullptr; // " 지번주소 "
    QTableWidget *AdvStringGridZip = nullptr;  // " 도로명 "
    TxEdit *xEditData = nullptr;
    QLabel *LabelMsg = nullptr;
    QPushButton *AdvSmoothButtonGo = nullptr;  // " ▷F5"
    QPushButton *AdvSmoothButtonOK = nullptr;  // " 자료선택[F12]"
    QPushButton *AdvSmoothButtonEsc = nullptr; // "   취소[Esc]"

    dq::ZipPage page() const;
    QTableWidget *grid(dq::ZipPage page) const;
    // Rows the page's last search listed.
    const std::vector<dq::ZipSeekRow> &rows(dq::ZipPage page) const;

    // The on-show steps (showing runs them once).
    void FormShow();
    // Runs the shown page's search with the text in xEditData.
    void Search();
    // " ▷F5": as Search, but an empty text is refused with a hint in LabelMsg.
    void AdvSmoothButtonGoClick();
    // Takes the current row of the shown page and closes confirmed; nothing happens when the
    // page lists no row.
    bool AdvSmoothButtonOKClick();
    void AdvSmoothButtonEscClick();
    void PageControl1Change(int index);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool handleKey(int key);
    void setUpGrid(dq::ZipPage page);
    void fillGrid(dq::ZipPage page);

    std::vector<dq::ZipSeekRow> rows_[2];
    // The grids' habits (menu, font, layout "ZipSeek2Post", "ZipSeek2Zip"): lot, road.
    dq::ListGrid *lists_[2] = {};
    bool shown_ = false;
    bool changingPage_ = false;
};
