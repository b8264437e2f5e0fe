#pragma once
// The small modal window in which an effect part's effect file is picked: the project's
// effect names beside a preview that plays the selected one. However it closes, the result
// is the last effect selected, or the requested name when none was.
//
//   EffectSelectorDialog selector(parent);
//   selector.Open(part->refEffectName);
//   std::string chosen = selector.getLastSelectItem();

#include "gui/widgets/openglwidget.h"
#include "views/effecteditor/effectpreviewgl.h"

#include <QDialog>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class KvEffectRenderV3;
class KvPartState;
class QListWidget;
class QListWidgetItem;

class EffectSelectorDialog : public QDialog, public KvOpenGLWidget::EventHandler {
    Q_OBJECT
public:
    explicit EffectSelectorDialog(QWidget* parent = nullptr);
    ~EffectSelectorDialog() override;

    int Open(const std::string& name);
    std::string getLastSelectItem() const { return m_lastSelected; }
    QListWidget* list() const { return m_list; }
    QWidget* preview() const;
    KvEffectRenderV3* renderer() const { return m_renderer.get(); }

    void onInitializeGL() override;
    void onResizeGL(int w, int h) override;
    void onPaintGL() override;
    void onProgress() override;

private Q_SLOTS:
    void on_ListBox1_currentRowChanged(int row);
    void on_ListBox1_itemDoubleClicked(QListWidgetItem* item);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    QListWidget* m_list = nullptr;
    KvOpenGLWidget* m_gl = nullptr;
    std::vector<std::string> m_names;
    std::string m_lastSelected;
    std::string m_requested;
    std::unique_ptr<KvPartState> m_partState;
    std::unique_ptr<KvEffectRenderV3> m_renderer;
    std::atomic<bool> m_previewing{false};
    unsigned m_lastTick = 0;
    KvEffectPreviewSize m_size;
};
