#pragma once
// The editor's colour picker: the toolkit's own colour dialog (never the desktop's, so its
// fields and live signals behave alike everywhere), opened at the cursor, telling a listener
// of every colour tried. exec() answers 0 when the user accepted and 1 when the user
// cancelled, so the caller puts its saved colour back on a nonzero result.

#include <QColorDialog>

class PopupColorDialog : public QColorDialog {
    Q_OBJECT
public:
    // 1 shows the alpha channel; every other value hides it.
    using ColorType = int;

    class EventHandler {
    public:
        virtual ~EventHandler() = default;
        virtual void onColorChanged(QWidget* sender, const QColor& color) = 0;
    };

    // The text fields inside take the editor's common editing keys and context menu.
    class LineEditFilter : public QObject {
    public:
        bool eventFilter(QObject* watched, QEvent* event) override;
    };
    class SpinBoxFilter : public QObject {
    public:
        bool eventFilter(QObject* watched, QEvent* event) override;
    };

    explicit PopupColorDialog(QWidget* parent = nullptr);
    ~PopupColorDialog() override;

    void setColorType(ColorType type);
    void setCaption(const QString& text);
    void setColor(const QColor& color);
    void setPosition(const QPoint& pos);
    void setEventHandler(EventHandler* listener) { m_listener = listener; }
    // Runs the popup; the accepted colour, or an invalid one when cancelled.
    QColor getColor();
    void done(int r) override;

public Q_SLOTS:
    void onColorChanged(const QColor& color);

private:
    EventHandler* m_listener = nullptr;
    LineEditFilter m_lineEditFilter;
    SpinBoxFilter m_spinBoxFilter;
};
