/*
 * Lets the user pick a font family and point size while a label shows a sample. The caller fills
 * the public text fields first; showing the dialog copies them into the controls, and later
 * changes to either control redraw the sample. Results are read straight from the controls, so
 * cancelling does not bring back the earlier values.
 */
#include "uFontChange.h"

#include "FontChangeLogic.h"
#include "xModule.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

TFormFontChange::TFormFontChange(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(FontChangeLogic::kCaption);
    ComboBoxFont = new QComboBox(this);
    ComboBoxFont->setEditable(true);
    ComboBoxFont->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxFont->setEditText(QStringLiteral("굴림체"));
    SpinEditSize = new QSpinBox(this);
    SpinEditSize->setRange(1, 99);
    SpinEditSize->setValue(9);
    LabelSample = new QLabel(this);
    LabelSample->setMinimumSize(360, 60);
    LabelSample->setFrameShape(QFrame::StyledPanel);
    LabelSample->setAlignment(Qt::AlignCenter);
    BitBtnOK = new QPushButton(QStringLiteral("확인[F12]"), this);
    BitBtnCancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
    BitBtnOK->setAutoDefault(false);
    BitBtnCancel->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("글씨체"), this), 0, 0);
    grid->addWidget(ComboBoxFont, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("크기"), this), 1, 0);
    grid->addWidget(SpinEditSize, 1, 1, Qt::AlignLeft);
    grid->addWidget(LabelSample, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);

    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ComboBoxFont, &QComboBox::currentTextChanged, this, &TFormFontChange::redrawSample);
    connect(SpinEditSize, &QSpinBox::valueChanged, this, &TFormFontChange::redrawSample);
}

QString TFormFontChange::ChosenFontName() const
{
    return ComboBoxFont->currentText();
}

QString TFormFontChange::ChosenFontSize() const
{
    return SpinEditSize->text();
}

void TFormFontChange::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    // The installed families stand in for the printer's fonts.
    {
        // Clearing and refilling would otherwise emit currentTextChanged and redraw the sample for
        // passing values.
        const QSignalBlocker block(ComboBoxFont);
        ComboBoxFont->clear();
        ComboBoxFont->addItems(QFontDatabase::families());
    }
    // The caption must be made first, since the next line overwrites the SampleText it is derived
    // from.
    setWindowTitle(FontChangeLogic::caption(SampleText));
    SampleText = FontChangeLogic::sample(SampleText);
    {
        const QSignalBlocker blockList(ComboBoxFont);
        const QSignalBlocker blockSpin(SpinEditSize);
        // Comes after the refill, because adding items to an empty combo box selects the first one
        // and replaces the edit text.
        ComboBoxFont->setEditText(FontName);
        // setValue clamps to the spinner's 1 to 99, so a result of 120 would show as 99.
        SpinEditSize->setValue(FontChangeLogic::sizeValue(FontSize));
    }
    // Both controls were silenced above, so the sample needs this explicit draw.
    redrawSample();
    QDialog::showEvent(event);
}

void TFormFontChange::redrawSample()
{
    QFont f;
    f.setFamilies({ComboBoxFont->currentText(), QStringLiteral("NanumGothicCoding")});
    f.setPointSize(SpinEditSize->value());
    LabelSample->setFont(f);
    LabelSample->setText(SampleText);
}

void TFormFontChange::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        // Accepts through the button's clicked connection, the same path as the mouse; Esc falls
        // through to QDialog, which rejects.
        BitBtnOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
