// Pack and zap: the rows of a table held alone rewritten in place.

#include "DatasetImpl.h"

namespace dq::xbase {

// Pack: first the compact memo file is built aside (so a damaged memo stops the pack before
// anything changed), then the live records move down in place, the DBF is cut, and the
// memo file's content is replaced in place.
Status Dataset::Impl::packRecords()
{
    auto count = dbf->recordCount();
    if (!count)
        return count.status();
    const uint32_t len = layout().recordLength;
    std::vector<const FieldInfo *> memoFields;
    for (const FieldInfo &f : layout().fields)
        if (f.isMemo())
            memoFields.push_back(&f);
    // Without memo columns the first pass is skipped, and the second writes only rows that change
    // place.
    const bool withMemo = smt && !memoFields.empty();
    if (withMemo && memoUnsupported())
        return Status::notSupported(dbf->path(), QStringLiteral("pack of an encrypted table with memo columns"));

    QByteArray chunk;
    std::vector<uint32_t> newBlocks; // per kept record, per memo field
    std::unique_ptr<QTemporaryFile> image;
    if (withMemo) {
        // The work file sits in the memo file's own folder. QTemporaryFile deletes it when image
        // goes out of scope, so the early returns below leave nothing behind.
        image = std::make_unique<QTemporaryFile>(QFileInfo(smt->path()).absolutePath() + QStringLiteral("/packXXXXXX.tmp"));
        if (!image->open())
            return Status::ioError(smt->path(), QStringLiteral("cannot create a work file for the pack"));
        // Closing keeps the file and its name; the compactor works on it by name.
        image->close();
        SmtCompactor compactor(image->fileName(), smt->blockSize());
        if (Status st = compactor.begin(); !st)
            return st;
        for (uint32_t first = 1; first <= *count; first += kScanChunk) {
            // The last chunk may be short: with 10 records and chunks of 4, the reads start at 1,
            // 5 and 9 and take 4, 4 and 2 records.
            const uint32_t k = std::min(kScanChunk, *count - first + 1);
            if (Status st = dbf->readRecords(first, k, chunk); !st)
                return st;
            for (uint32_t i = 0; i < k; ++i) {
                const char *rec = chunk.constData() + qsizetype(i) * len;
                // A '*' in the first byte marks a deleted record. Both passes must skip the same
                // rows, or the block numbers would go to the wrong records.
                if (rec[0] == '*')
                    continue;
                for (const FieldInfo *f : memoFields) {
                    const MemoPointer ptr = MemoPointer::decode(rec + f->offset);
                    auto data = smt->read(ptr);
                    if (!data)
                        return data.status();
                    // An empty memo is added too, so that newBlocks has exactly one entry per memo
                    // field of each kept row.
                    auto block = compactor.add(*data);
                    if (!block)
                        return block.status();
                    newBlocks.push_back(*block);
                }
            }
        }
        if (Status st = compactor.finish(); !st)
            return st;
    }

    uint32_t kept = 0;
    size_t memoAt = 0;
    QByteArray rec;
    for (uint32_t first = 1; first <= *count; first += kScanChunk) {
        const uint32_t k = std::min(kScanChunk, *count - first + 1);
        if (Status st = dbf->readRecords(first, k, chunk); !st)
            return st;
        for (uint32_t i = 0; i < k; ++i) {
            if (chunk[qsizetype(i) * len] == '*')
                continue;
            rec = chunk.mid(qsizetype(i) * len, len);
            if (withMemo) {
                for (const FieldInfo *f : memoFields) {
                    MemoPointer ptr = MemoPointer::decode(rec.constData() + f->offset);
                    // The index moves on for empty memos as well, in step with the first pass.
                    // With two memo fields and record 2 of 3 deleted, record 3 takes entries 2 and
                    // 3.
                    const uint32_t block = newBlocks[memoAt++];
                    // An empty pointer stays empty; in the others only the block number changes.
                    if (!ptr.isEmpty()) {
                        ptr.block = block;
                        ptr.encode(rec.data() + f->offset);
                    }
                }
            }
            ++kept;
            // With records 1, 2 and 4 live and 3 deleted, the first two stay unwritten and record
            // 4 goes to place 3. With memos each kept row is written, since its block numbers may
            // differ. kept never passes first + i, so no unread row is overwritten.
            if (kept != first + i || withMemo)
                if (Status st = dbf->writeRecord(kept, rec); !st)
                    return st;
        }
    }
    // What lies past kept is by now a deleted row or one already copied down.
    if (Status st = dbf->truncateTo(kept); !st)
        return st;
    if (withMemo)
        if (Status st = smt->replaceContent(image->fileName()); !st)
            return st;
    return syncAll(true);
}

// ---- pack --------------------------------------------------------------------------------

bool Dataset::pack()
{
    if (!d_->requireOpen())
        return false;
    if (!d_->dbf->exclusive())
        return d_->fail(Status::invalidArgument(d_->dbf->path(), QStringLiteral("pack needs the table opened exclusively")));
    // A pending edit must reach the table before the rows are read, since setNoRow() below
    // discards the buffer.
    if (Status st = d_->flushRecord(); !st)
        return d_->fail(st);
    if (Status st = d_->packRecords(); !st)
        return d_->fail(st);
    if (Status st = d_->afterRestructure(); !st)
        return d_->fail(st);
    // The old record number may now name another row, so the position is dropped before moving to
    // the first one.
    d_->setNoRow(true, true);
    first();
    return true;
}

bool Dataset::zap()
{
    if (!d_->requireOpen())
        return false;
    if (!d_->dbf->exclusive())
        return d_->fail(Status::invalidArgument(d_->dbf->path(), QStringLiteral("zap needs the table opened exclusively")));
    // Unlike pack, a pending edit is discarded here and not flushed: its row is about to go.
    d_->setNoRow(true, true);
    if (Status st = d_->dbf->truncateTo(0); !st)
        return d_->fail(st);
    if (d_->smt)
        if (Status st = d_->smt->reset(); !st)
            return d_->fail(st);
    if (Status st = d_->syncAll(true); !st)
        return d_->fail(st);
    if (Status st = d_->afterRestructure(); !st)
        return d_->fail(st);
    return true;
}

} // namespace dq::xbase
