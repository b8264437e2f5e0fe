/*
 * Turns the input and paint events of the picture widget into mesh editing: an event filter passes
 * them to handlers that zoom, pan, select, move or create points, and one routine paints the
 * result. Painting also stores where the cell's corner lies on the widget, and the mouse handlers
 * convert positions with that origin and the current scale, so they rely on the last paint. A
 * press picks a mode (pan, band, move, deselect or drag-create), moves feed it and the release
 * ends it. Points are kept in the model's builder in cell pixels, and a dragged selection reaches
 * the model only at release.
 */
#include "views/meshedit/mesheditordialog.h"

#include "foundation/interp/interpolation.h"
#include "foundation/qtsupport/trackpadwheel.h"
#include "gui/commands/gui.h"
#include "gui/widgets/floatingtoolwidget.h"
#include "model/cell/cell.h"
#include "views/meshedit/mesheditorlocal.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using meshedit::checked;

namespace {

// fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb drops; 0x80ff8000 has
// to stay half transparent.
QColor argb(unsigned value) { return QColor::fromRgba(value); }

// Flips the selection of one point, outer or inner as the flag says. An index below 0, the hit
// tests' answer for a miss, changes nothing, so a caller can pass both hits unchecked.
void toggle(std::vector<int> const& list, int index, MeshEditorModel& model, bool outer)
{
    if (index < 0)
        return;
    const bool present = std::find(list.begin(), list.end(), index) != list.end();
    if (outer)
        present ? model.cancelPolylineSelect(index) : model.addPolylineSelect(index);
    else
        present ? model.cancelInnerPointSelect(index) : model.addInnerPointSelect(index);
}

// Cuts toward zero, unlike a floor: 7.9 becomes 7 and -7.9 becomes -7.
KvVector2 truncated(const KvVector2& p) { return KvVector2(std::trunc(p.x), std::trunc(p.y)); }

} // namespace

// ---- the event filter of "Image1"

bool MeshEditorDialog::ImageEventHandler::eventFilter(QObject* watched, QEvent* event)
{
    MeshEditorDialog* d = m_dialog;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        d->Image1MouseDown(watched, e->button(), e->modifiers(), float(e->position().x()),
                           float(e->position().y()));
        // False lets the widget go on to handle the event itself; true, as after painting, ends it
        // here.
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        d->Image1MouseUp(watched, e->button(), e->modifiers(), float(e->position().x()),
                         float(e->position().y()));
        return false;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        d->Image1MouseMove(watched, e->modifiers(), float(e->position().x()),
                           float(e->position().y()));
        return false;
    }
    // Hover moves also come while no button is held and mouse tracking is off, so the hovered edge
    // and the cursor keep following the pointer.
    case QEvent::HoverMove: {
        auto* e = static_cast<QHoverEvent*>(event);
        d->Image1MouseMove(watched, e->modifiers(), float(e->position().x()),
                           float(e->position().y()));
        return false;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* e = static_cast<QKeyEvent*>(event);
        // X11 repeats a held key as release and press pairs: only the real ones count.
        if (e->key() == Qt::Key_Space && !e->isAutoRepeat())
            d->m_spaceHeld = event->type() == QEvent::KeyPress;
        return false;
    }
    case QEvent::Paint: {
        // A paint event that arrives while another is being handled is swallowed, so no second
        // QPainter is opened on the widget meanwhile.
        if (d->m_paintGuard)
            return true;
        d->m_paintGuard = true;
        auto* w = static_cast<QWidget*>(watched);
        QPainter painter(w);
        d->Image1Paint(watched, &painter, QRectF(w->rect()));
        event->accept();
        d->m_paintGuard = false;
        return true;
    }
    case QEvent::Resize:
        if (d->m_editPanel)
            d->m_editPanel->adjustPosition();
        if (d->m_viewPanel)
            d->m_viewPanel->adjustPosition();
        return false;
    case QEvent::Wheel: {
        auto* e = static_cast<QWheelEvent*>(event);
        int delta = 0;
        // A true result means that this event gives no zoom step: it is marked ignored and goes no
        // further.
        if (qtliblayer::adjustWheelDeltaForTrackpad(e, &delta, 2, -1)) {
            e->ignore();
            return true;
        }
        bool handled = false;
        d->Image1MouseWheel(watched, e->modifiers(), delta, handled);
        return false;
    }
    case QEvent::HoverLeave:
        // -1 stands for no edge; without the reset the last one would stay lit after the pointer
        // has left.
        d->m_hoveredEdge = -1;
        d->m_image->update();
        return false;
    default:
        return false;
    }
}

