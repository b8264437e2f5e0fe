/*
 * Lists the preview plug-ins, shows the details of the selected one and stores which of them the
 * user accepts. The constructor builds the form but leaves the list empty; updateList fills it
 * with a read-only row for the program itself, then one row per plug-in the manager reports.
 * Selecting a row copies its values into the fields beside the list. The accept marks reach the
 * options only through OK, which rewrites the records when at least one mark differs and then
 * calls a process-wide hook. Cancel leaves the options as they were.
 */
#include "app/preview/previewsettingdialog.h"

#include "foundation/qtsupport/guistring.h"
#include "gui/commands/gui.h"
#include "gui/widgets/lineedit.h"
#include "gui/widgets/popupplacement.h"
#include "gui/widgets/textedit.h"
#include "model/options/option.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// One hook for the whole process, empty until it is set.
std::function<void()> g_acceptedChanged;

QString uiText(const QString& id) { return QString::fromStdString(KvGUIStringArgs(id.toStdString())); }
QString formText(const char* source) { return QCoreApplication::translate("PreviewSettingDialog", source); }

// Cuts at the first dot: "/p/view.1.dll" gives "view", and a file name that starts with a dot
// gives an empty string.
QString baseName(const QString& path) { return QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0); }

// Returns its argument so that creation and naming fit in one expression. The names matter beyond
// styling: buildForm_ connects the slots by them.
template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QVBoxLayout* column(QWidget* owner, const char* name, int margin)
{
    auto* layout = named(new QVBoxLayout(owner), name);
    layout->setContentsMargins(margin, margin, margin, margin);
    return layout;
}

// A caption above its read-only field.
KvLineEdit* field(QWidget* parent, QVBoxLayout* layout, const char* labelName, const char* text,
                  const char* editName)
{
    // The parent is passed explicitly because the layout may be a nested one that does not belong
    // to a widget yet, as with the two version columns.
    layout->addWidget(named(new QLabel(formText(text), parent), labelName));
    auto* edit = named(new KvLineEdit(parent), editName);
    edit->setReadOnly(true);
    layout->addWidget(edit);
    return edit;
}

} // namespace

ListWidgetPreviewItemWidget::ListWidgetPreviewItemWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    m_name = new QLabel(this);
    // The name takes the spare width, which pushes the state, the line and the check box to the
    // right edge.
    m_name->setSizePolicy(QSizePolicy::Expanding, m_name->sizePolicy().verticalPolicy());
    m_state = new QLabel(this);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    m_accept = new QCheckBox(uiText(QStringLiteral("PreviewSettingDialogItemAccept")), this);
    layout->addWidget(m_name);
    layout->addWidget(m_state);
    layout->addWidget(line);
    layout->addWidget(m_accept);
}

void ListWidgetPreviewItemWidget::setName(const QString& name) { m_name->setText(name); }

void ListWidgetPreviewItemWidget::setAvailable(bool available)
{
    m_state->setText(uiText(available ? QStringLiteral("PreviewSettingDialogItemEnabled")
                                      : QStringLiteral("PreviewSettingDialogItemDisabled")));
}

void ListWidgetPreviewItemWidget::setAccept(bool accept) { m_accept->setChecked(accept); }
// Read-only is not stored separately: it is the disabled state of the check box, and isReadOnly
// reads it back from there.
void ListWidgetPreviewItemWidget::setReadOnly(bool readOnly) { m_accept->setEnabled(!readOnly); }
bool ListWidgetPreviewItemWidget::isAccept() const { return m_accept->isChecked(); }
// Qt also reports a widget as disabled while one of its ancestors is, so the answer holds only
// while the list itself is enabled.
bool ListWidgetPreviewItemWidget::isReadOnly() const { return !m_accept->isEnabled(); }

// The base constructor inserts the item into the list, which setItemWidget needs; the list then
// owns the row widget. The size hint taken here is for a row still without a name, so updateList
// measures again.
ListWidgetPreviewItem::ListWidgetPreviewItem(QListWidget* list)
    : QListWidgetItem(list), m_widget(new ListWidgetPreviewItemWidget(list))
{
    list->setItemWidget(this, m_widget);
    setSizeHint(m_widget->sizeHint());
    clear();
}

// Gives a row its defaults before real values arrive: an unknown error as status, not accepted,
// not available. Name, accept and availability go through their setters so that the row widget
// follows. The read-only mark is not touched.
void ListWidgetPreviewItem::clear()
{
    setName(QString());
    m_path.clear();
    m_product.clear();
    m_auther.clear();
    m_description.clear();
    m_version = QStringLiteral("0");
    m_status = KvPreview::ErrorUnknown;
    m_sig = 0;
    m_baseVersion = 0;
    setAccept(false);
    setAvailable(false);
}

// The row is named after the library file, while the product name appears only in the detail
// fields. The path and sig copied here are what OK later uses to look up and write the accept
// record.
void ListWidgetPreviewItem::applyPreview(const KvPreviewManager::Preview& preview)
{
    setName(baseName(preview.getPath()));
    m_status = preview.getStatus();
    m_path = preview.getPath();
    m_sig = preview.getSig();
    m_product = preview.getProduct();
    m_auther = preview.getAuther();
    m_version = preview.getVersion();
    m_baseVersion = preview.getBaseVersion();
    m_description = preview.getDescription();
    setAccept(preview.isAccept());
    setAvailable(preview.isAvailable());
}

