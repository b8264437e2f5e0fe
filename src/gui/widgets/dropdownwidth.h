#pragma once
// A list box's drop-down as wide as its entries are drawn there: the style draws them as menu
// entries, with room for a tick, wider than the box that shows the current one, and would
// otherwise shorten them to "…". Called once the entries are in and the box has its style.

class QComboBox;

void KvFitDropDownToEntries(QComboBox* box);
