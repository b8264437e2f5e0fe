/*
 * Edits one vertex deformation value, as four corner offsets or as a single skew. update() loads
 * m_value from the key list, caches the part with its playback state and fills the boxes. The
 * boxes' slots write what is typed back into m_value and pass through commitNow(), which hands the
 * value on and records it in m_shown. In absolute mode, toAbs() and fromRel() convert between an
 * offset and a place on the layout through the cached state, so they depend on what the last
 * update() stored. Slots are linked by object name, so names and slot methods must match.
 */
#include "views/valuedialogs/attrvertextranseditdialog.h"

#include "edit/controllers/controller.h"
#include "foundation/qtsupport/guistring.h"
#include "gui/widgets/integeredit.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/project/project.h"
#include "model/settings/playercapabilities.h"
#include "playback/animecontroller.h"
#include "playback/state/animestate.h"
#include "playback/state/partstate.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace {
// One symmetric limit serves the offsets, the absolute positions and the skew.
constexpr double kRange = 99999;

QString formText(const char* id) { return QCoreApplication::translate("AttrVertexTransEditDialog", id); }
QString uiText(const char* id) { return QString::fromStdString(KvGUIStringArgs(id)); }

QHBoxLayout* row(QVBoxLayout* into, const char* name)
{
    auto* layout = new QHBoxLayout;
    layout->setObjectName(name);
    layout->setSpacing(4);
    into->addLayout(layout);
    return layout;
}

// The corner's vertex on the layout: the drawing matrix (column-major) applied to it.
KvVector2 onLayout(const KvPartState& state, int corner)
{
    // m[12] and m[13] are the translation. With a scale of 2 and a translation of 100 in x, a
    // vertex at x = 5 lands at 110.
    const float* m = state.drawMatrix;
    const float* v = state.vertices[corner];
    return {m[0] * v[0] + m[4] * v[1] + m[8] * v[2] + m[12], m[1] * v[0] + m[5] * v[1] + m[9] * v[2] + m[13]};
}

// The corner's vertex for the offset; the state keeps the offset it had.
KvVector2 deformed(KvPartState& state, int corner, const KvVector2& offset)
{
    KvVector2& stored = state.vertexValue.offsets[static_cast<size_t>(corner)];
    const KvVector2 kept = stored;
    // The trial offset reaches update_vertices() through the state, so it has to be in place
    // during the call. Restoring the old one before onLayout() does not alter the result, because
    // onLayout() reads the vertices just computed and not the offset.
    stored = offset;
    state.update_vertices();
    stored = kept;
    return onLayout(state, corner);
}
} // namespace

