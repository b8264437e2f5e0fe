#pragma once
// The shader key of the current part at the current frame: which registered shader the part
// is drawn with, the shader's number parameters and its two cell maps. Shaders the target
// player cannot draw are marked, and the registry can be asked to read its files again.

#include "model/attr/value/shaderanime.h"
#include "views/valuedialogs/attreditdialog.h"
#include "views/valuedialogs/attrshadereditrows.h"

#include <QString>

#include <vector>

class KvCell;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
struct KvShaderInfo;

// Marks the entries after the first by the current project's target player: "🚫" for a
// shader it does not list, "⚠" for one it draws differently.
void setIcon(QComboBox* box);

class AttrShaderEditDialog : public AttrEditDialog, public TKvShaderEditorParamListItem::EventHandler {
    Q_OBJECT
public:
    static constexpr int kItems = 10;
    static constexpr int kFirstMapItem = 8;

    explicit AttrShaderEditDialog(QWidget* parent);
    ~AttrShaderEditDialog() override;

    const KvShaderAnime& value() const { return m_value; }

    void UpdateEvent(QListWidgetItem* item, TKvShaderEditorParamListItem::UpdateType type, int value,
                     const void* data) override;
    void KeyDownEvent(QListWidgetItem* item, Qt::Key key, Qt::KeyboardModifiers modifiers) override;

    // Per item 0 to 9; other indexes do nothing (or give 0 and null).
    void UpdateTrackBarValue(int index, float value);
    void UpdateNumberBoxValue(int index, float value);
    float GetTrackBarValue(int index) const;
    void UpdateEditText(int index, KvCell* cell);
    TKvShaderEditorParamListItem* GetParamListItem(int index) const;
    void SetTrackBarParam(int index, float min, float max, float value);

public slots:
    void on_ButtonReload_clicked();
    void on_ButtonReset_clicked();
    void on_ShaderIdPopupBox_currentIndexChanged(int index);
    void on_Timer_timeout();

protected:
    void changeProject() override;
    void update(KvAttrKeyList* keys) override;
    void keyPressed(int, Qt::KeyboardModifiers) override {}
    void shown() override;
    void hidden() override;

private:
    void init();
    void updateShaderList();
    void ApplyShaderInfo(const void* info);
    void OnUpdateItem(QListWidgetItem* item, TKvShaderEditorParamListItem::UpdateType type, int value,
                      const void* data);
    void ShaderIdPopupBoxChange(QObject* sender);
    void ButtonResetClick(QObject* sender);
    void ButtonReloadClick(QObject* sender);

    QGroupBox* m_shaderGroup = nullptr;
    QLabel* m_shaderIdText = nullptr;
    QComboBox* m_shaderBox = nullptr;
    QPushButton* m_reload = nullptr;
    QGroupBox* m_paramGroup = nullptr;
    QListWidget* m_paramList = nullptr;
    QPushButton* m_reset = nullptr;
    QTimer* m_timer = nullptr;
    KvShaderAnime m_value;
    TKvShaderEditorParamListItem* m_items[kItems] = {};
};
