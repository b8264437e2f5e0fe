#pragma once
// A list box's drop-down as wide as its entries are drawn there: the style draws them as menu
// entries, with room for a tick, wider than the box that shows the current one, and would
// otherwise shorten them to "…".

#include <QObject>

class QComboBox;

// Makes the box's drop-down open at least as wide as its widest entry is drawn.
void KvFitDropDownToEntries(QComboBox* box);

// Widens each drop-down of the application's list boxes to its entries as it opens; installed
// on the application.
class KvDropDownWidener : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