// ---- view

void MeshEditorDialog::ZoomRateUpdated()
{
    m_zoomRate->setText(QString::fromStdString(KvGUIStringArgs("CellEditZoomRate", m_zoomPercent)));
    // Half the shown percentage, which the users of the scale divide by 100: at 200 one cell pixel
    // covers one widget pixel, at 20 the factor is 0.1 and at 3200 it is 16.
    m_drawScale = float(m_zoomPercent) * 0.5f;
}

void MeshEditorDialog::imageUpdated()
{
    m_image->update();
    m_vertexCount->setText(m_vertexCountPrefix +
                           QString::number(m_model.builder().outerPoints.size()));
    m_innerCount->setText(m_innerCountPrefix + QString::number(m_model.builder().innerPoints.size()));
}

// The wheel shifts a position by 60 per event within 20 to 3200, and the zoom is read off an
// accelerating curve over it, so steps are fine when zoomed out and coarse when zoomed in. A delta
// of 0 counts as a step down.
void MeshEditorDialog::Image1MouseWheel(QObject*, Qt::KeyboardModifiers, int delta, bool& handled)
{
    if (delta > 0)
        m_wheelPosition = std::min(m_wheelPosition + 60, 3200.0f);
    else
        m_wheelPosition = std::max(m_wheelPosition - 60, 20.0f);
    m_zoomPercent = int(KvInterpolate(KvInterpolationType::acceleration, 1,
                                      m_wheelPosition / 3200.0f, 20, 3200, nullptr));
    ZoomRateUpdated();
    imageUpdated();
    handled = true;
}

void MeshEditorDialog::fitZoom_(double width, double height)
{
    // A flat box fits by its other side; one without any extent gives no ratio: the zoom stays.
    if (width <= 0 && height <= 0) {
        ZoomRateUpdated();
        imageUpdated();
        return;
    }
    // Infinity makes a side without extent lose the min, so the other side alone decides.
    const float none = std::numeric_limits<float>::infinity();
    const float r = std::min(width > 0 ? float(m_image->width() / width) : none,
                             height > 0 ? float(m_image->height() / height) : none);
    // Rounds the ratio down to tenths so that the box still fits: 1.57 gives 157, then 15, then
    // 300 percent, which is a factor of 1.5. A ratio below 0.1 gives 0 and takes the lowest zoom,
    // 20.
    const int k = int(r * 100) / 10;
    m_zoomPercent = k < 1 ? 20 : std::min(20 * k, 3200);
    // Inverse of the wheel's curve, taken as 20 + 3180 * t * t, so that the next wheel step goes
    // on from the fitted zoom. 200 percent gives sqrt(180 / 3180) * 3200, about 761.
    m_wheelPosition = float(std::sqrt((m_zoomPercent - 20) / 3180.0) * 3200);
    ZoomRateUpdated();
    imageUpdated();
}

// Centres the view on the mesh and zooms to its box. Two outer points or fewer make no polygon: in
// manual mode that is reported as a vertex error and the view stays, in automatic mode the preview
// mesh is measured instead.
void MeshEditorDialog::ButtonFitClick(QObject*)
{
    if (!m_cell)
        return;
    KvTriBuilder* b = &m_model.builder();
    if (b->outerPoints.size() <= 2) {
        if (!isAutomatic()) {
            m_model.errorCode() = KvTriBuilder::VertexError;
            m_model.showMeshErrorMessage();
            clearInteraction_();
            return;
        }
        b = &m_model.previewBuilder();
    }
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (const auto* list : {&b->outerPoints, &b->innerPoints})
        for (const KvVector2& p : *list) {
            // The first point seeds the box. Growing it from the zeros would pull in the cell's
            // corner: points from x 40 to 60 have to give a width of 20, not 60.
            if (!any) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                any = true;
            }
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    KvVector2 c;
    m_model.MeshCenterPoint(b, &c, false);
    // Painting puts the cell's centre at the widget's centre plus the pan, so this shift brings
    // the mesh centre there instead. For a cell 100 wide and c.x 30 the pan is 20 cell pixels.
    m_panOffset = KvVector2(float(m_cell->size.x * 0.5 - c.x), float(m_cell->size.y * 0.5 - c.y));
    fitZoom_(maxX - minX, maxY - minY);
}

