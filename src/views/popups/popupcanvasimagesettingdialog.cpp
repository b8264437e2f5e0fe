/*
 * Holds a working copy of one background image record in m_settings and turns widget edits into
 * changes of that record. Callers fill it with setType(), setSettings() and setImage(), then call
 * rebuild() to show it. After that a path edit updates the record, calls commit() to send it to
 * the model controller, fetches the resulting image with refreshImage(), and recolours the field
 * with editImagePathColorCheck(). Anchor edits stop after commit(). m_type decides whether both
 * commit() and refreshImage() work on the front or the back image.
 */
#include "views/popups/popupcanvasimagesettingdialog.h"
#include "gui/qtsupport/resourceicon.h"

#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/filechooser.h"
#include "gui/widgets/lineedit.h"
#include "gui/widgets/popupplacement.h"
#include "foundation/files/path.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/qtsupport/stringconvert.h"
#include "model/anim/animation.h"
#include "model/image/bgimage.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <cstdio>

namespace {

QString buttonStyleSheet()
{
    return QStringLiteral(
        "QPushButton\n{\n\tmin-width: 16px;\n\tmin-height: 16px;\n\tbackground-color: "
        "transparent;\n}\n");
}

// The object name matters beyond styling: connectSlotsByName() in the constructor uses it to find
// the on_..._clicked slot, so a renamed button loses its slot.
QPushButton* flatButton(QWidget* parent, const char* name, const char* icon)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFlat(true);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setIcon(KvResourceIcon(QString::fromLatin1(icon)));
    button->setStyleSheet(buttonStyleSheet());
    // Return ends a typed path; it must not also press a button of the popup.
    button->setAutoDefault(false);
    return button;
}

float anchorComponent(int part, bool vertical)
{
    static constexpr float horizontal[] = {-0.5f, 0.0f, 0.5f};
    static constexpr float upward[] = {0.5f, 0.0f, -0.5f};
    return vertical ? upward[part] : horizontal[part];
}

// Null when there is no project; callers test the result before using it.
KvAnimation* currentAnimation()
{
    KvProject* project = gModelController.getProject_();
    return project ? project->currentAnimation() : nullptr;
}

} // namespace

PopupCanvasImageSettingDialog::PopupCanvasImageSettingDialog(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint)
{
    m_settings.imageDisp = true;
    setObjectName(QStringLiteral("PopupCanvasImageSettingDialog"));
    resize(334, 52);

    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(4);
    grid->setContentsMargins(4, 4, 4, 4);

    auto* row0 = new QHBoxLayout;
    row0->setObjectName(QStringLiteral("horizontalLayout"));
    row0->setSpacing(4);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_path = new KvLineEdit(this);
    m_path->setObjectName(QStringLiteral("Label_BackImagePath"));
    m_path->setMinimumWidth(256);
    m_select = flatButton(this, "Button_BackImage", ":/LayoutInfoUI/Select");
    m_delete = flatButton(this, "Button_BackImageDelete", ":/LayoutInfoUI/Delete");
    row0->addWidget(m_label);
    row0->addWidget(m_path);
    row0->addWidget(m_select);
    row0->addWidget(m_delete);
    grid->addLayout(row0, 0, 0, 1, 4);

    // The label and button come back through reference parameters, so each call fills the matching
    // member pointers while returning the layout that holds both widgets.
    const auto anchorBox = [this](const char* layout, const char* text, const char* button,
                                  QLabel*& label, KvAnchorButton*& anchor) {
        auto* box = new QHBoxLayout;
        box->setObjectName(QString::fromLatin1(layout));
        box->setSpacing(4);
        label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(text));
        label->setAlignment(Qt::AlignCenter);
        anchor = new KvAnchorButton(this);
        anchor->setObjectName(QString::fromLatin1(button));
        box->addWidget(label);
        box->addWidget(anchor);
        return box;
    };
    grid->addLayout(anchorBox("horizontalLayout_2", "Text_BackImage2", "Button_BackImageCanvas",
                              m_canvasText, m_canvas),
                    1, 0);
    grid->addLayout(anchorBox("horizontalLayout_3", "Text_BackImage3", "Button_BackImagePivot",
                              m_pivotText, m_pivot),
                    1, 1);

    m_path->clear();
    // Both starting anchors are selected before the slots are connected, so this setup cannot
    // reach commit().
    m_canvas->select(KvAnchorCenter);
    m_pivot->select(KvAnchorCenter);
    // Needs the children to exist with their final object names, because the on_<name>_<signal>
    // slots are matched against them at this moment.
    QMetaObject::connectSlotsByName(this);
    m_canvasText->setText(QString::fromStdString(KvGUIStringArgs("TextAnimationImageCanvas")));
    m_pivotText->setText(QString::fromStdString(KvGUIStringArgs("TextAnimationImagePivot")));
}

