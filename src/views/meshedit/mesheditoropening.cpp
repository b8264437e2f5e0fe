/*
 * Runs one editing session for a cell, from loading its picture and mesh to copying the mesh back.
 * Opening takes a snapshot of the mesh, sets up the controls and blocks in a modal loop; the show
 * event resets view and history, and the first paint fits the view. Closing leads through the
 * close event to one commit routine, which compares a second snapshot and the name with the start,
 * asks the user and can refuse to close. The mesh is copied to the cell only after a yes.
 */
#include "views/meshedit/mesheditordialog.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/partanimeundo.h"
#include "foundation/files/path.h"
#include "foundation/platform/os.h"
#include "gui/commands/keybindcontroller.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/lineedit.h"
#include "model/anim/animation.h"
#include "model/anim/partanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "model/message/messagedisplay.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "model/undo/globalundobuffer.h"
#include "playback/animecontroller.h"
#include "playback/opengl/opengltexture.h"
#include "views/meshedit/mesheditorlocal.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <vector>

using meshedit::ui;

// ---- opening

void MeshEditorDialog::Open(KvCell* cell)
{
    m_width = std::max(m_width, 200);
    m_height = std::max(m_height, 200);
    setGeometry(m_x, m_y, m_width, m_height);
    m_cell = cell;
    m_model.setCell(cell);
    // Without a cell exec() is not reached, so no dialog appears.
    if (!cell)
        return;

    QImage* texture = cell->getSrcMapImageBitmapComponent();
    m_textureImage = texture ? texture->copy() : QImage();
    KvImage* image = cell->getSrcMapImage();
    int texWidth = KvGL_convPow2(m_textureImage.width());
    int texHeight = KvGL_convPow2(m_textureImage.height());
    if (image)
        if (const auto* t = dynamic_cast<const KvOpenGLTexture*>(image->getTexture())) {
            texWidth = t->getTexWidth();
            texHeight = t->getTexHeight();
        }
    QRect cut(cell->pos.x, cell->pos.y, cell->size.x, cell->size.y);
    // The first and last uv serve as opposite corners, so uvs must not be empty. QRect's second
    // point is inclusive, hence the - 1: u from 0.25 to 0.5 on a width of 256 gives columns 64 to
    // 127. Equal or reversed corners leave the cell's own rectangle in use.
    const KvVector2& first = cell->uvs.front();
    const KvVector2& last = cell->uvs.back();
    if (last.x > first.x && last.y > first.y)
        cut = QRect(QPoint(int(first.x * texWidth), int(first.y * texHeight)),
                    QPoint(int(last.x * texWidth) - 1, int(last.y * texHeight) - 1));
    m_cellImage = m_textureImage.isNull() ? QImage() : m_textureImage.copy(cut);
    m_scratchImage = QImage(cell->size.x + 32, cell->size.y + 32, QImage::Format_RGBA8888);
    m_image->resize(m_scratchImage.size());
    m_imageOpacity = 1.0f;

    KvTriBuilder& builder = m_model.builder();
    m_model.builder().clear();
    m_model.previewBuilder().clear();
    std::vector<int> innerSelection;
    if (cell->ismesh) {
        builder.CopyFromCell(cell, m_model.autoMesh(), innerSelection, m_model.errorCode());
        builder.make(cell, m_model.autoMesh(), m_model.errorCode(), false);
        // The state that onClose compares with to tell whether the mesh was changed.
        snapshot_(&m_initial);
        m_initial.divtype = int(cell->divtype);
        m_initial.divw = cell->divw;
        m_initial.divh = cell->divh;
    } else {
        m_initial.clear();
        builder.clear();
        builder.divtype = KvMeshDivType::unknown;
    }

    if (image)
        m_model.autoMesh().setImage(*image, cell->pos.x, cell->pos.y, cell->size.x, cell->size.y);
    const double m = std::min(cell->size.x, cell->size.y);
    auto& generator = m_model.autoMesh().generator();
    // The spacing follows the shorter side: a cell of 100 by 60 gives a spacing of 12 and an area
    // of 72.
    const double space = m / 5;
    generator.setSpace(space);
    generator.setMargin(5);
    generator.setEpsilon(1);
    generator.setArea(space * space * 0.5);

    m_opening = true;
    m_trackBarMargin->setValue(5);
    m_noInner->setChecked(false);
    m_cellHadNoMesh = !cell->ismesh;
    if (cell->ismesh && cell->divtype == KvMeshDivType::boxdiv) {
        funcManual();
        {
            // The handler is called by hand below; without the blocker a changed index could run
            // it a second time.
            const QSignalBlocker block(m_meshType);
            m_meshType->setCurrentIndex(1);
        }
        PopupBoxMeshTypeChange(nullptr);
        m_opening = false;
    } else if (cell->ismesh && cell->divtype == KvMeshDivType::polyline) {
        {
            const QSignalBlocker block(m_meshType);
            m_meshType->setCurrentIndex(0);
        }
        PopupBoxMeshTypeChange(nullptr);
        funcManual();
        m_opening = false;
    } else if (cell->ismesh) {
        m_opening = false;
    } else {
        {
            const QSignalBlocker block(m_meshType);
            m_meshType->setCurrentIndex(0);
        }
        PopupBoxMeshTypeChange(nullptr);
        funcAuto();
        m_opening = false;
        // Unlike the set-up calls above, this one runs with m_opening already off.
        autoMeshValueChanged(5, false);
    }
    m_outerpoint->setChecked(true);
    m_model.setCreationKind(0);
    m_createMethod->setEnabled(true);
    m_insert->setChecked(true);
    m_image->update();
    setWindowTitle(ui("MeshEditorForm_Name"));

    QtlWindowStateFile* states = QtlWindowStateFile::getInstance();
    states->addWindowState(new MeshEditorDialogState(this));
    states->restoreFromJson("default.json", this);

    // Fitting needs the widget's laid-out size, so it waits for the first paint. The flag has to
    // be set before exec(), which shows the dialog and returns only once it is closed.
    m_fitPending = true;
    exec();
    states->saveToJson("default.json", -1);
}

