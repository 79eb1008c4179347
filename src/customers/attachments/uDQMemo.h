#pragma once
// TFormDQMemo: " 메 모 장", a customer's memo file (MEMO\DQM-<code>.TXT or DQC-<code>.TXT) as plain
// lines, created and shown modally by a record window's "메모장" button. Accepted after a save.
// The save keeps lines added on top of the file while the window was open (memos received from
// the app server) and refuses over any other change made meanwhile (MemoFileSave).
// The program folder's LOG\DQMemo.INI [SET] SYNC "Y" shows the memo as the app page does (no
// wrapping, 723 pixels wide); any other value wraps it at the record window's memo width.

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class TFormDQMemo : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQMemo(QWidget *parent = nullptr);

    QString MemoFile;
    int MemoWidth = 0;
    int MemoFontSize = 0;
    bool NewLineAtTop = false;

    QPlainTextEdit *Memo1 = nullptr;
    QCheckBox *CheckBoxSync = nullptr;
    QPushButton *BitBtnSave = nullptr;
    QPushButton *BitBtnCancel = nullptr;

public slots:
    void Save();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyLayout();
    bool opened_ = false;
    QString shown_; // the memo file's text as loaded, or as stored at a refused save
};
