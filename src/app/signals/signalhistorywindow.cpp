/*
 * Keeps the signal commands used before and shows them in a tree, one row per command. The history
 * vector is the store, and each row holds its own copy of the entry at the same index. Appending
 * and importing change the vector and, while the window is visible, call Update to copy it into
 * the rows; showEvent does so for changes made while hidden. Removing goes the other way and
 * rebuilds the vector from the remaining rows, while sending and exporting read the rows.
 */
#include "app/signals/signalhistorywindow.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/filechooser.h"
#include "foundation/platform/appfolders.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/qtsupport/stringresource.h"
#include "foundation/xml/easyxmldocument.h"
#include "gui/commands/gui.h"
#include "gui/widgets/popupplacement.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/part/model.h"
#include "model/project/project.h"
#include "views/valuedialogs/attrsignaleditrows.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimerEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int kPopupTickMs = 500;
constexpr int kPopupStillPx = 5;
const char* const kExtension = "kv-signalhistory";

QString formText(const char* id) { return QCoreApplication::translate("SignalHistoryDialog", id); }

QVBoxLayout* boxLayout(QWidget* owner)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(4, 4, 4, 4);
    return layout;
}

QPushButton* button(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(formText(text), parent);
    b->setObjectName(QString::fromUtf8(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could press one
    // of these by accident.
    b->setAutoDefault(false);
    return b;
}

KvOpenFileDialogOption historyFileOption(bool save, const char* titleId)
{
    KvOpenFileDialogOption option;
    option.saveMode = save;
    option.initialPath = KvGetUserBaseDirectory();
    option.defaultExtension = kExtension;
    option.filter = std::string("Signal history files (*.") + kExtension + ")";
    option.title = KvGUIStringArgs(titleId);
    return option;
}
} // namespace

HistSigItem::HistSigItem(QTreeWidget* tree, const KvSignalCommand& command) : QTreeWidgetItem(tree)
{
    setCommand(command);
}

void HistSigItem::setCommand(const KvSignalCommand& command)
{
    m_command = command;
    setText(0, QString::fromStdString(KvSignalCommandText(m_command)));
    setText(1, QString::fromStdString(KvSignalParamsText(m_command)));
    setText(2, QString::fromStdString(KvSignalNoteText(m_command.note)));
}

SignalHistoryWindow::SignalHistoryWindow(QWidget* parent) : SignalHistoryDialog(parent)
{
    setObjectName(QStringLiteral("SignalHistoryDialog"));
    setWindowTitle(formText("SignalHistoryDialogTitle"));
    resize(640, 480);
    auto* layout = boxLayout(this);
    auto* box = new QGroupBox(formText("Hist"), this);
    box->setObjectName(QStringLiteral("GroupBoxHist"));
    auto* boxLayoutHist = boxLayout(box);
    m_list = new QTreeWidget(box);
    m_list->setObjectName(QStringLiteral("ListBoxHist"));
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({formText("Command"), formText("Params"), formText("Memo")});
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setIndentation(0);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    boxLayoutHist->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    m_send = button(box, "ButtonSendHistToCurPart", "SendToSelectedPart");
    m_remove = button(box, "ButtonRemoveHist", "Delete");
    buttons->addWidget(m_send);
    buttons->addWidget(m_remove);
    buttons->addWidget(button(box, "ButtonAddHistFromCurPart", "AppendFromSelectedPart"));
    buttons->addWidget(button(box, "ButtonAddHistFromCurAnim", "AppendFromSelectedAnimation"));
    buttons->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(button(box, "ButtonImportHistFile", "Import..."));
    buttons->addWidget(button(box, "ButtonExportHistFile", "Export..."));
    boxLayoutHist->addLayout(buttons);
    layout->addWidget(box);
    // Qt matches slots by name here, such as on_ButtonRemoveHist_clicked to the child
    // ButtonRemoveHist. The children must already exist with their object names, and renaming one
    // without its slot loses the connection.
    QMetaObject::connectSlotsByName(this);
    setWindowFlags((windowFlags() | Qt::Tool) & ~Qt::WindowContextHelpButtonHint);
    setObjectName(QStringLiteral("KvSignalHistory"));

    // The label has no parent, so it is a window of its own and the destructor has to delete it.
    m_popup = new QLabel(nullptr, Qt::Popup);
    m_popup->setStyleSheet(QStringLiteral("QLabel{color:white;background:#2D2D30;margin:4px;}"));
    on_ListBoxHist_itemSelectionChanged();
}

SignalHistoryWindow::~SignalHistoryWindow()
{
    stopPopupTimer();
    m_popup->hide();
    m_popup->close();
    delete m_popup;
}

// Appending and importing both add through here, which keeps entries distinct and within
// kMaxHistory. False means an equal command was already present; that entry stays at its old place
// and does not move to the newest end.
bool SignalHistoryWindow::PushHistory(std::vector<KvSignalCommand>& history, const KvSignalCommand& command)
{
    KvSignalCommand copy = command;
    // Set before the search, so an inactive command is not stored beside its active twin.
    copy.active = true;
    if (std::find(history.begin(), history.end(), copy) != history.end())
        return false;
    history.push_back(std::move(copy));
    // The newest entry is at the back, so the surplus is cut from the front. A push onto 1000
    // entries makes 1001, and 1001 - 1000 erases the one oldest entry.
    if (history.size() > kMaxHistory)
        history.erase(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(history.size() - kMaxHistory));
    return true;
}

bool SignalHistoryWindow::AppendHistory(const KvSignalCommand& command)
{
    if (!PushHistory(m_history, command))
        return false;
    if (isVisible())
        Update();
    return true;
}

// Collects the commands from the signal keys of the given parts. False covers a missing animation,
// no parts, no signal keys, and commands that are all in the history already.
bool SignalHistoryWindow::AppendHistory(const KvAnimation* animation, const std::list<KvPart*>& parts)
{
    if (!animation || parts.empty())
        return false;
    bool added = false;
    for (const KvPart* part : parts) {
        const KvPartAnime* anime = animation->anime(part);
        if (!anime || !anime->hasKeyframe(KvAttributeKind::SIGN))
            continue;
        const KvAttrKeyList* keys = anime->keyframes(KvAttributeKind::SIGN);
        std::vector<KvKeyframe*> found;
        keys->enumKeys(&found, 0, -1);
        for (const KvKeyframe* key : found) {
            KvSignalAttr value;
            keys->value(key->time, &value);
            // PushHistory stands before the || so that it runs for every command. With the
            // operands swapped, the first success would short-circuit the rest and only one new
            // command would be stored.
            for (const KvSignalCommand& command : value.commands)
                added = PushHistory(m_history, command) || added;
        }
    }
    if (added && isVisible())
        Update();
    return added;
}

void SignalHistoryWindow::Update()
{
    // Clearing the list would otherwise report selection changes midway, so signals are held back
    // and the button state is refreshed by a direct call at the end.
    const QSignalBlocker blocker(m_list);
    m_list->setUpdatesEnabled(false);
    // Equal counts reuse the rows and keep the selection by position. This also happens at the
    // cap, where one entry is dropped as another is added and the count stays 1000. A different
    // count rebuilds the rows and loses the selection.
    if (m_list->topLevelItemCount() != static_cast<int>(m_history.size())) {
        m_list->clear();
        for (const KvSignalCommand& command : m_history)
            new HistSigItem(m_list, command);
    } else {
        for (size_t i = 0; i < m_history.size(); ++i)
            static_cast<HistSigItem*>(m_list->topLevelItem(static_cast<int>(i)))->setCommand(m_history[i]);
    }
    on_ListBoxHist_itemSelectionChanged();
    m_list->setUpdatesEnabled(true);
}

// The Send button and a double-click both end here. The commands go out as copies marked active,
// and the history itself is not changed.
void SignalHistoryWindow::SendSelectedHistory()
{
    m_sendList.clear();
    for (QTreeWidgetItem* item : m_list->selectedItems()) {
        KvSignalCommand command = static_cast<HistSigItem*>(item)->command();
        command.active = true;
        m_sendList.push_back(std::move(command));
    }
    emit sendTo(m_sendList);
}

// Reads into a local vector and replaces the member only at the end, so a failure partway leaves
// the current history whole. A commands node without children is accepted and empties the history.
bool SignalHistoryWindow::ReadHistory(KvEasyXmlDocument& document)
{
    KvEasyXmlNode root = document.childNodes().find("commands");
    if (!root.isValid())
        return false;
    std::vector<KvSignalCommand> history;
    for (KvEasyXmlNode node = root.childNodes().first(); node.isValid(); node = node.next()) {
        KvSignalCommand command;
        command.commandId = node.strChild("commandId", {});
        KvEasyXmlNode params = node.child("params");
        // One entry without a params node rejects the whole document, while the other fields are
        // read with a fallback.
        if (!params.isValid())
            return false;
        for (KvEasyXmlNode p = params.childNodes().first(); p.isValid(); p = p.next()) {
            KvSignalParam param;
            param.paramId = p.strChild("paramId", {});
            KvFromString(&param.type, p.strChild("type", {}));
            // The type decides which member carries the value, so it is read first. An index is
            // stored as an integer; types outside these cases carry no value.
            switch (param.type) {
            case KvSignalParamType::index:
            case KvSignalParamType::integer:
                param.value.i = p.intChild("value", 0);
                break;
            case KvSignalParamType::floating:
                param.value.f = p.floatChild("value", 0.0f);
                break;
            case KvSignalParamType::text:
                param.textValue = p.strChild("value", {});
                break;
            default:
                break;
            }
            command.params.push_back(std::move(param));
        }
        command.note = node.strChild("note", {});
        // Pushing applies the usual rules to the file too: duplicates collapse, entries become
        // active and at most 1000 remain.
        PushHistory(history, command);
    }
    m_history = std::move(history);
    if (isVisible())
        Update();
    return true;
}

bool SignalHistoryWindow::LoadFromSignalHistoryFile()
{
    KvOpenFileDialogOption option = historyFileOption(false, "LoadFromSignalHistoryFile");
    if (!KvOpenFileDialog(option) || option.path.empty())
        return false;
    KvEasyXmlDocument document(KvXmlDocumentHandle{});
    if (!document.load(option.path))
        return false;
    return ReadHistory(document);
}

// Writes what the rows hold, with the element names ReadHistory looks up, so the two have to
// change together. The document is built before the file dialog opens; a cancelled dialog just
// discards it.
bool SignalHistoryWindow::SaveToSignalHistoryFile()
{
    KvEasyXmlDocument document(KvXmlDocumentHandle{});
    KvEasyXmlNode root = document.addChild("commands");
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const KvSignalCommand& command = static_cast<HistSigItem*>(m_list->topLevelItem(i))->command();
        KvEasyXmlNode node = root.addChild("value", std::string());
        node.addChild("active", std::string("1"));
        node.addChild("commandId", command.commandId);
        KvEasyXmlNode params = node.addChild("params", std::string());
        for (const KvSignalParam& param : command.params) {
            KvEasyXmlNode p = params.addChild("value", std::string());
            p.addChild("paramId", param.paramId);
            p.addChild("type", KvToString(param.type));
            switch (param.type) {
            case KvSignalParamType::index:
            case KvSignalParamType::integer:
                p.addChild("value", std::to_string(param.value.i));
                break;
            case KvSignalParamType::floating:
                p.addChild("value", param.value.f);
                break;
            case KvSignalParamType::text:
                p.addChild("value", param.textValue);
                break;
            default:
                break;
            }
        }
        node.addChild("note", command.note);
    }
    KvOpenFileDialogOption option = historyFileOption(true, "SaveToSignalHistoryFile");
    if (!KvOpenFileDialog(option) || option.path.empty())
        return false;
    return document.save(option.path);
}

