/*
 * Builds one popup record from a call and the engine's settings, then hands that same record to
 * the sink for neither, one or both popups.
 */
#include "CallerPopupRoute.h"

CallerPopupCall CallerPopupRoute::callOf(const CallAnnouncement &call, const CallerSettings &settings)
{
    CallerPopupCall p;
    // Only the displayed number is replaced for a withheld caller; phone keeps call.shown
    // unchanged.
    p.number = call.withheld() ? QStringLiteral("발신자표시제한") : call.shown;
    p.info = call.info;
    p.phone = call.shown;
    p.address = call.address;
    p.code = call.code;
    p.kind = call.kind;
    p.line = call.line;
    p.serial = call.serial;
    p.summary = QString(call.paneText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    p.memoFirstLine = settings.memoFirstLine;
    return p;
}

void CallerPopupRoute::route(CallerPopupSink &sink, const CallAnnouncement &call, const CallerSettings &settings,
                             bool workWindowOpen)
{
    const CallerPopupCall p = callOf(call, settings);
    // The question last, so that it comes up over the big popup.
    if (settings.bigPopup)
        sink.showBigPopup(p);
    // Non-empty info is what marks the caller as registered here.
    if (settings.autoClose && !call.info.isEmpty() && workWindowOpen)
        sink.showConfirmation(p);
}
