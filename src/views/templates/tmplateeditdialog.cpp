/*
 * Builds a small form with an icon button and a title field above a slot that holds at most one
 * view of a template's contents. setTmplate fills the form and puts a new view in that slot, and
 * getIconId and getTitle read the current state of the widgets, so edits stay in the dialog until
 * a caller fetches them. The view's two scroll area signals come back here to widen and narrow the
 * window.
 */
#include "views/templates/tmplateeditdialog.h"

#include "views/templates/tmplateattrsview.h"
#include "views/templates/tmplatepartsview.h"

#include "edit/templates/tmplate.h"
#include "edit/templates/tmplatecontainer.h"
#include "gui/widgets/iconbutton.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QString tr_(const char* text) { return QCoreApplication::translate("TmplateEditDialog", text); }

// How far the window grows while the view's value panel is open.
constexpr int kPanelWidth = 200;

} // namespace

TmplateEditDialog::TmplateEditDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TmplateEditDialog"));
    resize(157, 114);
    setWindowTitle(tr_("template"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));

    auto* top = new QFormLayout();
    top->setObjectName(QStringLiteral("formLayoutTop"));
    auto* iconLabel = new QLabel(tr_("icon"), this);
    iconLabel->setObjectName(QStringLiteral("labelIcon"));
    m_icon = new KvIconButton(this);
    m_icon->setObjectName(QStringLiteral("pushButton"));
    m_icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_icon->setContextMenuPolicy(Qt::NoContextMenu);
    m_icon->setAutoDefault(false);
    top->addRow(iconLabel, m_icon);
    auto* titleLabel = new QLabel(tr_("title"), this);
    titleLabel->setObjectName(QStringLiteral("labelTitle"));
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("lineEditTitle"));
    m_title->setMaxLength(128);
    top->addRow(titleLabel, m_title);
    layout->addLayout(top);

    m_centerLayout = new QVBoxLayout();
    m_centerLayout->setObjectName(QStringLiteral("verticalLayoutCenter"));
    layout->addLayout(m_centerLayout, 1);

    auto* bottom = new QHBoxLayout();
    bottom->setObjectName(QStringLiteral("horizontalLayoutBottom"));
    m_close = new QPushButton(tr_("close"), this);
    m_close->setObjectName(QStringLiteral("pushButtonClose"));
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setAutoDefault(false);
    // As the default button it is clicked when Enter is pressed in the title field; the icon
    // button gave up autoDefault so that it does not compete for that key.
    m_close->setDefault(true);
    bottom->addWidget(m_close, 0, Qt::AlignRight);
    layout->addLayout(bottom);
    // Binds the on_<object name>_<signal> slots by name, so it has to follow the creation and
    // naming of the children. Renaming pushButtonClose or lineEditTitle would silently unhook its
    // slot.
    QMetaObject::connectSlotsByName(this);
}

TmplateEditDialog::~TmplateEditDialog() { dropCenter_(); }

void TmplateEditDialog::dropCenter_()
{
    if (!m_center)
        return;
    m_centerLayout->removeWidget(m_center);
    // Cut before the delete, so nothing the view emits while it is torn down can resize this
    // window.
    disconnect(m_center, nullptr, this, nullptr);
    delete std::exchange(m_center, nullptr);
}

void TmplateEditDialog::setTmplate(const KvTmplate* tmplate)
{
    // Borrowed, not owned: the dialog never deletes the template.
    m_tmplate = tmplate;
    dropCenter_();
    if (!tmplate)
        return;
    m_icon->setIconId(static_cast<KvImageStore::IconId>(KvImageStore::getInstance()->fromName(tmplate->getIcon())));
    m_title->setText(tmplate->getTitle());
    TmplateRecordView* view = nullptr;
    // Parts win: a template with both parts and attributes shows only its parts, and one with
    // neither leaves the slot empty.
    if (tmplate->hasPart()) {
        auto* parts = new TmplatePartsView(this);
        parts->setTmplate(tmplate);
        view = parts;
    } else if (tmplate->hasAttr()) {
        auto* attrs = new TmplateAttrsView(this);
        attrs->setTmplate(tmplate);
        view = attrs;
    }
    if (!view)
        return;
    connect(view, &TmplateRecordView::scrollAreaShown, this, &TmplateEditDialog::centerWidget_scrollArea_shown);
    connect(view, &TmplateRecordView::scrollAreaHidden, this, &TmplateEditDialog::centerWidget_scrollArea_hidden);
    m_centerLayout->addWidget(view);
    m_center = view;
}

KvImageStore::IconId TmplateEditDialog::getIconId() const { return m_icon->getIconId(); }

QString TmplateEditDialog::getTitle() const { return m_title->text(); }

void TmplateEditDialog::on_pushButtonClose_clicked() { close(); }

void TmplateEditDialog::on_lineEditTitle_editingFinished()
{
    // The title becomes a file name.
    const QSignalBlocker block(m_title);
    m_title->setText(KvTmplateFileTitle(m_title->text()));
}

void TmplateEditDialog::centerWidget_scrollArea_shown()
{
    QRect g = geometry();
    // Only the right edge moves, so the left one stays put: a window 300 wide becomes 500, and the
    // hidden slot takes the same 200 off again.
    g.setRight(g.right() + kPanelWidth);
    setGeometry(g);
}

void TmplateEditDialog::centerWidget_scrollArea_hidden()
{
    QRect g = geometry();
    g.setRight(g.right() - kPanelWidth);
    setGeometry(g);
}

void TmplateEditDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_title->setFocus();
    m_title->selectAll();
}

void TmplateEditDialog::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    // Must come after the base handler, which rejects a visible dialog and thereby stores 0.
    // exec() reads the result only once this handler has returned, so it sees the 1.
    setResult(1);
}
