#pragma once
// The rows of the shader key dialog: one list row per shader parameter, either a number box
// with a track bar in thousandths or the name of a referenced cell with a button that runs
// the cell picker. A row keeps no parameter value: it reports its control changes, tagged
// with its index, and the dialog moves its controls.

#include <QListWidgetItem>
#include <QWidget>

#include <string>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class TKvShaderEditorParamListItemWidget : public QWidget {
    Q_OBJECT
public:
    class EventHandler {
    public:
        virtual ~EventHandler() = default;
        virtual void NumberBoxParamChange(QObject* sender) = 0;
        virtual void NumberBoxParamKeyDown(QObject* sender, Qt::Key key, Qt::KeyboardModifiers modifiers) = 0;
        virtual void TrackBarParamMouseWheel(QObject* sender, Qt::KeyboardModifiers modifiers, int delta,
                                             bool& handled) = 0;
        virtual void TrackBarParamChange(QObject* sender) = 0;
        virtual void TrackBarParamExit(QObject* sender) = 0;
        virtual void EditMapKeyDown(QObject* sender, Qt::Key key, Qt::KeyboardModifiers modifiers) = 0;
        virtual void ButtonMapClick(QObject* sender) = 0;
    };

    explicit TKvShaderEditorParamListItemWidget(QWidget* parent);

    void setEventHandler(EventHandler* handler) { m_handler = handler; }

    QLabel* nameLabel() const { return m_name; }
    QWidget* numberPage() const { return m_numberPage; }
    QDoubleSpinBox* numberBox() const { return m_numberBox; }
    QSlider* trackBar() const { return m_trackBar; }
    QWidget* mapPage() const { return m_mapPage; }
    QLineEdit* mapText() const { return m_mapText; }
    QPushButton* mapButton() const { return m_mapButton; }

public slots:
    void NumberBoxParam_valueChanged(double value);
    void TrackBarParam_valueChanged(int value);
    void ButtonMap_clicked(bool checked);

private:
    QLabel* m_name;
    QWidget* m_numberPage;
    QDoubleSpinBox* m_numberBox;
    QSlider* m_trackBar;
    QWidget* m_mapPage;
    QLineEdit* m_mapText;
    QPushButton* m_mapButton;
    EventHandler* m_handler = nullptr;
};

class TKvShaderEditorParamListItem : public QListWidgetItem,
                                     public TKvShaderEditorParamListItemWidget::EventHandler {
public:
    enum ParamMode { NoEditor = 0, NumberEditor = 1, MapEditor = 2 };
    // value carries the wheel delta for TrackBarWheel; data the picker's CellSelectorParams
    // for CellChosen.
    enum UpdateType { NumberBoxChanged = 0, TrackBarWheel = 1, TrackBarMoved = 2, TrackBarLeft = 3, CellChosen = 4 };

    class EventHandler {
    public:
        virtual ~EventHandler() = default;
        virtual void UpdateEvent(QListWidgetItem* item, UpdateType type, int value, const void* data) = 0;
        virtual void KeyDownEvent(QListWidgetItem* item, Qt::Key key, Qt::KeyboardModifiers modifiers) = 0;
    };

    // Made in the list, which owns the item and its widget.
    explicit TKvShaderEditorParamListItem(QListWidget* list);

    void setEventHandler(EventHandler* handler) { m_handler = handler; }
    TKvShaderEditorParamListItemWidget* widget() const { return m_widget; }

    void SetIndex(int index) { m_index = index; }
    int GetIndex() const { return m_index; }
    void SetEnable(bool enable);
    void SetParamText(const std::string& text);
    void SetMode(ParamMode mode);
    ParamMode GetMode() const { return m_mode; }
    float GetNumberBoxValue() const;
    void UpdateNumberBoxValue(float value);
    // The number box bound is the value, the track bar's the value in thousandths.
    void SetTrackBarMin(float value);
    void SetTrackBarMax(float value);
    void SetTrackBarValue(float value);
    float GetTrackBarValue() const;
    // Clamped into the track bar's range; moves it only when the position differs.
    void UpdateTrackBarValue(float value);
    // "name (path)", or nothing unless both are given; stored only when the text changes.
    void UpdateEditText(const std::string& cellName, const std::string& cellMapPath);
    const std::string& cellName() const { return m_cellName; }
    const std::string& cellMapPath() const { return m_cellMapPath; }

    void NumberBoxParamChange(QObject* sender) override;
    void NumberBoxParamKeyDown(QObject* sender, Qt::Key key, Qt::KeyboardModifiers modifiers) override;
    void TrackBarParamMouseWheel(QObject* sender, Qt::KeyboardModifiers modifiers, int delta,
                                 bool& handled) override;
    void TrackBarParamChange(QObject* sender) override;
    void TrackBarParamExit(QObject* sender) override;
    void EditMapKeyDown(QObject* sender, Qt::Key key, Qt::KeyboardModifiers modifiers) override;
    // Runs the cell picker from the cell the row shows and reports what was chosen.
    void ButtonMapClick(QObject* sender) override;

private:
    void report(UpdateType type, int value = 0, const void* data = nullptr);

    TKvShaderEditorParamListItemWidget* m_widget;
    int m_index = -1;
    ParamMode m_mode = NoEditor;
    std::string m_cellName;
    std::string m_cellMapPath;
    EventHandler* m_handler = nullptr;
};

// The track bar's position for a parameter value: thousandths, truncated toward zero.
int KvShaderTrackBarPosition(float value);
