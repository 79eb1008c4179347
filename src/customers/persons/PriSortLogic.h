#pragma once
// The rules of the sort-order dialog over a personal-customer data set: which of its 14 items
// stands for an order, and what a key press does.

#include <QChar>

class PriSortLogic {
public:
    static constexpr int kItems = 14;

    // The item (0-based) selected for the data set's order: order - 1, the last item for a
    // higher order, the first for record order.
    static int itemForOrder(int order);
    // The order an item selects (item + 1).
    static int orderForItem(int item) { return item + 1; }

    enum class KeyAction { Nothing, Select, ClearAndClose };
    // "1".."9" and "A".."E" select the item whose label starts with them (*item) and close;
    // the characters between "9" and "A" clear the selection and close without changing the
    // order; other keys (lower-case letters too) do nothing.
    static KeyAction keyAction(QChar key, int *item = nullptr);
};
