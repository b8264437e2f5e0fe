// The cell map view's texture settings: the wrap and filter boxes show and write the map's
// override, and the view opens the settings and automatic cells dialogs only with a map.
#include "cellviewsfixture.h"

#include "edit/cellmap/celldialogs.h"
#include "model/settings/projectsettings.h"

#include <QComboBox>

namespace {

QComboBox* box(cellmapWidget& view, const char* name)
{
    return view.findChild<QComboBox*>(QString::fromLatin1(name));
}

// Records the dialog calls; the settings dialog "accepts" by turning the override on.
class DialogCalls : public IKvCellDialogs {
public:
    bool showAutoCellDialog(KvCellMap* map) override
    {
        autoCell.push_back(map);
        return true;
    }
    bool showCellMapSettingDialog(KvCellMap* map) override
    {
        settings.push_back(map);
        map->overrideTexSettings = true;
        map->wrapMode = KvTexWrapMode::mirror;
        map->filterMode = KvTexFilterMode::nearlest;
        return true;
    }
    std::vector<KvCellMap*> autoCell, settings;
};

} // namespace

TEST(CellMapTexture, TheBoxesShowTheOverrideAndDefaultSwitchesBothOff)
{
    SheetProject s(32, 32, Qt::white);
    CellViews v;
    v.show(s.map);
    QComboBox* wrap = box(*v.view, "comboBoxWrap");
    QComboBox* filter = box(*v.view, "comboBoxFilter");
    ASSERT_TRUE(wrap && filter);
    EXPECT_EQ(wrap->currentIndex(), 0);
    EXPECT_EQ(filter->currentIndex(), 0);
    EXPECT_EQ(wrap->currentText(), QStringLiteral("(default)"));

    // A wrap mode while the filter shows "(default)": the filter takes the project's mode.
    s.project->settings().filterMode = KvTexFilterMode::nearlest;
    wrap->setCurrentIndex(wrap->findData(int(KvTexWrapMode::repeat)));
    EXPECT_TRUE(s.map->overrideTexSettings);
    EXPECT_EQ(s.map->wrapMode, KvTexWrapMode::repeat);
    EXPECT_EQ(s.map->filterMode, KvTexFilterMode::nearlest);
    EXPECT_TRUE(s.map->isDirty());
    EXPECT_EQ(filter->currentData().toInt(), int(KvTexFilterMode::nearlest));

    // "(default)" in the filter box while the wrap box shows a mode: both are default.
    filter->setCurrentIndex(0);
    EXPECT_FALSE(s.map->overrideTexSettings);
    EXPECT_EQ(wrap->currentIndex(), 0);
    EXPECT_EQ(filter->currentIndex(), 0);
    EXPECT_TRUE(s.buffer() == nullptr || s.buffer()->undoStack().empty());

    v.show(nullptr);
    v.view->Rebuild(nullptr);
    EXPECT_EQ(wrap->currentIndex(), -1);
    EXPECT_FALSE(wrap->parentWidget()->isEnabled());
}

TEST(CellMapTexture, TheDialogsOpenOnlyWithAMapAndTheSettingsRefreshTheBoxes)
{
    SheetProject s(32, 32, Qt::white);
    CellViews v;
    DialogCalls calls;
    kvtest::HookScopeOf<&KvSetCellDialogs> dialogs(&KvSetCellDialogs, &calls);
    v.view->Rebuild(nullptr);
    EXPECT_TRUE(v.view->runOperation("ShowCellMapSettingDialog"));
    EXPECT_TRUE(v.view->runOperation("ShowCellMapAutoCellDialog"));
    EXPECT_TRUE(calls.settings.empty());
    EXPECT_TRUE(calls.autoCell.empty());

    v.view->Rebuild(s.map);
    EXPECT_TRUE(KvCallCellView("cellmapWidget", "ShowCellMapSettingDialog"));
    EXPECT_TRUE(KvCallCellView("cellmapWidget", "ShowCellMapAutoCellDialog"));
    EXPECT_EQ(calls.settings, std::vector<KvCellMap*>{s.map});
    EXPECT_EQ(calls.autoCell, std::vector<KvCellMap*>{s.map});
    EXPECT_EQ(box(*v.view, "comboBoxWrap")->currentData().toInt(), int(KvTexWrapMode::mirror));
    EXPECT_EQ(box(*v.view, "comboBoxFilter")->currentData().toInt(),
              int(KvTexFilterMode::nearlest));
}
