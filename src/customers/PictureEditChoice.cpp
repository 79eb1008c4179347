/*
 * Lets the user pick a drawing program and hands it back as a PictureEditProgram. The constructor
 * fills programs_ and ListPrograms in the same order, and the list's current row serves as the
 * index into programs_, so the two must be changed together. The dialog itself saves nothing:
 * ask() runs it, reads chosen() and stores the result, and installMenu() ties ask() to a button's
 * context menu.
 */
#include "PictureEditChoice.h"

#include "xModule.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TFormPictureEditChoice::TFormPictureEditChoice(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FormPictureEditChoice");
    setWindowTitle(QStringLiteral(" 그림 편집 프로그램"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("그림을 편집할 프로그램을 선택하십시오.")));
    ListPrograms = new QListWidget;
    ListPrograms->setObjectName("ListPrograms");
    layout->addWidget(ListPrograms);
    LabelNone = new QLabel(QStringLiteral("이 컴퓨터에서 그림 편집 프로그램을 찾지 못했습니다.\n[찾아보기]로 프로그램 파일을 지정하십시오."));
    layout->addWidget(LabelNone);
    auto *buttons = new QHBoxLayout;
    BitBtnBrowse = new QPushButton(QStringLiteral("찾아보기"));
    BitBtnOK = new QPushButton(QStringLiteral("선택[F12]"));
    BitBtnCancel = new QPushButton(QStringLiteral("취소[Esc]"));
    buttons->addWidget(BitBtnBrowse);
    buttons->addStretch();
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    layout->addLayout(buttons);

    // The stored program goes in first so that it lands on row 0, the row selected below.
    const PictureEditProgram current = PictureEditProgram::configured();
    if (!current.isNull())
        programs_ << current;
    // Programs are compared by path, so a stored one that is also installed appears once, with its
    // stored arguments.
    for (const PictureEditProgram &p : PictureEditProgram::installed())
        if (current.isNull() || p.program != current.program)
            programs_ << p;
    for (const PictureEditProgram &p : std::as_const(programs_))
        ListPrograms->addItem(p.name + QStringLiteral("  (") + p.program + QLatin1Char(')'));
    ListPrograms->setCurrentRow(programs_.isEmpty() ? -1 : 0);
    LabelNone->setVisible(programs_.isEmpty());
    BitBtnOK->setEnabled(!programs_.isEmpty());

    connect(BitBtnBrowse, &QPushButton::clicked, this, &TFormPictureEditChoice::browse);
    connect(BitBtnOK, &QPushButton::clicked, this, &TFormPictureEditChoice::choose);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListPrograms, &QListWidget::itemDoubleClicked, this, &TFormPictureEditChoice::choose);
    ListPrograms->setFocus();
}

PictureEditProgram TFormPictureEditChoice::chosen() const
{
    // The row is -1 when nothing is selected, which yields a null program.
    const int row = ListPrograms->currentRow();
    return row >= 0 && row < programs_.size() ? programs_[row] : PictureEditProgram{};
}

void TFormPictureEditChoice::browse()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("그림 편집 프로그램"), QStringLiteral("/usr/bin"));
    if (file.isEmpty())
        return;
    const PictureEditProgram p = PictureEditProgram::fromExecutable(file);
    if (p.isNull()) {
        xMessage(QStringLiteral("실행할 수 있는 프로그램이 아닙니다.\r\r") + file);
        return;
    }
    // Both the list and programs_ get the new entry at index 0; putting it in only one would make
    // chosen() return the neighbour of the row shown.
    programs_.prepend(p);
    ListPrograms->insertItem(0, p.name + QStringLiteral("  (") + p.program + QLatin1Char(')'));
    ListPrograms->setCurrentRow(0);
    LabelNone->hide();
    BitBtnOK->setEnabled(true);
}

void TFormPictureEditChoice::choose()
{
    // F12 and a double click come here without passing through the OK button, so its disabled
    // state does not cover them.
    if (chosen().isNull())
        return;
    accept();
}

void TFormPictureEditChoice::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        choose();
        return;
    }
    // Esc is left to QDialog, which rejects the dialog.
    QDialog::keyPressEvent(event);
}

void TFormPictureEditChoice::installMenu(QPushButton *editButton)
{
    editButton->setContextMenuPolicy(Qt::CustomContextMenu);
    // The button is also the connection's context object, so the handler goes away with it. The
    // position arrives in the button's coordinates, while the menu needs screen coordinates.
    QObject::connect(editButton, &QWidget::customContextMenuRequested, editButton, [editButton](const QPoint &pos) {
        QMenu menu(editButton);
        menu.addAction(QStringLiteral("편집 프로그램 변경"), editButton, [editButton] { ask(editButton->window()); });
        menu.exec(editButton->mapToGlobal(pos));
    });
}

PictureEditProgram TFormPictureEditChoice::ask(QWidget *parent)
{
    TFormPictureEditChoice d(parent);
    if (d.exec() != QDialog::Accepted)
        return {};
    // The dialog is closed but still exists here, so its list can still be read.
    const PictureEditProgram p = d.chosen();
    QString error;
    // If storing fails, the caller gets the same null program as after a cancel, and the choice is
    // not used for this one time either.
    if (!PictureEditProgram::store(p, &error)) {
        xMessage(QStringLiteral("그림 편집 프로그램을 저장할 수 없습니다.\r\r") + error);
        return {};
    }
    return p;
}
