/*
 * Lays out one sample label sheet and remembers where each line landed. draw() builds a canvas
 * scaled to an A4 page inside the view, runs LabelPrinter over made-up rows on it, and copies the
 * kind, text and rectangle of the drawn lines into lines_. showPaper() runs it without a painter
 * and paintEvent() with one, so the list is rebuilt on both paths. The lookups and the right click
 * read only that list, and so depend on the latest draw().
 */
#include "LabelSampleView.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

// One row of made-up values for whatever fields the window's roles name.
class SampleRows : public LabelRows {
public:
    explicit SampleRows(const LabelRoles &r)
    {
        const std::pair<QString, QString> values[] = {
            {r.AddressChoiceField, QStringLiteral("1")},        {r.WorkZipField, QStringLiteral("03171")},
            {r.WorkAddr1Field, QStringLiteral("서울 종로구 세종대로 209")}, {r.WorkAddr2Field, QStringLiteral("정부서울청사 3층")},
            {r.HomeZipField, QStringLiteral("03171")},          {r.HomeAddr1Field, QStringLiteral("서울 종로구 세종대로 209")},
            {r.HomeAddr2Field, QStringLiteral("정부서울청사 3층")}, {r.NameField, QStringLiteral("홍길동")},
            {r.InfoField, QStringLiteral("고객정보")},           {r.CompanyField, QStringLiteral("가나상사")},
            {r.DepartmentField, QStringLiteral("영업부")},       {r.TitleField, QStringLiteral("부장")},
            {r.NumberField, QStringLiteral("1")},               {r.RepresentativeField, QStringLiteral("김대표")},
            {r.ContactField, QStringLiteral("이담당")}};
        // A role without a field name is skipped. If two roles name the same field, the later
        // entry of the table replaces the earlier one.
        for (const auto &[field, value] : values)
            if (!field.isEmpty())
                values_.insert(field, value);
    }
    // The single record never ends and next() stays on it, so code that walks these rows cannot
    // count on atEnd() to stop.
    bool atEnd() override { return false; }
    void next() override {}
    QString value(const QString &field) override { return values_.value(field); }

private:
    QMap<QString, QString> values_;
};

// An A4 page scaled into the view; every drawn line is kept with its kind and place.
class SampleCanvas : public LabelCanvas {
public:
    SampleCanvas(QPainter *painter, QRect page) : painter_(painter), page_(page) {}
    int pageWidthPx() const override { return page_.width(); }
    int pageHeightPx() const override { return page_.height(); }
    double pageWidthMm() const override { return 210; }
    double pageHeightMm() const override { return 297; }
    // The resolution follows from the scaled page: 297 mm are about 11.69 inches, so a page 412
    // pixels high gives 35 dots per inch. The lower bound of 1 covers a tiny view.
    int dpiY() const override { return qMax(1, qRound(page_.height() / (297 / 25.4))); }
    void beginLine(const QString &kind) override { kind_ = kind; }
    void setFont(const QString &name, int points) override
    {
        font_ = QFont(name);
        font_.setStyleHint(QFont::TypeWriter);
        // The size is set in pixels from dpiY(), so the text shrinks with the page. Qt needs a
        // pixel size above zero, hence the lower bound.
        font_.setPixelSize(qMax(1, labelFontHeight(points, dpiY())));
    }
    void drawText(int x, int y, const QString &text) override
    {
        // Blank text is not recorded either, so it cannot be found by a click or by lineRect().
        if (text.trimmed().isEmpty())
            return;
        const QFontMetrics m(font_);
        // The rectangle is in view coordinates, page offset included, so a mouse position can be
        // compared with it directly.
        const QRect r(page_.left() + x, page_.top() + y, m.horizontalAdvance(text), m.height());
        lines.append({kind_, text, r});
        if (painter_) {
            painter_->setFont(font_);
            // y is the top of the line, while QPainter::drawText() takes the baseline; the ascent
            // makes up the difference.
            painter_->drawText(r.left(), r.top() + m.ascent(), text);
        }
    }
    void newPage() override {}

    struct Drawn {
        QString kind, text;
        QRect rect;
    };
    QList<Drawn> lines;

private:
    // May be null: lines are then measured and recorded but not painted.
    QPainter *painter_;
    QRect page_;
    QString kind_;
    QFont font_;
};

} // namespace

LabelSampleView::LabelSampleView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("PageControlPaper");
    setMinimumSize(240, 320);
    setToolTip(QStringLiteral("주소, 성명, 우편번호에서 마우스의 오른쪽 버튼을 클릭하면 글자체와 크기를 바꿉니다"));
}

void LabelSampleView::showPaper(const TPaperData &paper, const LabelRoles &roles)
{
    paper_ = paper;
    roles_ = roles;
    shown_ = true;
    draw(nullptr); // the places are known before the first paint
    update();
}

void LabelSampleView::draw(QPainter *painter)
{
    // Cleared before the shown_ test, so a view that has no paper yet also has no lines to hit.
    lines_.clear();
    if (!shown_)
        return;
    // The largest A4 page the view holds, centred.
    const QSize area = size().width() < 16 || size().height() < 16 ? sizeHint() : size();
    // Integer arithmetic with 4 pixels left free at each edge. An area of 320 x 420 gives h = 412
    // and w = 291, which fits. At 240 x 420 the width 291 exceeds 232, so w becomes 232 and h 328.
    int h = area.height() - 8, w = h * 210 / 297;
    if (w > area.width() - 8) {
        w = area.width() - 8;
        h = w * 297 / 210;
    }
    const QRect page((area.width() - w) / 2, (area.height() - h) / 2, w, h);
    if (painter) {
        painter->fillRect(rect(), palette().window());
        painter->fillRect(page, Qt::white);
        painter->setPen(Qt::gray);
        // A one-pixel pen draws the right and bottom edges just outside the given rectangle, so it
        // is made one pixel smaller to keep the border inside the page.
        painter->drawRect(page.adjusted(0, 0, -1, -1));
        painter->setPen(Qt::black);
        painter->setClipRect(page);
    }
    SampleCanvas canvas(painter, page);
    LabelSender sender;
    sender.addr1 = QStringLiteral("보내는 곳 주소");
    sender.addr2 = QStringLiteral("보내는 곳 상세주소");
    sender.addr3 = QStringLiteral("보내는 사람");
    sender.call = QStringLiteral("04524");
    LabelPrinter printer(paper_, roles_, canvas, sender);
    SampleRows rows(roles_);
    printer.printCurrent(rows);
    // The canvas dies with this call, so its lines are copied into the member list.
    for (const SampleCanvas::Drawn &d : canvas.lines)
        lines_.append({d.kind, d.text, d.rect});
}

QRect LabelSampleView::lineRect(const QString &kind) const
{
    for (const Line &l : lines_)
        if (l.kind == kind)
            return l.rect;
    return {};
}

QString LabelSampleView::lineText(const QString &kind) const
{
    for (const Line &l : lines_)
        if (l.kind == kind)
            return l.text;
    return {};
}

QString LabelSampleView::kindAt(const QPoint &point) const
{
    // Where rectangles overlap, the line drawn first wins.
    for (const Line &l : lines_)
        if (l.rect.contains(point))
            return l.kind;
    return {};
}

void LabelSampleView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    draw(&painter);
}

void LabelSampleView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        const QString kind = kindAt(event->position().toPoint());
        if (!kind.isEmpty()) {
            emit lineFontRequested(kind);
            // Returning without the base call keeps the click accepted; QWidget's own handler
            // would ignore it and pass it on to the parent.
            return;
        }
    }
    QWidget::mousePressEvent(event);
}