// Makes both the opening and the closing state, so the two are cut in the same way and can be
// compared directly. The const_cast only reaches builder(); nothing is written through it.
void MeshEditorDialog::snapshot_(MESHUNDODATA* s) const
{
    const KvTriBuilder& b = const_cast<MeshEditorModel&>(m_model).builder();
    s->clear();
    s->divtype = int(b.divtype);
    s->divw = b.divw;
    s->divh = b.divh;
    // Whole pixels, truncated: a point moved by less than a pixel and back is no change.
    const auto whole = [](const std::vector<KvVector2>& points) {
        std::vector<KvVector2> out;
        out.reserve(points.size());
        for (const KvVector2& p : points)
            out.emplace_back(std::trunc(p.x), std::trunc(p.y));
        return out;
    };
    s->outerPoints = whole(b.outerPoints);
    s->innerPoints = whole(b.innerPoints);
}

// ---- Qt events

void MeshEditorDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (!m_fitPending)
        return;
    // Cleared before fitting, because fitting asks for a repaint and would otherwise start again
    // with each one.
    m_fitPending = false;
    if (m_cellHadNoMesh)
        funcFitCell();
    else
        ButtonFitClick(nullptr);
}

void MeshEditorDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Sizes set before the dialog is shown must not overwrite the remembered geometry.
    if (m_shown) {
        m_x = x();
        m_y = y();
        m_width = width();
        m_height = height();
    }
}

void MeshEditorDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    gKeyBindController.addHandler(this, QList<QString>{"MeshEditor", ""});
    m_closed = false;
    // Undo starts afresh here and cannot go back to before the dialog was shown.
    m_model.clearHistory();
    m_model.SelectClear();
    m_panOffset = KvVector2(0, 0);
    m_lastMouseX = m_lastMouseY = 0;
    clearInteraction_();
    m_dragCreateCounter = 0;
    ZoomRateUpdated();
    m_model.setCreationKind(0);
    updateControl();
    const bool packed = m_cell && m_cell->getSrcMap() && m_cell->getSrcMap()->isPacked();
    m_cellNameEdit->setEnabled(!packed);
    m_splitX->setValue(5);
    m_splitY->setValue(5);
    m_scaleX->setValue(100);
    m_scaleY->setValue(100);
    if (m_cell)
        m_cellNameEdit->setText(QString::fromStdString(m_cell->name()));
    // m_shown is set only at the end, so it is still false here on the first show. A packed map
    // has its name field disabled, and then the focus stays where it is.
    if (!m_shown && m_cellNameEdit->isEnabled())
        m_cellNameEdit->setFocus();
    imageUpdated();
    m_shown = true;
}

void MeshEditorDialog::closeEvent(QCloseEvent* event)
{
    bool allow = true;
    onClose(allow);
    // A refused close leaves the dialog in use, so its key handler, added in showEvent, is removed
    // only past this test.
    if (!allow) {
        event->ignore();
        return;
    }
    gKeyBindController.removeHandler(this);
    // QDialog's own close would go round through reject() again.
    event->accept();
    // The result is Rejected after a commit too, so it does not tell whether the mesh was applied.
    QDialog::done(QDialog::Rejected);
}

void MeshEditorDialog::accept() { close(); }

void MeshEditorDialog::reject() { close(); }

// ---- close and commit

