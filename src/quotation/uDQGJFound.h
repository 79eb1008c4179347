#pragma once
// The find window family of the quotation book (caption " 자료찾기"): a search text, the
// options "대소문자구분" and "중간문자검색", the scope "현재부터" / "처음부터". Two members:
// quotations (TFormDQGJFound) and the older invoice book's company list (TFormSGFound); they
// differ in the columns joined, the result line, the hint and the window key.
//
// The search itself is ListFindLogic, without widgets.

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace dq::xbase {
class Dataset;
}

namespace dq::quotation {

struct FindMember {
    QString windowKey;          // "DQGJFound", "SGFound"
    int defaultTop = 250, defaultLeft = 320;
    QString hint;               // "문서번호,견적일,판매처,담당자중 한가지로 검색할 수 있습니다 "
    QStringList columns;        // joined as stored
    std::function<QString(dq::xbase::Dataset &)> resultText;

    static FindMember quotations();
    static FindMember companies();
};

class ListFindLogic {
public:
    // Walks from the first row (fromStart) or the row after the current one; stops on the
    // first row whose joined columns, trimmed (and upper-cased unless caseSensitive), contain
    // (or, without contains, equal) text. True: the table stays on that row.
    static bool find(dq::xbase::Dataset &table, const FindMember &member, const QString &text, bool caseSensitive,
                     bool contains, bool fromStart);
    static inline const QString kNotFound = QStringLiteral("해당 자료를 찾을수가 없습니다.\r확인후 다시 작업바랍니다.");
};

class TFormListFound : public QDialog {
    Q_OBJECT
public:
    TFormListFound(dq::xbase::Dataset &table, FindMember member, QWidget *parent = nullptr);

    QLineEdit *EditData = nullptr;
    QCheckBox *CheckCase = nullptr;     // "대소문자구분"
    QCheckBox *CheckMiddle = nullptr;   // "중간문자검색"
    QRadioButton *RadioFromHere = nullptr, *RadioFromStart = nullptr;
    QLabel *LabelResult = nullptr;
    QPushButton *ButtonFind = nullptr, *ButtonClose = nullptr;

    // One search with the window's options; the scope turns to "현재부터" afterwards.
    bool search();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void done(int result) override;

private:
    dq::xbase::Dataset &table_;
    FindMember member_;
};

class TFormDQGJFound : public TFormListFound {
public:
    TFormDQGJFound(dq::xbase::Dataset &table, QWidget *parent = nullptr)
        : TFormListFound(table, FindMember::quotations(), parent) {}
};

class TFormSGFound : public TFormListFound {
public:
    TFormSGFound(dq::xbase::Dataset &table, QWidget *parent = nullptr)
        : TFormListFound(table, FindMember::companies(), parent) {}
};

// The sort window family (" 정렬순서"): item n selects order n + 1 at once; a key "1".."E"
// picks the item at that position of "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" (past the last:
// the last) and closes.
class TFormListSort : public QDialog {
    Q_OBJECT
public:
    TFormListSort(dq::xbase::Dataset &table, const QStringList &items, const QString &windowKey, int top, int left,
                  QWidget *parent = nullptr);
    QList<QRadioButton *> Items;
    QPushButton *ButtonOk = nullptr;

    // The item a key picks (-1: none).
    static int itemOfKey(QChar key, int itemCount);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void done(int result) override;

private:
    dq::xbase::Dataset &table_;
    QString key_;
};

class TFormDQGJSort : public TFormListSort {
public:
    explicit TFormDQGJSort(dq::xbase::Dataset &table, QWidget *parent = nullptr)
        : TFormListSort(table, {QStringLiteral("1.문서번호순"), QStringLiteral("2.견적일순"), QStringLiteral("3.판매처순")},
                        QStringLiteral("DQGJSort"), 320, 420, parent) {}
};

class TFormSGSort : public TFormListSort {
public:
    explicit TFormSGSort(dq::xbase::Dataset &table, QWidget *parent = nullptr)
        : TFormListSort(table, {QStringLiteral("1.관리번호순"), QStringLiteral("2.업체명순")}, QStringLiteral("SGSort"),
                        300, 450, parent) {}
};

} // namespace dq::quotation
