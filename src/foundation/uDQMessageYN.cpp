/*
 * Asks a yes or no question in a window sized to its text and reports the answer as the dialog
 * result: accepted for yes, rejected for no. setText lays out label, window and both buttons
 * together, and showEvent runs it again before the window appears.
 */
#include "uDQMessageYN.h"

#include "uDQMessageLayout.h"
#include "uDQMessageStyle.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

struct TFormDQMessageYN::Private {
    QString text;
    QLabel *label = nullptr;
    QPushButton *yes = nullptr;
    QPushButton *no = nullptr;
};

TFormDQMessageYN::TFormDQMessageYN(QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("FormDQMessageYN"));
    d->label = new QLabel(this);
    d->label->setObjectName(QStringLiteral("LabelMessage"));
    d->yes = new QPushButton(QStringLiteral("    예 ( &Y )"), this);
    d->yes->setObjectName(QStringLiteral("AdvSmoothButtonYes"));
    d->yes->setFixedSize(120, 27);
    d->no = new QPushButton(QStringLiteral("   아니오( &N )"), this);
    d->no->setObjectName(QStringLiteral("AdvSmoothButtonNo"));
    d->no->setFixedSize(120, 27);
    connect(d->yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(d->no, &QPushButton::clicked, this, &QDialog::reject);
    dqmessage::styleWindow(this, d->label);
    // Lays out an empty question, so the window has a size and button places before the first real
    // text.
    setText(QString());
}

TFormDQMessageYN::~TFormDQMessageYN() = default;

void TFormDQMessageYN::setText(const QString &text)
{
    d->text = text;
    d->label->setText(dqMessageLabelText(text));
    const DQMessageLayout l = dqMessageLayout(text, DQMessageKind::Question);
    dqmessage::placeWindow(this, d->label, l, DQMessageLayout::kQuestionLeftBand);
    // Both buttons share this top, 100 for a single line. With an empty text they start at 32 and
    // 160, and their width of 120 leaves a gap of 8.
    const int top = l.height - DQMessageLayout::kBottomBand + DQMessageLayout::kButtonTop;
    d->yes->move(l.yesLeft, top);
    d->no->move(l.noLeft, top);
}

QString TFormDQMessageYN::text() const { return d->text; }

void TFormDQMessageYN::showEvent(QShowEvent *event)
{
    // The placement is repeated because the window may now belong to another screen than when the
    // text was set.
    setText(d->text);
    QDialog::showEvent(event);
    // Yes gets the focus, so the space bar confirms.
    d->yes->setFocus();
}

void TFormDQMessageYN::keyPressEvent(QKeyEvent *event)
{
    // The plain letters work without Alt, which the button captions' own shortcuts need. Going
    // through click() keeps one path to the result.
    switch (event->key()) {
    case Qt::Key_Y:
        d->yes->click();
        return;
    case Qt::Key_N:
        d->no->click();
        return;
    default:
        QDialog::keyPressEvent(event); // Esc rejects
    }
}
