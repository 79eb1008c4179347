#pragma once
// The caption and sample text of the font dialog, without widgets.

#include <QString>

class FontChangeLogic {
public:
    static const QString kCaption;       // " 폰트(Font)지정"
    static const QString kDefaultSample; // shown when the caller gives no sample

    // The caption + " : " + sample when the sample is not blank, else the caption.
    static QString caption(const QString &sampleText);
    // The sample itself, or the default text when it is blank.
    static QString sample(const QString &sampleText);
    // The spinner's value for a size text; sizes that are not a number from 1 to 99 give 9.
    static int sizeValue(const QString &sizeText);
};
