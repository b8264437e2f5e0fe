/*
 * Builds two pages of the effect editor and turns their widget events into signals for the window.
 * The image page forwards clicks and blend choices, and lends out a painter so that the window can
 * draw the button's face. The attribute page keeps a cached check state beside each list row,
 * which lets it report real check changes alone. Slots are connected by object name, so the names
 * set in the constructors are part of the wiring.
 */
#include "views/effecteditor/effecteditorpages.h"

#include "foundation/qtsupport/guistring.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString ui(const char* id) { return QString::fromStdString(KvGUIStringArgs(id)); }
} // namespace

// Lays out a caption above a row that holds the image button and, to its right, the blend choice.
EffectEditorPageImage::EffectEditorPageImage(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("EffectEditorPageImage"));
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);
    auto* vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setSpacing(0);
    vertical->setContentsMargins(0, 0, 0, 0);
    m_text1 = new QLabel(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_text1->setMinimumHeight(24);
    m_text1->setMaximumHeight(24);
    vertical->addWidget(m_text1);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    vertical->addLayout(row);
    m_image = new QPushButton(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_image->setMinimumSize(96, 96);
    m_image->setMaximumSize(96, 96);
    m_image->setIconSize(QSize(96, 96));
    // The style sheet repeats the 96 pixel limits and removes the padding, so that styling does
    // not shrink or grow the area handed to imagePaint.
    m_image->setStyleSheet(QStringLiteral("QPushButton {\npadding: 0px;\nmax-height: 96px;\n"
                                          "max-width: 96px;\nmin-height: 96px;\nmin-width: 96px;\n}"));
    row->addWidget(m_image);
    auto* right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("verticalLayout_2"));
    right->setSpacing(0);
    row->addLayout(right);
    auto* blendRow = new QHBoxLayout;
    blendRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    blendRow->setSpacing(4);
    right->addLayout(blendRow);
    m_text2 = new QLabel(this);
    m_text2->setObjectName(QStringLiteral("Text2"));
    m_text2->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_text2->setMinimumHeight(24);
    m_text2->setMaximumHeight(24);
    blendRow->addWidget(m_text2);
    m_blend = new QComboBox(this);
    m_blend->setObjectName(QStringLiteral("ComboBoxBlend"));
    blendRow->addWidget(m_blend);
    // Matches slots named on_Image1_clicked and on_ComboBoxBlend_currentIndexChanged to children
    // of those names, so it must run after the children exist and are named.
    QMetaObject::connectSlotsByName(this);

    m_image->installEventFilter(this);
    m_text1->setText(ui("EffectEditerForm_SelectedImage"));
    m_text2->setText(ui("EffectEditerForm_SelectedBlend"));
    // The order defines the blend index: 0 is mix and 1 is add. The first item added makes index 0
    // current and so emits blendChanged(0), before a receiver can have connected.
    m_blend->addItem(ui("BlendTypeMix"));
    m_blend->addItem(ui("BlendTypeAdd"));
    m_blend->setCurrentIndex(0);
}

// A different index also emits blendChanged, just as a user's choice does; setting the current
// index again emits nothing.
void EffectEditorPageImage::setBlendIndex(int index) { m_blend->setCurrentIndex(index); }

int EffectEditorPageImage::getBlendIndex() const { return m_blend->currentIndex(); }

void EffectEditorPageImage::on_Image1_clicked() { emit imageClicked(); }

void EffectEditorPageImage::on_ComboBoxBlend_currentIndexChanged(int index) { emit blendChanged(index); }

// Swallows paint events of the image button alone; clicks and other events return false and reach
// it as usual.
bool EffectEditorPageImage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_image || event->type() != QEvent::Paint)
        return false;
    // The window paints the whole face; the button's own never shows.
    QPainter painter(m_image);
    // The painter lives on this stack frame, so receivers must draw during the emit and not keep
    // the reference.
    emit imagePaint(painter, QRect(0, 0, m_image->width(), m_image->height()));
    event->accept();
    return true;
}

EffectEditorPageAttribute::EffectEditorPageAttribute(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("EffectEditorPageAttribute"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setSpacing(0);
    vertical->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ExpandAttributeList"));
    vertical->addWidget(m_list);
    // The list needs its object name before this call, or neither of the list slots is connected.
    QMetaObject::connectSlotsByName(this);
}

// Flags and check state are set before the item joins the list, so they raise no itemChanged.
// Appending to both containers keeps row and cache index equal.
QListWidgetItem* EffectEditorPageAttribute::addItem(const QString& text)
{
    auto* item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setCheckState(Qt::Unchecked);
    m_list->addItem(item);
    m_checkStates.append(static_cast<int>(item->checkState()));
    return item;
}

// Null for a row outside the list.
QListWidgetItem* EffectEditorPageAttribute::getItem(int row) const { return m_list->item(row); }

int EffectEditorPageAttribute::getItemCount() const { return m_list->count(); }

int EffectEditorPageAttribute::getItemIndex() const { return m_list->currentRow(); }

// A row of -1 leaves no current row, and getItemIndex then returns -1.
void EffectEditorPageAttribute::setItemIndex(int row) { m_list->setCurrentRow(row); }

// With the cache emptied first, a late itemChanged finds its row beyond the cache and is ignored.
void EffectEditorPageAttribute::clear()
{
    m_checkStates.clear();
    m_list->clear();
}

void EffectEditorPageAttribute::on_ExpandAttributeList_itemSelectionChanged()
{
    emit selectionChanged(m_list->currentRow());
}

// QListWidget also emits itemChanged for text and other data, so the cache filters those out. If
// row 2 goes from unchecked (0) to checked (2), the new state is stored and row 2 reported; a
// later text change compares 2 with 2 and stops.
void EffectEditorPageAttribute::on_ExpandAttributeList_itemChanged(QListWidgetItem* item)
{
    const int row = m_list->row(item);
    if (row < 0 || row >= m_checkStates.size())
        return;
    const int state = static_cast<int>(m_list->item(row)->checkState());
    if (state == m_checkStates[row])
        return;
    // Stored before the emit, so a receiver that changes the item's text does not cause a second
    // report.
    m_checkStates[row] = state;
    emit itemCheckStateChanged(row);
}
