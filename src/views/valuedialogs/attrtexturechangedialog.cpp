/*
 * Lets the user pick the texture of a change key from a list of the current project's images and
 * the owning project's cell maps. update() loads the key's value and refills the list; choose()
 * writes the picked path into the same value and commits it. A click on a new row reaches choose()
 * twice, by the current row changing and by the click, and the second call stops because the
 * texture is already set.
 */
#include "views/valuedialogs/attrtexturechangedialog.h"

#include "foundation/log/log.h"
#include "model/anim/attrkeylist.h"
#include "model/cell/cellmap.h"
#include "model/project/project.h"
#include "model/project/texturelist.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>

AttrTextureChangeDialog::AttrTextureChangeDialog(QWidget* parent)
    : AttrEditDialog(KvAttributeKind::TCHG, parent)
{
    // The base class keeps working with this address, so m_value is assigned in place.
    setValueObject(&m_value);
    setObjectName("AttrTextureChangeDialog");
    resize(255, 310);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName("horizontalLayout");
    m_list = new QListWidget(this);
    m_list->setObjectName("imagelists");
    layout->addWidget(m_list);
    setWindowTitle(QCoreApplication::translate("AttrTextureChangeDialog", "AttrTExtureDialog"));
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(item); });
    // Connects on_imagelists_currentItemChanged through the list's object name, so that name must
    // be set before this and match the slot.
    QMetaObject::connectSlotsByName(this);
}

bool AttrTextureChangeDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A list taking the focus without a current row makes its first row current: that is no
    // choice, so the list handles the focus with the commit blocked. A click on that row
    // still chooses it (itemClicked).
    if (watched == m_list && event->type() == QEvent::FocusIn && !m_list->currentItem()) {
        const UpdateSection quiet(this);
        // Called through QObject because the list's own override is protected; the virtual call
        // still reaches it. A true result keeps Qt from delivering the event again.
        return static_cast<QObject*>(m_list)->event(event);
    }
    return AttrEditDialog::eventFilter(watched, event);
}

AttrTextureChangeDialog::~AttrTextureChangeDialog() = default;

void AttrTextureChangeDialog::update(KvAttrKeyList* keys)
{
    // Reset first, so a frame without its own key doesn't keep the texture of the one shown
    // before.
    m_value = KvTexChangeAttr();
    if (keys && keys->equalKey(time()))
        keys->value(time(), &m_value);
    KvProject* owner = project();
    if (!owner)
        return;
    m_list->clear();
    auto add = [this](const std::string& text, const std::string& path) {
        auto* item = new QListWidgetItem(QString::fromStdString(text), m_list);
        // The path travels with the row because the visible text differs from it: a cell map shows
        // its own file but stands for its image.
        item->setData(Qt::UserRole, QString::fromStdString(path));
    };
    if (KvProject* current = getCurrentKvProject())
        for (const TextureInfo* texture : current->textureList().files)
            add(texture->name(), texture->pathName);
    for (const auto& [path, map] : owner->cellMaps())
        add(map->filePath + "[CELLMAP]", map->imagePath);
}

void AttrTextureChangeDialog::on_imagelists_currentItemChanged(QListWidgetItem* current, QListWidgetItem*)
{
    choose(current);
}

void AttrTextureChangeDialog::choose(QListWidgetItem* current)
{
    // Skips changes made while updates are blocked, and a list left without a current row.
    if (isBlockUpdate() || !current)
        return;
    // The texture already keyed changes nothing.
    const std::string chosen = current->data(Qt::UserRole).toString().toStdString();
    if (chosen == m_value.TextureName)
        return;
    KvLog(DBG, "%s", current->text().toUtf8().constData());
    KvLog(DBG, "Qt::UserRole");
    KvLog(DBG, "%s", current->data(Qt::UserRole).toString().toUtf8().constData());
    m_value.TextureName = chosen;
    modified();
    changeValue(0);
}
