#pragma once
// TFormDQCallerBig: the big caller popup. It shows the caller's number and name in large type,
// optionally the customer information line, the address and a running clock, the customer's
// memo (editable) and picture (editable through the drawing program named in the program
// folder's LOG\DQPICTURE.INI [EDIT] Program and Arguments, "%1" standing for the bitmap; and
// printable on one landscape page), and jumps to the customer's record or to a new one.
// Long-lived: shown and hidden, never freed while the program runs. Its layout is kept
// under [BIG] of the data folder's LOG\DQCALLER.INI (rules in CallerBigLogic).

#include "CallerBigLogic.h"
#include "CallerCustomers.h"
#include "CallerPopups.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProcess;
class QPushButton;
class QScrollArea;
class QTemporaryDir;
class QTimer;

class TFormDQCallerBig : public QWidget {
    Q_OBJECT
public:
    explicit TFormDQCallerBig(QString dataFolder, QWidget *parent = nullptr);
    ~TFormDQCallerBig() override;

    // Set by the engine before ShowCaller.
    QString CallerPhone, CallerAddress, CustomerCode, CustomerKind, CallLine, CallSerial;
    bool MemoFirstLine = false;
    CallerPopupCallbacks Callbacks;

    // Replaces the content: header, caller text, memo, picture, jump button. A memo being
    // edited stays in the pane with the customer it was typed for, until it is saved (to that
    // customer) or cancelled; meanwhile LabelMemoOwner says whose memo it is.
    void ShowCaller(const QString &number, const QString &info);

    // Takes the stored layout (the parts shown, the fonts, the place and size) before the window
    // is shown: what is shown is filled and placed by it. Done by the first showing otherwise.
    void restoreLayout();

    bool memoEditing() const;
    bool pictureEditing() const;
    const QImage &picture() const { return picture_; }
    bool pictureShown() const;
    PictureChoice pictureChoice() const { return choice_; }

    QLabel *PanelTime = nullptr;
    QPlainTextEdit *MemoCID = nullptr;
    QWidget *Panel_Memo_Image = nullptr;
    QLabel *LabelMemoOwner = nullptr; // shown while the memo edited is another customer's
    QPlainTextEdit *MemoCall = nullptr;
    QPushButton *BitBtnMemoSave = nullptr, *BitBtnMemoExit = nullptr;
    QWidget *Panel_Image = nullptr;
    QLabel *ImageBox = nullptr; // OleContainerImage
    QScrollArea *ImageArea = nullptr;
    QLabel *LabelNoImage = nullptr;
    QPushButton *BitBtnPicSave = nullptr, *BitBtnPicExit = nullptr, *BitBtnPicEdit = nullptr;
    QCheckBox *CheckBoxMode = nullptr;
    QPushButton *SpeedButtonInf = nullptr, *BitBtnClose = nullptr, *BitBtnPicPrt = nullptr;
    QCheckBox *CheckBox_INF = nullptr, *CheckBox_TIM = nullptr, *CheckBox_ADR = nullptr, *CheckBox_PIC = nullptr,
              *CheckBox_RGH = nullptr;
    QTimer *Timer = nullptr;

public slots:
    void Jump();
    void SaveMemo();
    void CancelMemo();
    void EditPicture();
    bool SavePicture();
    void CancelPicture();
    bool PrintWindow();

signals:
    void pictureEditFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyLayout();
    void compose();
    void composeCallerText();
    // The shown customer's memo in the pane, out of edit mode; what was typed is given up.
    void loadShownMemo();
    CallerCustomers::MemoOwner shownCustomer() const;
    // The caller's lines shown whole: the chosen size, or smaller until the widest line fits.
    void fitCallerText();
    void loadPicture();
    void applyPictureMode();
    void applyClock();
    void startMemoEdit(bool addLine);
    void leaveMemoEdit();
    void setPictureEditing(bool on);
    void changeFont(QWidget *part, const QString &sample);
    QString info_, number_;
    CallerCustomers::MemoOwner memoOwner_; // whose memo the pane holds
    QString dataFolder_;
    PictureChoice choice_;
    QImage picture_;
    QPointer<QProcess> editor_;
    QTemporaryDir *editDir_ = nullptr;
    bool loading_ = false;
    bool layoutRestored_ = false; // for the showing to come
    int centerSize_ = 36; // the size chosen for the caller's lines (stored), fitCallerText may show less
};
