/*
 * Runs the cell map's modal dialogs and the shared cell editor on behalf of editing code that
 * knows no widgets. A method that opens a window first checks that the application can show one
 * and that it was given a cell or map where it needs one; otherwise it hands the call to the base
 * class and returns that answer. The request methods copy the request into a dialog on the stack,
 * run it, and copy the results back after it was accepted, so cancelling leaves the caller's data
 * as it was. The cell editor differs: it is one lasting window that is reused from cell to cell.
 */
#include "views/cellmap/celldialogsview.h"

#include "gui/tools/inputindexednamedialog.h"
#include "gui/tools/inputrectdialog.h"
#include "gui/widgets/mainwindowhook.h"
#include "model/cell/cell.h"
#include "views/cellmap/celleditordialog.h"
#include "views/cellmap/cellmapautocelldialog.h"
#include "views/cellmap/cellreferencedialog.h"
#include "views/cellmap/cellmapsettingdialog.h"
#include "views/cellmap/celltageditordialog.h"
#include "views/meshedit/mesheditordialog.h"

#include <QApplication>

namespace {
// Dialogs need the widget application; the road without windows has none.
bool canShow() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }
} // namespace

KvCell* KvPickCell(QWidget* parent, KvCell* initial, const std::vector<KvTag>* tags,
                   const std::string& tag, std::string* chosenTag)
{
    // Without a widget application the answer is null and *chosenTag keeps its old value.
    if (!canShow())
        return nullptr;
    if (!parent)
        parent = KvGetMainWindowWidget();
    // The dialog gets a pointer to this record and answers in it, so the record is declared first
    // and outlives the dialog.
    CellSelectorParams params;
    params.cell = initial;
    params.tagList = tags;
    params.tag = tag;
    params.parent = parent;
    CellReferenceDialog dialog(parent);
    dialog.Execute(&params, CellReferenceFormDispType::AllCells);
    // Copied whether or not a cell was picked, so the caller can offer the same filter next time.
    if (chosenTag)
        *chosenTag = params.resultTag;
    return params.resultCell;
}

bool KvViewCellDialogs::showAutoCellDialog(KvCellMap* map)
{
    if (!map || !canShow())
        return IKvCellDialogs::showAutoCellDialog(map);
    CellMapAutoCellDialog dialog(KvGetMainWindowWidget());
    dialog.setCellMap(map);
    return dialog.exec() == QDialog::Accepted;
}

bool KvViewCellDialogs::showCellMapSettingDialog(KvCellMap* map)
{
    if (!map || !canShow())
        return IKvCellDialogs::showCellMapSettingDialog(map);
    CellMapSettingDialog dialog(KvGetMainWindowWidget());
    dialog.setCellMap(map);
    // The map is written after OK alone; a cancelled dialog has changed nothing in it.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.writeTo(map);
    return true;
}

bool KvViewCellDialogs::showMeshEditor(KvCell* cell)
{
    if (!cell || !canShow())
        return IKvCellDialogs::showMeshEditor(cell);
    // One editor per opening: its history and panels go with it.
    MeshEditorDialog dialog(KvGetMainWindowWidget());
    dialog.Open(cell);
    // True tells that the editor was opened, not that the cell was changed.
    return true;
}

bool KvViewCellDialogs::cellEditorVisible()
{
    // Asks existing() and not getInstance(), because a mere question must not create the editor.
    return CellEditorDialog::existing() && CellEditorDialog::existing()->isVisible();
}

void KvViewCellDialogs::setCellEditorEnabled(bool on)
{
    if (CellEditorDialog* editor = CellEditorDialog::existing())
        editor->setEnable(on);
}

void KvViewCellDialogs::editCell(KvCell* cell)
{
    if (!cell || !canShow())
        return IKvCellDialogs::editCell(cell);
    CellEditorDialog* editor = CellEditorDialog::getInstance();
    // Enabled before execute(), as an earlier setCellEditorEnabled(false) may still hold. Init
    // gives the name field the focus only if it is enabled, and a child of a disabled panel is
    // not.
    editor->setEnable(true);
    editor->execute(cell, cell->updateBitmap(), nullptr);
}

bool KvViewCellDialogs::askIndexedNames(KvIndexedNameRequest& request)
{
    if (!canShow())
        return IKvCellDialogs::askIndexedNames(request);
    InputIndexedNameDialog dialog(KvGetMainWindowWidget());
    dialog.setDecimalRange(request.minDigits, request.maxDigits);
    dialog.setBeginRange(request.minFirstIndex, request.maxFirstIndex);
    dialog.setBaseName(QString::fromStdString(request.baseName));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Old names go only after OK. With a first index of 5 and a count of 3 the names are made for
    // 5, 6 and 7; a count of 0 gives an empty list and still returns true.
    request.names.clear();
    const int first = dialog.getBegin();
    for (int i = 0; i < request.count; ++i)
        request.names.push_back(dialog.makeIndexedName(first + i).toStdString());
    return true;
}

bool KvViewCellDialogs::askCellRect(KvCellRectRequest& request)
{
    if (!canShow())
        return IKvCellDialogs::askCellRect(request);
    InputCellRectDialog dialog(KvGetMainWindowWidget());
    // A position may be 0 but a size starts at 1, so an empty rectangle cannot be entered within
    // these ranges.
    dialog.setXRange(0, request.maxX);
    dialog.setYRange(0, request.maxY);
    dialog.setWRange(1, request.maxW);
    dialog.setHRange(1, request.maxH);
    dialog.setX(request.x);
    dialog.setY(request.y);
    dialog.setW(request.w);
    dialog.setH(request.h);
    dialog.setUseVirtualRect(request.trimmed);
    dialog.setVirtualRectW(request.untrimmedW);
    dialog.setVirtualRectH(request.untrimmedH);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    request.x = dialog.getX();
    request.y = dialog.getY();
    request.w = dialog.getW();
    request.h = dialog.getH();
    request.trimmed = dialog.getUseVirtualRect();
    request.untrimmedW = dialog.getVirtualRectW();
    request.untrimmedH = dialog.getVirtualRectH();
    return true;
}

bool KvViewCellDialogs::editCellTags(KvCellTagEditParams& params)
{
    if (!canShow())
        return IKvCellDialogs::editCellTags(params);
    // The dialog record points to a std::list, so the tags are copied into one here. It has to
    // live until the dialog is gone, hence its place before both.
    const std::list<KvTag> source(params.tags.begin(), params.tags.end());
    CellTagEditorDialog::Params record;
    record.sourceTags = &source;
    record.targets = params.targets;
    record.caption = params.caption;
    CellTagEditorDialog dialog(KvGetMainWindowWidget());
    if (!dialog.Open(&record))
        return false;
    params.addTags = record.addNames;
    params.removeTags = record.removeNames;
    params.renamedTags = record.nameChanges;
    params.deletedTags = record.deletedNames;
    params.tagListChanged = record.modified;
    // The tag list goes back as a whole, next to the separate lists of added, removed, renamed and
    // deleted names.
    params.newTags.assign(record.resultTags.begin(), record.resultTags.end());
    return true;
}
