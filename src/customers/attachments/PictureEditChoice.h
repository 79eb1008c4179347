#pragma once
// " 그림 편집 프로그램": the choice of the drawing program "편집[F8]" starts. The picture
// window opens it above itself when no program is set on this PC, and from the edit
// button's pop-up menu to change it. It lists the drawing programs this desktop offers (its
// default for pictures first, preselected, or the program set now); another one can be
// picked in the list or typed as a command. "선택[F12]" stores the choice in
// LOG\DQPICTURE.INI; "취소[Esc]" leaves the setting as it was.

#include "customers/attachments/PictureEditProgram.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TFormPictureEditChoice : public QDialog {
    Q_OBJECT
public:
    explicit TFormPictureEditChoice(QWidget *parent);

    QListWidget *ListPrograms = nullptr;
    QLineEdit *EditCommand = nullptr;
    QLabel *LabelNone = nullptr;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BitBtnCancel = nullptr;

    // The program stored by "선택[F12]"; null before or when cancelled.
    const PictureEditProgram &chosen() const { return chosen_; }

    // Shows the choice modally above parent; the stored choice, or a null program when
    // cancelled or not stored (the reason is shown).
    static PictureEditProgram ask(QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose();
    QList<PictureEditProgram> programs_;
    PictureEditProgram chosen_;
};
