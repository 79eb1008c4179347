#pragma once
// The font dialog of the list windows' "폰트지정" item and the label layouts.
//
//     TFormFontChange f;
//     f.FontName = "굴림체";
//     f.FontSize = "9";
//     if (f.exec() == QDialog::Accepted) { name = f.ChosenFontName(); size = f.ChosenFontSize(); }
//
// The sample is drawn in the chosen family as named; where that family is not installed
// the platform's substitute is used, and the name is still handed back as chosen.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TFormFontChange : public QDialog {
    Q_OBJECT
public:
    explicit TFormFontChange(QWidget *parent = nullptr);

    // Set by the caller before showing.
    QString FontName;
    QString FontSize;
    QString SampleText;

    // The font list's and the spinner's texts, read after "확인[F12]".
    QString ChosenFontName() const;
    QString ChosenFontSize() const;

    QComboBox *ComboBoxFont = nullptr;
    QSpinBox *SpinEditSize = nullptr;
    QLabel *LabelSample = nullptr;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BitBtnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void redrawSample();
};
