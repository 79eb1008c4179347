#pragma once
// The about window.
#include <QDialog>

class QLabel;

class TFormLogoVer : public QDialog {
    Q_OBJECT
public:
    explicit TFormLogoVer(QWidget *parent = nullptr);
    QString Desc, Prog, Vers; // texts of the three centred labels, set before showing

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *labelDesc_, *labelProg_, *labelVers_, *staticTextURL_;
};
