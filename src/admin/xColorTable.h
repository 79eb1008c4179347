#pragma once
// TFormColorTable: " 자동색상표 보기", the twelve colours that colour mode "2" hands out in
// turn, four rows of three swatches captioned with their Windows colour values.

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;

class TFormColorTable : public QDialog {
    Q_OBJECT
public:
    explicit TFormColorTable(QWidget *parent = nullptr);

    // In preset order; each caption is its value as eight hexadecimal digits ("00B8EBCA").
    QList<QLabel *> Swatches;
    QPushButton *BitBtnOK = nullptr; // "확인[Esc]"

    // "00B8EBCA" for 0x00B8EBCA.
    static QString ColorCaption(quint32 value);
};
