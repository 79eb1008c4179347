/*
 * Edits one report template as plain text. open() has to succeed first: it loads the file and sets
 * the path that Save() later writes to. The text travels from file_ into the editor and back
 * through the same object, and the window closes as accepted only after a successful write.
 */
#include "TFormPrtTemplateEdit.h"

#include "PrtFonts.h"
#include "xModule.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormPrtTemplateEdit::TFormPrtTemplateEdit(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPrtTemplateEdit"));
    setWindowTitle(QStringLiteral(" 출력양식 편집"));
    editor_ = new QPlainTextEdit(this);
    editor_->setObjectName(QStringLiteral("MemoTemplate"));
    // The columns of a template are character positions: a fixed-pitch font, no wrapping.
    editor_->setFont(xPrtFont(kPrtDefaultFontName, 10));
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    save_ = new QPushButton(QStringLiteral("저장[F12]"), this);
    cancel_ = new QPushButton(QStringLiteral("취소[Esc]"), this);
    // Otherwise QDialog could let Enter press one of these buttons.
    for (QPushButton *b : {save_, cancel_})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(editor_, 1);
    layout->addLayout(buttons);
    connect(save_, &QPushButton::clicked, this, &TFormPrtTemplateEdit::Save);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    resize(860, 600);
    xApplyFormColor(this);
}

// On failure the path, title and editor text stay as they were.
bool TFormPrtTemplateEdit::open(const QString &path)
{
    QString error;
    if (!file_.load(path, &error)) {
        xMessage(error);
        return false;
    }
    path_ = path;
    setWindowTitle(QStringLiteral(" 출력양식 편집 - ") + QFileInfo(path).fileName());
    editor_->setPlainText(file_.text);
    editor_->document()->setModified(false);
    editor_->setFocus();
    return true;
}

void TFormPrtTemplateEdit::Save()
{
    file_.text = editor_->toPlainText();
    QString error;
    // A failed write leaves the window open with the edited text, so the user can try again or
    // copy it.
    if (!file_.save(path_, &error)) {
        xMessage(error);
        return;
    }
    accept();
}

void TFormPrtTemplateEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        Save();
        return;
    }
    // Passes on the other keys, among them Esc, which QDialog turns into reject().
    QDialog::keyPressEvent(event);
}