void MeshEditorDialog::funcFitCell()
{
    m_panOffset = KvVector2(0, 0);
    if (m_cell)
        fitZoom_(m_cell->size.x, m_cell->size.y);
}

// Returns the first outer point within 6 of the position, or -1. The position is in widget pixels
// counted from the painted origin, not in cell pixels: the points are scaled up to it, so the
// reach on screen is the same at any zoom.
int MeshEditorDialog::isPolylinePoint(float x, float y) const
{
    const float s = m_drawScale / 100;
    const auto& points = const_cast<MeshEditorModel&>(m_model).builder().outerPoints;
    for (size_t i = 0; i < points.size(); ++i)
        if (KvIsInCircle(KvVector2(x, y), 6, KvVector2(points[i].x * s, points[i].y * s)))
            return int(i);
    return -1;
}

// The same test for the inner points. It is independent of the outer one, so one press can hit a
// point of each list.
int MeshEditorDialog::isInnerPointPoint(float x, float y) const
{
    const float s = m_drawScale / 100;
    const auto& points = const_cast<MeshEditorModel&>(m_model).builder().innerPoints;
    for (size_t i = 0; i < points.size(); ++i)
        if (KvIsInCircle(KvVector2(x, y), 6, KvVector2(points[i].x * s, points[i].y * s)))
            return int(i);
    return -1;
}

// Inverse of the mapping used in painting: with the origin at 150 and a factor of 2, widget x 170
// is cell x 10.
KvVector2 MeshEditorDialog::toCell_(float x, float y) const
{
    const float s = m_drawScale / 100;
    return KvVector2(float((x - m_originX) / s), float((y - m_originY) / s));
}