void MeshEditorDialog::on_CellNameEdit_editingFinished()
{
    const std::string text = m_cellNameEdit->text().trimmed().toStdString();
    // A blank name, spaces included, falls back to the cell's current one.
    if (text.empty()) {
        if (m_cell)
            m_cellNameEdit->setText(QString::fromStdString(m_cell->name()));
        return;
    }
    m_cellNameEdit->setText(QString::fromStdString(text));
    std::string cleaned = KvPath::replaceUnusableLettersForFilename(text, " ");
    m_cellNameEdit->setText(QString::fromStdString(cleaned));
    if (KvEqualsOSReservedWord(cleaned))
        cleaned += "_";
    m_cellNameEdit->setText(QString::fromStdString(cleaned));
}

// Tells whether an animation using the cell has deform keys. As a plain question it stops at the
// first one found; with remove set it goes through all users and deletes the keys.
bool MeshEditorDialog::isDeformKey(bool remove)
{
    if (!m_cell)
        return false;
    std::vector<KvPartAnime*> users;
    if (m_cell->getPartAnimeReferences(&users) == 0)
        return false;
    bool r = false;
    for (KvPartAnime* pa : users) {
        if (!pa || !pa->keyframes(KvAttributeKind::DEFM))
            continue;
        r = true;
        if (!remove)
            break;
        KvPartAnimeUndo::removeAllKeyframes(pa, KvAttributeKind::DEFM);
    }
    return r;
}

// Tells whether a mesh part uses the cell, and with remove set also drops the bind info. A part
// without an animation still counts for the answer, though nothing is removed for it.
bool MeshEditorDialog::removeAllMeshBind(bool remove)
{
    if (!m_cell)
        return false;
    std::vector<KvPartAnime*> users;
    m_cell->getPartAnimeReferences(&users);
    bool r = false;
    for (KvPartAnime* pa : users) {
        if (!pa || !pa->part() || pa->part()->type != KvPartType::mesh)
            continue;
        r = true;
        if (remove && pa->animation())
            gModelController.removeBindInfo(pa->animation()->pack(), pa->part());
    }
    return r;
}

void MeshEditorDialog::onClose(bool& allow)
{
    // Closing with the cursor still in the field can come before editingFinished, so the name is
    // cleaned up here before it is compared.
    if (m_cellNameEdit->hasFocus())
        on_CellNameEdit_editingFinished();
    allow = true;
    if (m_closed)
        return;
    m_x = x();
    m_y = y();
    m_width = width();
    m_height = height();
    m_shown = false;
    snapshot_(&m_closing);
    const std::string name = m_cellNameEdit->text().toStdString();
    if (!m_cell || (m_closing == m_initial && name == m_cell->name())) {
        m_closed = true;
        return;
    }
    const bool meshPart = removeAllMeshBind(false);
    const char* question =
        isDeformKey(false) || meshPart ? "Message_InfoMeshRemoveDeformKey" : "Message_InfoMeshApply";
    const KvQueryResult answer =
        KvShowMessageDirect_(question, KvMsgDlgType_Information,
                             KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn_Yes);
    // A no still closes the dialog, since allow stays true; only the copy to the cell is skipped.
    if (answer == KvQueryResult_No) {
        m_closed = true;
        return;
    }
    KvTriBuilder& b = m_model.builder();
    // Built before the copy to the cell, so that on an error the dialog can stay open for
    // corrections. m_shown was cleared above and has to be set again for that.
    b.make(m_cell, m_model.autoMesh(), m_model.errorCode(), false);
    if (m_model.errorCode() != KvTriBuilder::NoError) {
        m_model.showMeshErrorMessage();
        clearInteraction_();
        m_shown = true;
        allow = false;
        return;
    }
    // The rename comes before the grouping begins and so is not part of the undo group.
    if (!m_cell->name().empty() && name != m_cell->name())
        gModelController.RenameObjectName(m_cell, name, nullptr);
    // Puts the mesh copy and the removal of keys and binds into one undo group. Nothing returns
    // before endGrouping(), and a new early exit in between would leave the group open.
    if (gUndoBuffer)
        gUndoBuffer->beginGrouping();
    b.CopyToCell(m_cell);
    // Deform keys fit only the old vertices, whether an animation is played or not: one left
    // would move the new vertices by offsets never made for them.
    isDeformKey(true);
    removeAllMeshBind(true);
    KvProject* project = gController.getProject();
    if (project && project->currentPart())
        gModelController.UpdateAttibuteWindowsRequest(m_cell->getSrcMap());
    // The pointer is loaded once, so the test and the call work on the same controller.
    if (KvAnimeController* anime = gAnimeController.load())
        anime->rebuild();
    if (m_cellNameEdit->isEnabled())
        m_cellNameEdit->setFocus();
    m_closed = true;
    if (gUndoBuffer)
        gUndoBuffer->endGrouping();
}
