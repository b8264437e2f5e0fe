#pragma once
// The modal dialog that renders the current animation to files: the output folder and base
// name, the frames, the image size and the output type with its options. OK builds the
// renderer of the type and hands it to the hook manager, whose pass the OpenGL paint of the
// main window advances; a 16 ms timer follows it until it ends, and Stop, Escape or a close
// during a pass ask it to stop. The settings live on between dialogs and reach the option
// file when the dialog closes.

#include "edit/rendering/renderingrequest.h"
#include "gui/widgets/compositeslider.h"

#include <QDateTime>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <string>

class KvAnimeRenderer;
class KvColorButton;
class KvIntegerEdit;
class KvLineEdit;
class KvProject;
class KvRenderingSettings;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

class QScrollArea;

class RenderingDialog : public QDialog, public KvCompositeSlider::EventHandler {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit RenderingDialog(QWidget* parent);
    ~RenderingDialog() override;

    // Modal for the current animation; false at once without a project or an animation.
    bool Open();
    void restoreSettings_(const KvRenderingSettings* source);
    void uiToSettings_();
    std::string updateOutputPathPreview();
    void UpdatePixel();
    void UpdateRatio();

    void onValueChanged(QWidget* box, double value) override;
    void onEditFinished(QWidget*, double) override {}

    // The settings of every dialog of this run of the program.
    static KvRenderingSettings& workingSettings();
    // The time of the time-stamp folder; returns the previous one.
    static Clock setClock(Clock clock);

    bool running() const { return m_timer.isActive(); }
    // The hook id of the pass started last.
    int hookId() const { return m_hookId; }
    // The project and animation Open takes, without running the dialog (tests and Open).
    bool prepare();

public Q_SLOTS:
    void on_BtnFind_clicked();
    void on_pbOutputType_currentIndexChanged(int index);
    void on_pbWebPLossyType_currentIndexChanged(int index);
    void on_rbByPixel_toggled(bool checked);
    void on_rbByRatio_toggled(bool checked);
    void on_BtnReset_clicked();
    void on_BtnRestoreFromDefault_clicked();
    void on_BtnApplyToDefault_clicked();
    void on_BtnOK_clicked();
    void on_BtnCancel_clicked();
    void on_HelpButton_clicked();
    void on_BtnStop_clicked();
    void on_cbApplyViewportSize_stateChanged(int state);
    void on_ChkAddAlpha_stateChanged(int state);
    void on_checkBox_OutputHTML_stateChanged(int state);
    void on_checkBox_usepixart_stateChanged(int state);
    void on_outFilepath_textChanged(const QString& text);
    void on_BaseFilename_textChanged(const QString& text);
    void on_CheckAddAnimeNameFolder_stateChanged(int state);
    void on_CheckAddTimeStampFolder_stateChanged(int state);
    void on_CanvasSize0NumberBox_valueChanged(int value);
    void on_CanvasSize1NumberBox_valueChanged(int value);
    void on_CanvasSize2NumberBox_valueChanged(int value);
    void on_CanvasSize3NumberBox_valueChanged(int value);
    void on_renderBackground_pressed();
    void on_pbKVLimitWidth_currentIndexChanged(int index);
    void on_CheckAdjustSquare_stateChanged(int state);
    void onTimeout();

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build_();
    void setIdle_();
    void fitToScreen_();
    void computeBase_();
    // The size boxes into the shared memory and the working settings.
    void storeImageSize_();
    void applyPanels_(const std::string& lossyType);
    void expansionChanged_(int index, int value);
    KvRenderingRequest request_() const;

    QTimer m_timer{this};
    bool m_firstShow = true;
    bool m_initialising = true;
    KvRenderingSettings* m_settings = nullptr;
    KvRenderingSettings* m_saveTarget = nullptr;
    KvProject* m_project = nullptr;
    KvAnimeRenderer* m_renderer = nullptr;
    int m_hookId = 0;
    KvRenderingImageSize m_size;
    bool m_busy = false;
    bool m_stopRequested = false;
    bool m_inFolderRule = false;
    bool m_inNameRule = false;
    std::string m_baseFileName;
    std::string m_outputFolder;
    std::string m_key;
    QWidget* m_shownPanel = nullptr;
    // The frame's border the last fit knew.
    QSize m_fittedBorder;

public:
    // Sized for its contents as far as the area allows (title bar and borders included), and
    // moved inside it.
    void fitIntoArea(const QRect& area);

    // The form's controls, by their object names.
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    KvLineEdit* textOutputPathPreview = nullptr;
    KvLineEdit* outFilepath = nullptr;
    QPushButton* BtnFind = nullptr;
    KvLineEdit* BaseFilename = nullptr;
    KvCompositeSlider* startNumber = nullptr;
    QCheckBox* CheckAddAnimeNameFolder = nullptr;
    QCheckBox* CheckAddTimeStampFolder = nullptr;
    KvCompositeSlider* startFrame = nullptr;
    KvCompositeSlider* endFrame = nullptr;
    KvCompositeSlider* outInterval = nullptr;
    KvCompositeSlider* NumberBox_loopcount = nullptr;
    KvColorButton* renderBackground = nullptr;
    QLabel* Label11 = nullptr;
    QCheckBox* ChkAddAlpha = nullptr;
    QCheckBox* checkBox_OutputHTML = nullptr;
    QCheckBox* checkBox_usepixart = nullptr;
    QComboBox* pbOutputType = nullptr;
    QGroupBox* groupOptions = nullptr;
    QWidget* layoutMP4Options = nullptr;
    KvCompositeSlider* nbMP4Bitrate = nullptr;
    QWidget* layoutWebPOptions = nullptr;
    QComboBox* pbWebPLossyType = nullptr;
    QWidget* layoutWebPLossless = nullptr;
    KvCompositeSlider* nbWebPCompLevel = nullptr;
    QWidget* LayoutWebPLossy = nullptr;
    KvCompositeSlider* nbWebPQuality = nullptr;
    KvCompositeSlider* nbWebPCompMethod = nullptr;
    QWidget* layoutGIFOptions = nullptr;
    QCheckBox* GIF_KeepBGColor = nullptr;
    QWidget* layoutKVOptions = nullptr;
    QComboBox* pbKVLimitWidth = nullptr;
    QComboBox* pbKVLimitHeight = nullptr;
    QCheckBox* CheckAdjustSquare = nullptr;
    QCheckBox* CheckRemoveSameCell = nullptr;
    KvIntegerEdit* CanvasSize0NumberBox = nullptr;
    KvIntegerEdit* CanvasSize1NumberBox = nullptr;
    KvIntegerEdit* CanvasSize2NumberBox = nullptr;
    KvIntegerEdit* CanvasSize3NumberBox = nullptr;
    QRadioButton* rbByPixel = nullptr;
    QWidget* LayoutScalePix = nullptr;
    KvCompositeSlider* NumberBox1 = nullptr;
    KvCompositeSlider* NumberBox2 = nullptr;
    QRadioButton* rbByRatio = nullptr;
    QWidget* LayoutScaleRatio = nullptr;
    KvCompositeSlider* NumberBox3 = nullptr;
    KvCompositeSlider* NumberBox4 = nullptr;
    QCheckBox* cbLockAspectRatio = nullptr;
    QCheckBox* cbApplyViewportSize = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* LayoutNormal = nullptr;
    QPushButton* BtnReset = nullptr;
    QPushButton* BtnRestoreFromDefault = nullptr;
    QPushButton* BtnApplyToDefault = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* HelpButton = nullptr;
    QWidget* LayoutRunning = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* BtnStop = nullptr;
};
