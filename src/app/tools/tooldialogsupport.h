#pragma once
// What the tool dialogs share: their texts by id and the saving of the option file that holds
// their settings records.

#include "gui/tools/tooltexts.h"

#include <QString>
#include <QWidget>

namespace kvtools {

// Writes the editor options to their default file.
void saveOptionFile();
// A form's own text: its translation in the form's context, else the source text itself.
QString formSourceText(const char* context, const char* source);
// A widget of a form made in code, under its object name.
template <class W> W* makeNamed(QWidget* parent, const char* name)
{
    auto* widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace kvtools
