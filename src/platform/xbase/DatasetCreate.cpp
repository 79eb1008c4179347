// Creating tables.

#include "DatasetImpl.h"

namespace dq::xbase {

// ---- creating tables ---------------------------------------------------------------------------------

Status Dataset::create(const QString &folder, const QString &table, const std::vector<ColumnSpec> &columns,
                       const CreateOptions &options, const Environment *env)
{
    const Environment &e = env ? *env : Environment::global();
    const QString path = tablePath(folder, table);
    if (QFileInfo::exists(path))
        return Status::invalidArgument(path, QStringLiteral("the table exists already"));
    auto layout = layoutFromColumns(columns, path);
    if (!layout)
        return layout.status();
    if (!options.password.isEmpty() && layout->hasMemo())
        return Status::notSupported(path, QStringLiteral("a table with memo columns cannot have a table password"));

    // Another program may open the table, or create it too, while this one creates it. The
    // file is written under a name of its own and linked in place whole, held exclusively:
    // an opener meanwhile finds no table, or one it may not open yet (InUse), never half a
    // header or a table without its memo file. Of two creators the first link wins.
    static std::atomic<uint32_t> serial{0};
    const QString temp = QStringLiteral("%1.%2-%3.NEW").arg(path).arg(::getpid()).arg(++serial);
    const QByteArray tempName = QFile::encodeName(temp), finalName = QFile::encodeName(path);
    if (Status st = DbfFile::create(temp, *layout, !options.password.isEmpty(), options.languageId, e.currentDate()); !st) {
        ::unlink(tempName.constData());
        return st;
    }
    auto held = DiskFile::open(temp, DiskFile::Access::ReadWrite);
    Status st = held ? Locker::lockShareMode(*held, true) : held.status();
    if (st) {
        if (::link(tempName.constData(), finalName.constData()) != 0) {
            const int err = errno;
            // A file system without hard links gets a rename after a last look.
            if (err == EEXIST || ::access(finalName.constData(), F_OK) == 0)
                st = Status::invalidArgument(path, QStringLiteral("the table exists already"));
            else if (::rename(tempName.constData(), finalName.constData()) != 0)
                st = Status::ioErrorFromErrno(path, QStringLiteral("rename"), errno);
        }
    }
    ::unlink(tempName.constData());
    if (!st)
        return st;

    // The table is ours alone until `held` closes: its companions are put right first. An
    // index file without its table is a leftover: opened with the new table it would point
    // at rows that are not there. So is a memo file; the new table gets a fresh one.
    if (const QString nsx = indexPathOf(path); QFileInfo::exists(nsx))
        QFile::remove(nsx);
    if (layout->hasMemo()) {
        const QString smtPath = memoPath(path);
        if (QFileInfo::exists(smtPath))
            QFile::remove(smtPath);
        const uint32_t blockSize = options.memoBlockSize ? options.memoBlockSize : e.memoBlockSize;
        if (Status sm = SmtFile::create(smtPath, blockSize); !sm) {
            QFile::remove(path);
            return sm;
        }
    }
    return Status::ok();
}

Status Dataset::createLike(const QString &folder, const QString &table, const QString &sourcePath, const Environment *env)
{
    const Environment &e = env ? *env : Environment::global();
    DbfOpenOptions options;
    options.readOnly = true;
    options.structureOnly = true;
    auto source = DbfFile::open(sourcePath, options, e);
    if (!source)
        return source.status();
    CreateOptions create;
    create.languageId = (*source)->header().languageId();
    if ((*source)->layout().hasMemo()) {
        auto smt = SmtFile::open(memoPath(sourcePath), true, true, e);
        if (smt)
            create.memoBlockSize = (*smt)->blockSize();
    }
    const std::vector<ColumnSpec> columns = (*source)->layout().columnSpecs();
    (*source)->close();
    return Dataset::create(folder, table, columns, create, env);
}

} // namespace dq::xbase
