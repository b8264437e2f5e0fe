// The background-image popup: anchors both ways, edits committed as single undo entries of
// the current animation, the path colour, and closing on deactivation but not for the file
// dialog.

#include "edit/undo/editundotest.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/filechooser.h"
#include "gui/shell/openfiledialog.h"
#include "gui/widgets/lineedit.h"
#include "views/popups/popupcanvasimagesettingdialog.h"
#include "model/anim/animation.h"
#include "model/image/bgimage.h"
#include "model/undo/globalundobuffer.h"

#include "support/hookscope.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

using namespace edittest;

namespace {

// Members are built in declaration order and destroyed in reverse, so the edit scope exists before
// the undo buffer and outlives it. Tests count entries in `global.undoStack()` to tell a committed
// edit from a mere display change.
struct PopupScope {
    EditScope edit;
    KvGlobalUndoBuffer global{0};
};

// The editing state's project for a scope (only the pointer; the test owns the project).
struct EditingProject {
    // Declare this after the LoadedPack that owns the project: locals are destroyed in reverse, so
    // the controller's pointer is cleared before the project goes away.
    explicit EditingProject(KvProject* project) { gController.SetCurrentProject(project, true); }
    ~EditingProject() { gController.SetCurrentProject(nullptr, true); }
};

// Takes the first entry, in the pack's own order, that is not a setup animation. Gives nullptr
// when there is none.
KvAnimation* firstAnimation(KvAnimePack* pack)
{
    for (const auto& [name, animation] : pack->animes())
        if (!animation->isSetup)
            return animation;
    return nullptr;
}

// The style sheet is compared as an exact string, so even a change of spacing in the popup's text
// fails here. The palette is checked too, in the Disabled group as well as the Active one.
bool isRed(QWidget* w)
{
    return w->styleSheet() == "QLineEdit { color : #ff0000; }" &&
           w->palette().color(QPalette::Active, QPalette::WindowText) == QColor(Qt::red) &&
           w->palette().color(QPalette::Disabled, QPalette::WindowText) == QColor(Qt::red);
}

bool isWhite(QWidget* w)
{
    return w->styleSheet() == "QLineEdit { color : #ffffff; }" &&
           w->palette().color(QPalette::Inactive, QPalette::WindowText) == QColor(Qt::white);
}

TEST(CanvasImagePopup, AnchorsAndVectorsMapBothWays)
{
    // An anchor is column * 16 + row, with x = column * 0.5 - 0.5 and y = 0.5 - row * 0.5, so y
    // falls as the row grows. For example 33 = 2 * 16 + 1 gives (0.5, 0).
    struct Case {
        KvAnchorButton::Anchor anchor;
        float x, y;
    };
    const Case cases[] = {{0, -0.5f, 0.5f},  {1, -0.5f, 0.0f},  {2, -0.5f, -0.5f},
                          {16, 0.0f, 0.5f},  {17, 0.0f, 0.0f},  {18, 0.0f, -0.5f},
                          {32, 0.5f, 0.5f},  {33, 0.5f, 0.0f},  {34, 0.5f, -0.5f}};
    for (const Case& c : cases) {
        const KvVector2 v = PopupCanvasImageSettingDialog::anchorToVector(c.anchor);
        // Exact float comparison works because 0 and ±0.5 have exact binary forms.
        EXPECT_EQ(v.x, c.x) << c.anchor;
        EXPECT_EQ(v.y, c.y) << c.anchor;
        EXPECT_EQ(PopupCanvasImageSettingDialog::vectorToAnchor(KvVector2(c.x, c.y)), c.anchor);
    }
    // Row 3 (3, 19), column 3 (48) and values far outside the grid fall back to the zero vector.
    // That is also the vector of anchor 17, so an invalid anchor does not survive a round trip.
    for (KvAnchorButton::Anchor other : {3, 19, 48, 255, -1})
        EXPECT_TRUE(PopupCanvasImageSettingDialog::anchorToVector(other) == KvVector2(0, 0));
    // There is no rounding to the nearest anchor: an x halfway between two columns gives
    // KvAnchorNone.
    EXPECT_EQ(PopupCanvasImageSettingDialog::vectorToAnchor(KvVector2(0.25f, 0.0f)), KvAnchorNone);
}

TEST(CanvasImagePopup, PositionsSelectAnchorsAndAPivotClickIsOneUndoEntry)
{
    PopupScope scope;
    LoadedPack loaded;
    ASSERT_TRUE(loaded.loaded);
    EditingProject editing(loaded.project.get());
    KvAnimation* animation = firstAnimation(loaded.pack);
    ASSERT_NE(animation, nullptr);
    loaded.project->setCurrentAnimation(animation);
    // A reference into the live animation, so later checks on `stored` see what the popup commits.
    // Index 1 goes with `setType(1)` and the back image; the next test pairs index 0 with type 0
    // and the front image.
    KvBgImageSettings& stored = animation->settings.bgSettings[1];
    stored.imagePath = "sheet.png";
    stored.imageCanvas = KvVector2(-0.5f, 0.5f);
    stored.imagePivot = KvVector2(0.5f, -0.5f);
    // The path was written straight into the settings, so the image has to be loaded explicitly
    // before it can be handed to the popup.
    animation->BGImageLoad(false);
    ASSERT_NE(animation->bgImageBack(), nullptr);
    // A copy, unlike `stored`, kept to compare against after the edit and the undo.
    const KvBgImageSettings before = stored;

    PopupCanvasImageSettingDialog popup;
    auto* canvas = popup.findChild<KvAnchorButton*>("Button_BackImageCanvas");
    auto* pivot = popup.findChild<KvAnchorButton*>("Button_BackImagePivot");
    ASSERT_TRUE(canvas && pivot);
    EXPECT_EQ(canvas->selected(), KvAnchorCenter); // the centre until shown
    EXPECT_TRUE(popup.windowFlags() & Qt::FramelessWindowHint);
    popup.setType(1);
    popup.setSettings(stored);
    popup.setImage(animation->bgImageBack());
    // The setters come first and `rebuild()` then brings the controls in line: (-0.5, 0.5) selects
    // 0 and (0.5, -0.5) selects 34.
    popup.rebuild();
    EXPECT_EQ(canvas->selected(), 0);
    EXPECT_EQ(pivot->selected(), 34);
    EXPECT_TRUE(scope.global.undoStack().empty()) << "showing is not an edit";
    EXPECT_TRUE(isWhite(popup.findChild<KvLineEdit*>("Label_BackImagePath")));

    // A vector outside the table leaves the previous selection.
    KvBgImageSettings odd = stored;
    odd.imageCanvas = KvVector2(0.25f, 0.0f);
    popup.setSettings(odd);
    popup.rebuild();
    EXPECT_EQ(canvas->selected(), 0);
    // Puts the real settings back before the click, which must change the pivot and leave the
    // canvas vector as it was.
    popup.setSettings(stored);

    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    // Anchor 33 is one row up from the selected 34, so the pivot's y goes from -0.5 to 0 while x
    // stays 0.5.
    QCheckBox* box = pivot->box(33);
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    EXPECT_TRUE(stored.imagePivot == KvVector2(0.5f, 0.0f));
    EXPECT_TRUE(stored.imageCanvas == before.imageCanvas);
    ASSERT_EQ(scope.global.undoStack().size(), 1u);
    // The same anchor again commits nothing new.
    popup.Button_BackImagePivot1Click(nullptr, 33);
    EXPECT_EQ(scope.global.undoStack().size(), 1u);

    ASSERT_TRUE(scope.global.undo());
    // Read through the reference taken before the edit, so undo has to restore the settings inside
    // the same animation object.
    EXPECT_TRUE(stored == before);
    EXPECT_NE(animation->bgImageBack(), nullptr);
}

TEST(CanvasImagePopup, WithoutAnAnimationAnchorsChangeNothing)
{
    PopupScope scope;
    LoadedPack loaded;
    ASSERT_TRUE(loaded.loaded);
    EditingProject editing(loaded.project.get());
    loaded.project->setCurrentAnimation(nullptr);
    PopupCanvasImageSettingDialog popup;
    popup.setType(0);
    // Anchor 34 would give (0.5, -0.5). With no current animation even the popup's own copy must
    // stay at zero.
    popup.Button_BackImageCanvas1Click(nullptr, 34);
    EXPECT_TRUE(popup.getSettings().imageCanvas == KvVector2(0, 0));
    EXPECT_TRUE(scope.global.undoStack().empty());
}

TEST(CanvasImagePopup, MissingPathTurnsRedChosenImageIsRelativeAndDeleteDisables)
{
    PopupScope scope;
    LoadedPack loaded;
    ASSERT_TRUE(loaded.loaded);
    EditingProject editing(loaded.project.get());
    KvAnimation* animation = firstAnimation(loaded.pack);
    loaded.project->setCurrentAnimation(animation);
    PopupCanvasImageSettingDialog popup;
    popup.setType(0);
    popup.setSettings(animation->settings.bgSettings[0]);
    popup.setImage(animation->bgImageFront());
    popup.rebuild();
    auto* path = popup.findChild<KvLineEdit*>("Label_BackImagePath");
    auto* remove = popup.findChild<QPushButton*>("Button_BackImageDelete");
    auto* canvasText = popup.findChild<QLabel*>("Text_BackImage2");
    ASSERT_TRUE(path && remove && canvasText);
    EXPECT_FALSE(remove->isEnabled()); // nothing to delete yet
    EXPECT_TRUE(path->isEnabled());

    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    path->setFocus();
    QTest::keyClicks(path, "missing.png");
    // Return commits the typed name as a whole; the undo count further down allows one entry for
    // it, not one per key.
    QTest::keyClick(path, Qt::Key_Return);
    // A path that cannot be loaded is still stored. The image is then null and the text red, but
    // deleting becomes possible because there is a path to remove.
    EXPECT_EQ(animation->settings.bgSettings[0].imagePath, "missing.png");
    EXPECT_EQ(popup.getImage(), nullptr);
    EXPECT_TRUE(isRed(path));
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_TRUE(canvasText->isEnabled());

    // The file dialog: asked for an image of the project folder, answered with its path.
    KvOpenFileDialogOption asked;
    kvtest::HookScope chooser(&KvSetOpenFileDialogHook, [&](KvOpenFileDialogOption& option) {
        // Copied before the answer is filled in, so the checks below see the request as the popup
        // made it.
        asked = option;
        option.path = loaded.dir + "/sheet.png";
        return true;
    });
    popup.findChild<QPushButton*>("Button_BackImage")->click();
    EXPECT_FALSE(asked.saveMode);
    EXPECT_EQ(asked.defaultExtension, "png");
    EXPECT_EQ(asked.initialPath.back(), '/');
    // `rfind` with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(asked.filter.rfind("Resource files (", 0), 0u);
    EXPECT_EQ(path->text(), "sheet.png");
    EXPECT_EQ(animation->settings.bgSettings[0].imagePath, "sheet.png");
    EXPECT_NE(popup.getImage(), nullptr);
    EXPECT_TRUE(isWhite(path));
    // One entry for the typed name and one for the chosen file.
    EXPECT_EQ(scope.global.undoStack().size(), 2u);

    remove->click();
    EXPECT_TRUE(path->text().isEmpty());
    EXPECT_EQ(animation->settings.bgSettings[0].imagePath, "");
    // With no path the anchors and their labels have nothing to act on. The choose button stays
    // enabled, or no new image could be picked.
    for (const char* name : {"Text_BackImage2", "Text_BackImage3", "Button_BackImageDelete",
                             "Button_BackImageCanvas", "Button_BackImagePivot"})
        EXPECT_FALSE(popup.findChild<QWidget*>(name)->isEnabled()) << name;
    EXPECT_TRUE(popup.findChild<QWidget*>("Button_BackImage")->isEnabled());
    EXPECT_EQ(scope.global.undoStack().size(), 3u);

    // A cancelled dialog changes nothing.
    kvtest::HookScope cancel(&KvSetOpenFileDialogHook,
                             [](KvOpenFileDialogOption&) { return false; });
    popup.findChild<QPushButton*>("Button_BackImage")->click();
    EXPECT_EQ(scope.global.undoStack().size(), 3u);
}

TEST(CanvasImagePopup, SurvivesTheFileDialogAndClosesOnAClickElsewhere)
{
    PopupCanvasImageSettingDialog popup;
    QWidget elsewhere;
    elsewhere.setGeometry(600, 100, 200, 100);
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
    popup.setPosition(QPoint(100, 100));
    popup.show();
    popup.activateWindow();
    // The popup must really be active first, since only an active window can be deactivated.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&popup));

    // Both flags start at the failing value, so the test also fails if the hook is never called.
    bool armedInDialog = true;
    bool stayedOpen = false;
    kvtest::HookScope chooser(&KvSetOpenFileDialogHook, [&](KvOpenFileDialogOption&) {
        armedInDialog = popup.isCloseArmed();
        // The file dialog takes the focus.
        elsewhere.activateWindow();
        (void)QTest::qWaitForWindowActive(&elsewhere);
        stayedOpen = popup.isVisible();
        return false;
    });
    popup.findChild<QPushButton*>("Button_BackImage")->click();
    EXPECT_FALSE(armedInDialog);
    EXPECT_TRUE(stayedOpen);
    // Closing on deactivation is armed again even though the dialog was cancelled.
    EXPECT_TRUE(popup.isCloseArmed());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&popup)) << "active again after the dialog";

    elsewhere.activateWindow();
    // Deactivation arrives through the event loop, so the test polls instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup.isVisible(); }));
}

} // namespace

