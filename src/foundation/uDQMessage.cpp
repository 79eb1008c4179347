/*
 * Shows a text with a single OK button in a window sized to that text. setText stores the text,
 * works out the geometry from it and places label, window and button; showEvent repeats this
 * before the window appears. The button and Esc both end in accept().
 */
#include "uDQMessage.h"

#include "uDQMessageLayout.h"
#include "uDQMessageStyle.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

struct TFormDQMessage::Private {
    QString text;
    QLabel *label = nullptr;
    QPushButton *ok = nullptr;
};

TFormDQMessage::TFormDQMessage(QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("FormDQMessage"));
    d->label = new QLabel(this);
    d->label->setObjectName(QStringLiteral("LabelMessage"));
    d->ok = new QPushButton(QStringLiteral("     확인[Esc]"), this);
    d->ok->setObjectName(QStringLiteral("AdvSmoothButtonOK"));
    d->ok->setFixedSize(139, 24);
    d->ok->setDefault(true);
    connect(d->ok, &QPushButton::clicked, this, &QDialog::accept);
    dqmessage::styleWindow(this, d->label);
    // Gives the window a valid size before any text is set: an empty text counts as one line,
    // which makes 290 by 132 pixels. Label and button must exist by now.
    setText(QString());
}

TFormDQMessage::~TFormDQMessage() = default;

void TFormDQMessage::setText(const QString &text)
{
    d->text = text;
    d->label->setText(dqMessageLabelText(text));
    const DQMessageLayout l = dqMessageLayout(text, DQMessageKind::Message);
    dqmessage::placeWindow(this, d->label, l, DQMessageLayout::kMessageLeftBand);
    // For one line the height is 132, so the button's top is 132 - 42 + 10 = 100.
    d->ok->move(l.okLeft, l.height - DQMessageLayout::kBottomBand + DQMessageLayout::kButtonTop);
}

QString TFormDQMessage::text() const { return d->text; }

void TFormDQMessage::showEvent(QShowEvent *event)
{
    setText(d->text); // centres on the screen the window is shown on
    QDialog::showEvent(event);
    d->ok->setFocus();
}

void TFormDQMessage::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on Esc; clicking the button gives the accepted result instead.
    if (event->key() == Qt::Key_Escape) {
        d->ok->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
