#pragma once
// The outcome of a call into the NSX index layer. The layer never throws: every call that can
// fail returns an NsxStatus, or an NsxResult<T> when it also produces a value.
//
// A failure names the index file it is about. message() is the engine's text; userMessage()
// is the Korean text for a message window (lines split by "\r"). The codes line up one to one
// with the table engine's own status codes so the dataset can pass a failure on unchanged.

#include <QString>

#include <optional>
#include <utility>

namespace dq::xbase {

class NsxStatus {
public:
    enum class Code {
        Ok,
        NotFound,        // no such file, tag or index entry
        Corruption,      // bytes that break the format (the detail says what and where)
        IoError,         // the operating system refused an open, read, write or sync
        InvalidArgument, // a bad call: unknown column, bad key expression, too many tags
        LockTimeout,     // the index lock was not obtained within the lock time-out
        InUse,           // the file is held exclusively by another user, or the reverse
        NotSupported,    // a valid file using a feature this layer does not handle
        ReadOnly,        // a write through a read-only handle
    };

    NsxStatus() = default;
    static NsxStatus ok() { return NsxStatus(); }
    static NsxStatus error(Code code, const QString &file, const QString &detail);
    static NsxStatus notFound(const QString &file, const QString &detail);
    static NsxStatus corruption(const QString &file, const QString &detail);
    static NsxStatus ioError(const QString &file, const QString &what, int err);
    static NsxStatus invalidArgument(const QString &file, const QString &detail);
    static NsxStatus lockTimeout(const QString &file);
    static NsxStatus inUse(const QString &file);
    static NsxStatus notSupported(const QString &file, const QString &detail);
    static NsxStatus readOnly(const QString &file);

    bool isOk() const { return code_ == Code::Ok; }
    explicit operator bool() const { return isOk(); }
    Code code() const { return code_; }
    QString file() const { return file_; }
    QString detail() const { return detail_; }

    // "<what>: <file>: <detail>"
    QString message() const;
    // Korean text for the user, naming the file on a line of its own.
    QString userMessage() const;

private:
    Code code_ = Code::Ok;
    QString file_;
    QString detail_;
};

// A value, or the status explaining why there is none.
template <typename T>
class NsxResult {
public:
    NsxResult(T value) : value_(std::move(value)) {}
    NsxResult(NsxStatus status) : status_(std::move(status)) {}

    bool isOk() const { return status_.isOk(); }
    explicit operator bool() const { return isOk(); }
    const NsxStatus &status() const { return status_; }
    // REQUIRES: isOk()
    T &value() { return *value_; }
    const T &value() const { return *value_; }
    T &operator*() { return *value_; }
    const T &operator*() const { return *value_; }
    T *operator->() { return &*value_; }
    const T *operator->() const { return &*value_; }

private:
    std::optional<T> value_;
    NsxStatus status_;
};

} // namespace dq::xbase
