#pragma once
// What the two message windows share: window flags, colours, the label font and the
// placement of their parts for a given layout.

#include "uDQMessageLayout.h"

class QDialog;
class QLabel;
class QWidget;

namespace dqmessage {

// Light yellow background of both windows (Windows colour 0x0080FFFF).
inline constexpr unsigned kBackground = 0x0080FFFFu;

// Tool window with only the close icon, on top of the others, background and label font.
void styleWindow(QDialog *window, QLabel *label);
// Sizes the window, lays out the label (right of a left band of leftBand pixels, above the
// bottom band) and centres the window on its screen.
void placeWindow(QDialog *window, QLabel *label, const DQMessageLayout &layout, int leftBand);

} // namespace dqmessage