// An anchor packs the horizontal part times 16 plus the vertical part. Anchor 18 gives h = 1 and v
// = 2, which is (0, -0.5), the middle of the bottom edge; anchor 32 gives (0.5, 0.5), the top
// right corner.
KvVector2 PopupCanvasImageSettingDialog::anchorToVector(KvAnchorButton::Anchor anchor)
{
    const int h = anchor / 16;
    const int v = anchor % 16;
    // The test for a negative anchor is needed as well as the upper limits: -1 / 16 is 0 but -1 %
    // 16 is -1, which would read before the start of the table.
    if (anchor < 0 || h > 2 || v > 2)
        return KvVector2(0.0f, 0.0f);
    return KvVector2(anchorComponent(h, false), anchorComponent(v, true));
}

// Tries the nine grid positions and packs the match again, so (0.5, 0) becomes 2 * 16 + 1 = 33.
// Exact comparison works because -0.5, 0 and 0.5 have exact float values; something like (0.25, 0)
// matches none.
KvAnchorButton::Anchor PopupCanvasImageSettingDialog::vectorToAnchor(const KvVector2& v)
{
    for (int h = 0; h < 3; ++h)
        for (int p = 0; p < 3; ++p)
            if (anchorComponent(h, false) == v.x && anchorComponent(p, true) == v.y)
                return h * 16 + p;
    return KvAnchorNone;
}

// Copies field by field and leaves the widgets alone, so rebuild() has to follow before the user
// sees the new values. A field added to the record needs its own line here.
void PopupCanvasImageSettingDialog::setSettings(const KvBgImageSettings& settings)
{
    m_settings.imagePath = settings.imagePath;
    m_settings.imageDisp = settings.imageDisp;
    m_settings.imageOffset = settings.imageOffset;
    m_settings.imageCanvas = settings.imageCanvas;
    m_settings.imagePivot = settings.imagePivot;
}

void PopupCanvasImageSettingDialog::setPosition(const QPoint& pos)
{
    KvPopupPlacement::place(this, pos);
}

// Brings the widgets in line with m_settings. The path colour also depends on m_image, so the
// image has to be set before this call.
void PopupCanvasImageSettingDialog::rebuild()
{
    // Showing the record is not an edit of it.
    for (KvAnchorButton* button : {m_canvas, m_pivot}) {
        const KvAnchorButton::Anchor anchor =
            vectorToAnchor(button == m_canvas ? m_settings.imageCanvas : m_settings.imagePivot);
        // A stored vector off the grid has no button to select; the control keeps its present
        // selection and the record keeps its vector.
        if (anchor == KvAnchorNone)
            continue;
        // Without the block, select() could emit anchorChanged and the slot would commit the value
        // just loaded. The former block state is restored afterwards instead of being assumed to
        // be off.
        const bool blocked = button->blockSignals(true);
        button->select(anchor);
        button->blockSignals(blocked);
    }
    m_path->setText(QStringFromKvString(m_settings.imagePath));
    editImagePathColorCheck();
}

// Red marks a path that has text but no image behind it; an empty path or a found image gives
// white. The anchors, their labels and the delete button need a path to act on, so they are
// disabled while the field is empty, but the field and the select button stay usable.
void PopupCanvasImageSettingDialog::editImagePathColorCheck()
{
    const bool hasText = !m_path->text().isEmpty();
    const QColor color = !m_image && hasText ? QColor(Qt::red) : QColor(Qt::white);
    QPalette palette = m_path->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, QPalette::WindowText, QBrush(color, Qt::SolidPattern));
    m_path->setPalette(palette);
    char sheet[64];
    // Each component lies in 0 to 255 and fills two hex digits, so red becomes #ff0000 and the
    // sheet fits the buffer.
    std::snprintf(sheet, sizeof sheet, "QLineEdit { color : #%02x%02x%02x; }", color.red(),
                  color.green(), color.blue());
    m_path->setStyleSheet(QString::fromLatin1(sheet));
    for (QWidget* w : std::initializer_list<QWidget*>{m_canvasText, m_pivotText, m_delete,
                                                      m_canvas, m_pivot})
        w->setEnabled(hasText);
}

// Sends the whole record, not just the changed field. A type other than 0 or 1 sends nothing.
void PopupCanvasImageSettingDialog::commit()
{
    const KvBgImageSettings copy = m_settings;
    if (m_type == 0)
        gModelController.ChangeAnimationBGImageFront(copy);
    else if (m_type == 1)
        gModelController.ChangeAnimationBGImageBack(copy);
}

