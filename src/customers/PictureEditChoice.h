#pragma once
// " 그림 편집 프로그램": the choice of the drawing program "편집[F8]" starts, opened by the
// picture windows when none is set yet or from their button's pop-up menu. It lists the
// drawing programs this desktop offers (the default first, preselected); "찾아보기" picks any
// other program file. "선택[F12]" stores the choice in LOG\DQPICTURE.INI.

#include "PictureEditProgram.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class TFormPictureEditChoice : public QDialog {
    Q_OBJECT
public:
    explicit TFormPictureEditChoice(QWidget *parent);

    QListWidget *ListPrograms = nullptr;
    QLabel *LabelNone = nullptr;
    QPushButton *BitBtnBrowse = nullptr;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BitBtnCancel = nullptr;

    // Shows the choice modally over parent and stores it; the chosen program, or a null one
    // when cancelled or not stored (the reason is shown).
    static PictureEditProgram ask(QWidget *parent);
    PictureEditProgram chosen() const;
    // Gives a picture window's edit button the pop-up item "편집 프로그램 변경", which opens
    // the choice over the button's window.
    static void installMenu(QPushButton *editButton);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void browse();
    void choose();
    QList<PictureEditProgram> programs_;
};
