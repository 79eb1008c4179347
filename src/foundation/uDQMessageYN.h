#pragma once
// The yes/no window behind xMessageYN: light yellow, stays on top, centred on the screen
// and sized to its text (see uDQMessageLayout.h). Y or the yes button accepts; N, the no
// button, Esc and the close icon reject.

#include <QDialog>
#include <memory>

class TFormDQMessageYN : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQMessageYN(QWidget *parent = nullptr);
    ~TFormDQMessageYN() override;

    // The question; lines are separated by "\r". Set before the window is shown.
    void setText(const QString &text);
    QString text() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
