#pragma once
// Geometry of the message windows, worked out from the text alone so it can be checked
// without a screen. Sizes are pixels; lengths are code page 949 bytes of a line (a Korean
// character counts 2).

#include <QString>

enum class DQMessageKind { Message, Question };

struct DQMessageLayout {
    int lineCount = 1;   // lines split at "\r"; a trailing "\r" adds an empty line
    int longestLine = 0; // bytes of the longest line
    int width = 0;
    int height = 0;
    int okLeft = 0;  // Message: left edge of the OK button
    int yesLeft = 0; // Question: left edges of the yes and no buttons
    int noLeft = 0;

    static constexpr int kBottomBand = 42;
    static constexpr int kButtonTop = 10; // below the top of the bottom band
    static constexpr int kMessageLeftBand = 45;
    static constexpr int kQuestionLeftBand = 60;
};

DQMessageLayout dqMessageLayout(const QString &text, DQMessageKind kind);

// What the message label shows: two empty lines, then the text with "\r" as line breaks.
QString dqMessageLabelText(const QString &text);
