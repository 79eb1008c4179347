/*
 * Saves mail texts and lists them for choosing, giving the code shared with other saved texts only
 * what is special to mail: the MAIL prefix, the DQMAIL table, the captions and a read-only pane
 * with the body.
 */
#include "uDQMailMessage.h"

#include "Dataset.h"
#include "SmsSavedTexts.h"
#include "uLibDQ.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>

bool MailTexts::save(dq::xbase::Dataset &t, bool append, const QString &group, const QString &title, const QString &body,
                     QString *why)
{
    return SmsSavedTexts::saveRow(t, QStringLiteral("MAIL"), append, group, title, body, why);
}

namespace {
SavedTextsForm mailTextsForm()
{
    SavedTextsForm f;
    f.prefix = QStringLiteral("MAIL");
    f.open = &OpenTableDQMAIL;
    f.title = QStringLiteral(" 메일보내기-양식");
    f.key = QStringLiteral("DQMailMessage");
    f.messageCaption = QStringLiteral("메시지 제목");
    f.buttonTexts = {QStringLiteral("신규[F2]"), QStringLiteral("수정[F3]"), QStringLiteral("삭제[F4]"),
                     QStringLiteral("선택[F12]"), QStringLiteral("닫기[Esc]")};
    f.editorSubject = true;
    return f;
}
} // namespace

TFormDQMailMessage::TFormDQMailMessage(QWidget *parent) : SavedTextsWindow(mailTextsForm(), 1, parent)
{
    row()->addWidget(MemoMem = new QPlainTextEdit, 1);
    MemoMem->setReadOnly(true);
}

void TFormDQMailMessage::preview(uint32_t recNo)
{
    dq::xbase::Dataset &t = *table();
    // Record 0, or one that go cannot reach, empties the pane, so no earlier body stays beside
    // another row.
    MemoMem->setPlainText(recNo != 0 && t.go(recNo) ? t.field(QStringLiteral("MAILMEM")) : QString());
}