AttrVertexTransEditDialog::AttrVertexTransEditDialog(QWidget* parent)
    : AttrEditDialog(KvAttributeKind::VERT, parent)
{
    setObjectName("AttrVertexTransEditDialog");
    setFixedSize(406, 285);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout_2");
    layout->setSpacing(8);
    layout->setContentsMargins(8, 8, 8, 8);
    auto makeBox = [this](const char* name) {
        auto* box = new KvDecimalEdit(this);
        box->setObjectName(name);
        box->setRange(-kRange, kRange);
        return box;
    };
    auto makeLabel = [this](const char* name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        return label;
    };

    m_vertexGroup = new QGroupBox(formText("VertexDeformation"), this);
    m_vertexGroup->setObjectName("groupBox");
    m_vertexGroup->setCheckable(true);
    m_vertexGroup->setChecked(false);
    auto* vertexLayout = new QVBoxLayout(m_vertexGroup);
    QHBoxLayout* top = row(vertexLayout, "horizontalLayout");
    top->addWidget(makeLabel("LtVertexText", uiText("LeftTop")));
    top->addStretch(1);
    top->addWidget(makeLabel("RtVertexText", uiText("RightTop")));
    const char* names[] = {"num1X", "num1Y", "num2X", "num2Y", "num3X", "num3Y", "num4X", "num4Y"};
    const char* rows[] = {"horizontalLayout_2", "horizontalLayout_3"};
    QHBoxLayout* current = nullptr;
    // The boxes run x, y for each corner: box i belongs to corner i / 2 and holds x when i is
    // even. Four share a row, so i = 5 is num3Y, in the second row, for corner 2.
    for (int i = 0; i < 8; ++i) {
        if (i % 4 == 0)
            current = row(vertexLayout, rows[i / 4]);
        current->addWidget(makeLabel(QByteArray("Text").append(QByteArray::number(i + 1)).constData(),
                                     i % 2 ? "Y" : "X"));
        m_boxes[i] = makeBox(names[i]);
        m_boxes[i]->setProperty("Tag", i);
        current->addWidget(m_boxes[i]);
    }
    QHBoxLayout* bottom = row(vertexLayout, "horizontalLayout_4");
    bottom->addWidget(makeLabel("LbVertexText", uiText("LeftButtom")));
    bottom->addStretch(1);
    bottom->addWidget(makeLabel("RbVertexText", uiText("RightButtom")));
    QHBoxLayout* tools = row(vertexLayout, "horizontalLayout_5");
    m_absolute = new QCheckBox(formText("AbsolutePosition"), m_vertexGroup);
    m_absolute->setObjectName("checkBoxAbs");
    tools->addWidget(m_absolute);
    tools->addStretch(1);
    auto* clear = new QPushButton(uiText("ButtonReset"), m_vertexGroup);
    clear->setObjectName("ClearButton");
    tools->addWidget(clear);
    layout->addWidget(m_vertexGroup);

    m_skewGroup = new QGroupBox(formText("Skew"), this);
    m_skewGroup->setObjectName("groupBox_2");
    m_skewGroup->setCheckable(true);
    m_skewGroup->setChecked(false);
    auto* skewLayout = new QVBoxLayout(m_skewGroup);
    QHBoxLayout* skewRow = row(skewLayout, "horizontalLayout_6");
    skewRow->addWidget(makeLabel("Text1_2", "X"));
    m_skewX = makeBox("num1X_2");
    skewRow->addWidget(m_skewX);
    skewRow->addWidget(makeLabel("Text2_2", "Y"));
    m_skewY = makeBox("num1Y_2");
    skewRow->addWidget(m_skewY);
    skewRow->addStretch(1);
    layout->addWidget(m_skewGroup);

    setWindowTitle(uiText("VertexAnimeEditorCaption"));
    // The base class gets the address of the member itself; update() and the slots assign into
    // that same object, so the address holds for the dialog's lifetime.
    setValueObject(&m_value);
    // Has to follow the building of the form: it looks the children up by name, and the setRange
    // and setChecked calls above must not reach slots that commit.
    QMetaObject::connectSlotsByName(this);
}

AttrVertexTransEditDialog::~AttrVertexTransEditDialog() = default;

bool AttrVertexTransEditDialog::isSkewAvailable() const
{
    const KvPlayerCapabilities* player = project() ? KvPlayerCapabilities::get(project()->settings().player) : nullptr;
    return player && player->features.count("skew");
}

bool AttrVertexTransEditDialog::floatOffsets() const
{
    KvProject* current = getCurrentKvProject();
    return current && current->settings().vertexAnimeFloat;
}

// Without skew support both boxes lose their check mark, which leaves the corner fields enabled
// with no mode to choose. The size is refitted because the skew box appears or disappears.
void AttrVertexTransEditDialog::changeProject()
{
    const bool skew = isSkewAvailable();
    m_skewGroup->setVisible(skew);
    resetSize();
    m_vertexGroup->setCheckable(skew);
    m_skewGroup->setCheckable(skew);
}

void AttrVertexTransEditDialog::resetSize()
{
    // The dialog's size is fixed, so adjustSize() could not change it. The limits are loosened
    // first and the fitted size is then pinned again.
    setMinimumSize(16, 16);
    setMaximumSize(8192, 8192);
    adjustSize();
    setFixedSize(size());
}

