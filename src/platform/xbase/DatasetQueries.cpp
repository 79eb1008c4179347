// Which rows are visible: the deleted-rows setting and the query.

#include "DatasetImpl.h"

namespace dq::xbase {

// ---- visibility and queries ------------------------------------------------------------------------

void Dataset::setShowDeleted(bool show)
{
    d_->showDeleted = show;
    // The current row stays where it is, even if the new setting hides it; only the serial tells
    // that the view changed.
    ++d_->viewSerial;
}
bool Dataset::showDeleted() const { return !d_->deletedHidden(); }

bool Dataset::setQuery(const QString &expression)
{
    if (!d_->requireOpen())
        return false;
    // Blank text means no query: the filter goes, but the position stays and nothing is flushed.
    if (expression.trimmed().isEmpty()) {
        clearQuery();
        return true;
    }
    // Compiled before anything is touched, so a bad expression leaves the old query and the
    // current row as they were.
    auto compiled = Expression::compileCondition(expression, d_->layout());
    if (!compiled)
        return d_->fail(compiled.status());
    // The move below replaces the row buffer, so a pending edit is stored first; if that fails,
    // the old query stays in force.
    if (Status st = d_->flushRecord(); !st)
        return d_->fail(st);
    d_->query = std::move(*compiled);
    ++d_->viewSerial;
    if (auto moved = d_->moveTo(Move::First); !moved)
        return d_->fail(moved.status());
    return true;
}

bool Dataset::setCondition(const Condition &condition)
{
    if (!d_->requireOpen())
        return false;
    if (!condition.isValid())
        return d_->fail(Status::invalidQuery(condition.text(), condition.error()));
    auto compiled = Expression::compileBytes(condition.bytes(), d_->layout());
    if (!compiled)
        return d_->fail(compiled.status());
    // compileBytes() can also yield expressions of other types, and only a logical one can decide
    // whether a row is visible.
    if (compiled->type() != Expression::Type::Logical)
        return d_->fail(Status::invalidQuery(condition.text(), QStringLiteral("the expression is not a logical condition")));
    if (Status st = d_->flushRecord(); !st)
        return d_->fail(st);
    d_->query = std::move(*compiled);
    ++d_->viewSerial;
    if (auto moved = d_->moveTo(Move::First); !moved)
        return d_->fail(moved.status());
    return true;
}

void Dataset::clearQuery()
{
    d_->query.reset();
    ++d_->viewSerial;
}
QString Dataset::query() const { return d_->query ? d_->query->text() : QString(); }
bool Dataset::hasQuery() const { return d_->query.has_value(); }

int Dataset::queryCount()
{
    if (!d_->requireOpen())
        return -1;
    // The pending edit is stored first so that the count includes it. Failures return -1, as 0 is
    // a valid count.
    if (Status st = d_->flushRecord(); !st) {
        d_->fail(st);
        return -1;
    }
    auto n = d_->countVisible();
    if (!n) {
        d_->fail(n.status());
        return -1;
    }
    return *n;
}

} // namespace dq::xbase
