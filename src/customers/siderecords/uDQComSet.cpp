/*
 * Edits the titles that the items window shows beside its boxes. Each show fills the boxes from
 * the data folder, and Save collects them and writes all titles together. The caller learns from
 * the accepted result that it has to load the titles again.
 */
#include "customers/siderecords/uDQComSet.h"

#include "xEdit.h"
#include "xModule.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TFormDQComSet::TFormDQComSet(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FormDQComSet");
    setWindowTitle(QStringLiteral(" 환경설정"));
    auto *group = new QGroupBox(QStringLiteral(" 항목명을 다음과 같이 변경하여 표시합니다 "));
    auto *grid = new QGridLayout(group);
    for (int i = DQComLogic::kFirst; i <= DQComLogic::kLast; ++i) {
        // The user sees the items counted from 1, while the code counts from kFirst: item 2 is
        // shown as number 1.
        const int n = i - 1;
        xEdit[i] = new TxEdit;
        xEdit[i]->setObjectName(QStringLiteral("xEditFLD%1").arg(i, 2, 10, QLatin1Char('0')));
        xEdit[i]->setMaxLength(12);
        // Number 11 gives row 0 and col 2, the top of the second pair of columns.
        const int row = (n - 1) % 10, col = (n - 1) / 10 * 2;
        // The label shows the default title, not the current one, so an item can still be
        // recognised after it was renamed.
        grid->addWidget(new QLabel(QStringLiteral("%1. %2").arg(n).arg(DQComLogic::defaultTitle(i))), row, col);
        grid->addWidget(xEdit[i], row, col + 1);
    }
    auto *save = new QPushButton(QStringLiteral("저장[F12]"));
    save->setObjectName("BitBtnSave");
    auto *cancel = new QPushButton(QStringLiteral("취소[Esc]"));
    for (QPushButton *b : {save, cancel})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &TFormDQComSet::Save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // As a shortcut of the window, F12 saves whichever box has the focus.
    connect(new QShortcut(QKeySequence(Qt::Key_F12), this), &QShortcut::activated, this, &TFormDQComSet::Save);
}

// Nothing limits this to the first show, so the boxes always start from the stored titles.
void TFormDQComSet::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    const DQComLogic::Items titles = DQComLogic::loadTitles(xDataFolder());
    for (int i = DQComLogic::kFirst; i <= DQComLogic::kLast; ++i)
        xEdit[i]->SetText(titles[i]);
    xReadPosition(this, QStringLiteral("DQComSet"), 280, 300);
    QDialog::showEvent(event);
}

// When writing fails the window stays open with the typed titles, and Save can be tried again.
void TFormDQComSet::Save()
{
    DQComLogic::Items titles;
    for (int i = DQComLogic::kFirst; i <= DQComLogic::kLast; ++i)
        titles[i] = xEdit[i]->GetText();
    QString error;
    if (!DQComLogic::saveTitles(xDataFolder(), titles, &error)) {
        xMessage(error);
        return;
    }
    accept();
}

void TFormDQComSet::done(int result)
{
    xWritePosition(this, QStringLiteral("DQComSet"), y(), x());
    QDialog::done(result);
}
