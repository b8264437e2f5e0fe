#pragma once
// A popup menu of interpolation types at the mouse cursor; the chosen type comes back.

#include "foundation/interp/interpolation.h"

#include <QMenu>

#include <map>
#include <vector>

class QAction;
class QWidget;

class InterpolationPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit InterpolationPopupMenu(QWidget* parent);

    std::map<QAction*, KvInterpolationType> types;
    int32_t result = -1; // -1: nothing chosen

public slots:
    void item_triggered(bool checked);
};

// Shows the types in the given order and returns the one chosen; invalid (-1) when the menu
// closes without a choice, and at once, showing nothing, for an empty list or while the
// menu is open already (a command arriving during its event loop). The current type marks
// no entry.
KvInterpolationType KvOpenInterpolationSelector(QWidget* parent,
                                                const std::vector<KvInterpolationType>& types,
                                                KvInterpolationType current);
// The menu once it has been made; null before the first use.
InterpolationPopupMenu* KvInterpolationSelectorMenu();
