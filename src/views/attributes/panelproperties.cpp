/*
 * Feeds a Qt property browser with cell path, margin and reference properties, and supplies the
 * inline editors for these and for multi-line text. A manager keeps the data of its properties in
 * values_ and signals each accepted change; a factory keeps one editor, reused for whichever
 * property is opened, and remembers the manager and property it now serves. An edit runs from the
 * editor through slotSetValue into the manager's setValue, whose valueChanged comes back to
 * slotPropertyChanged, where a comparison with the editor's content ends the round trip. Margins
 * add a second loop through four integer sub-properties.
 */
#include "views/attributes/panelproperties.h"

#include "views/popups/collapsiblebox.h"
#include "views/popups/marginpropertyedit.h"
#include "gui/widgets/referenceedit.h"
#include "gui/widgets/textedit.h"
#include "foundation/qtsupport/guistring.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/bitmap.h"
#include "model/image/image.h"

#include <QPixmap>

#include <algorithm>

// Cell path

QString KvCellPathPropertyManager::value(const QtProperty* property) const
{
    const auto it = values_.constFind(property);
    return it == values_.constEnd() ? QString() : it->path;
}

QIcon KvCellPathPropertyManager::valueIcon(const QtProperty* property) const
{
    const auto it = values_.constFind(property);
    return it == values_.constEnd() ? QIcon() : it->icon;
}

// An unknown property or an unchanged path ends here without a signal. The thumbnail is rendered
// once per change of path, not each time the browser asks for the icon.
void KvCellPathPropertyManager::setValue(QtProperty* property, const QString& path)
{
    const auto it = values_.find(property);
    if (it == values_.end() || it->path == path)
        return;
    // Icon and path are both stored before the signals, because their receivers read them back
    // from this manager.
    it->icon = QIcon(QPixmap::fromImage(getCellPathImage(path)));
    it->path = path;
    propertyChanged(property);
    emit valueChanged(property, path);
}