namespace {

TEST(OpenFileDialog, TheHookGivesThePreviousBackAndEmptyAnswersCancelledWithoutAWindow)
{
    const auto yes = [](KvOpenFileDialogOption& o) {
        o.path = "/chosen";
        return true;
    };
    // Kept so that the last line can reinstall whatever hook was set before this test.
    KvOpenFileDialogHook before = KvSetOpenFileDialogHook(yes);
    KvOpenFileDialogOption option;
    EXPECT_TRUE(KvOpenFileDialog(option));
    EXPECT_EQ(option.path, "/chosen");
    // Installing an empty hook removes the current one and hands it back.
    KvOpenFileDialogHook mine = KvSetOpenFileDialogHook({});
    EXPECT_TRUE(bool(mine));

    // Without a hook no dialog opens and the answer is "cancelled".
    bool shown = false;
    // Run from a timer because a modal dialog blocks its caller in a nested event loop. `shown`
    // records whether a modal window was found.
    const auto rejectModal = [&shown] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = true;
            static_cast<QDialog*>(modal)->reject();
        }
    };
    QTimer::singleShot(0, rejectModal);
    // Drops the "/chosen" left by the first call, so the final check on the path means something.
    option.path.clear();
    option.initialPath = "/tmp/";
    option.filter = "Images (*.png)";
    EXPECT_FALSE(KvOpenFileDialog(option));
    // No nested loop ran, so the timer is still pending. Running it here proves that no modal
    // window exists and keeps it from firing during the next part.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_TRUE(option.path.empty());

    // The toolkit's dialog, as the application registers it, cancelled.
    KvSetOpenFileDialogHook(&KvShowFileDialog);
    // Must be queued before the call: it fires inside the dialog's own loop, and without it the
    // call would wait for a user.
    QTimer::singleShot(0, rejectModal);
    EXPECT_FALSE(KvOpenFileDialog(option));
    EXPECT_TRUE(shown);
    KvSetOpenFileDialogHook(std::move(before));
}

} // namespace
