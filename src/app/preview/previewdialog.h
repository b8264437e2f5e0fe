#pragma once
// The floating preview window: it plays the editor's current animation on its own clock, at
// its own zoom, optionally mirrored, over the preview background colour. It draws through
// the one playback controller by lending it its own evaluated state for the length of a
// paint. The ticker thread only adds elapsed frames and asks for a repaint; the state is
// replaced, rebuilt and drawn on the GUI thread.

#include "app/support/openglcontroller.h"
#include "foundation/values/point.h"
#include "foundation/values/vector.h"
#include "gui/qtsupport/windowstate.h"
#include "gui/widgets/compositeslider.h"
#include "gui/widgets/openglwidget.h"

#include <QDialog>
#include <QPointer>
#include <QSize>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class KvAnimation;
class KvAnimeState;
class KvFloatingToolWidget;
class KvObject;
class KvPreviewWindowSettings;
class PreviewDialogState;
class QEvent;
class QHBoxLayout;
class QVBoxLayout;

class PreviewDialog : public QDialog,
                      public KvOpenGLWidget::EventHandler,
                      public KvCompositeSlider::EventHandler {
    Q_OBJECT
public:
    static constexpr int kZoomCount = 15;
    static constexpr int kDefaultZoom = 7;
    static const float kZoomTable[kZoomCount];

    static PreviewDialog* createInstance(QWidget* parent);
    // Made on first use, under the main window when there is one, placed as the working
    // layout has it and showing the current animation.
    static PreviewDialog* getInstance();
    static bool existsInstance() { return m_pSelf != nullptr; }
    static void destroyInstance();

    // The clock of the playback; the process tick count unless a test sets another.
    using TickSource = std::function<uint32_t()>;
    static TickSource setTickSource(TickSource source);

    void Restore();
    void Open(bool atCursor);
    void Close();
    void GetWindowSettings(KvPreviewWindowSettings* settings) const;
    void SetWindowSettings(const KvPreviewWindowSettings& settings);
    void ResetWindowSettings();

    // The window's commands by their command names; false for a name it does not answer.
    bool callOperation(const std::string& command);
    void play();
    void stop();
    void toggleLoop();
    void zoomIn();
    void zoomOut();
    void toggleFlipHorz();
    void toggleFlipVert();
    void ShowBGColorDialog();
    void toggleTopMost();

    void OnChangeAnimation(KvAnimation* animation);
    void OnChangeAnimationCanvasSize(const KvPoint2& size);
    void OnAnimationChanged(KvAnimation* animation);
    void OnUpdateEffect(KvObject* effect);
    void rebuild();
    void requestRedraw() { m_needsRedraw = true; }

    float GetZoomScale() const;
    KvVector2 getUps() const;
    bool needsUpdate();
    bool needsRebuild() const;
    std::unique_ptr<KvAnimeState>* GetState() { return &m_animeState; }
    int GetFrameBuffer() const { return m_frameBuffer; }
    void CreateFrameBuffer();
    void SetSubStatus(const QString& text);
    void updateToolBar();

    bool isShown() const { return m_isShow; }
    bool isPlaying() const { return m_isPlaying.load(); }
    bool isLooping() const { return m_isLoop; }
    bool isDrawingPreview() const { return m_isDrawingPreview.load(); }
    bool isRedrawPending() const { return m_needsRedraw.load(); }
    int zoomIndex() const { return m_zoomIndex; }
    bool flipHorz() const { return m_flipHorz; }
    bool flipVert() const { return m_flipVert; }
    KvPoint2 canvasSize() const { return m_canvasSize; }
    // The previewed animation and its frame; null and 0 without a state.
    KvAnimation* animation() const;
    float currentFrame() const;
    void setCurrentFrame(float frame);
    KvOpenGLWidget* view() const { return m_view; }
    KvCompositeSlider* slider() const { return m_slider; }
    QWidget* topBar() const { return m_top; }
    QWidget* bottomBar() const { return m_bottom; }
    PreviewDialogState* windowState() const;

    // KvOpenGLWidget::EventHandler
    void onInitializeGL() override;
    void onResizeGL(int w, int h) override;
    void onPaintGL() override;
    void onProgress() override;
    bool wantsNextPass() const override { return s_isShown; }
    void onKeyDown(int key, int modifiers) override;
    // KvCompositeSlider::EventHandler
    void onValueChanged(QWidget* sender, double value) override;

    // Set by the colour popup's listener.
    void setBackground(unsigned char r, unsigned char g, unsigned char b);

public slots:
    void onExpandedToolWidget(bool expanded);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit PreviewDialog(QWidget* parent);
    ~PreviewDialog() override;

    void buildForm_();
    void buildToolPanels_();
    void registerState_();
    bool playRange_(int* first, int* last) const;
    int fitZoom_(int start) const;
    void applyZoom_(int index);
    void stepFrame_(float delta);
    void showFrameOnSlider_();
    void replaceState_(KvAnimation* animation);
    void postRepaint_();
    uint32_t tick_() const;

    static PreviewDialog* m_pSelf;

    bool m_isShow = false;
    QVBoxLayout* m_verticalLayout = nullptr;
    QWidget* m_top = nullptr;
    QHBoxLayout* m_topLayout = nullptr;
    QHBoxLayout* m_viewLayout = nullptr;
    QHBoxLayout* m_playLayout = nullptr;
    QWidget* m_area = nullptr;
    KvOpenGLWidget* m_view = nullptr;
    QWidget* m_bottom = nullptr;
    KvCompositeSlider* m_slider = nullptr;
    KvFloatingToolWidget* m_viewPanel = nullptr;
    KvFloatingToolWidget* m_playPanel = nullptr;
    QString m_baseTitle;
    bool m_viewportTaken = false;
    std::unique_ptr<KvAnimeState> m_animeState;
    std::atomic<bool> m_isPlaying{false};
    bool m_isLoop = true;
    std::atomic<bool> m_needsRedraw{false};
    std::atomic<bool> m_needsRebuild{false};
    int m_frameBuffer = -1;
    KvPoint2 m_canvasSize{320, 240};
    int m_zoomIndex = kDefaultZoom;
    bool m_flipHorz = false;
    bool m_flipVert = false;
    bool m_fullScreen = false;
    std::atomic<bool> m_isDrawingPreview{false};
    KvOpenGLWorkaround m_workaround;
    QPointer<PreviewDialogState> m_windowState;
    // Once registered the layout registry owns the record.
    bool m_stateRegistered = false;
    // The window sets the slider itself: its value changes are not the user's.
    bool m_sliderQuiet = false;
    // One repaint event is on its way to the GUI thread.
    std::atomic<bool> m_repaintPosted{false};

    // Shared with the ticker thread; the window exists once.
    static inline std::atomic<bool> s_isBusy{false};
    static inline std::atomic<float> s_pendingFrames{0};
    static inline std::atomic<uint32_t> s_lastTick{0};
    static inline QSize s_viewportSize;
    static inline std::atomic<bool> s_isShown{false};
    // The ticker's view of the state: whether there is one and its frame rate, written with
    // the state's replacement under the same lock.
    static inline std::mutex s_stateMutex;
    static inline bool s_hasState = false;
    static inline float s_fps = 0;
};

// The remembered part of the window in the layout files.
class PreviewDialogState : public QtlWindowState {
    Q_OBJECT
public:
    explicit PreviewDialogState(PreviewDialog* window);
    void save(QJsonObject& json) override;
    void restore(const QJsonObject& json) override;
    void reset() override;

    bool isShow = false;
    int canvasZoom = PreviewDialog::kDefaultZoom;
    bool flipHorz = false;
    bool flipVert = false;

private:
    QPointer<PreviewDialog> m_dialog;
};
