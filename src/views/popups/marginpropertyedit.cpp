#include "views/popups/marginpropertyedit.h"
#include "gui/qtsupport/resourceicon.h"

#include "edit/controllers/modelcontroller.h"
#include "views/popups/popupmargindialog.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/project/project.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

KvMarginPropertyEdit::KvMarginPropertyEdit(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KvMarginPropertyEdit"));
    resize(188, 24);
    setWindowTitle(QStringLiteral("Form"));
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("lineEdit"));
    m_edit->setFrame(false);
    m_edit->setInputMask(QString());
    m_edit->setText(QString());
    const auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        b->setMinimumSize(24, 0);
        b->setMaximumSize(24, 16777215);
        return b;
    };
    m_thirds = button("pushButton_2");
    m_thirds->setIcon(KvResourceIcon(QStringLiteral(":/Attribute/icon_dividetri")));
    m_popup = button("pushButton");
    m_popup->setText(QStringLiteral("..."));
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_thirds);
    layout->addWidget(m_popup);
    QMetaObject::connectSlotsByName(this);
    updateText();
}

bool KvMarginPropertyEdit::adjustMargin(QMargins& m, const QSize& size) const
{
    const QMargins before = m;
    const int w = size.width();
    if (w > 0) {
        const int e = m.left() + m.right() - w;
        if (e > 0) {
            m.setLeft(m.left() - e / 2);
            m.setRight(w - m.left());
        }
    }
    const int h = size.height();
    if (h > 0) {
        const int e = m.top() + m.bottom() - h;
        if (e > 0) {
            m.setTop(m.top() - e / 2);
            m.setBottom(h - m.top());
        }
    }
    return m != before;
}

void KvMarginPropertyEdit::setMargin(const QMargins& margins)
{
    if (margins == m_margins)
        return;
    m_margins = margins;
    adjustMargin(m_margins, m_limit);
    updateText();
    emit marginChanged(m_margins);
}

void KvMarginPropertyEdit::setMarginLimit(const QSize& size)
{
    if (size == m_limit)
        return;
    m_limit = size;
    if (adjustMargin(m_margins, m_limit)) {
        updateText();
        emit marginChanged(m_margins);
    }
}

void KvMarginPropertyEdit::updateText()
{
    const bool blocked = m_edit->blockSignals(true);
    m_edit->setText(QStringLiteral("%1,%2,%3,%4")
                        .arg(m_margins.left())
                        .arg(m_margins.right())
                        .arg(m_margins.top())
                        .arg(m_margins.bottom()));
    m_edit->blockSignals(blocked);
}

void KvMarginPropertyEdit::on_lineEdit_editingFinished()
{
    const QStringList parts = m_edit->text().split(',', Qt::KeepEmptyParts);
    int v[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        v[i] = parts[i].toInt(); // not a number: 0
    QMargins m;
    switch (parts.size()) {
    case 1:
        m = QMargins(v[0], v[0], v[0], v[0]);
        break;
    case 2:
        m = QMargins(v[0], v[1], v[0], v[1]);
        break;
    case 3:
        m = QMargins(v[0], v[2], v[1], 0);
        break;
    default:
        m = QMargins(v[0], v[2], v[1], v[3]);
        break;
    }
    adjustMargin(m, m_limit);
    setMargin(m);
}

void KvMarginPropertyEdit::on_pushButton_2_clicked()
{
    const int third = m_limit.width() / 3;
    const int thirdHeight = m_limit.height() / 3;
    setMargin(QMargins(third, thirdHeight, third, thirdHeight));
}

void KvMarginPropertyEdit::on_pushButton_clicked()
{
    PopupMarginDialog popup(this);
    popup.setImage(getCurrentImage());
    popup.setMargin(m_margins);
    if (QWidget* parent = parentWidget())
        popup.setPosition(parent->mapToGlobal(pos()));
    connect(&popup, &PopupMarginDialog::marginChanged, this,
            &KvMarginPropertyEdit::popupMarginDialog_marginChanged);
    popup.exec();
}

void KvMarginPropertyEdit::popupMarginDialog_marginChanged(QMargins margins) { setMargin(margins); }

QImage& KvMarginPropertyEdit::getCurrentImage()
{
    m_image = QImage();
    KvProject* project = gModelController.getProject_();
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    if (animation && !animation->isSetup)
        animation = animation->getMySetupAnimation();
    KvPart* part = project ? project->currentPart() : nullptr;
    if (!animation || !part)
        return m_image;
    KvPartAnime* partAnime = animation->anime(part);
    KvAttrKeyList* keys = partAnime ? partAnime->keyframes(KvAttributeKind(0)) : nullptr;
    if (!keys)
        return m_image;
    KvCellAnime value;
    if (!keys->value(0, &value) || !value.cell())
        return m_image;
    KvCell* cell = value.cell();
    const QImage* texture = cell->getSrcMap() ? cell->getSrcMapImageBitmapComponent() : nullptr;
    if (texture && !texture->isNull())
        m_image = texture->copy(QRect(cell->pos.x, cell->pos.y, cell->size.x, cell->size.y));
    return m_image;
}

void KvMarginPropertyEdit::enterEvent(QEnterEvent* event)
{
    m_edit->setFocus(Qt::OtherFocusReason);
    m_edit->selectAll();
    QWidget::enterEvent(event);
}
