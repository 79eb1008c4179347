/*
 * Turns a missing add, edit or delete right into a Korean refusal text and, on request, shows it.
 * An empty string means the right is granted, and refusedAndTold() decides by that alone.
 */
#include "RightCheck.h"

#include "xModule.h"

namespace dq {

QString rightRefusalText(DataRight right)
{
    const QString ask = QStringLiteral("\r\r관리자에게 문의하십시오.");
    switch (right) {
    case DataRight::Add:
        return QStringLiteral("신규 등록 권한이 없습니다.") + ask;
    case DataRight::Edit:
        return QStringLiteral("자료 수정 권한이 없습니다.") + ask;
    case DataRight::Delete:
        return QStringLiteral("자료 삭제 권한이 없습니다.") + ask;
    }
    return {};
}

QString refusedWithout(DataRight right)
{
    // Whatever is neither Add nor Edit is judged by the delete right.
    const bool granted = right == DataRight::Add ? xRightAdd() : right == DataRight::Edit ? xRightEdit() : xRightDelete();
    return granted ? QString() : rightRefusalText(right);
}

bool refusedAndTold(DataRight right)
{
    const QString refusal = refusedWithout(right);
    if (!refusal.isEmpty())
        xMessage(refusal);
    return !refusal.isEmpty();
}

} // namespace dq
