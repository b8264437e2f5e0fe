#pragma once
// What an item of the editable list and of the editable tree shares: its row widget, the
// forwarders to it, and what a drag of the row carries. The item listens to its row.

#include "gui/widgets/editablerowwidget.h"

#include <QByteArray>
#include <QPixmap>
#include <QPointer>
#include <QRect>

#include <optional>

class KvEditableItemBase : public KvEditableRowWidget::EventHandler {
public:
    ~KvEditableItemBase() override;

    virtual void onDragMove(const QPoint&, Qt::KeyboardModifiers, Qt::DropAction&) {}
    virtual void onDragLeave() {}
    virtual QString getMimeType() = 0;
    virtual QByteArray getMimeData() = 0;
    virtual bool isSupportedActions(Qt::DropActions) { return true; }
    virtual bool isSupportedMimeData(const QString&, QByteArray&) { return true; }
    virtual const QPixmap& getThumb() const { return thumb_; }
    // The middle of the row; (0, 0) when it is in no view.
    virtual QPoint getHotSpot();
    // The row widget drawn at the size of the row; nothing when it is in no view.
    virtual void updateThumb();

    void setName(const QString& name) { widget_->setName(name); }
    QString getName() const { return widget_->getName(); }
    void setNameColor(const QColor& c) { widget_->setNameColor(c); }
    QColor getNameColor() const { return widget_->getNameColor(); }
    void setNameFont(const QFont& f) { widget_->setNameFont(f); }
    QFont getNameFont() const { return widget_->getNameFont(); }
    void setNameEnable(bool on) { widget_->setNameEnable(on); }
    void setNameEditable(bool on) { widget_->setNameEditable(on); }
    void setNameMaxLength(int n) { widget_->setNameMaxLength(n); }
    void setNameInputFilter(const QString& allowed) { widget_->setNameInputFilter(allowed); }
    void addWidget(QWidget* w) { widget_->addWidget(w); }
    void addLeftWidget(QWidget* w) { widget_->addLeftWidget(w); }
    void addStatusWidget(QWidget* w) { widget_->addStatusWidget(w); }
    void addToolWidget(QWidget* w) { widget_->addToolWidget(w); }
    void beginEdit() { widget_->beginEditName(); }
    void endEdit() { widget_->endEditName(); }
    void beginUpdate() { widget_->blockSignals(true); }
    void endUpdate() { widget_->blockSignals(false); }

protected:
    void setRowWidget(KvEditableRowWidget* row);
    KvEditableRowWidget* row() const { return widget_; }
    // The row's visual rectangle in its view; none while it is in no view.
    virtual std::optional<QRect> rowRect() const = 0;

    QPixmap thumb_;

private:
    QPointer<KvEditableRowWidget> widget_;
};
