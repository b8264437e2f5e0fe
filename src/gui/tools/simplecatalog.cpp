#include "gui/tools/simplecatalog.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace {
const int kFlagsRole = Qt::UserRole + 1;
}

SimpleCatalog::SimpleCatalog(QWidget* parent) : QDialog(parent), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("SimpleCatalog"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(24, 24));
    m_list->setGridSize(QSize(32, 32));
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_list);
    resize(300, 220);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        m_selected = item->data(Qt::UserRole);
        accept();
    });
}

QListWidgetItem* SimpleCatalog::addItem(const QIcon& icon, const QString& text,
                                        const QVariant& data, QFlags<Attribute> flags)
{
    auto* item = new QListWidgetItem(icon, text, m_list);
    item->setData(Qt::UserRole, data);
    item->setData(kFlagsRole, static_cast<int>(flags.toInt()));
    return item;
}

void SimpleCatalog::hideItems(QFlags<Attribute> flags)
{
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        if (static_cast<unsigned>(item->data(kFlagsRole).toInt()) & flags.toInt())
            item->setHidden(true);
    }
}

void SimpleCatalog::showItems(QFlags<Attribute> flags)
{
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        if (static_cast<unsigned>(item->data(kFlagsRole).toInt()) & flags.toInt())
            item->setHidden(false);
    }
}

int SimpleCatalog::exec()
{
    m_selected = QVariant();
    const int result = QDialog::exec();
    if (result != QDialog::Accepted)
        m_selected = QVariant();
    return result == QDialog::Accepted ? 1 : 0;
}
