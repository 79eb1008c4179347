#pragma once
// TFormDQLstSet: " 환경설정" of the statement of transactions on this PC (LOG\DQLST.INI): the
// template and the closing line printed under the last page. "양식변경" opens the chosen
// template in the template editor.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TFormDQLstSet : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQLstSet(QWidget *parent = nullptr);

    QComboBox *ComboForm = nullptr;
    QCheckBox *CheckLine = nullptr;
    QLineEdit *EditLine = nullptr;
    QPushButton *BitBtnEditForm = nullptr;
    QPushButton *BitBtnSave = nullptr;
    QPushButton *BitBtnCancel = nullptr;

public slots:
    void EditForm(); // "양식변경"
    void Save();     // "저장[F12]"

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;
};
