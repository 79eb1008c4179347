#pragma once
// Shared bits of the report tests: readable QString output in failures and small fixtures.
#include <QString>
#include <QStringList>

#include <ostream>

static inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
static inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[';
    for (const QString &s : l)
        *os << '"' << s.toStdString() << "\" ";
    *os << ']';
}

#include "PrtCanvas.h"

// The text without blanks (pdftotext guesses blanks from glyph gaps).
static inline QString withoutBlanks(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (c != u' ' && c != u'\t')
            out += c;
    return out;
}

// A canvas that keeps what it is handed.
class RecordingCanvas : public PrtCanvas {
public:
    struct Event {
        QString kind; // "begin", "text", "page", "excel", "end"
        PrtTextOp op;
        QStringList captions;
        QStringList values;
    };
    QList<Event> events;

    bool begin() override
    {
        events.append({"begin", {}, {}, {}});
        return true;
    }
    void newPage() override { events.append({"page", {}, {}, {}}); }
    void text(const PrtTextOp &op) override { events.append({"text", op, {}, {}}); }
    void excelRow(const QStringList &captions, const QStringList &values) override
    {
        events.append({"excel", {}, captions, values});
    }
    bool end() override
    {
        events.append({"end", {}, {}, {}});
        return true;
    }
    QStringList kinds() const
    {
        QStringList k;
        for (const Event &e : events)
            k << e.kind;
        return k;
    }
};
