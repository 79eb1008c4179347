#pragma once
// What the logged-in user may do to the data, asked where the data are written. The windows
// enable their buttons by the rights when they are shown; the save, the delete and the append
// that a user starts ask again when they write, since a key, another window's callback or a
// call in the other program reaches them without that button.

#include <QString>

namespace dq {

enum class DataRight { Add, Edit, Delete };

// The message that tells the user the right is missing.
QString rightRefusalText(DataRight right);
// Empty when the user has the right (xRightAdd, xRightEdit, xRightDelete); otherwise the
// message.
QString refusedWithout(DataRight right);
// Shows the message when the user lacks the right: true then (the caller stops).
bool refusedAndTold(DataRight right);

} // namespace dq
