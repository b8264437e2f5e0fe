#pragma once
// Edits the draw-priority filter ranges of the layout canvas in place: two dials give the
// bounds of a range, Add appends it, each row shows one range with a lock toggle and a remove
// button, and rows are reordered by dragging. Every change goes into the options at once and
// is announced with settingChanged().

#include "gui/widgets/dial.h"
#include "gui/widgets/popupdialog.h"
#include "gui/widgets/simplelistwidget.h"
#include "model/attr/attributekind.h"
#include "model/options/viewsettings.h"

#include <QEvent>
#include <QIcon>
#include <QPixmap>

class QLabel;
class QPushButton;

class DrawPrioSettingListItem : public KvSimpleListWidget::Item {
public:
    explicit DrawPrioSettingListItem(QListWidget* list);

    QString getMimeType() override;
    QByteArray getMimeData() override;
    bool isSupportedMimeData(const QString& type, const QByteArray& data) override;

    void setSetting(const KvDrawPrioSettings& setting) { m_setting = setting; }
    const KvDrawPrioSettings& getSetting() const { return m_setting; }
    void setEnabledFlag(bool enabled) { m_setting.enabled = enabled; }
    // The check part and the text follow the setting.
    void update();

private:
    KvDrawPrioSettings m_setting;
};

class PopupDrawPrioSettingDialog : public PopupDialog, public KvCompositeDial::EventHandler {
    Q_OBJECT
public:
    // The list holds at most this many ranges.
    static constexpr int maxSettings = 16;

    class RemoveSettingEvent : public QEvent {
    public:
        static constexpr QEvent::Type eventType = static_cast<QEvent::Type>(1501);
        explicit RemoveSettingEvent(int row) : QEvent(eventType), m_row(row) {}
        int row() const { return m_row; }

    private:
        int m_row;
    };

    explicit PopupDrawPrioSettingDialog(QWidget* parent = nullptr);
    ~PopupDrawPrioSettingDialog() override;

    const KvDrawPrioSettings& getSetting() const { return m_current; }
    void addSetting(const KvDrawPrioSettings& setting);
    void updateSetting(bool enabled, int begin, int range);
    int removeCurrentSetting();
    int removeSetting(int row);
    void applyTo();

    void onValueChanged(QWidget* sender, double value) override;
    void onEditFinished(QWidget* sender, double value) override;

    KvCompositeDial* dialMin() const { return m_dialMin; }
    KvCompositeDial* dialMax() const { return m_dialMax; }
    QPushButton* addButton() const { return m_add; }
    KvSimpleListWidget* list() const { return m_list; }

Q_SIGNALS:
    void settingChanged();

public Q_SLOTS:
    void on_pushButtonAdd_clicked();
    void on_listWidgetSettings_currentItemChanged(QListWidgetItem* current,
                                                  QListWidgetItem* previous);
    void on_checkChanged(QListWidgetItem* item, int column, bool checked);
    void on_toolTriggered(QListWidgetItem* item, int column);
    void on_itemDropped(const QList<QListWidgetItem*>& items, QListWidgetItem*& target,
                        Qt::DropAction action, const QPoint& pos,
                        Qt::KeyboardModifiers modifiers);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void onChangeDialValue(QWidget* sender, double value);
    void updateAddButton();
    // Erases the options entry of a removed row and tells the canvas.
    void eraseOption(int row);
    DrawPrioSettingListItem* currentRow() const;

    QLabel* m_title = nullptr;
    QLabel* m_explanation = nullptr;
    QLabel* m_labelMin = nullptr;
    KvCompositeDial* m_dialMin = nullptr;
    QLabel* m_labelMax = nullptr;
    KvCompositeDial* m_dialMax = nullptr;
    QPushButton* m_add = nullptr;
    KvSimpleListWidget* m_list = nullptr;

    KvAttributeTraits m_traits;
    QPixmap m_offPixmap;
    QPixmap m_onPixmap;
    QIcon m_checkIcon;
    QIcon m_removeIcon;
    KvDrawPrioSettings m_current;
    double m_lower = 0.0;
    double m_upper = 0.0;
    // A row is being shown in the dials: their reports are not edits.
    bool m_showingRow = false;
};
