#pragma once
// TFormDQModelSet: " 환경설정" of the shipment screens on this PC (LOG\DQMODEL.INI [FORM]): for
// the model, standard (규격) and importer fields whether an own title is used (CHK04-06), the
// title (FLD04-06, 8 characters) and whether the field takes alphanumeric input (ENG04-06).

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TFormDQModelSet : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQModelSet(QWidget *parent = nullptr);

    QCheckBox *CheckTitle[3] = {};   // CHK04 to CHK06
    QLineEdit *EditTitle[3] = {};    // FLD04 to FLD06
    QCheckBox *CheckEnglish[3] = {}; // ENG04 to ENG06
    QPushButton *BitBtnSave = nullptr;
    QPushButton *BitBtnCancel = nullptr;

public slots:
    void Save(); // "저장[F12]"

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;
};
