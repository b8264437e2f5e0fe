#pragma once
// The row of the editable list and tree: a status area, a left area, a name that is
// renamed in place, and a tool area shown while the mouse is over the row. The row reports
// to one listener; it never renames anything itself beyond its own label.

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class KvLineEdit;
class QHBoxLayout;
class QLabel;
class QPaintEvent;

class KvEditableRowWidget : public QWidget {
    Q_OBJECT
public:
    class EventHandler {
    public:
        virtual ~EventHandler() = default;
        // editText may be changed: the editor starts with it.
        virtual void onBeginEditName(QWidget*, QString& /*editText*/) {}
        virtual void onNameChanged(QWidget*, const QString&) {}
        virtual void onEndEditName(QWidget*, const QString&) {}
        virtual void onCancelEditName(QWidget*, const QString&) {}
        virtual void onPaint(QWidget*, QPaintEvent*) {}
    };

    void setEventHandler(EventHandler* handler) { handler_ = handler; }
    void setName(const QString& name);
    QString getName() const;
    void setNameColor(const QColor& color);
    QColor getNameColor() const;
    void setNameFont(const QFont& font);
    QFont getNameFont() const;
    void setNameEnable(bool enable);
    void setNameEditable(bool editable) { nameEditable_ = editable; }
    void setNameMaxLength(int length);
    void setNameInputFilter(const QString& allowed) { inputFilter_ = allowed; }
    void setToolWidgetEnable(bool enable);
    void addWidget(QWidget* widget);
    // Beside the name: what a row shows while its name is not being edited, also with the
    // name turned off.
    void addLeftWidget(QWidget* widget);
    void addStatusWidget(QWidget* widget);
    void addToolWidget(QWidget* widget);
    void beginEditName();
    void endEditName();
    bool isEditingName() const { return editing_; }
    KvLineEdit* nameEditor() const { return lineEditName_; }

public Q_SLOTS:
    void on_lineEditName_textChanged(QString text);
    void on_lineEditName_editingFinished();
    void on_lineEditName_inputRejected();

protected:
    // formName is the object name the row takes when it has none; the tree's row keeps its
    // status area visible and also colours its name through a style sheet.
    KvEditableRowWidget(QWidget* parent, const char* formName, bool statusVisible,
                        bool colorSheet);

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showDisplayState();
    void setHovered(bool hovered);

    EventHandler* handler_ = nullptr;
    bool nameEnabled_ = true;
    bool nameEditable_ = true;
    QString inputFilter_;
    QString oldName_;
    QString editText_;
    bool toolArea_ = false;
    bool finishing_ = false;
    bool cancelling_ = false;
    bool editing_ = false;
    bool colorSheet_ = false;

    QHBoxLayout* layout_ = nullptr;
    QWidget* widgetStatus_ = nullptr;
    QHBoxLayout* layoutStatus_ = nullptr;
    QWidget* widgetLeft_ = nullptr;
    QHBoxLayout* layoutLeft_ = nullptr;
    QWidget* widgetRight_ = nullptr;
    QHBoxLayout* layoutRight_ = nullptr;
    QLabel* labelName_ = nullptr;
    KvLineEdit* lineEditName_ = nullptr;
    QWidget* widgetTool_ = nullptr;
    QHBoxLayout* layoutTool_ = nullptr;
};
