#pragma once
// The rules of the record window's entry aids, without widgets: the sex taken from the
// resident registration number, the telephone area code brought in by the address finder,
// when Enter in an address block runs the finder, and what a click on a road-name box does.
// None of them writes to a table; the window puts the results into its edits.

#include <QString>

class PriMainEntryAids {
public:
    // The eighth character of a resident number (the first digit behind the dash): "1" or "3"
    // gives "남", "2" or "4" gives "여", anything else an empty text.
    static QString sexFromResidentNumber(const QString &residentNumber);

    // A telephone of the block after the finder chose an address: the area code, "-" and the
    // telephone's text from its sixth character on (behind the four-position area part and its
    // dash of the mask "####-#########").
    static QString withAreaCode(const QString &areaCode, const QString &phone);

    // Enter in the postal-code edit runs the finder from the postal code while line 1 is blank.
    static bool zipEnterRunsFinder(const QString &line1);
    // Enter in line 1 runs the finder from the address unless line 1 is filled and the postal
    // code holds more than the empty mask "-" (with the mask switched off an empty code is not
    // "-", so a filled line 1 just moves on).
    static bool lineOneEnterRunsFinder(const QString &zip, const QString &line1);

    // What a click on a road-name box does to its block in insert ("입력") or edit ("수정") mode.
    enum class RoadClick {
        Nothing,          // the edits stay
        StoredMainLines,  // the block's stored main columns (DQM21..23 / DQM31..33)
        StoredOtherLines, // the block's stored other form (DQM81..83 / DQM91..93)
        Convert,          // convert the typed lot-number address to its road-name form
    };
    // edit: edit mode (else insert); storedFlag: the row's DQM80 / DQM90; ticked: the box's state
    // after the click; line1Filled: line 1 trims to something; workBlock: the work address.
    static RoadClick roadClick(bool edit, const QString &storedFlag, bool ticked, bool line1Filled, bool workBlock);

    // The two lines handed to the road-name conversion: trimmed line 1, a blank, trimmed line 2.
    static QString addressForConversion(const QString &line1, const QString &line2);
};
