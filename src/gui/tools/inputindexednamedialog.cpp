#include "gui/tools/inputindexednamedialog.h"

#include "gui/tools/tooltexts.h"
#include "gui/widgets/indexednameform.h"
#include "gui/widgets/popupplacement.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

InputIndexedNameDialog::InputIndexedNameDialog(QWidget* parent) : QDialog(parent)
{
    const char* context = "InputIndexedNameDialog";
    setObjectName(QString::fromLatin1(context));
    resize(334, 172);
    setWindowTitle(kvtools::formText(context, "Input indexed name"));
    auto* layout = new QVBoxLayout(this);
    m_form = new IndexedNameForm(this);
    m_form->setObjectName(QStringLiteral("widget"));
    layout->addWidget(m_form, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(kvtools::formText(context, "ButtonOk"), this);
    m_ok->setObjectName(QStringLiteral("Button1"));
    auto* cancel = new QPushButton(kvtools::formText(context, "ButtonCancel"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    setTabOrder(m_ok, cancel);
    QMetaObject::connectSlotsByName(this);

    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setStyleSheet(QStringLiteral(
        "QPushButton { padding: 4px; min-height: 16px; min-width: 64px; background-color: "
        "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #828282, stop: 0.7 #595959); }"));
    adjustSize();
    kvtools::placeAtCursor(this);
}

void InputIndexedNameDialog::setDecimalRange(int min, int max) { m_form->setDecimalRange(min, max); }
void InputIndexedNameDialog::setBeginRange(int min, int max) { m_form->setBeginRange(min, max); }
void InputIndexedNameDialog::setBaseName(const QString& name) { m_form->setBaseName(name); }
void InputIndexedNameDialog::setSeparator(int index) { m_form->setSeparator(index); }
void InputIndexedNameDialog::setDecimal(int digits) { m_form->setDecimal(digits); }
void InputIndexedNameDialog::setBegin(int number) { m_form->setBegin(number); }
QString InputIndexedNameDialog::getBaseName() const { return m_form->getBaseName(); }
int InputIndexedNameDialog::getSeparator() const { return m_form->getSeparator(); }
int InputIndexedNameDialog::getDecimal() const { return m_form->getDecimal(); }
int InputIndexedNameDialog::getBegin() const { return m_form->getBegin(); }

QString InputIndexedNameDialog::makeIndexedName(int index, bool* valid) const
{
    return m_form->makeIndexedName(index, valid);
}

void InputIndexedNameDialog::on_Button1_clicked() { accept(); }
void InputIndexedNameDialog::on_Button2_clicked() { reject(); }

void InputIndexedNameDialog::on_widget_previewChanged(const QString&, bool valid)
{
    m_ok->setEnabled(valid);
}

void InputIndexedNameDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The preview widens the dialog for a refused name; placed at the cursor, it would then
    // run past the screen's edge.
    if (!isVisible() || event->size().width() <= event->oldSize().width())
        return;
    const QRect region = KvPopupPlacement::screenRegion(this);
    const QRect frame = frameGeometry();
    const int over = std::min(frame.right() - region.right(), frame.left() - region.left());
    if (over > 0)
        move(pos() - QPoint(over, 0));
}