void ListWidgetPreviewItem::setName(const QString& name)
{
    m_name = name;
    m_widget->setName(name);
}

void ListWidgetPreviewItem::setAccept(bool accept)
{
    m_accept = accept;
    m_widget->setAccept(accept);
}

void ListWidgetPreviewItem::setAvailable(bool available)
{
    m_available = available;
    m_widget->setAvailable(available);
}

// Hands back the previous hook so that a caller can put it back later; an empty function switches
// the call off.
std::function<void()> PreviewSettingDialog::setAcceptedChangedHook(std::function<void()> hook)
{
    return std::exchange(g_acceptedChanged, std::move(hook));
}

PreviewSettingDialog::PreviewSettingDialog(QWidget* parent) : QDialog(parent)
{
    // Has to come first, since the lines below use the widgets it creates.
    buildForm_();
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setStyleSheet(QStringLiteral(
        "QPushButton { padding: 4px; min-height: 16px; min-width: 64px; background-color: "
        "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #828282, stop: 0.7 #595959); }"));
    // buildForm_ leaves text ids in the title and on both buttons; here each id is replaced by its
    // text. Doing this twice would look up the finished text as if it were an id.
    setWindowTitle(uiText(windowTitle()));
    m_ok->setText(uiText(m_ok->text()));
    m_cancel->setText(uiText(m_cancel->text()));
    // The splitter treats the sizes as proportions of its real width, so the list starts with
    // about a third, as far as minimum widths allow.
    m_splitter->setSizes({100, 200});
    KvPopupPlacement::placeInside(this, KvGUI::GetCursorPosition(), KvGUI::GetScreenRegion(nullptr));
}

void PreviewSettingDialog::buildForm_()
{
    setObjectName(QStringLiteral("PreviewSettingDialog"));
    resize(720, 480);
    QVBoxLayout* layout = column(this, "verticalLayout", 8);
    m_splitter = named(new QSplitter(Qt::Horizontal, this), "splitter");
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_list = named(new QListWidget(m_splitter), "listWidgetPreview");
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_box = named(new QGroupBox(formText("Name"), m_splitter), "groupBoxPreview");
    QVBoxLayout* boxLayout = column(m_box, "verticalLayout_2", 8);

    // Head and body are separate widgets so that the body can be hidden for an unavailable plug-in
    // while status and path stay visible.
    m_head = named(new QWidget(m_box), "widgetHead");
    QVBoxLayout* head = column(m_head, "verticalLayout_5", 0);
    m_status = field(m_head, head, "labelStatus", "Status", "lineEditStatus");
    m_path = field(m_head, head, "labelPath", "Path", "lineEditPath");

    m_body = named(new QWidget(m_box), "widgetBody");
    QVBoxLayout* body = column(m_body, "verticalLayout_6", 0);
    m_product = field(m_body, body, "labelProduct", "Product", "lineEditProduct");
    m_auther = field(m_body, body, "labelAuther", "Auther", "lineEditAuther");
    auto* versions = named(new QHBoxLayout(), "horizontalLayout_2");
    auto* left = named(new QVBoxLayout(), "verticalLayout_3");
    auto* right = named(new QVBoxLayout(), "verticalLayout_4");
    m_version = field(m_body, left, "labelVersion", "Version", "lineEditVersion");
    m_baseVersion = field(m_body, right, "labelBaseVersion", "BaseVersion", "lineEditBaseVersion");
    versions->addLayout(left);
    versions->addLayout(right);
    body->addLayout(versions);
    body->addWidget(named(new QLabel(formText("Description"), m_body), "labelDescription"));
    m_description = named(new KvTextEdit(m_body), "plainTextEditDescription");
    m_description->setReadOnly(true);
    m_description->setUndoRedoEnabled(false);
    // sizePolicy returns a copy, so the changed policy has to be set back. The stretch gives the
    // description the spare height within the body.
    QSizePolicy stretch = m_description->sizePolicy();
    stretch.setVerticalStretch(1);
    m_description->setSizePolicy(stretch);
    body->addWidget(m_description);

    boxLayout->addWidget(m_head);
    boxLayout->addWidget(m_body);
    // Fills the free height when the body is hidden, which keeps status and path at the top.
    boxLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addWidget(m_splitter);

    auto* buttons = named(new QHBoxLayout(), "horizontalLayout");
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_ok = named(new QPushButton(QStringLiteral("ButtonOk"), this), "pushButtonOk");
    m_cancel = named(new QPushButton(QStringLiteral("ButtonCancel"), this), "pushButtonCancel");
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    setWindowTitle(QStringLiteral("PreviewSettingDialogCaption"));
    // Must run after the children exist and have their names: Qt matches each on_name_signal slot
    // to the child with that object name. Renaming "listWidgetPreview", "pushButtonOk" or
    // "pushButtonCancel" without its slot breaks the connection, and the compiler does not notice.
    QMetaObject::connectSlotsByName(this);
}

