#pragma once
// The project settings page of the target player and of everything its capabilities
// decide: the editing features, the attribute kinds of the custom player, premultiplied
// alpha, the image and instance limits and the project's signal settings file. Choosing a
// player checks and unchecks features and kinds, warns, and tells the Others and new
// animation pages to follow. Only the image limits (at save), the signal settings files
// and the global signal settings change before the dialog's OK.

#include "app/preferences/projectsettingcompatibilitylink.h"
#include "app/preferences/projectsettingpage.h"
#include "model/attr/attributekind.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

class CompatibilityPageAttribute;
class CompatibilityPageFunction;
class CompatibilityPageOther;
class CompatibilityPagePMA;
class CompatibilityPageSignal;
class KvCollapsibleBox;
class KvMessageDialog;
class KvPlayerCapabilities;
class KvProjectSettings;
class ProjectSettingDefaultAnimationPage;
class ProjectSettingOthersPage;
class QCheckBox;
class QListWidgetItem;
class QSplitter;

class ProjectSettingCompatibilityPage : public ProjectSettingPage, public IKvCompatibilityChoices {
    Q_OBJECT
public:
    ProjectSettingCompatibilityPage(QWidget* parent, KvProjectSettings* settings);
    ~ProjectSettingCompatibilityPage() override;

    // The main window's message box that shows a player's notification; while none is set,
    // or it answers null, the plain message box shows it. Returns the previous hook.
    using MessageBoxHook = KvMessageDialog* (*)();
    static MessageBoxHook setMessageBoxHook(MessageBoxHook hook);

    // Either may stay null.
    void setOthersPage(ProjectSettingOthersPage* page) { m_others = page; }
    void setDefaultAnimationPage(ProjectSettingDefaultAnimationPage* page) { m_animation = page; }

    void initialize() override;
    // Shows the record; the page's own record is not written.
    void load(const KvProjectSettings* settings);
    void save() override;
    void reset() override;
    // Nothing before the first load.
    void UpdateSetting(KvProjectSettings& settings) override;
    // Puts back the signal settings the editor held when the page was first shown: create,
    // edit and export replace them, and a cancelled dialog keeps the project's own.
    void restoreProjectSignal();

    int GetImageMaxWidth() const;
    int GetImageMaxHeight() const;
    static int64_t GetImageMaxFileSize();
    void SetImageMaxWidth(int width);
    void SetImageMaxHeight(int height);
    void enablePMASettings(bool enabled);

    CompatibilityPageFunction* function() const { return pFunction; }
    CompatibilityPagePMA* pmaPage() const { return m_pma; }
    CompatibilityPageOther* otherPage() const { return m_other; }
    CompatibilityPageSignal* signalPage() const { return m_signal; }
    CompatibilityPageAttribute* attributePage() const { return m_attribute; }
    // The Ver.4 switches, never shown: strict, root part, no matrix, colour blend, vertex offset.
    QCheckBox* strictVer4Box() const { return m_strictVer4; }
    QCheckBox* rootPartBox() const { return m_rootPart; }
    QCheckBox* matrixBox() const { return m_noMatrix; }
    // Null before the first load.
    QListWidgetItem* attributeItem(KvAttributeKind kind) const;
    // The names behind the signal entries; the first stands for the default file.
    const std::vector<std::string>& signalFiles() const { return m_signalFiles; }

public slots:
    void PlayerPopupBoxChange(int index);
    void CB_StrictV4Change(int state);
    void on_CB_EnableFeature_stateChanged(int state);
    void AttrCheckBoxChange(QListWidgetItem* item);
    void on_Btn_setPMAforVer5_clicked();
    void on_customFileOpenButton_clicked();
    void on_ButtonUpdate_clicked();
    void onCollapsed(bool collapsed);
    void on_SignalEditButton_clicked();
    void on_SignalCreateButton_clicked();
    void on_SignalDeleteButton_clicked();
    void on_SignalExportButton_clicked();

private:
    KvCollapsibleBox* createCollapsibleBox(const QString& title, QWidget* content);
    std::string currentPlayer() const;
    void notifyUpdateToOthers_();
    void notifyUpdateToDefaultAnimation_();
    void notifyDependentPages_();
    void setPMABoxes(bool convert, bool blend, bool unpremultiply);
    // The signal list from the folder, with the entry of that name selected (the default
    // entry when none has it).
    void fillSignalFiles(const std::string& name);
    std::string signalPath(int entry) const;
    std::string currentSignalName() const;

    KvProjectSettings* m_settings;
    ProjectSettingOthersPage* m_others = nullptr;
    ProjectSettingDefaultAnimationPage* m_animation = nullptr;

    CompatibilityPageFunction* pFunction;
    CompatibilityPagePMA* m_pma;
    CompatibilityPageOther* m_other;
    CompatibilityPageSignal* m_signal;
    CompatibilityPageAttribute* m_attribute;
    QSplitter* m_splitter;

    std::deque<std::string> m_playerIds;
    std::vector<std::string> m_signalFiles;
    // Empty until the first load.
    std::map<KvAttributeKind, QListWidgetItem*> m_attributeItems;
    // What the player "custom" allows.
    std::deque<KvAttributeKind> m_customAttributes;

    QCheckBox* m_strictVer4;
    QCheckBox* m_rootPart;
    QCheckBox* m_noMatrix;
    QCheckBox* m_colorBlend;
    QCheckBox* m_vertexOffset;

    bool m_initializing = false;
    bool m_updating = false;
    bool m_warning = true;

    // The global signal settings when the page was first shown.
    bool m_signalKept = false;
    bool m_hadSignal = false;
    std::string m_signalPathAtStart;
};
