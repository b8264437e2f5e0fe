#pragma once
// The pieces every page of the project settings dialog is built from: the UI texts, the
// centred title and the resizable scroll area that holds the page's controls.

#include <QString>

class QLabel;
class QListWidgetItem;
class QScrollArea;
class QWidget;

namespace projectsettingform {

// The UI text of the id (context "UI").
QString uiText(const char* id);
// A label of the UI text.
QLabel* addLabel(QWidget* parent, const char* objectName, const char* textId);
// A page's title label: 15 points, centred, at least 24 pixels high.
QLabel* addTitle(QWidget* page, const char* objectName, const char* textId);
// Fills page with a vertical layout holding title and a resizable scroll area; the returned
// widget is the area's contents, which the page lays out.
QWidget* addScrollArea(QWidget* page, QLabel* title);

// Check-list items; a null item reads false and takes no change. Enabling keeps the other
// flags.
bool getItemChecked(const QListWidgetItem* item);
bool getItemEnabled(const QListWidgetItem* item);
void setItemChecked(QListWidgetItem* item, bool checked);
void setItemEnabled(QListWidgetItem* item, bool enabled);

} // namespace projectsettingform
