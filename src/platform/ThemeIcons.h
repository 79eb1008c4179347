#pragma once
// Pictures of tool buttons and menu items from a freedesktop icon theme. The desktop's own
// theme is asked first; Tango (Debian package tango-icon-theme, installed with the program)
// stands behind it, so every named picture is found on a bare desktop and offscreen too;
// the style's standard picture is the last resort.

#include <QIcon>
#include <QStyle>

namespace dq {

// The theme that stands behind the desktop's own.
inline constexpr char kFallbackIconTheme[] = "Tango";

// Adds the system's icon folders to Qt's search path and makes Tango the fallback theme
// (and the theme itself where the platform names none). Called by themeIcon; safe to repeat.
void prepareIconTheme();

// The picture of a freedesktop icon name (e.g. "x-office-address-book"); the style's
// standard pixmap when no theme has it.
QIcon themeIcon(const QString &name, QStyle::StandardPixmap fallback = QStyle::SP_FileIcon);

} // namespace dq
