// The columns of the current row: reading and setting values.

#include "DatasetImpl.h"

namespace dq::xbase {

// The text of memo column f stored in `record`. Values of other SMT item types
// (numbers, dates, arrays) are refused rather than read as text.
Result<QByteArray> Dataset::Impl::storedMemo(const char *record, const FieldInfo &f, uint32_t r)
{
    if (!smt)
        return QByteArray();
    if (memoUnsupported())
        return Status::notSupported(smt->path(), QStringLiteral("memo data of an encrypted table"));
    const MemoPointer ptr = MemoPointer::decode(record + f.offset);
    if (!ptr.isEmpty() && ptr.type != MemoPointer::kString)
        return Status::notSupported(smt->path(), QStringLiteral("memo %1 of record %2 holds a value of type %3, not text")
                                                     .arg(f.name)
                                                     .arg(r)
                                                     .arg(ptr.type));
    return smt->read(ptr);
}

const FieldInfo *Dataset::Impl::column(const QString &name)
{
    if (!dbf) {
        report(Status::invalidArgument(path(), QStringLiteral("the table is not open")));
        return nullptr;
    }
    const FieldInfo *f = layout().find(name);
    if (!f)
        report(Status::notFound(dbf->path(), QStringLiteral("no column named %1").arg(name)));
    return f;
}

Result<QByteArray> Dataset::Impl::memoValue(const FieldInfo &f)
{
    const int index = int(&f - layout().fields.data());
    if (auto it = pendingMemos.find(index); it != pendingMemos.end())
        return it->second;
    return storedMemo(buffer.constData(), f, recno);
}

bool Dataset::Impl::setImage(const FieldInfo &f, const QByteArray &image)
{
    std::memcpy(buffer.data() + f.offset, image.constData(), f.width);
    dirty = true;
    return true;
}

bool Dataset::Impl::beginChange()
{
    // The usual case first, with nothing to tell: the table is open for writing and the
    // current row may be changed (a row set column by column asks once per column).
    if (mayChangeNow())
        return true;
    if (!requireRow())
        return false;
    if (dbf->readOnly())
        return fail(Status::readOnly(dbf->path()));
    if (!mayChangeRow())
        return fail(Status::notLocked(dbf->path(), QStringLiteral("record %1 must be locked before it is changed").arg(recno)));
    return true;
}

bool Dataset::Impl::setBytes(const QString &name, const QByteArray &value)
{
    const FieldInfo *f = layout().find(name);
    if (!requireOpen())
        return false;
    if (!f)
        return fail(Status::notFound(dbf->path(), QStringLiteral("no column named %1").arg(name)));
    return setBytes(*f, value);
}

// The column at `index`, or a failure naming it.
const FieldInfo *Dataset::Impl::columnAt(int index)
{
    if (!requireOpen())
        return nullptr;
    if (index < 0 || size_t(index) >= layout().fields.size()) {
        fail(Status::notFound(dbf->path(), QStringLiteral("no column %1").arg(index)));
        return nullptr;
    }
    return &layout().fields[size_t(index)];
}

bool Dataset::Impl::setBytes(const FieldInfo &fi, const QByteArray &value)
{
    const FieldInfo *f = &fi;
    if (!beginChange())
        return false;
    if (f->isMemo()) {
        if (memoUnsupported())
            return fail(Status::notSupported(dbf->path(), QStringLiteral("memo data of an encrypted table")));
        pendingMemos[int(f - layout().fields.data())] = value;
        dirty = true;
        return true;
    }
    if (f->type == 'C') {
        putText(*f, value);
        return true;
    }
    auto image = FieldCodec::encodeText(*f, value, dbf->path());
    if (!image)
        return fail(image.status());
    return setImage(*f, *image);
}

// ---- columns ---------------------------------------------------------------------------------

const TableLayout &Dataset::layout() const { return d_->layout(); }
QStringList Dataset::fields() const { return d_->layout().names(); }

char Dataset::fieldType(const QString &name) const
{
    const FieldInfo *f = d_->layout().find(name);
    if (!f)
        return 0;
    return f->type == 'F' ? 'N' : f->type;
}

int Dataset::fieldIndex(const QString &name) const { return d_->layout().indexOf(name); }

QString Dataset::field(const QString &name)
{
    const FieldInfo *f = d_->column(name);
    return f ? field(int(f - d_->layout().fields.data())) : QString();
}

QString Dataset::field(int index)
{
    if (index >= 0 && size_t(index) < d_->layout().fields.size()) {
        const FieldInfo &f = d_->layout().fields[size_t(index)];
        if (!f.isMemo())
            return plainFieldText(f, d_->buffer.constData());
    }
    // A memo's text, or the error of a column that is not there (reported by fieldBytes).
    return cp949::decode(fieldBytes(index));
}

QByteArray Dataset::fieldBytes(const QString &name)
{
    const FieldInfo *f = d_->column(name);
    return f ? fieldBytes(int(f - d_->layout().fields.data())) : QByteArray();
}

QByteArray Dataset::fieldBytes(int index)
{
    if (index < 0 || size_t(index) >= d_->layout().fields.size()) {
        d_->report(Status::invalidArgument(d_->path(), QStringLiteral("no column %1").arg(index)));
        return QByteArray();
    }
    const FieldInfo &f = d_->layout().fields[size_t(index)];
    if (f.isMemo()) {
        auto memo = d_->memoValue(f);
        if (!memo) {
            d_->report(memo.status());
            return QByteArray();
        }
        return *memo;
    }
    return d_->buffer.mid(f.offset, f.width);
}

double Dataset::fieldNumber(const QString &name)
{
    const FieldInfo *f = d_->column(name);
    if (!f)
        return 0;
    const QByteArray bytes = f->isMemo() ? fieldBytes(name) : d_->buffer.mid(f->offset, f->width);
    return FieldCodec::parseNumber(bytes.constData(), int(bytes.size()));
}

bool Dataset::fieldLogical(const QString &name)
{
    const FieldInfo *f = d_->column(name);
    return f && !f->isMemo() && FieldCodec::isTrue(d_->buffer[f->offset]);
}

QByteArray Dataset::recordBytes() const { return d_->buffer; }

bool Dataset::setField(const QString &name, const QString &value)
{
    qsizetype bad = -1;
    auto bytes = cp949::tryEncode(value, &bad);
    if (!bytes)
        return d_->fail(Status::invalidArgument(d_->path(), cp949::EncodeError(value, bad).message()));
    return d_->setBytes(name, *bytes);
}

bool Dataset::setFieldBytes(const QString &name, const QByteArray &value) { return d_->setBytes(name, value); }

bool Dataset::setField(int index, const QString &value)
{
    qsizetype bad = -1;
    auto bytes = cp949::tryEncode(value, &bad);
    if (!bytes)
        return d_->fail(Status::invalidArgument(d_->path(), cp949::EncodeError(value, bad).message()));
    return d_->setBytes(d_->columnAt(index), *bytes);
}

bool Dataset::setFieldBytes(int index, const QByteArray &value)
{
    // A text column of a row that may be changed, the usual step of a loop that writes rows,
    // goes straight into the row; anything else takes the checks that tell what is wrong.
    Impl &d = *d_;
    if (d.dbf && index >= 0 && size_t(index) < d.layout().fields.size()) {
        const FieldInfo &f = d.layout().fields[size_t(index)];
        if (f.type == 'C' && d.mayChangeNow()) {
            d.putText(f, value);
            return true;
        }
    }
    return d.setBytes(d.columnAt(index), value);
}

bool Dataset::setFieldNumber(const QString &name, double value)
{
    if (!d_->requireOpen())
        return false;
    const FieldInfo *f = d_->layout().find(name);
    if (!f)
        return d_->fail(Status::notFound(d_->dbf->path(), QStringLiteral("no column named %1").arg(name)));
    return setFieldNumber(int(f - d_->layout().fields.data()), value);
}

bool Dataset::setFieldNumber(int index, double value)
{
    const FieldInfo *f = d_->columnAt(index);
    if (!f)
        return false;
    if (!f->isNumeric())
        return d_->fail(Status::invalidArgument(d_->dbf->path(), QStringLiteral("column %1 is not numeric").arg(f->name)));
    if (!d_->beginChange())
        return false;
    auto image = FieldCodec::formatNumber(value, int(f->width), int(f->decimals));
    if (!image)
        return d_->fail(Status::invalidArgument(d_->dbf->path(), QStringLiteral("column %1: %2").arg(f->name, image.status().detail())));
    return d_->setImage(*f, *image);
}

bool Dataset::isModified() const { return d_->dirty; }
bool Dataset::isNewRow() const { return d_->dbf && d_->isNew; }

bool Dataset::cancelChanges()
{
    d_->intentCompanion = {};
    if (!d_->dirty)
        return true;
    if (d_->isNew) {
        if (!d_->settled()) {
            if (!d_->appendDeferred)
                return false;
            // The row cannot be reserved now (another user holds the table) and never reached
            // the file: it is dropped, so that no later store writes what was taken back. The
            // cursor goes to the last row.
            d_->setNoRow(true, false);
            last();
            return true;
        }
        // The appended row is in the table file already (other users count it). Taken back,
        // it is stored blank and marked deleted, so nothing of it shows, and its intent ends.
        d_->buffer = d_->layout().blankRecord();
        d_->buffer[0] = '*';
        d_->pendingMemos.clear();
        // A failed unlock lets the lock go with the row still unstored: the row is ours
        // (appended here) and taken again for this last write.
        const bool relock = !d_->mayChangeRow();
        if (relock) {
            if (Status st = d_->dbf->lockRecord(d_->recno, d_->env->lockTimeoutMs); !st)
                return d_->fail(st);
            d_->lockedRecords.insert(d_->recno);
        }
        Status st = d_->flushRecord();
        if (st && d_->fullCommit())
            st = d_->syncAll(true);
        if (relock && d_->lockedRecords.erase(d_->recno))
            d_->dbf->unlockRecord(d_->recno);
        if (!st)
            return d_->fail(st);
        return true;
    }
    if (Status st = d_->loadRecord(d_->recno); !st)
        return d_->fail(st);
    return true;
}

} // namespace dq::xbase