void SignalHistoryWindow::ShowPopupMessage(const QString& text)
{
    m_popup->setText(text);
    m_popup->adjustSize();
    const QPoint cursor = KvGUI::GetCursorPosition();
    m_popupX = cursor.x();
    m_popupY = cursor.y();
    // A popup that is already up stays where it is; only its text, its size and the cursor
    // position to measure from are renewed.
    if (!m_popup->isVisible()) {
        QRect rect(QPoint(0, 0), m_popup->size());
        // Puts the popup's last pixel one up and left of the cursor. For a 100 by 20 label and a
        // cursor at (500, 300), the bottom right becomes (499, 299) and the top left (400, 280).
        rect.moveBottomRight(cursor - QPoint(1, 1));
        KvPopupPlacement::showInside(m_popup, rect.topLeft(), KvGUI::GetScreenRegion(nullptr));
    }
    // -1 stands for no timer. A running one is kept, since starting a second would lose the id
    // needed to kill the first.
    if (m_popupTimer == -1)
        m_popupTimer = startTimer(kPopupTickMs, Qt::CoarseTimer);
}

void SignalHistoryWindow::HidePopupMessage()
{
    stopPopupTimer();
    m_popup->hide();
}

void SignalHistoryWindow::stopPopupTimer()
{
    if (m_popupTimer != -1) {
        killTimer(m_popupTimer);
        m_popupTimer = -1;
    }
}

void SignalHistoryWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_popupTimer) {
        SignalHistoryDialog::timerEvent(event);
        return;
    }
    const QPoint cursor = KvGUI::GetCursorPosition();
    // Sums the horizontal and vertical distance from the position noted at the last message.
    // Moving 2 and 2 gives 4 and keeps the popup; 3 and 2 gives 5 and hides it at the next tick.
    const int moved = std::abs(cursor.x() - m_popupX) + std::abs(cursor.y() - m_popupY);
    // A popup that is already closed also falls through, so that its timer is stopped.
    if (m_popup->isVisible() && moved < kPopupStillPx)
        return;
    HidePopupMessage();
}

void SignalHistoryWindow::showEvent(QShowEvent* event)
{
    SignalHistoryDialog::showEvent(event);
    Update();
    emit shown();
}

void SignalHistoryWindow::hideEvent(QHideEvent* event)
{
    // The popup is a separate window and would otherwise stay on screen when this one hides.
    HidePopupMessage();
    SignalHistoryDialog::hideEvent(event);
    emit hidden();
}

void SignalHistoryWindow::showMessage(const char* id)
{
    ShowPopupMessage(qtliblayer::qtlStringResource::getTextsString("Message", id));
}

void SignalHistoryWindow::on_ButtonSendHistToCurPart_clicked() { SendSelectedHistory(); }

