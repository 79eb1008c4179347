#pragma once
// The texts and the step counter of the progress windows, without widgets.

#include <QString>

class ProgressLogic {
public:
    // The frame caption: the title trimmed, with one blank on each side.
    static QString frameCaption(const QString &title);

    int maximum() const { return max_; }
    void setMaximum(int max) { max_ = max; }
    int count() const { return count_; }
    void setCount(int count) { count_ = count; }
    // Advances the step counter; returns the new count.
    int step() { return ++count_; }

    // The cancellable window's label: "n / max".
    QString countLabel(int position) const;
    // The plain window's label: the position when the maximum is above 100, else nothing.
    QString positionLabel(int position) const;

private:
    int max_ = 100;
    int count_ = 0;
};
