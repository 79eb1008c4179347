#pragma once
// " 출력양식 편집": the program's own editor of a report template, used where no text
// editor can be started. Shown modally above the window that asked for it; "저장[F12]"
// writes the template and closes, "취소[Esc]" closes without writing.

#include "PrtTemplateText.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TFormPrtTemplateEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFormPrtTemplateEdit(QWidget *parent = nullptr);

    // Reads the template; false (after a message window) when it cannot be read.
    bool open(const QString &path);
    QPlainTextEdit *editor() const { return editor_; }

    void Save(); // "저장[F12]"

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString path_;
    PrtTemplateText file_;
    QPlainTextEdit *editor_ = nullptr;
    QPushButton *save_ = nullptr;
    QPushButton *cancel_ = nullptr;
};