ListWidgetPreviewItem* PreviewSettingDialog::row(int index) const
{
    // The cast relies on the list holding nothing but ListWidgetPreviewItem. An index out of range
    // gives null.
    return static_cast<ListWidgetPreviewItem*>(m_list->item(index));
}

void PreviewSettingDialog::updateList()
{
    QList<KvPreviewManager::Preview> previews;
    KvPreviewManager::getInstance()->getPreview(previews);
    // The rows are rebuilt from the manager's data, so marks not yet confirmed with OK are lost.
    m_list->clear();
    const QString program = QCoreApplication::applicationFilePath();
    auto* internal = new ListWidgetPreviewItem(m_list);
    internal->setName(baseName(program));
    internal->setStatus(KvPreview::Ok);
    internal->setPath(QFileInfo(program).absoluteFilePath());
    internal->setSig(0);
    internal->setProduct(uiText(QStringLiteral("PreviewSettingDialogInternalProduct")));
    internal->setAuther(QStringLiteral("Brixol"));
    internal->setVersion(QStringLiteral("1.0.0.0"));
    internal->setBaseVersion(1);
    internal->setDescription(uiText(QStringLiteral("PreviewSettingDialogInternalDescription")));
    internal->setAccept(true);
    internal->setAvailable(true);
    // Makes OK skip this row both when comparing and when writing, so the program itself never
    // gets an accept record.
    internal->setReadOnly(true);
    for (const KvPreviewManager::Preview& preview : std::as_const(previews))
        (new ListWidgetPreviewItem(m_list))->applyPreview(preview);
    // Each row as wide as its name and marks now that they are set, and the list as wide as
    // its widest row, so no name is cut.
    int widest = 0;
    for (int i = 0; i < m_list->count(); ++i) {
        ListWidgetPreviewItem* item = row(i);
        item->setSizeHint(item->widget()->sizeHint());
        widest = std::max(widest, item->sizeHint().width());
    }
    // Room for the frame on both sides and for the scroll bar, shown or not. With a widest row of
    // 240, a frame of 1 and a scroll bar of 16 the minimum is 240 + 2 + 16 = 258.
    m_list->setMinimumWidth(widest + 2 * m_list->frameWidth() + m_list->verticalScrollBar()->sizeHint().width());
}

void PreviewSettingDialog::on_listWidgetPreview_currentItemChanged(QListWidgetItem* current,
                                                                   QListWidgetItem*)
{
    auto* item = static_cast<ListWidgetPreviewItem*>(current);
    // Qt passes null when no row is current; the fields then keep their last contents.
    if (!item)
        return;
    m_box->setTitle(item->getName());
    m_status->setText(KvPreview::statusMessage(item->getStatus()));
    m_path->setText(item->getPath());
    m_product->setText(item->getProduct());
    m_auther->setText(item->getAuther());
    m_version->setText(item->getVersion());
    m_baseVersion->setText(QString::number(item->getBaseVersion()));
    m_description->setPlainText(item->getDescription());
    // An unavailable plug-in shows only its status and path.
    m_body->setVisible(item->isAvailable());
}

void PreviewSettingDialog::on_pushButtonOk_clicked()
{
    if (KvOption* options = KvOption::getInstance()) {
        KvPreviewSettings& settings = options->previewSettings;
        bool changed = false;
        // Stops at the first difference. A marked row without a stored hash counts as one, and so
        // does an unmarked row that has one.
        for (int i = 0; i < m_list->count() && !changed; ++i) {
            const ListWidgetPreviewItem* item = row(i);
            if (item->isReadOnly())
                continue;
            // Accepted as the manager honours it: the record and the library it was given for.
            const bool stored =
                !KvPreviewFunctions::acceptedLibrarySha256(settings, item->getPath(), item->getSig()).isEmpty();
            changed = item->isAccept() != stored;
        }
        if (changed) {
            // The records are rebuilt from the rows, so those of plug-ins no longer listed
            // disappear too. When no mark differs, this is skipped and old records stay.
            settings.accepts.clear();
            for (int i = 0; i < m_list->count(); ++i) {
                const ListWidgetPreviewItem* item = row(i);
                if (item->isReadOnly() || !item->isAccept())
                    continue;
                KvPreviewAcceptSettings record;
                record.path = item->getPath().toStdString();
                record.sig = static_cast<int64_t>(item->getSig());
                // The hash is computed from the library when OK is pressed, not when the list was
                // filled.
                record.libSha256 = KvPreviewFunctions::librarySha256(item->getPath()).toStdString();
                settings.accepts.push_back(std::move(record));
            }
            // Called once the new records are complete, so the hook sees the final set, and before
            // the dialog closes.
            if (g_acceptedChanged)
                g_acceptedChanged();
        }
    }
    // Reached in each case, also without options or without a change, so OK closes the dialog as
    // accepted.
    accept();
}

void PreviewSettingDialog::on_pushButtonCancel_clicked() { reject(); }
