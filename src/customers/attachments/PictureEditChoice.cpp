/*
 * Shows a dialog that lets the user pick a drawing program from a list or type one as a command,
 * and saves the pick. The constructor fills the list from the configured and the installed
 * programs. The OK button, F12, Enter in the field and activating a list row all end in choose,
 * which stores the program before it closes the dialog. ask wraps the whole run for callers.
 */
#include "customers/attachments/PictureEditChoice.h"

#include "xModule.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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
    LabelNone = new QLabel(QStringLiteral("이 컴퓨터에서 그림 편집 프로그램을 찾지 못했습니다. 프로그램을 직접 입력하십시오."));
    LabelNone->setObjectName("LabelNone");
    layout->addWidget(LabelNone);
    auto *typed = new QHBoxLayout;
    typed->addWidget(new QLabel(QStringLiteral("직접 입력")));
    EditCommand = new QLineEdit;
    EditCommand->setObjectName("EditCommand");
    typed->addWidget(EditCommand, 1);
    layout->addLayout(typed);
    auto *buttons = new QHBoxLayout;
    BitBtnOK = new QPushButton(QStringLiteral("선택[F12]"));
    BitBtnOK->setObjectName("BitBtnOK");
    BitBtnCancel = new QPushButton(QStringLiteral("취소[Esc]"));
    BitBtnCancel->setObjectName("BitBtnCancel");
    // QDialog clicks an auto-default button on Enter. With that off, Enter in the command field
    // reaches choose once, through returnPressed.
    for (QPushButton *b : {BitBtnOK, BitBtnCancel})
        b->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    layout->addLayout(buttons);
    resize(560, 320); // wide enough for a program's name with its path

    const PictureEditProgram current = PictureEditProgram::configured();
    if (!current.isNull())
        programs_ << current;
    // The configured program is already at the front with its own arguments, so its installed twin
    // is skipped by path. With nothing configured, current.program is empty and matches no
    // installed entry.
    for (const PictureEditProgram &p : PictureEditProgram::installed())
        if (p.program != current.program)
            programs_ << p;
    // Rows are added in the order of programs_, as choose uses the row number as an index into it.
    for (const PictureEditProgram &p : std::as_const(programs_))
        ListPrograms->addItem(p.name + QStringLiteral("  (") + p.program + QLatin1Char(')'));
    ListPrograms->setCurrentRow(programs_.isEmpty() ? -1 : 0);
    LabelNone->setVisible(programs_.isEmpty());

    connect(BitBtnOK, &QPushButton::clicked, this, &TFormPictureEditChoice::choose);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListPrograms, &QListWidget::itemActivated, this, &TFormPictureEditChoice::choose);
    connect(EditCommand, &QLineEdit::returnPressed, this, &TFormPictureEditChoice::choose);
    if (programs_.isEmpty())
        EditCommand->setFocus();
    else
        ListPrograms->setFocus();
}

void TFormPictureEditChoice::choose()
{
    PictureEditProgram p;
    // A typed command takes precedence over the selected row. If it cannot be resolved, the dialog
    // stays open for another try.
    if (!EditCommand->text().trimmed().isEmpty()) {
        p = PictureEditProgram::fromCommand(EditCommand->text());
        if (p.isNull()) {
            xMessage(QStringLiteral("실행할 수 있는 프로그램을 찾지 못했습니다.\r") + EditCommand->text().trimmed());
            EditCommand->setFocus();
            return;
        }
    } else {
        const int row = ListPrograms->currentRow();
        if (row < 0 || row >= programs_.size())
            return;
        p = programs_[row];
    }
    // store returns an empty text on success; otherwise the message is shown and the dialog stays
    // open with nothing chosen.
    if (const QString error = PictureEditProgram::store(p); !error.isEmpty()) {
        xMessage(error);
        return;
    }
    // Set before accept, because ask reads it as soon as exec returns.
    chosen_ = p;
    accept();
}

void TFormPictureEditChoice::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        choose();
        return;
    }
    // Other keys go to QDialog, which closes the dialog on Esc.
    QDialog::keyPressEvent(event);
}

PictureEditProgram TFormPictureEditChoice::ask(QWidget *parent)
{
    TFormPictureEditChoice d(parent);
    if (d.exec() != QDialog::Accepted)
        return {};
    // Returned by value, so the result outlives the dialog on the stack.
    return d.chosen();
}