void AttrVertexTransEditDialog::commitNow()
{
    // Setting widgets from code fires the same slots as typing. While updates are blocked those
    // slots may still write m_value, but nothing is passed on and m_shown stays as it was.
    if (isBlockUpdate())
        return;
    modified();
    changeValue(0);
    m_shown = m_value;
}

void AttrVertexTransEditDialog::update(KvAttrKeyList* keys)
{
    if (!project())
        return;
    // Stays true without a key list or an earlier key, so the dialog then opens on the corner
    // offsets unless the value itself is a skew.
    bool plain = true;
    m_value = KvVertexAnime();
    if (keys) {
        keys->value(time(), &m_value);
        // The mode of the earlier key counts too: if that key uses skew, the skew box is checked
        // even when the value at this frame does not.
        if (KvKeyframe* before = keys->leftKey(time())) {
            KvVertexAnime earlier;
            keys->value(before->time, &earlier);
            plain = !earlier.useSkew;
        }
    }
    // A value already stored as skew must stay editable where changeProject() hid the box for lack
    // of player support.
    if (m_value.useSkew && !m_skewGroup->isVisible()) {
        m_skewGroup->show();
        resetSize();
    }
    // Neither pointer is owned here. Either may be null, for instance with no playback controller,
    // and toAbs() and fromRel() then hand their input back unchanged.
    m_currentPart = part();
    KvAnimeController* playback = gAnimeController.load();
    KvAnimeState* state = playback ? playback->animeState() : nullptr;
    m_partState = state && m_currentPart ? state->partState(m_currentPart) : nullptr;
    if (plain && !m_value.useSkew) {
        m_vertexGroup->setChecked(true);
        m_skewGroup->setChecked(false);
    } else {
        m_vertexGroup->setChecked(false);
        m_skewGroup->setChecked(true);
        m_skewX->setValue(m_value.skew.x);
        m_skewY->setValue(m_value.skew.y);
    }
    KvProject* current = getCurrentKvProject();
    // Whole-number mode shows no decimals; otherwise the project's digit setting decides.
    const int digits = floatOffsets() ? (current ? current->settings().useDecimalDigit : 2) : 0;
    for (int i = 0; i < 8; ++i) {
        m_boxes[i]->setProperty("Tag", i);
        m_boxes[i]->setDecimals(digits);
    }
    showCorners();
    m_shown = m_value;
}

void AttrVertexTransEditDialog::showCorners()
{
    const bool whole = !floatOffsets();
    for (int corner = 0; corner < 4; ++corner) {
        KvVector2 shown = toAbs(corner, m_value.offsets[static_cast<size_t>(corner)]);
        if (whole)
            shown = {std::trunc(shown.x), std::trunc(shown.y)};
        // Without the blockers setValue() would come back through cornerChanged(), which would
        // recompute the offset from a half-filled pair of boxes and commit it.
        const QSignalBlocker bx(m_boxes[corner * 2]);
        const QSignalBlocker by(m_boxes[corner * 2 + 1]);
        m_boxes[corner * 2]->setValue(shown.x);
        m_boxes[corner * 2 + 1]->setValue(shown.y);
    }
}

KvVector2 AttrVertexTransEditDialog::toAbs(int corner, const KvVector2& offset) const
{
    if (!m_absolute->isChecked() || !m_currentPart || !m_partState)
        return offset;
    return deformed(*m_partState, corner, offset);
}

