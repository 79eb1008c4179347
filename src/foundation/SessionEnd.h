#pragma once
// A logout or shutdown of the desktop ends the program the way its own exit ("작업종료")
// does: every open window is closed and asks, as it does there, about work not yet saved. A
// window that refuses to close cancels the logout, so nothing typed is lost.

#include <functional>

class QWidget;

// Connects the session manager's request to `endProgram`, the program's own exit steps; it
// returns false when a window refused to close. Call once, after the main window exists.
void xEndWithSession(std::function<bool()> endProgram);

// The decision itself, apart from the session manager: true when the session may end. Without
// leave to ask (`mayAsk` false) nothing is closed, since no question could be shown.
bool xSessionMayEnd(bool mayAsk, const std::function<bool()> &endProgram);

// Closes every visible top-level window but `except` (pop-ups and tool tips aside), each
// through its own close handling; false as soon as one refuses (stays shown).
bool xCloseTopLevelWindows(const QWidget *except);
