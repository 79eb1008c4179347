/*
 * Translates an order or a pressed key into a 0-based item of the sort list, without state.
 */
#include "customers/persons/PriSortLogic.h"

int PriSortLogic::itemForOrder(int order)
{
    if (order < 1)
        return 0;
    return order > kItems ? kItems - 1 : order - 1;
}

PriSortLogic::KeyAction PriSortLogic::keyAction(QChar key, int *item)
{
    const ushort c = key.unicode();
    int index = -1;
    if (c >= '1' && c <= '9')
        index = c - '1';
    else if (c >= 'A' && c <= 'E')
        index = 9 + (c - 'A');
    else if (c > '9' && c < 'A')
        return KeyAction::ClearAndClose;
    if (index < 0)
        return KeyAction::Nothing;
    // Key "C" arrives here as 11, which is order 12.
    if (item)
        *item = index;
    return KeyAction::Select;
}
