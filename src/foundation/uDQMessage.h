#pragma once
// The one-button message window behind xMessage: light yellow, stays on top, centred on
// the screen and sized to its text (see uDQMessageLayout.h). Esc presses the OK button.

#include <QDialog>
#include <memory>

class TFormDQMessage : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQMessage(QWidget *parent = nullptr);
    ~TFormDQMessage() override;

    // The message; lines are separated by "\r". Set before the window is shown.
    void setText(const QString &text);
    QString text() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
