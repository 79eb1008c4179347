#pragma once
// Before a save acts, the box the user is still typing in is left as if the user had moved on.
//
// A window's entry rules run when a box loses the focus: a grouping value is re-formatted, a
// date is checked, a line's amounts are worked out, a grid's editor hands its text to the grid.
// A save key (F12) or a save button without focus leaves the caret where it was, so without
// this the save would store what the window knew before the last box was typed. Every entry
// window calls commitFocusedEntry first thing in its save, whatever started the save:
//
//     if (!commitFocusedEntry(this))
//         return;   // the box refused its text (it says why and keeps the focus)
//
// The box gets the focus back afterwards unless its own rules moved it elsewhere, so a save
// that is refused leaves the caret where the user left it. A leaving rule that tells the user
// something (a unit price over its limit, set to 0) refuses the save as well: the caret goes
// back into the box, its text selected, so the value the rule left is seen and corrected
// before anything is stored; the next save goes on when leaving tells nothing.

class QWidget;

// Runs the leaving rules of the focused widget when it lies in window (window itself or a
// child). True when there was nothing to leave or the box accepted its text; false when a
// masked box lacks a position its mask requires or a date box holds a day that does not
// exist (it keeps the focus and says so) or when a leaving rule showed a message (xMessage;
// the focus is back in the box).
bool commitFocusedEntry(QWidget *window);