void SignalHistoryWindow::on_ListBoxHist_itemDoubleClicked(QTreeWidgetItem*, int) { SendSelectedHistory(); }

void SignalHistoryWindow::on_ButtonRemoveHist_clicked()
{
    const QSignalBlocker blocker(m_list);
    m_list->setUpdatesEnabled(false);
    // selectedItems returns a separate list, and a deleted item takes itself out of the tree, so
    // afterwards the tree holds just the rows to keep. The history is then rebuilt from them in
    // the same order.
    qDeleteAll(m_list->selectedItems());
    m_history.clear();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        m_history.push_back(static_cast<HistSigItem*>(m_list->topLevelItem(i))->command());
    on_ListBoxHist_itemSelectionChanged();
    m_list->setUpdatesEnabled(true);
}

KvAnimation* SignalHistoryWindow::currentAnimationOrMessage()
{
    KvProject* project = gController.getProject();
    if (!project) {
        showMessage("ErrorNonProject");
        return nullptr;
    }
    KvAnimation* animation = project->currentAnimation();
    if (!animation)
        showMessage("ErrorNonSelectedAnimation");
    return animation;
}

void SignalHistoryWindow::on_ButtonAddHistFromCurPart_clicked()
{
    KvAnimation* animation = currentAnimationOrMessage();
    if (!animation)
        return;
    const std::list<KvPart*> parts = gController.GetPartsSelectionInTree();
    if (parts.empty())
        return showMessage("ErrorNonSelectedPart");
    // Also reached when the parts have signal keys but their commands are all in the history
    // already.
    if (!AppendHistory(animation, parts))
        showMessage("ErrorNonAppendableKey");
}

void SignalHistoryWindow::on_ButtonAddHistFromCurAnim_clicked()
{
    KvAnimation* animation = currentAnimationOrMessage();
    if (!animation)
        return;
    KvModel* model = animation->animeModel();
    if (!model)
        return showMessage("ErrorNonModel");
    const std::vector<KvPart*>& array = model->partArray();
    if (array.empty())
        return showMessage("ErrorNonPart");
    if (!AppendHistory(animation, std::list<KvPart*>(array.begin(), array.end())))
        showMessage("ErrorNonAppendableKey");
}

void SignalHistoryWindow::on_ButtonImportHistFile_clicked() { LoadFromSignalHistoryFile(); }

void SignalHistoryWindow::on_ButtonExportHistFile_clicked() { SaveToSignalHistoryFile(); }

// Also called directly where the list's signals are blocked, as blocked selection changes do not
// arrive here.
void SignalHistoryWindow::on_ListBoxHist_itemSelectionChanged()
{
    const bool any = !m_list->selectedItems().isEmpty();
    m_send->setEnabled(any);
    m_remove->setEnabled(any);
}
