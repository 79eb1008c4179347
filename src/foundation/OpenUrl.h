#pragma once
// Opens a web page through the program's URL seam (xSetUrlOpener in xModule.h; the desktop's
// browser unless a test set another). False when the page could not be opened.

class QUrl;

bool xOpenUrl(const QUrl &url);
