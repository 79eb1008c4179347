#include "customers/RecordWindowParts.h"

#include "Dataset.h"
#include "xEdit.h"
#include "xModule.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>
#include <QToolButton>

namespace recordwindow {

namespace {

constexpr quint32 kRecordViewGrey = 0x00EBEBEB; // Windows colour values (0x00BBGGRR)
constexpr quint32 kRecordWhite = 0x00FFFFFF;
constexpr quint32 kRecordBlue = 0x00FF0000;

QLabel *framedLabel(const char *name, int minWidth)
{
    auto *l = new QLabel;
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumWidth(minWidth);
    l->setFrameShape(QFrame::StyledPanel); // all four edges drawn on any background
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

} // namespace

QToolButton *toolButton(const QString &name, const QString &text, int minWidth)
{
    auto *b = new QToolButton;
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(minWidth);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void addTools(QGridLayout *grid, std::initializer_list<Tool> tools, int perRow, int minWidth)
{
    int i = 0;
    for (const Tool &t : tools) {
        *t.button = toolButton(QString::fromLatin1(t.name), QString::fromUtf8(t.text), minWidth);
        grid->addWidget(*t.button, i / perRow, i % perRow);
        ++i;
    }
}

TxEdit *Fields::addEdit(const QString &objectName, const QString &column, int maxBytes, const QString &format)
{
    auto *e = new TxEdit;
    e->setObjectName(objectName);
    if (!format.isEmpty())
        e->SetTextFormat(format);
    if (format.isEmpty() || e->formatKind() != FormatKind::Positional)
        e->setMaxLength(maxBytes);
    edits_.insert(column, e);
    order_ << e;
    return e;
}

QLabel *Fields::addCaption(const QString &name, const QString &text)
{
    auto *l = new QLabel(text);
    l->setObjectName(name);
    l->setMinimumWidth(64);
    captions_.insert(name, l);
    return l;
}

void Fields::setColours(bool editing) const
{
    for (TxEdit *e : order_)
        if (e != edit(QStringLiteral("DQM05")))
            e->setColor(xWinColor(editing ? kRecordWhite : kRecordViewGrey));
}

void Fields::clear() const
{
    for (TxEdit *e : order_)
        if (e != edit(QStringLiteral("DQM05")))
            e->SetText(QString());
}

void Fields::disconnectFrom(QObject *window) const
{
    for (TxEdit *e : order_)
        e->disconnect(window);
}

CodeRow buildCodeRow(Fields &fields, const QString &navigatorName, int codeWidth)
{
    CodeRow r;
    r.layout = new QHBoxLayout;
    r.layout->addWidget(fields.addCaption(QStringLiteral("StaticTextDQM05"), QStringLiteral("관리번호")));
    TxEdit *code = fields.addEdit(QStringLiteral("xEditDQM05"), QStringLiteral("DQM05"), codeWidth);
    code->setFixedWidth(110);
    r.layout->addWidget(code);
    r.navigator = new QWidget;
    r.navigator->setObjectName(navigatorName);
    auto *nav = new QHBoxLayout(r.navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(0);
    r.first = toolButton(QStringLiteral("NavFirst"), QStringLiteral("|◀"), 34);
    r.prior = toolButton(QStringLiteral("NavPrior"), QStringLiteral("◀"), 34);
    r.next = toolButton(QStringLiteral("NavNext"), QStringLiteral("▶"), 34);
    r.last = toolButton(QStringLiteral("NavLast"), QStringLiteral("▶|"), 34);
    for (QToolButton *b : {r.first, r.prior, r.next, r.last})
        nav->addWidget(b);
    r.layout->addWidget(r.navigator);
    r.counter = framedLabel("StaticTextRec", 120);
    r.counter->setAlignment(Qt::AlignCenter);
    r.sortCaption = new QLabel(QStringLiteral("정렬순서"));
    r.sortCaption->setObjectName("StaticTextSORT");
    r.order = framedLabel("StaticTextLAST", 110);
    r.layout->addWidget(r.counter);
    r.layout->addStretch();
    r.layout->addWidget(r.sortCaption);
    r.layout->addWidget(r.order);
    return r;
}

SaveButtons buildSaveButtons()
{
    SaveButtons b;
    b.save = new QPushButton(QStringLiteral("저장[F12]"));
    b.save->setObjectName("BitBtnSaveOk");
    b.cancel = new QPushButton(QStringLiteral("취소[Esc]"));
    b.cancel->setObjectName("BitBtnSaveCancel");
    b.exit = new QPushButton(QStringLiteral("완료[Esc]"));
    b.exit->setObjectName("BitBtnExit");
    b.layout = new QHBoxLayout;
    b.layout->addStretch();
    for (QPushButton *p : {b.save, b.cancel, b.exit}) {
        p->setAutoDefault(false);
        p->setFocusPolicy(Qt::NoFocus);
        b.layout->addWidget(p);
    }
    return b;
}

PersonMode modeOf(const QGroupBox *panel)
{
    const QString caption = panel->title();
    if (caption == personModeCaption(PersonMode::Insert))
        return PersonMode::Insert;
    if (caption == personModeCaption(PersonMode::Edit))
        return PersonMode::Edit;
    return PersonMode::View;
}

void setMode(QWidget *window, const ModeWidgets &w, PersonMode mode)
{
    const bool editing = mode != PersonMode::View;
    w.recordPanel->setTitle(personModeCaption(mode));
    w.navigator->setEnabled(!editing);
    if (editing)
        for (QToolButton *b : window->findChildren<QToolButton *>())
            if (b->objectName().startsWith(QLatin1String("SpeedButton")))
                b->setEnabled(false);
    w.buttons.exit->setEnabled(!editing);
    w.buttons.save->setEnabled(editing);
    w.buttons.cancel->setEnabled(editing);
    for (QWidget *p : w.panels)
        p->setEnabled(editing);
    w.memo->setReadOnly(!editing);
    QPalette pal = w.memo->palette();
    pal.setColor(QPalette::Base, editing ? xWinColor(kRecordBlue) : window->palette().color(QPalette::Window));
    pal.setColor(QPalette::Text, xWinColor(editing ? kRecordWhite : kRecordBlue));
    w.memo->setPalette(pal);
    TxEdit *code = w.fields->edit(QStringLiteral("DQM05"));
    const bool insert = mode == PersonMode::Insert;
    code->setReadOnly(!insert);
    code->setColor(xWinColor(insert ? kRecordWhite : kRecordViewGrey));
    w.fields->setColours(editing);
}

void showRecordCounter(dq::xbase::Dataset &t, QLabel *label)
{
    if (!t.isOpen())
        return;
    // Positions and counts from the index alone: deleted rows are counted as the record
    // count counts them, so reading the whole table for every row shown is avoided.
    const bool shown = t.showDeleted();
    t.setShowDeleted(true);
    const int position = t.recNo() == 0 ? 0 : t.keyNo();
    t.setShowDeleted(shown);
    label->setText(QStringLiteral("%1 / %2").arg(qMax(position, 0)).arg(t.recordCount()));
}

void move(dq::xbase::Dataset &t, int how)
{
    switch (how) {
    case 0:
        t.first();
        break;
    case 1:
        if (!t.prior())
            t.first();
        break;
    case 2:
        if (!t.next())
            t.last();
        break;
    default:
        t.last();
        break;
    }
}

void jumpToMemo(QPlainTextEdit *memo, bool toTop)
{
    memo->setFocus();
    QTextCursor c(memo->document());
    if (toTop) {
        if (!memo->document()->firstBlock().text().trimmed().isEmpty()) {
            c.movePosition(QTextCursor::Start);
            c.insertBlock();
        }
        c.movePosition(QTextCursor::Start);
    } else {
        if (!memo->document()->lastBlock().text().trimmed().isEmpty()) {
            c.movePosition(QTextCursor::End);
            c.insertBlock();
        }
        c.movePosition(QTextCursor::End);
        c.movePosition(QTextCursor::StartOfBlock);
    }
    memo->setTextCursor(c);
}

void wireKeys(QWidget *window, const Keys &keys)
{
    auto key = [window](const QKeySequence &seq, std::function<void()> fn) {
        auto *s = new QShortcut(seq, window);
        s->setContext(Qt::WindowShortcut);
        QObject::connect(s, &QShortcut::activated, window, std::move(fn));
    };
    auto press = [](QAbstractButton *b) {
        if (b->isEnabled())
            b->click();
    };
    for (const auto &[k, button] : keys.buttons)
        key(QKeySequence(k), [=] { press(button); });
    const SaveButtons save = keys.save;
    key(Qt::Key_F12, [=] { press(save.save); });
    key(Qt::Key_Escape, [=] {
        if (save.cancel->isEnabled())
            save.cancel->click();
        else if (save.exit->isEnabled())
            save.exit->click();
    });
    QAbstractButton *viewing = keys.newButton;
    const std::function<void(int)> moveTo = keys.move;
    key(Qt::Key_PageUp, [=] {
        if (viewing->isEnabled())
            moveTo(1);
    });
    key(Qt::Key_PageDown, [=] {
        if (viewing->isEnabled())
            moveTo(2);
    });
    key(QKeySequence(Qt::ALT | Qt::Key_M), keys.memo);
}

} // namespace recordwindow