// Called after commit(), since a changed path can leave the animation with a different image or
// none. The pointer is dropped first so that an old one does not survive when there is no current
// animation. The popup borrows the image and does not delete it.
void PopupCanvasImageSettingDialog::refreshImage()
{
    m_image = nullptr;
    if (KvAnimation* animation = currentAnimation()) {
        if (m_type == 0)
            m_image = animation->bgImageFront();
        else if (m_type == 1)
            m_image = animation->bgImageBack();
    }
}

// Returns false with an empty path when the user cancels. The dialog starts from the present
// image's file if there is one, otherwise from the project folder, with png as the default
// extension.
bool PopupCanvasImageSettingDialog::imageSelect(KvBgImage* image, std::string* path)
{
    path->clear();
    // The file dialog takes activation away from the popup, which event() would answer by closing
    // it. Closing is disarmed until the dialog has returned.
    m_closeArmed = false;
    KvProject* project = gModelController.getProject_();
    const std::string folder = project ? project->getAbsDir(KvBaseDirType::None) : std::string();
    KvOpenFileDialogOption option;
    option.saveMode = false;
    option.title = KvGUIStringArgs("FileDialogSelectRefImageFile");
    if (image) {
        option.initialPath = image->GetFullPath();
        option.defaultExtension = KvPath::getExtension(image->filePath, false);
    } else {
        option.initialPath = folder + "/";
        option.defaultExtension = "png";
    }
    option.filter = "Resource files (" + KvBgImage::readableFileFilter() + ")";
    const bool chosen = KvOpenFileDialog(option);
    // With a project the chosen path is stored relative to it; without one it is kept as chosen.
    if (chosen)
        *path = project ? project->makeRelPath(option.path, std::string()) : option.path;
    m_closeArmed = true;
    raise();
    activateWindow();
    return chosen;
}

// Stops playback before opening the file dialog. The choice goes into a local string first, so
// cancelling leaves the record and the field as they were.
void PopupCanvasImageSettingDialog::Button_BackImageClick(QObject*)
{
    if (KvAnimeController* controller = gAnimeController.load(); controller &&
                                                                 controller->isPlaying())
        controller->stop();
    std::string path;
    if (!imageSelect(m_image, &path))
        return;
    m_settings.imagePath = path;
    m_path->setText(QStringFromKvString(path));
    commit();
    refreshImage();
    editImagePathColorCheck();
}

void PopupCanvasImageSettingDialog::Button_BackImageDeleteClick(QObject*)
{
    // Just the path is cleared; the offset, both anchors and the display flag stay in the record
    // and apply again once a new path is set.
    m_settings.imagePath.clear();
    m_path->clear();
    commit();
    refreshImage();
    editImagePathColorCheck();
}

void PopupCanvasImageSettingDialog::Button_BackImageCanvas1Click(QObject*,
                                                                 KvAnchorButton::Anchor anchor)
{
    // Without a current animation there is nothing to change, so the record is left alone too.
    if (!currentAnimation())
        return;
    m_settings.imageCanvas = anchorToVector(anchor);
    commit();
}

void PopupCanvasImageSettingDialog::Button_BackImagePivot1Click(QObject*,
                                                                KvAnchorButton::Anchor anchor)
{
    if (!currentAnimation())
        return;
    m_settings.imagePivot = anchorToVector(anchor);
    commit();
}

void PopupCanvasImageSettingDialog::on_Label_BackImagePath_editingFinished()
{
    m_settings.imagePath = m_path->text().toStdString();
    commit();
    refreshImage();
    editImagePathColorCheck();
}

void PopupCanvasImageSettingDialog::on_Button_BackImage_clicked()
{
    Button_BackImageClick(sender());
}

void PopupCanvasImageSettingDialog::on_Button_BackImageDelete_clicked()
{
    Button_BackImageDeleteClick(sender());
}

void PopupCanvasImageSettingDialog::on_Button_BackImageCanvas_anchorChanged(
    KvAnchorButton::Anchor anchor)
{
    Button_BackImageCanvas1Click(sender(), anchor);
}

void PopupCanvasImageSettingDialog::on_Button_BackImagePivot_anchorChanged(
    KvAnchorButton::Anchor anchor)
{
    Button_BackImagePivot1Click(sender(), anchor);
}

// Losing activation closes the popup unless imageSelect() has disarmed it. The event still goes on
// to QDialog afterwards.
bool PopupCanvasImageSettingDialog::event(QEvent* e)
{
    if (e->type() == QEvent::WindowDeactivate && m_closeArmed)
        close();
    return QDialog::event(e);
}
