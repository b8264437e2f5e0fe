#include "views/popups/collapsiblebox.h"

#include "edit/controllers/controller.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/project/project.h"
#include "model/settings/projectsettings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

// ---- collapsible box

QString KvCollapsibleBox::arrowStyleSheet()
{
    const QString right = QStringLiteral("image: url(:/Style/Style/arrow_right_white.svg);");
    const QString down = QStringLiteral("image: url(:/Style/Style/arrow_down_white.svg);");
    const QString border = QStringLiteral("border: 1px solid #0078D7;");
    return QStringLiteral("QGroupBox::indicator:unchecked, QGroupBox::indicator:unchecked:disabled"
                          " { %1 }\n")
               .arg(right) +
           QStringLiteral("QGroupBox::indicator:checked, QGroupBox::indicator:checked:disabled,"
                          " QGroupBox::indicator:indeterminate,"
                          " QGroupBox::indicator:indeterminate:disabled { %1 }\n")
               .arg(down) +
           QStringLiteral("QGroupBox::indicator:unchecked:hover, "
                          "QGroupBox::indicator:unchecked:focus, "
                          "QGroupBox::indicator:unchecked:pressed { %1 %2 }\n")
               .arg(border, right) +
           QStringLiteral("QGroupBox::indicator:checked:hover, "
                          "QGroupBox::indicator:checked:focus, "
                          "QGroupBox::indicator:checked:pressed { %1 %2 }\n")
               .arg(border, down);
}

KvCollapsibleBox::KvCollapsibleBox(QWidget* parent) : QGroupBox(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KvCollapsibleBox"));
    resize(50, 31);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCheckable(true);
    gridLayout_ = new QGridLayout(this);
    gridLayout_->setObjectName(QStringLiteral("gridLayout"));
    gridLayout_->setSpacing(2);
    gridLayout_->setContentsMargins(0, 0, 0, 0);
    widget_ = new QWidget(this);
    widget_->setObjectName(QStringLiteral("widget"));
    widget_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    verticalLayout_ = new QVBoxLayout(widget_);
    verticalLayout_->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout_->setSpacing(0);
    verticalLayout_->setContentsMargins(0, 0, 0, 0);
    gridLayout_->addWidget(widget_, 0, 0, 1, 1, Qt::AlignTop);
    setStyleSheet(arrowStyleSheet());
    QMetaObject::connectSlotsByName(this);
}

void KvCollapsibleBox::addWidget(QWidget* widget)
{
    if (QLayout* layout = widget_->layout())
        layout->addWidget(widget);
}

QWidget* KvCollapsibleBox::getWidget(int index) const
{
    QLayout* layout = widget_->layout();
    QLayoutItem* item = layout ? layout->itemAt(index) : nullptr;
    return item ? item->widget() : nullptr;
}

void KvCollapsibleBox::fold(bool collapse)
{
    collapsed_ = collapse;
    widget_->setVisible(!collapse);
    adjustSize();
    emit collapsed(collapse);
}

void KvCollapsibleBox::setCollapse(bool collapse) { fold(collapse); }

void KvCollapsibleBox::on_KvCollapsibleBox_toggled(bool bChecked) { fold(!bChecked); }

// ---- dock item

KvDockWidgetItemWidget::KvDockWidgetItemWidget(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(32, 24);
}

// ---- cell path edit

namespace {
KvCellPathPropertyEdit::CellPicker& pickerSlot()
{
    static KvCellPathPropertyEdit::CellPicker picker;
    return picker;
}
} // namespace

KvCellPathPropertyEdit::CellPicker KvCellPathPropertyEdit::setCellPickerHook(CellPicker picker)
{
    return std::exchange(pickerSlot(), std::move(picker));
}

const KvCellPathPropertyEdit::CellPicker& KvCellPathPropertyEdit::cellPicker() { return pickerSlot(); }

KvCellPathPropertyEdit::KvCellPathPropertyEdit(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KvCellPathPropertyEdit"));
    resize(188, 24);
    setWindowTitle(QStringLiteral("Form"));
    layout_ = new QHBoxLayout(this);
    layout_->setObjectName(QStringLiteral("horizontalLayout"));
    layout_->setSpacing(0);
    layout_->setContentsMargins(0, 0, 0, 0);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("label"));
    label_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    label_->setAlignment(Qt::AlignCenter);
    lineEdit_ = new QLineEdit(this);
    lineEdit_->setObjectName(QStringLiteral("lineEdit"));
    lineEdit_->setFrame(false);
    lineEdit_->setReadOnly(true);
    pushButton_ = new QPushButton(QStringLiteral("..."), this);
    pushButton_->setObjectName(QStringLiteral("pushButton"));
    pushButton_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pushButton_->setMinimumSize(24, 0);
    pushButton_->setMaximumSize(24, 16777215);
    layout_->addWidget(label_, 0, Qt::AlignVCenter);
    layout_->addWidget(lineEdit_, 1, Qt::AlignVCenter);
    layout_->addWidget(pushButton_, 0, Qt::AlignVCenter);
    QMetaObject::connectSlotsByName(this);
    updateText();
}

void KvCellPathPropertyEdit::setIcon(const QIcon& icon)
{
    label_->setPixmap(icon.pixmap(QSize(24, 24), QIcon::Normal, QIcon::Off));
}

void KvCellPathPropertyEdit::setCellPath(const QString& path)
{
    if (path == path_)
        return;
    path_ = path;
    updateText();
    emit cellPathChanged(path);
}

void KvCellPathPropertyEdit::updateText()
{
    const bool blocked = lineEdit_->blockSignals(true);
    lineEdit_->setText(path_);
    lineEdit_->blockSignals(blocked);
}

KvCell* KvCellPathPropertyEdit::getCellPathCell(const QString& path)
{
    KvProject* project = gController.getProject();
    if (!project)
        return nullptr;
    const QStringList parts = path.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (parts.size() != 2)
        return nullptr;
    const std::string mapName = parts[0].toUtf8().toStdString();
    const std::string cellName = parts[1].toUtf8().toStdString();
    for (const auto& [key, map] : project->cellMaps()) {
        if (!map || map->name() != mapName)
            continue;
        for (const auto& [name, cell] : map->getCells()) {
            if (cell && cell->name() == cellName)
                return cell;
        }
        return nullptr;
    }
    return nullptr;
}

void KvCellPathPropertyEdit::on_pushButton_clicked()
{
    // The picker works on the open project's cells; without one there is nothing to pick.
    KvProject* project = gController.getProject();
    if (!project || !pickerSlot())
        return;
    KvCell* chosen =
        pickerSlot()(this, getCellPathCell(path_), &project->settings().cellTags);
    if (!chosen || !chosen->getSrcMap())
        return;
    setCellPath(QString::fromStdString(chosen->getSrcMap()->name()) + QLatin1Char(':') +
                QString::fromStdString(chosen->name()));
}

void KvCellPathPropertyEdit::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    lineEdit_->setFocus(Qt::OtherFocusReason);
    lineEdit_->selectAll();
}
