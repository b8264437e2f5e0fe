#pragma once
// Small widgets that show a colour: a button that edits it in the colour popup, a fixed
// sample frame, a filled circle and the soft circular brush preview.

#include "gui/widgets/circle.h"
#include "gui/widgets/popupcolordialog.h"

#include <QFrame>
#include <QPushButton>

class QRadialGradient;

class KvColorButton : public QPushButton, public PopupColorDialog::EventHandler {
    Q_OBJECT
public:
    class EventHandler {
    public:
        virtual ~EventHandler() = default;
        virtual void onShowColorDialog(QWidget* sender) { (void)sender; }
        virtual void onExitColorDialog(QWidget* sender) { (void)sender; }
        virtual void onColorChanged(QWidget* sender, const QColor& color) = 0;
    };

    explicit KvColorButton(QWidget* parent = nullptr);

    static QString baseStyleSheet();
    // The listener is not told.
    void setColor(const QColor& color);
    QColor getColor() const;
    void setColorType(PopupColorDialog::ColorType type) { m_colorType = type; }
    void setEventHandler(EventHandler* handler) { m_handler = handler; }
    // Whether the last popup ended cancelled; the handler's onExitColorDialog reads it.
    bool popupCancelled() const { return m_popupCancelled; }

    void onColorChanged(QWidget* sender, const QColor& color) override;

public Q_SLOTS:
    void onClick(bool checked);

private:
    EventHandler* m_handler = nullptr;
    PopupColorDialog::ColorType m_colorType = 0;
    bool m_popupCancelled = false;
};

class KvColorSample : public QFrame {
    Q_OBJECT
public:
    explicit KvColorSample(QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QColor getColor() const;
};

class KvCircleGradient : public KvCircle {
    Q_OBJECT
public:
    explicit KvCircleGradient(QWidget* parent = nullptr);
    void setHardness(double hardness);
    void setPower(double power);
    double hardness() const { return m_hardness; }
    double power() const { return m_power; }
    double getInterpolatePower(double x) const;
    void applyGradient(QRadialGradient& gradient) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_hardness = 1.0;
    double m_power = 1.0;
};
