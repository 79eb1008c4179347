#include "ECashApprovalLibrary.h"

namespace {
std::shared_ptr<ECashApprovalLibrary> &installed()
{
    static std::shared_ptr<ECashApprovalLibrary> lib;
    return lib;
}
} // namespace

ECashApprovalLibrary &ECashApprovalLibrary::current()
{
    static ECashApprovalUnavailable none;
    return installed() ? *installed() : static_cast<ECashApprovalLibrary &>(none);
}

std::shared_ptr<ECashApprovalLibrary> ECashApprovalLibrary::install(std::shared_ptr<ECashApprovalLibrary> lib)
{
    std::shared_ptr<ECashApprovalLibrary> previous = installed();
    installed() = std::move(lib);
    // Returned so that the caller can put it back or keep it alive.
    return previous;
}

QString ECashApprovalUnavailable::message()
{
    return QStringLiteral("현금영수증 승인 모듈이 설치되어 있지 않습니다.\r\r"
                          "이 PC에서는 현금영수증을 발행, 취소하거나 가맹점등록을 확인할 수 없습니다.");
}

int ECashApprovalUnavailable::userRequest(QByteArray &reply, const ECashRequestArgs &)
{
    // The buffer still gets its full size, so a parser can read its columns.
    reply = QByteArray(kReplySize, '\0');
    return -1;
}

int ECashApprovalUnavailable::userCancelRequest(QByteArray &reply, const ECashRequestArgs &)
{
    reply = QByteArray(kReplySize, '\0');
    return -1;
}

void ECashApprovalUnavailable::authOpenRequest(QByteArray &reply) { reply = QByteArray(kAuthReplySize, '\0'); }
