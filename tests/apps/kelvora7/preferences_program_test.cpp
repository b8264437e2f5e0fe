// The preferences dialog in the started editor: "Options" opens it over the main window, its
// "New Project Default Settings" button opens the project settings on the defaults of new
// projects, and OK hands the edited zoom table to the canvas camera at once.

#include "app/preferences/environmentpage1form.h"
#include "app/preferences/environmentpage1unit.h"
#include "app/preferences/projectoptionunit.h"
#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "edit/controllers/viewcontroller.h"
#include "foundation/qtsupport/guistring.h"
#include "gui/widgets/editablelistwidget.h"
#include "gui/widgets/pushbutton.h"
#include "model/options/option.h"
#include "views/canvas/layoutgadget.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

TEST(EditorAsMain, OptionsShowsThePreferencesWhoseDefaultsButtonAndZoomTableReachTheirTargets)
{
    LayoutGadget* canvas = gMainFormUnit->findChild<LayoutGadget*>();
    ASSERT_TRUE(canvas);
    const std::vector<int> table = gOption->layoutViewSettings.zoomTable;

    bool shown = false;
    QString defaultsTitle;
    bool defaultsOverPreferences = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* defaults = qobject_cast<ProjectOptionUnit*>(modal)) {
            defaultsTitle = defaults->windowTitle();
            defaultsOverPreferences = qobject_cast<EnvironmentPage1Unit*>(defaults->parentWidget()) != nullptr;
            defaults->reject();
            return;
        }
        auto* dialog = qobject_cast<EnvironmentPage1Unit*>(modal);
        if (!dialog)
            return;
        if (!shown) {
            shown = dialog->isVisible() && dialog->parentWidget() == gMainFormUnit;
            // Opens the defaults of new projects; the poll answers it.
            QTimer::singleShot(0, dialog->form().NewProjectSettingButton, &QPushButton::click);
            return;
        }
        if (defaultsTitle.isEmpty())
            return;
        poll.stop();
        // 150 leaves the table: one step in from 100 is now 200.
        const EnvironmentPage1Form& f = dialog->form();
        f.pushButtonResetZoomTable->click();
        for (int i = 0; i < f.listWidgetLayoutZoomTable->count(); ++i)
            if (f.listWidgetLayoutZoomTable->item(i)->data(Qt::UserRole).toInt() == 150)
                f.listWidgetLayoutZoomTable->setCurrentRow(i);
        f.pushButtonRemoveZoom->click();
        f.button_ok->click();
    });
    poll.start();
    kvshell::executeCommand(QStringLiteral("Options"), gMainFormUnit, QString());
    poll.stop();

    EXPECT_TRUE(shown);
    EXPECT_EQ(defaultsTitle, QString::fromStdString(KvGUIStringArgs("EnvironmentDefProjTitle")));
    EXPECT_TRUE(defaultsOverPreferences);
    EXPECT_EQ(gOption->layoutViewSettings.zoomTable,
              (std::vector<int>{5, 10, 15, 20, 25, 50, 75, 100, 200, 300, 400, 800, 1200, 1600}));
    LayoutCamera& camera = canvas->core().GetCamera();
    camera.ZoomSetup(100);
    camera.ZoomIn();
    EXPECT_FLOAT_EQ(static_cast<float>(camera.getZoomScale()), 2.0f);

    // The later tests step through the table they started with.
    gOption->layoutViewSettings.zoomTable = table;
    gViewController.UpdateZoomTable();
    camera.ZoomSetup(100);
}
