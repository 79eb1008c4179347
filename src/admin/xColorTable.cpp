/*
 * Lays out the colours of xColorPresets() as painted labels, three to a row, each captioned with
 * its raw value, above a button that closes the dialog.
 */
#include "xColorTable.h"

#include "xModule.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Pads with zeros to eight digits and then raises the letters: 0xFF becomes "000000FF".
QString TFormColorTable::ColorCaption(quint32 value)
{
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

TFormColorTable::TFormColorTable(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FormColorTable");
    setWindowTitle(QStringLiteral(" 자동색상표 보기"));
    auto *grid = new QGridLayout;
    const auto &presets = xColorPresets();
    for (int i = 0; i < int(presets.size()); ++i) {
        auto *swatch = new QLabel(ColorCaption(presets[i]));
        swatch->setObjectName(QStringLiteral("StaticTextColor%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        swatch->setAlignment(Qt::AlignCenter);
        swatch->setMinimumSize(120, 48);
        swatch->setFrameShape(QFrame::Panel);
        // A label does not paint its own background by default; without this the palette colour
        // set below would not show.
        swatch->setAutoFillBackground(true);
        QPalette pal = swatch->palette();
        pal.setColor(QPalette::Window, xWinColor(presets[i]));
        swatch->setPalette(pal);
        // Fills row by row: index 7 goes to row 2, column 1, both counted from 0.
        grid->addWidget(swatch, i / 3, i % 3);
        Swatches.append(swatch);
    }
    BitBtnOK = new QPushButton(QStringLiteral("확인[Esc]"));
    BitBtnOK->setObjectName("BitBtnOK");
    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(BitBtnOK, 0, Qt::AlignRight);
}
