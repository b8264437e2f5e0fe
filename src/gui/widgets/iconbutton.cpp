#include "gui/widgets/iconbutton.h"

KvIconButton::KvIconButton(QWidget* parent) : QPushButton(parent)
{
    static const QString sheet = QStringLiteral(
        "KvIconButton { padding: 4px; min-width: 24px; min-height: 24px; max-width: 48px; "
        "max-height: 24px; }");
    setIconSize(QSize(24, 24));
    setMinimumSize(24, 24);
    setMaximumSize(24, 24);
    setStyleSheet(sheet);
    connect(this, &QAbstractButton::clicked, this, &KvIconButton::onClick);
}

void KvIconButton::setIconId(KvImageStore::IconId id)
{
    m_iconId = id;
    KvImageStore::getInstance()->applyIcon(id, this);
}

void KvIconButton::onClick(bool)
{
    const int id = KvImageStore::getInstance()->selectIcon();
    if (id != KvImageStore::Invalid)
        setIconId(static_cast<KvImageStore::IconId>(id));
}
