/*
 * Turns the toolkit's colour dialog into one of the editor's popups. Two event filters, members of
 * the dialog, hand key presses and context menus of the inner text fields to KvEventSolver, and a
 * colour change goes on to the listener if one is set. done() swaps the toolkit's result codes,
 * and getColor() relies on the swapped value.
 */
#include "gui/widgets/popupcolordialog.h"

#include "gui/shell/eventsolver.h"
#include "gui/widgets/popupplacement.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>

#include <memory>

namespace {
bool filterLineEdit(QLineEdit* edit, QEvent* event)
{
    if (!edit)
        return false;
    if (event->type() == QEvent::KeyPress)
        return KvEventSolver::keyPressLineEdit(event, edit) == 1;
    if (event->type() == QEvent::ContextMenu) {
        // The caller owns the standard menu, and exec() blocks until the menu closes, so the
        // unique_ptr frees it only after the choice.
        std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        if (menu) {
            KvEventSolver::contextMenuLineEdit(menu.get(), edit);
            menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        }
        event->accept();
        return true;
    }
    return false;
}
} // namespace

bool PopupColorDialog::LineEditFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (filterLineEdit(qobject_cast<QLineEdit*>(watched), event))
        return true;
    return QObject::eventFilter(watched, event);
}

bool PopupColorDialog::SpinBoxFilter::eventFilter(QObject* watched, QEvent* event)
{
    // A spin box takes the keyboard focus for its inner field, so the filter sits on the box and
    // looks the field up.
    QLineEdit* edit = watched->findChild<QLineEdit*>();
    if (filterLineEdit(edit, event))
        return true;
    return QObject::eventFilter(watched, event);
}

PopupColorDialog::PopupColorDialog(QWidget* parent) : QColorDialog(parent)
{
    // Comes before the searches below, which need the dialog's own Qt fields.
    setOption(QColorDialog::DontUseNativeDialog, true);
    setOption(QColorDialog::ShowAlphaChannel, false);
    adjustSize();
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->installEventFilter(&m_lineEditFilter);
    for (QSpinBox* box : findChildren<QSpinBox*>())
        box->installEventFilter(&m_spinBoxFilter);
    connect(this, &QColorDialog::currentColorChanged, this, &PopupColorDialog::onColorChanged);
    adjustSize();
}

PopupColorDialog::~PopupColorDialog()
{
    // The filters die before the children they watch.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->removeEventFilter(&m_lineEditFilter);
    for (QSpinBox* box : findChildren<QSpinBox*>())
        box->removeEventFilter(&m_spinBoxFilter);
}

void PopupColorDialog::setColorType(ColorType type)
{
    setOption(QColorDialog::ShowAlphaChannel, type == 1);
    adjustSize();
}

void PopupColorDialog::setCaption(const QString& text)
{
    setWindowTitle(text);
}

void PopupColorDialog::setColor(const QColor& color)
{
    setCurrentColor(color);
}

void PopupColorDialog::setPosition(const QPoint& pos)
{
    KvPopupPlacement::place(this, pos);
}

QColor PopupColorDialog::getColor()
{
    return exec() == 0 ? selectedColor() : QColor();
}

void PopupColorDialog::done(int r)
{
    // The base must see the real code, as it stores selectedColor() only on Accepted. Then the
    // result is overwritten: Accepted (1) becomes 0, Rejected (0) becomes 1, and exec() returns
    // that.
    QColorDialog::done(r);
    setResult(r == QDialog::Rejected ? 1 : 0);
}

void PopupColorDialog::onColorChanged(const QColor& color)
{
    if (m_listener)
        m_listener->onColorChanged(this, color);
}