void MeshEditorDialog::Image1Paint(QObject*, QPainter* p, const QRectF& rect)
{
    if (m_closed || !m_cell)
        return;
    m_lastPaintRect = rect;
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setOpacity(1);
    p->fillRect(rect, QColor(m_bgColor.r, m_bgColor.g, m_bgColor.b, m_bgColor.a));
    const double s = m_drawScale / 100.0;
    const QPointF centre = rect.center();
    const double cw = m_cell->size.x, ch = m_cell->size.y;
    // The pan is in cell pixels and so grows with the zoom: a widget 400 wide, a cell 100 wide, a
    // factor of 2 and a pan of 10 give 200 + 20 - 100 = 120. A changed pan or zoom moves this
    // origin only at the next paint.
    m_originX = centre.x() + m_panOffset.x * s - cw * s * 0.5;
    m_originY = centre.y() + m_panOffset.y * s - ch * s * 0.5;
    auto at = [this, s](const KvVector2& v) {
        return QPointF(m_originX + v.x * s, m_originY + v.y * s);
    };

    p->setOpacity(m_imageOpacity);
    // The whole texture is shifted by the cell's position in it, so the cell's own part falls
    // exactly under the cell image drawn next.
    if (!m_textureImage.isNull())
        p->drawImage(QRectF(m_originX - m_cell->pos.x * s, m_originY - m_cell->pos.y * s,
                            m_textureImage.width() * s, m_textureImage.height() * s),
                     m_textureImage, QRectF(0, 0, m_textureImage.width(), m_textureImage.height()));
    if (!m_cellImage.isNull())
        p->drawImage(QRectF(m_originX, m_originY, cw * s, ch * s), m_cellImage,
                     QRectF(0, 0, cw, ch));
    p->setOpacity(1);

    auto circle = [p](const QPointF& c, double r, const QColor& colour) {
        p->setPen(QPen(colour));
        p->setBrush(colour);
        p->drawEllipse(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
    };
    auto triangles = [&](const KvTriBuilder& b) {
        for (const auto& t : b.indices) {
            if (std::any_of(t.begin(), t.end(),
                            [&](int i) { return i < 0 || size_t(i) >= b.vertices.size(); }))
                continue;
            const QPointF a = at(b.vertices[t[0]]), bb = at(b.vertices[t[1]]),
                          c = at(b.vertices[t[2]]);
            p->drawLine(a, bb);
            p->drawLine(bb, c);
            p->drawLine(c, a);
        }
    };

    // Automatic mode outside the grid type shows the generated preview alone; the builder's
    // points, the selection and the band are left out.
    if (isAutomatic() && !isGridType()) {
        p->setPen(QPen(argb(0x80ff8000), 2));
        p->setBrush(argb(0x80ff8000));
        const KvTriBuilder& preview = m_model.previewBuilder();
        triangles(preview);
        for (const KvVector2& v : preview.outerPoints)
            circle(at(v), 2, argb(0xffff8000));
        return;
    }

    const KvTriBuilder& b = m_model.builder();
    // During a move the triangles still belong to the old positions, so they are hidden until the
    // release.
    if (!m_moving) {
        p->setPen(QPen(argb(0xff808080), 1));
        p->setBrush(Qt::white);
        triangles(b);
    }
    // Previews a move: selected points are shifted for drawing only. With snapping the sum is cut,
    // not the offset, so 10.7 + 2.6 gives 13.
    auto moved = [&](const KvVector2& v, bool selected) {
        if (!selected)
            return v;
        KvVector2 r(v.x + m_moveOffset.x, v.y + m_moveOffset.y);
        return m_snap ? truncated(r) : r;
    };
    if (b.divtype == KvMeshDivType::polyline) {
        const bool free = !isGridType();
        const bool hoverMarks = m_insert->isChecked() && m_outerpoint->isChecked() &&
                                !checked("MeshEditorSelect") && free && !m_band;
        std::vector<KvVector2> pts;
        for (size_t i = 0; i < b.outerPoints.size(); ++i)
            pts.push_back(moved(b.outerPoints[i], m_model.isPolylineSelect(int(i))));
        // Line i runs from point i - 1 to point i. For 0 it has no length here: edge 0 is the
        // closing one, from the last point to the first, and is drawn below.
        for (size_t i = 0; i < pts.size(); ++i) {
            const QColor colour = hoverMarks && int(i) == m_hoveredEdge ? argb(0xff00ffff) : Qt::white;
            p->setOpacity(0.7);
            p->setPen(QPen(colour, 2));
            p->drawLine(at(pts[i == 0 ? 0 : i - 1]), at(pts[i]));
        }
        if (!pts.empty()) {
            // In push-back mode the closing edge is lit whichever edge is hovered.
            QColor colour = Qt::white;
            if (hoverMarks && m_hoveredEdge == 0)
                colour = argb(0xff00ffff);
            else if (m_pushback->isChecked() && m_outerpoint->isChecked() &&
                     !checked("MeshEditorSelect") && free)
                colour = argb(0xff00ffff);
            p->setPen(QPen(colour, 2));
            p->drawLine(at(pts.back()), at(pts.front()));
        }
        p->setOpacity(1);
        for (size_t i = 0; i < pts.size(); ++i) {
            if (m_model.isPolylineSelect(int(i)))
                circle(at(pts[i]), 4, argb(0xffff0000));
            const bool last = i + 1 == pts.size() && !m_insert->isChecked();
            circle(at(pts[i]), 2, last ? argb(0xff0080ff) : argb(0xff00ff00));
        }
    }
    for (size_t i = 0; i < b.innerPoints.size(); ++i) {
        const bool selected = m_model.isInnerPointSelect(int(i));
        const QPointF c = at(moved(b.innerPoints[i], selected));
        if (selected)
            circle(c, 4, argb(0xffff0000));
        circle(c, 2, argb(0xff008000));
    }
    // During a band selection m_lastMouseX and m_lastMouseY hold the starting corner in cell
    // pixels, while panning and moving keep widget pixels there. Both corners therefore go through
    // at(). A band without extent is not drawn.
    if (m_band && (m_lastMouseX != m_bandEnd.x || m_lastMouseY != m_bandEnd.y)) {
        p->setPen(QPen(argb(0xffffff00), 1));
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setBrush(Qt::NoBrush);
        const QRectF band =
            QRectF(at(KvVector2(m_lastMouseX, m_lastMouseY)), at(m_bandEnd)).normalized();
        p->drawRect(band.toRect());
        p->setRenderHint(QPainter::Antialiasing, true);
    }
}

void MeshEditorDialog::Image1MouseDown(QObject*, Qt::MouseButton button,
                                       Qt::KeyboardModifiers modifiers, float x, float y)
{
    // Key events go to the focused widget, so this lets the filter see the space key that turns a
    // press into a pan.
    m_image->setFocus();
    if (isAutomatic() && !isGridType()) {
        clearInteraction_();
        return;
    }
    const float s = m_drawScale / 100;
    const float px = float(x - m_originX), py = float(y - m_originY);
    const KvVector2 c(px / s, py / s);
    m_hitOuter = isPolylinePoint(px, py);
    m_hitInner = isInnerPointPoint(px, py);
    m_image->setMouseTracking(true);
    if (button == Qt::MiddleButton || m_spaceHeld) {
        clearInteraction_();
        m_panning = true;
        m_image->setCursor(KvGUI::crSizeAll);
        m_lastMouseX = x;
        m_lastMouseY = y;
        return;
    }
    // Grid types can be panned but their points are not edited by mouse, so this test has to
    // follow the pan branch.
    if (isGridType() || isAutomatic())
        return;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool hit = m_hitOuter >= 0 || m_hitInner >= 0;
    const bool anySelected = !m_model.selectedOuter().empty() || !m_model.selectedInner().empty();
    // A band starts only off a point; Shift on a point goes on to selecting and moving it.
    if ((checked("MeshEditorSelect") || (modifiers & Qt::ShiftModifier)) && !hit) {
        clearInteraction_();
        m_model.SelectClear();
        m_band = true;
        m_lastMouseX = c.x;
        m_lastMouseY = c.y;
        m_bandEnd = c;
        return;
    }
    if (!hit && !ctrl) {
        // With something selected, a press on empty space just drops the selection, at release,
        // and creates no point.
        if (anySelected) {
            clearInteraction_();
            m_deselectOnRelease = true;
            m_image->update();
            return;
        }
        // Saved before the first change and once per stroke: the points that the move handler adds
        // during the drag come without a save of their own.
        m_model.save();
        m_model.SelectClear();
        m_model.pointCreate(c.x, c.y, modes_());
        m_model.builder().make(m_cell, m_model.autoMesh(), m_model.errorCode(), true);
        m_dragCreateCounter = 0;
        m_panning = m_moving = m_band = m_deselectOnRelease = false;
        m_dragCreate = true;
        imageUpdated();
        return;
    }
    if (hit) {
        if (ctrl) {
            if (anySelected) {
                m_moving = true;
                m_lastMouseX = x;
                m_lastMouseY = y;
            }
            toggle(m_model.selectedOuter(), m_hitOuter, m_model, true);
            toggle(m_model.selectedInner(), m_hitInner, m_model, false);
        } else {
            const bool outerSelected = m_hitOuter >= 0 && m_model.isPolylineSelect(m_hitOuter);
            const bool innerSelected = m_hitInner >= 0 && m_model.isInnerPointSelect(m_hitInner);
            if (anySelected) {
                m_moving = true;
                m_lastMouseX = x;
                m_lastMouseY = y;
            }
            // Pressing a selected point keeps the whole selection, so that several points can be
            // dragged together; clearing first would leave just one.
            if (outerSelected || (m_hitOuter < 0 && innerSelected) || innerSelected) {
                m_image->update();
                return;
            }
            m_model.SelectClear();
            // When both kinds lie under the pointer, the outer point wins.
            if (m_hitOuter >= 0)
                m_model.addPolylineSelect(m_hitOuter);
            else
                m_model.addInnerPointSelect(m_hitInner);
        }
    }
    clearInteraction_();
    // Ctrl on empty space arrives here too, so a drag from there moves the current selection. The
    // start is kept in widget pixels.
    m_moving = true;
    m_lastMouseX = x;
    m_lastMouseY = y;
    updateControl();
    m_image->update();
}

void MeshEditorDialog::Image1MouseMove(QObject*, Qt::KeyboardModifiers modifiers, float x, float y)
{
    const float s = m_drawScale / 100;
    if (m_panning) {
        // Adds the way since the last event in cell pixels: 10 widget pixels at a factor of 2
        // shift the pan by 5. The stored position has to advance each time, or the same way would
        // be added again.
        m_panOffset = KvVector2(m_panOffset.x + (x - m_lastMouseX) / s,
                                m_panOffset.y + (y - m_lastMouseY) / s);
        m_lastMouseX = x;
        m_lastMouseY = y;
        m_image->update();
        return;
    }
    const float px = float(x - m_originX), py = float(y - m_originY);
    m_mouseCellX = std::trunc(px / s);
    m_mouseCellY = std::trunc(py / s);
    const int edge =
        KvAutoMesh::nearestEdge(m_model.builder().outerPoints, KvVector2(m_mouseCellX, m_mouseCellY));
    if (edge != m_hoveredEdge) {
        m_hoveredEdge = edge;
        m_image->update();
    }
    if (m_band) {
        m_bandEnd = KvVector2(px / s, py / s);
        m_image->update();
        return;
    }
    if (m_dragCreate) {
        ++m_dragCreateCounter;
        // With a value of 5, the 5th, 10th and 15th move events add a point, after the one made by
        // the press. The max keeps the modulo from dividing by zero.
        const int every = std::max(1, int(m_dragCreateCount->getValue()));
        if (m_dragCreateCounter % every != 0)
            return;
        float cx = px / s, cy = py / s;
        if (modifiers & Qt::ShiftModifier) {
            cx = std::trunc(cx);
            cy = std::trunc(cy);
        }
        m_model.pointCreate(cx, cy, modes_());
        m_model.builder().make(m_cell, m_model.autoMesh(), m_model.errorCode(), true);
        imageUpdated();
        return;
    }
    if (!m_moving) {
        m_hitOuter = isPolylinePoint(px, py);
        m_hitInner = isInnerPointPoint(px, py);
        const QCursor& want = (m_hitOuter >= 0 || m_hitInner >= 0) ? KvGUI::crSizeAll : KvGUI::crDefault;
        if (m_image->cursor().shape() != want.shape())
            m_image->setCursor(want);
        return;
    }
    // Unlike a pan, this is the whole way from the press, whose position stays fixed; each move
    // replaces the offset instead of adding to it.
    m_moveOffset = KvVector2((x - m_lastMouseX) / s, (y - m_lastMouseY) / s);
    m_snap = modifiers & Qt::ShiftModifier;
    m_image->update();
}

// Ends the first active mode in this order, whichever button was released. The release position is
// not read, so the last move event decides the result.
void MeshEditorDialog::Image1MouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, float, float)
{
    if (m_panning) {
        m_image->setCursor(KvGUI::crDefault);
        m_image->setMouseTracking(false);
        m_panning = false;
        m_image->update();
    } else if (m_band) {
        m_band = false;
        m_image->setMouseTracking(false);
        // Sorted corners let the band be drawn in any direction, and points on its border count as
        // inside. The press has already cleared the selection, so these points replace the old
        // one.
        const float x0 = std::min(m_lastMouseX, m_bandEnd.x), x1 = std::max(m_lastMouseX, m_bandEnd.x);
        const float y0 = std::min(m_lastMouseY, m_bandEnd.y), y1 = std::max(m_lastMouseY, m_bandEnd.y);
        auto inside = [&](const KvVector2& p) { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; };
        const KvTriBuilder& b = m_model.builder();
        for (size_t i = 0; i < b.outerPoints.size(); ++i)
            if (inside(b.outerPoints[i]))
                m_model.addPolylineSelect(int(i));
        for (size_t i = 0; i < b.innerPoints.size(); ++i)
            if (inside(b.innerPoints[i]))
                m_model.addInnerPointSelect(int(i));
        m_bandEnd = KvVector2(0, 0);
        refresh();
    } else if (m_moving) {
        // Snapping follows Shift as it was at the last move event, not at the release.
        m_model.commitMove(m_moveOffset, m_snap);
        m_moving = false;
        m_image->setMouseTracking(false);
    } else if (m_deselectOnRelease) {
        m_model.SelectClear();
        m_deselectOnRelease = false;
        m_image->setMouseTracking(false);
        updateControl();
        m_image->update();
    } else if (m_dragCreate) {
        m_model.build(false);
        m_dragCreate = false;
        m_image->setMouseTracking(false);
        refresh();
    }
}