KvVector2 AttrVertexTransEditDialog::fromRel(int corner, const KvVector2& position) const
{
    if (!m_absolute->isChecked() || !m_currentPart || !m_partState)
        return position;
    // Measures from where the corner lies with no offset, so the matrix's translation cancels out
    // of dx and dy.
    const KvVector2 base = deformed(*m_partState, corner, KvVector2(0, 0));
    const float dx = position.x - base.x;
    const float dy = position.y - base.y;
    // The inverse of the matrix's linear part takes the layout distance back to the part.
    const float* m = m_partState->drawMatrix;
    // With a scale of 2 on both axes det is 4, and a layout distance of dx = 10 gives an offset of
    // 2 * 10 / 4 = 5.
    const float det = m[0] * m[5] - m[4] * m[1];
    // A part scaled to nothing on an axis has no inverse. The layout distance is then used as it
    // is, which avoids a division by zero.
    if (std::fabs(det) < 1e-12f)
        return {dx, dy};
    return {(m[5] * dx - m[4] * dy) / det, (-m[1] * dx + m[0] * dy) / det};
}

void AttrVertexTransEditDialog::cornerChanged(int box)
{
    // Both boxes of the corner are read whichever one changed, because under a rotated matrix one
    // layout axis feeds both parts of the offset. Box 5 gives corner 2, read from boxes 4 and 5.
    const int corner = box / 2;
    KvVector2 offset = fromRel(corner, KvVector2(static_cast<float>(m_boxes[corner * 2]->value()),
                                                 static_cast<float>(m_boxes[corner * 2 + 1]->value())));
    // Truncates toward zero, as showCorners() does: 2.5 becomes 2 and -2.5 becomes -2.
    if (!floatOffsets())
        offset = {std::trunc(offset.x), std::trunc(offset.y)};
    m_value.offsets[static_cast<size_t>(corner)] = offset;
    commitNow();
}

void AttrVertexTransEditDialog::on_num1X_valueChanged(double) { cornerChanged(0); }
void AttrVertexTransEditDialog::on_num1Y_valueChanged(double) { cornerChanged(1); }
void AttrVertexTransEditDialog::on_num2X_valueChanged(double) { cornerChanged(2); }
void AttrVertexTransEditDialog::on_num2Y_valueChanged(double) { cornerChanged(3); }
void AttrVertexTransEditDialog::on_num3X_valueChanged(double) { cornerChanged(4); }
void AttrVertexTransEditDialog::on_num3Y_valueChanged(double) { cornerChanged(5); }
void AttrVertexTransEditDialog::on_num4X_valueChanged(double) { cornerChanged(6); }
void AttrVertexTransEditDialog::on_num4Y_valueChanged(double) { cornerChanged(7); }
void AttrVertexTransEditDialog::on_num1X_editingFinished()
{
    // The same mode and the same numbers of that mode: nothing was changed.
    if (m_value.useSkew == m_shown.useSkew && m_value == m_shown)
        return;
    commitNow();
}

void AttrVertexTransEditDialog::on_ClearButton_clicked()
{
    for (KvVector2& offset : m_value.offsets)
        offset = KvVector2(0, 0);
    // showCorners() sets the boxes silently, so clearing four corners makes one commit instead of
    // one per box. In absolute mode the boxes then show the undeformed corner positions, not
    // zeros.
    showCorners();
    commitNow();
}

void AttrVertexTransEditDialog::on_groupBox_toggled(bool checked)
{
    // The two group boxes are opposite views of one flag: this one is checked when the value is
    // not a skew.
    m_value.useSkew = !checked;
    commitNow();
}

void AttrVertexTransEditDialog::on_groupBox_2_toggled(bool checked)
{
    m_value.useSkew = checked;
    commitNow();
}

void AttrVertexTransEditDialog::on_num1X_2_valueChanged(double x)
{
    m_value.skew.x = static_cast<float>(x);
    commitNow();
}

void AttrVertexTransEditDialog::on_num1Y_2_valueChanged(double y)
{
    m_value.skew.y = static_cast<float>(y);
    commitNow();
}

// Changes only how the offsets are displayed; m_value is untouched and nothing is committed.
void AttrVertexTransEditDialog::on_checkBoxAbs_stateChanged(int) { showCorners(); }