// Builds a 24 by 24 picture of the cell's rectangle in its map image. A path that leads to no
// cell, map or bitmap gives a blank picture of the same size, so the caller needs no null check.
QImage KvCellPathPropertyManager::getCellPathImage(const QString& path)
{
    thumbnail_ = QImage(24, 24, QImage::Format_ARGB32);
    // Zero is fully transparent in ARGB32; a new QImage has undefined pixels until it is filled.
    thumbnail_.fill(0);
    KvCell* cell = KvCellPathPropertyEdit::getCellPathCell(path);
    KvCellMap* map = cell ? cell->getSrcMap() : nullptr;
    KvImage* image = map ? map->getImage() : nullptr;
    KvBitmap* bitmap = image ? image->getBitmap() : nullptr;
    if (!bitmap || !bitmap->image || bitmap->image->isNull())
        return thumbnail_;
    const QRect rect(static_cast<int>(cell->pos.x), static_cast<int>(cell->pos.y),
                     static_cast<int>(cell->size.x), static_cast<int>(cell->size.y));
    // The casts drop fractions, so a cell less than one pixel wide or high ends up here and stays
    // blank.
    if (rect.isEmpty())
        return thumbnail_;
    // The aspect ratio is given up to fill the square: a 48 by 96 cell shrinks to half its width
    // and a quarter of its height.
    thumbnail_ = bitmap->image->copy(rect)
                     .scaled(24, 24, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                     .convertToFormat(QImage::Format_ARGB32);
    return thumbnail_;
}

KvCellPathEditFactory::~KvCellPathEditFactory()
{
    // Clearing the target first turns slotSetValue into a no-op, should the editor signal a change
    // while it is being deleted.
    currentManager_ = nullptr;
    currentProperty_ = nullptr;
    delete editor_;
}

void KvCellPathEditFactory::connectPropertyManager(KvCellPathPropertyManager* manager)
{
    connect(manager, &KvCellPathPropertyManager::valueChanged, this,
            &KvCellPathEditFactory::slotPropertyChanged);
}

// Has to name the same signal and slot as connectPropertyManager, or the connection stays in
// place.
void KvCellPathEditFactory::disconnectPropertyManager(KvCellPathPropertyManager* manager)
{
    disconnect(manager, &KvCellPathPropertyManager::valueChanged, this,
               &KvCellPathEditFactory::slotPropertyChanged);
}

QWidget* KvCellPathEditFactory::createEditor(KvCellPathPropertyManager* manager,
                                             QtProperty* property, QWidget* parent)
{
    // The target is switched before the editor is filled: a reused editor is still connected, and
    // a change it signals from here on must go to the new property, not the previous one.
    currentManager_ = manager;
    currentProperty_ = property;
    if (!editor_)
        editor_ = new KvCellPathPropertyEdit(parent);
    editor_->setIcon(manager->icon(property));
    editor_->setCellPath(manager->value(property));
    // createEditor runs again for the same editor, so without UniqueConnection each opening would
    // add another connection and one edit would call the slot several times.
    connect(editor_, &KvCellPathPropertyEdit::cellPathChanged, this,
            &KvCellPathEditFactory::slotSetValue, Qt::UniqueConnection);
    connect(editor_, &QObject::destroyed, this, &KvCellPathEditFactory::slotEditorDestroyed,
            Qt::UniqueConnection);
    return editor_;
}

void KvCellPathEditFactory::slotSetValue()
{
    if (!editor_ || !currentManager_)
        return;
    currentManager_->setValue(currentProperty_, editor_->getCellPath());
    // The editor already holds the new path, so slotPropertyChanged returns early and leaves the
    // old picture; the icon has to be refreshed here.
    editor_->setIcon(currentManager_->icon(currentProperty_));
}

void KvCellPathEditFactory::slotPropertyChanged(QtProperty* property, QString path)
{
    if (!editor_ || !currentManager_ || editor_->getCellPath() == path)
        return;
    // Blocking keeps a change made in the manager from being reported back as a user edit. The
    // earlier state is restored instead of false, so a block set by an outer caller survives.
    const bool blocked = editor_->blockSignals(true);
    editor_->setCellPath(path);
    editor_->setIcon(currentManager_->icon(property));
    editor_->blockSignals(blocked);
}

// The parent widget may delete the editor first. Dropping the pointer makes the next createEditor
// build a new one and keeps the destructor from deleting it twice.
void KvCellPathEditFactory::slotEditorDestroyed(QObject* object)
{
    if (object == editor_)
        editor_ = nullptr;
}

// Margin

KvMarginPropertyManager::KvMarginPropertyManager(QObject* parent)
    : QtAbstractPropertyManager(parent), subIntManager_(new KvIntPropertyManager(this))
{
    // The sides are edited as properties of this inner manager, so their changes arrive here by
    // signal and have to be mapped back to the margin that owns them.
    connect(subIntManager_, &QtIntPropertyManager::valueChanged, this,
            &KvMarginPropertyManager::slotIntChanged);
    connect(subIntManager_, &QtAbstractPropertyManager::propertyDestroyed, this,
            &KvMarginPropertyManager::slotPropertyDestroyed);
}

KvMarginPropertyManager::~KvMarginPropertyManager()
{
    // Must run in this destructor: it reaches uninitializeProperty, which a base class destructor
    // could no longer call, and that deletes sub-properties while their manager still exists.
    clear();
    delete subIntManager_;
    subIntManager_ = nullptr;
}

QMargins KvMarginPropertyManager::value(const QtProperty* property) const
{
    const auto it = values_.constFind(property);
    return it == values_.constEnd() ? QMargins() : it->margins;
}

// An unknown property reports -1 by -1, which adjustMargin takes as no limit.
QSize KvMarginPropertyManager::valueLimit(const QtProperty* property) const
{
    const auto it = values_.constFind(property);
    return it == values_.constEnd() ? QSize(-1, -1) : it->limit;
}

// Treats the axes separately, left with right against the width and top with bottom against the
// height. The result tells setValueLimit whether the sub-properties need new values.
bool KvMarginPropertyManager::adjustMargin(QMargins& margins, const QSize& limit) const
{
    bool changed = false;
    const auto clamp = [&changed](int extent, int& first, int& second) {
        // A margin is never negative, whatever was asked or whatever the halving leaves.
        if (first < 0 || second < 0) {
            first = std::max(first, 0);
            second = std::max(second, 0);
            changed = true;
        }
        if (extent <= 0)
            return;
        // Widened before adding, since the sum of two large ints could overflow.
        const long long excess = static_cast<long long>(first) + second - extent;
        if (excess <= 0)
            return;
        first -= static_cast<int>(excess / 2);
        if (first < 0)
            first = 0;
        second = extent - first;
        changed = true;
    };
    int left = margins.left(), right = margins.right();
    int top = margins.top(), bottom = margins.bottom();
    clamp(limit.width(), left, right);
    clamp(limit.height(), top, bottom);
    margins = QMargins(left, top, right, bottom);
    return changed;
}

// The text runs left, right, top, bottom, while the QMargins constructor takes left, top, right,
// bottom: QMargins(1, 2, 3, 4) reads "1,3,2,4".
QString KvMarginPropertyManager::valueText(const QtProperty* property) const
{
    const QMargins m = value(property);
    return QStringLiteral("%1,%2,%3,%4").arg(m.left()).arg(m.right()).arg(m.top()).arg(m.bottom());
}

void KvMarginPropertyManager::initializeProperty(QtProperty* property)
{
    Data data;
    // Both arrays are walked with one index, so their order must match.
    QtProperty** sides[] = {&data.left, &data.right, &data.top, &data.bottom};
    const char* names[] = {"MarginL", "MarginR", "MarginT", "MarginB"};
    for (int i = 0; i < 4; ++i) {
        QtProperty* sub =
            subIntManager_->addProperty(QString::fromUtf8(KvGUIStringArgs(names[i]).c_str()));
        // Until subToProperty_ and values_ are filled further down, slotIntChanged ignores
        // whatever these two calls signal.
        subIntManager_->setRange(sub, 0, 255);
        subIntManager_->setValue(sub, 0);
        property->addSubProperty(sub);
        subToProperty_[sub] = property;
        *sides[i] = sub;
    }
    values_[property] = data;
}

void KvMarginPropertyManager::uninitializeProperty(QtProperty* property)
{
    const auto it = values_.find(property);
    if (it == values_.end())
        return;
    // The entry is copied and erased before the deletes, so a signal sent meanwhile finds no
    // margin to update. The deletes are needed because a QtProperty does not destroy its
    // sub-properties.
    const Data data = *it;
    values_.erase(it);
    delete data.left;
    delete data.right;
    delete data.top;
    delete data.bottom;
}

void KvMarginPropertyManager::setSubValues(const Data& data)
{
    subIntManager_->setValue(data.left, data.margins.left());
    subIntManager_->setValue(data.right, data.margins.right());
    subIntManager_->setValue(data.top, data.margins.top());
    subIntManager_->setValue(data.bottom, data.margins.bottom());
}

// The comparison uses the margins as requested, before clamping. With all sides at 0, a request
// for left -5 is clamped back to 0 yet still signalled, which resets an editor showing -5.
void KvMarginPropertyManager::setValue(QtProperty* property, QMargins margins)
{
    const auto it = values_.find(property);
    if (it == values_.end() || it->margins == margins)
        return;
    adjustMargin(margins, it->limit);
    // Stored before the sub-properties are set: each of them re-enters through slotIntChanged,
    // finds the margins already equal and stops. The other way round, the slot would mix new sides
    // with old ones.
    it->margins = margins;
    const Data data = *it;
    setSubValues(data);
    propertyChanged(property);
    emit valueChanged(property, margins);
}

void KvMarginPropertyManager::setValueLimit(QtProperty* property, QSize limit)
{
    const auto it = values_.find(property);
    if (it == values_.end() || it->limit == limit)
        return;
    // Margins and limit are updated first because setMaximum can cut a sub-property and re-enter
    // setValue, which reads both.
    const bool clamped = adjustMargin(it->margins, limit);
    it->limit = limit;
    const Data data = *it;
    // An axis without a limit gets the 255 that initializeProperty starts with: a limit of 64 by 0
    // allows 64 for left and right, 255 for top and bottom.
    const int maxWidth = limit.width() > 0 ? limit.width() : 255;
    const int maxHeight = limit.height() > 0 ? limit.height() : 255;
    subIntManager_->setMaximum(data.left, maxWidth);
    subIntManager_->setMaximum(data.right, maxWidth);
    subIntManager_->setMaximum(data.top, maxHeight);
    subIntManager_->setMaximum(data.bottom, maxHeight);
    propertyChanged(property);
    emit valueLimitChanged(property, limit);
    // Pushed last and from the copy, to undo what the new maxima caused. With left 80, right 60
    // and a new width of 64, the clamp gives 42 and 22; the maximum then cuts left to 64 and
    // disturbs that pair, and this call restores it.
    if (clamped)
        setSubValues(data);
}

// Replaces one side and sends the whole margin through setValue, so the opposite side may move
// too: at width 64 with left 40 and right 20, entering 60 for left gives 52 and 12.
void KvMarginPropertyManager::slotIntChanged(QtProperty* sub, int value)
{
    QtProperty* property = subToProperty_.value(sub, nullptr);
    const auto it = values_.constFind(property);
    if (!property || it == values_.constEnd())
        return;
    QMargins m = it->margins;
    if (sub == it->left)
        m.setLeft(value);
    else if (sub == it->right)
        m.setRight(value);
    else if (sub == it->top)
        m.setTop(value);
    else if (sub == it->bottom)
        m.setBottom(value);
    setValue(property, m);
}

// Without this, a later property allocated at the same address could be taken for a side of the
// old margin.
void KvMarginPropertyManager::slotPropertyDestroyed(QtProperty* sub)
{
    subToProperty_.remove(sub);
}

// Reference

QString KvReferencePropertyManager::value(const QtProperty* property) const
{
    const auto it = values_.constFind(property);
    return it == values_.constEnd() ? QString() : it->value;
}

QObject* KvReferencePropertyManager::listener(const QtProperty* property) const
{
    const auto it = values_.constFind(property);
    return it == values_.constEnd() ? nullptr : it->listener;
}

// A property this manager does not know counts as editable.
bool KvReferencePropertyManager::editable(const QtProperty* property) const
{
    const auto it = values_.constFind(property);
    return it == values_.constEnd() ? true : it->editable;
}

void KvReferencePropertyManager::setValue(QtProperty* property, const QString& value)
{
    const auto it = values_.find(property);
    if (it == values_.end() || it->value == value)
        return;
    it->value = value;
    propertyChanged(property);
    emit valueChanged(property, value);
}

// The listener has no change signal of its own; the factory passes it on in createEditor, so it
// should be set before the editor is opened.
void KvReferencePropertyManager::setListener(QtProperty* property, QObject* listener)
{
    const auto it = values_.find(property);
    if (it == values_.end() || it->listener == listener)
        return;
    it->listener = listener;
    propertyChanged(property);
}

void KvReferencePropertyManager::setEditable(QtProperty* property, bool editable)
{
    const auto it = values_.find(property);
    if (it == values_.end() || it->editable == editable)
        return;
    it->editable = editable;
    propertyChanged(property);
    // Lets an editor that is already open switch its state without being created again.
    emit editableChanged(property, editable);
}

KvMarginEditFactory::~KvMarginEditFactory()
{
    currentManager_ = nullptr;
    currentProperty_ = nullptr;
    delete editor_;
}

void KvMarginEditFactory::connectPropertyManager(KvMarginPropertyManager* manager)
{
    connect(manager, &KvMarginPropertyManager::valueChanged, this,
            &KvMarginEditFactory::slotPropertyChanged);
}

void KvMarginEditFactory::disconnectPropertyManager(KvMarginPropertyManager* manager)
{
    disconnect(manager, &KvMarginPropertyManager::valueChanged, this,
               &KvMarginEditFactory::slotPropertyChanged);
}

QWidget* KvMarginEditFactory::createEditor(KvMarginPropertyManager* manager,
                                           QtProperty* property, QWidget* parent)
{
    currentManager_ = manager;
    currentProperty_ = property;
    if (!editor_)
        editor_ = new KvMarginPropertyEdit(parent);
    // The limit goes in first, so that the margin meets its own property's limit and not that of
    // the property edited before.
    editor_->setMarginLimit(manager->valueLimit(property));
    editor_->setMargin(manager->value(property));
    connect(editor_, &KvMarginPropertyEdit::marginChanged, this,
            &KvMarginEditFactory::slotSetValue, Qt::UniqueConnection);
    connect(editor_, &QObject::destroyed, this, &KvMarginEditFactory::slotEditorDestroyed,
            Qt::UniqueConnection);
    return editor_;
}

void KvMarginEditFactory::slotPropertyChanged(QtProperty*, QMargins margins)
{
    if (!editor_ || editor_->getMargin() == margins)
        return;
    const bool blocked = editor_->blockSignals(true);
    editor_->setMargin(margins);
    editor_->blockSignals(blocked);
}

// The manager may store other margins than the editor sent, after clamping; its valueChanged then
// brings the stored ones back through slotPropertyChanged.
void KvMarginEditFactory::slotSetValue()
{
    if (editor_ && currentManager_)
        currentManager_->setValue(currentProperty_, editor_->getMargin());
}

void KvMarginEditFactory::slotEditorDestroyed(QObject* object)
{
    if (object == editor_)
        editor_ = nullptr;
}

KvReferenceEditFactory::~KvReferenceEditFactory()
{
    currentManager_ = nullptr;
    currentProperty_ = nullptr;
    delete editor_;
}

void KvReferenceEditFactory::connectPropertyManager(KvReferencePropertyManager* manager)
{
    connect(manager, &KvReferencePropertyManager::valueChanged, this,
            &KvReferenceEditFactory::slotPropertyChanged);
    // Unlike the other factories here, this one follows two signals, and disconnectPropertyManager
    // has to undo both.
    connect(manager, &KvReferencePropertyManager::editableChanged, this,
            &KvReferenceEditFactory::editablePropertyChanged);
}

void KvReferenceEditFactory::disconnectPropertyManager(KvReferencePropertyManager* manager)
{
    disconnect(manager, &KvReferencePropertyManager::valueChanged, this,
               &KvReferenceEditFactory::slotPropertyChanged);
    disconnect(manager, &KvReferencePropertyManager::editableChanged, this,
               &KvReferenceEditFactory::editablePropertyChanged);
}

QWidget* KvReferenceEditFactory::createEditor(KvReferencePropertyManager* manager,
                                              QtProperty* property, QWidget* parent)
{
    currentManager_ = manager;
    currentProperty_ = property;
    if (!editor_)
        editor_ = new KvReferencePropertyEdit(parent);
    editor_->setReference(manager->value(property));
    editor_->setListener(manager->listener(property));
    editor_->setEditable(manager->editable(property));
    connect(editor_, &KvReferencePropertyEdit::referenceChanged, this,
            &KvReferenceEditFactory::slotSetValue, Qt::UniqueConnection);
    connect(editor_, &QObject::destroyed, this, &KvReferenceEditFactory::slotEditorDestroyed,
            Qt::UniqueConnection);
    return editor_;
}

void KvReferenceEditFactory::slotPropertyChanged(QtProperty*, QString value)
{
    if (!editor_ || !currentManager_ || editor_->getReference() == value)
        return;
    const bool blocked = editor_->blockSignals(true);
    editor_->setReference(value);
    editor_->blockSignals(blocked);
}

// Signals are blocked so that a change of state cannot reach slotSetValue as an edit of the
// reference.
void KvReferenceEditFactory::editablePropertyChanged(QtProperty*, bool editable)
{
    if (!editor_ || !currentManager_ || editor_->getEditable() == editable)
        return;
    const bool blocked = editor_->blockSignals(true);
    editor_->setEditable(editable);
    editor_->blockSignals(blocked);
}

void KvReferenceEditFactory::slotSetValue()
{
    if (editor_ && currentManager_)
        currentManager_->setValue(currentProperty_, editor_->getReference());
}

void KvReferenceEditFactory::slotEditorDestroyed(QObject* object)
{
    if (object == editor_)
        editor_ = nullptr;
}

// Text

KvTextEditFactory::~KvTextEditFactory()
{
    currentManager_ = nullptr;
    currentProperty_ = nullptr;
    delete editor_;
}

void KvTextEditFactory::connectPropertyManager(KvTextPropertyManager* manager)
{
    connect(manager, &QtStringPropertyManager::valueChanged, this,
            &KvTextEditFactory::slotPropertyChanged);
}

void KvTextEditFactory::disconnectPropertyManager(KvTextPropertyManager* manager)
{
    disconnect(manager, &QtStringPropertyManager::valueChanged, this,
               &KvTextEditFactory::slotPropertyChanged);
}

QWidget* KvTextEditFactory::createEditor(KvTextPropertyManager* manager, QtProperty* property,
                                         QWidget* parent)
{
    currentManager_ = manager;
    currentProperty_ = property;
    if (!editor_) {
        editor_ = new KvTextEditResizable(parent);
        editor_->setMinimumHeight(64);
    }
    // On reuse textChanged is already connected, so filling the editor would count as typing and
    // write the text back, possibly altered, as toPlainText need not return the same line endings.
    const bool blocked = editor_->blockSignals(true);
    editor_->setPlainText(manager->value(property));
    editor_->blockSignals(blocked);
    connect(editor_, &QPlainTextEdit::textChanged, this, &KvTextEditFactory::slotSetValue,
            Qt::UniqueConnection);
    connect(editor_, &QObject::destroyed, this, &KvTextEditFactory::slotEditorDestroyed,
            Qt::UniqueConnection);
    return editor_;
}

void KvTextEditFactory::slotPropertyChanged(QtProperty*, const QString& text)
{
    // While the user types, the text comes back equal and is left alone; setPlainText would move
    // the caret to the start and clear the undo history at every keystroke.
    if (!editor_ || editor_->toPlainText() == text)
        return;
    const bool blocked = editor_->blockSignals(true);
    editor_->setPlainText(text);
    editor_->blockSignals(blocked);
}

void KvTextEditFactory::slotSetValue()
{
    if (editor_ && currentManager_)
        currentManager_->setValue(currentProperty_, editor_->toPlainText());
}

void KvTextEditFactory::slotEditorDestroyed(QObject* object)
{
    if (object == editor_)
        editor_ = nullptr;
}
