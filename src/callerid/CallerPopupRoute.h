#pragma once
// Which popups a live call brings up, by the engine's options: the auto-close confirmation
// (AUTGO) for a registered caller while work windows are open, the big popup (BIGON).

#include "CallerCore.h"
#include "CallerPopups.h"

class CallerPopupRoute {
public:
    // What the popups are handed for a call.
    static CallerPopupCall callOf(const CallAnnouncement &call, const CallerSettings &settings);
    // Shows the popups the options ask for; workWindowOpen is the confirmation's test.
    static void route(CallerPopupSink &sink, const CallAnnouncement &call, const CallerSettings &settings,
                      bool workWindowOpen);
};
