#pragma once
// The index layer reports through the table engine's own status: every call that can fail
// returns an NsxStatus, or an NsxResult<T> when it also produces a value, naming the index
// file it is about, so the dataset passes a failure on unchanged.

#include "Status.h"

namespace dq::xbase {

using NsxStatus = Status;
template <typename T> using NsxResult = Result<T>;

} // namespace dq::xbase
