#pragma once
// The outcome of an engine call. The engine never throws: file-level classes return a
// Status (or a Result<T> when they also produce a value), and Dataset returns bool and
// keeps the Status of its last failure in lastError().
//
// A Status names the file it is about. message() is the engine's own text (English, as
// other xBase engines word theirs, e.g. "Invalid Query Expression: ..."); userMessage()
// is the Korean text for a message window, lines split by "\r".

#include <QString>

#include <optional>
#include <utility>

namespace dq::xbase {

class Status {
public:
    enum class Code {
        Ok,
        NotFound,        // a file or a column that does not exist
        Corruption,      // a file whose bytes break the format (names file and what is wrong)
        IoError,         // the operating system refused a read, write, sync or open
        InvalidArgument, // a bad call: unknown column, value that does not fit, bad layout
        InvalidQuery,    // an expression the engine cannot evaluate to a logical value
        LockTimeout,     // a record, file, header or memo lock not obtained in time
        InUse,           // exclusive open refused (others have the table) or the reverse
        NotLocked,       // a change to a shared table without the record or file lock
        NotSupported,    // a valid file using a feature this engine does not handle
        ReadOnly,        // a write to a table opened without write access
    };

    Status() = default;
    static Status ok() { return Status(); }
    static Status error(Code code, const QString &file, const QString &detail);

    static Status notFound(const QString &file, const QString &detail = QString());
    static Status corruption(const QString &file, const QString &detail);
    static Status ioError(const QString &file, const QString &detail);
    static Status ioErrorFromErrno(const QString &file, const QString &what, int err);
    static Status ioError(const QString &file, const QString &what, int err) { return ioErrorFromErrno(file, what, err); }
    static Status invalidArgument(const QString &file, const QString &detail);
    static Status invalidQuery(const QString &expression, const QString &detail = QString());
    static Status lockTimeout(const QString &file, const QString &detail = QString());
    static Status inUse(const QString &file, const QString &detail = QString());
    static Status notLocked(const QString &file, const QString &detail);
    static Status notSupported(const QString &file, const QString &detail);
    static Status readOnly(const QString &file);

    bool isOk() const { return code_ == Code::Ok; }
    explicit operator bool() const { return isOk(); }
    Code code() const { return code_; }
    QString file() const { return file_; }
    QString detail() const { return detail_; }
    // For InvalidQuery: why the expression was refused (not part of either message).
    QString reason() const { return reason_; }
    // For an IoError the system refused: its error number (errno), 0 when none was given.
    int systemError() const { return systemError_; }
    // Whether the system refused a write for want of room: a full disk or share (ENOSPC), a
    // used-up quota (EDQUOT) or a file larger than the file system or the process may keep
    // (EFBIG).
    bool isDiskFull() const;

    // The engine's text: "<what>: <file>: <detail>", or for a query the fixed
    // "Invalid Query Expression: <expression>".
    QString message() const;
    // The Korean text for the user, naming the file on its own line.
    QString userMessage() const;

private:
    Code code_ = Code::Ok;
    QString file_;
    QString detail_;
    QString reason_;
    int systemError_ = 0;
};

// A value or the Status explaining why there is none.
template <typename T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Status status) : status_(std::move(status)) {}

    bool isOk() const { return status_.isOk(); }
    explicit operator bool() const { return isOk(); }
    const Status &status() const { return status_; }
    // REQUIRES: isOk()
    T &value() { return *value_; }
    const T &value() const { return *value_; }
    T &operator*() { return *value_; }
    const T &operator*() const { return *value_; }
    T *operator->() { return &*value_; }
    const T *operator->() const { return &*value_; }

private:
    std::optional<T> value_;
    Status status_;
};

} // namespace dq::xbase
