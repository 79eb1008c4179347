/*
 * Sets up the shared saved-texts window for SMS texts and adds six read-only preview boxes beside
 * its list. showEvent() opens a second data set, preview() reads the texts around a record from
 * it, and done() closes it again.
 */
#include "uDQSMSMessage.h"

#include "Dataset.h"
#include "SmsSavedTexts.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>

namespace {
SavedTextsForm smsTextsForm()
{
    SavedTextsForm f;
    f.prefix = QStringLiteral("SMS");
    f.open = &OpenTableDQSMS;
    f.title = QStringLiteral(" 문자메시지 - 이모티콘");
    f.key = QStringLiteral("xSMSMessage");
    f.width = 900;
    f.messageCaption = QStringLiteral("메시지 내용");
    f.buttonTexts = {QStringLiteral("신규입력[F2]"), QStringLiteral("자료수정[F3]"), QStringLiteral("자료삭제[F4]"),
                     QStringLiteral("자료선택[F12]"), QStringLiteral("작업완료[Esc]")};
    f.editorTitle = QStringLiteral(" 이모티콘-등록");
    f.editorNoWrap = true;
    return f;
}
} // namespace

TFormDQSMSMessage::TFormDQSMSMessage(QWidget *parent)
    : SavedTextsWindow(smsTextsForm(), 2, parent)
    , preview_(std::make_unique<dq::xbase::Dataset>())
{
    auto *previews = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        Previews[i] = new QPlainTextEdit;
        Previews[i]->setReadOnly(true);
        Previews[i]->setFixedSize(130, 110);
        previews->addWidget(Previews[i], i / 3, i % 3);
    }
    row()->addLayout(previews, 3);
}

// Defined here because unique_ptr needs the complete Dataset type to delete it.
TFormDQSMSMessage::~TFormDQSMSMessage() = default;

void TFormDQSMSMessage::preview(uint32_t recNo)
{
    // Fewer than six texts may come back, and a box without one must not keep its earlier text.
    for (QPlainTextEdit *p : Previews)
        p->clear();
    const QStringList texts = SmsSavedTexts::previews(*preview_, recNo);
    // Relies on previews() returning at most six texts, the size of Previews.
    for (int i = 0; i < texts.size(); ++i)
        Previews[i]->setPlainText(texts[i]);
}

void TFormDQSMSMessage::showEvent(QShowEvent *event)
{
    // A data set of its own, so that walking the next rows never moves the list.
    if (!preview_->isOpen())
        OpenTableDQSMS(xDataFolder(), *preview_, true, false);
    SavedTextsWindow::showEvent(event);
}

void TFormDQSMSMessage::done(int result)
{
    // preview_ closes after the base has finished; the next show finds it closed and reopens it.
    SavedTextsWindow::done(result);
    preview_->close();
}
