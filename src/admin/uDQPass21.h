#pragma once
// TFormDQPass21: the user window " 로그인 - 사용자 등록(ID/Password)". Thirty numbered rows of
// name, ID and password boxes and clickable right cells over DQPASS21.DBF, and the switch
// that turns the login off (<data folder>\LOG\DQUSER.INI [PASS] PassNoUse). Rules live in
// DQPass21Logic.h. The table is opened when the window is shown and closed when it closes.

#include "DQPass21Logic.h"

#include <QDialog>
#include <QList>

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class TxEdit;

namespace dq::xbase {
class Dataset;
}

class TFormDQPass21 : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQPass21(QWidget *parent = nullptr);
    ~TFormDQPass21() override;

    // Row n (0-based) holds user n + 1; object names end in "01" .. "30".
    QList<TxEdit *> xEditUserName;
    QList<TxEdit *> xEditUserID;
    QList<TxEdit *> xEditUserPass;
    // StaticTextAdd .. StaticTextSup by DQPass21Logic::Right, then StaticTextEna.
    std::array<QList<QLabel *>, DQPass21Logic::RightCount> StaticTextRight;
    QList<QLabel *> StaticTextEna;
    QCheckBox *CheckBoxNoUse = nullptr;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BitBtnClose = nullptr;

    // "확인[F12]": writes the switch and the 30 rows, then closes with Accepted. False (with a
    // message, the window staying open) when something could not be written.
    bool Save();
    // The 30 rows as the screen holds them.
    QList<tUserRec> ScreenRows() const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    void showRows(const QList<tUserRec> &rows);
    void paintCell(QLabel *cell, const QString &text);

    QString dataFolder_;
    std::unique_ptr<dq::xbase::Dataset> table_;
    bool tableUsable_ = false;
};
