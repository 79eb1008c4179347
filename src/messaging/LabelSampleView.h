#pragma once
// The sample sheet of the label window: the current layout drawn on a page the size of the
// view, with made-up addresses, by the same walk that prints the labels. A right click on a
// sample line asks for that line kind's font (lineFontRequested).

#include "LabelLayout.h"

#include <QList>
#include <QRect>
#include <QWidget>

class LabelSampleView : public QWidget {
    Q_OBJECT
public:
    explicit LabelSampleView(QWidget *parent = nullptr);

    // Draws paper (margins, flags, fonts as they stand) with the roles the window was given.
    void showPaper(const TPaperData &paper, const LabelRoles &roles);
    // Where the first line of a kind is drawn, and the text drawn there; an empty rect when
    // the layout draws no such line.
    QRect lineRect(const QString &kind) const;
    QString lineText(const QString &kind) const;
    // The kind of the line at a point of the view; empty when none.
    QString kindAt(const QPoint &point) const;

    QSize sizeHint() const override { return {320, 420}; }

signals:
    void lineFontRequested(const QString &kind);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Line {
        QString kind, text;
        QRect rect;
    };
    void draw(QPainter *painter);

    TPaperData paper_;
    LabelRoles roles_;
    bool shown_ = false;
    QList<Line> lines_;
};
