/*
 * Provides the settings page for the base folders, with a text field and a folder button in each
 * row. kRowTable ties a row to one string member of KvProjectSettings, and load() and save() walk
 * it to copy in either direction. Edits stay in the fields until save() writes them to the
 * settings object passed in, which the page uses by pointer and which must outlive it. A folder
 * picked by button is made relative to the open project, while typed text is checked when its
 * editing finishes.
 */
#include "app/preferences/projectsettingbasefolderpage.h"
#include "gui/qtsupport/resourceicon.h"

#include "app/preferences/projectsettingform.h"
#include "edit/controllers/controller.h"
#include "foundation/files/path.h"
#include "foundation/qtsupport/guistring.h"
#include "gui/shell/openfiledialog.h"
#include "gui/widgets/lineedit.h"
#include "gui/widgets/toolbutton.h"
#include "model/message/messagedisplay.h"
#include "model/project/project.h"
#include "model/settings/projectsettings.h"

#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

using namespace projectsettingform;

namespace {

// One row: the label's object name, its text id and the settings member behind the field. The
// table's size is kRows, so a missing entry would leave a null member pointer for load() and
// save() to follow.
struct Row {
    const char* label;
    const char* textId;
    std::string KvProjectSettings::*field;
};

// In the order they are shown and saved.
const Row kRowTable[ProjectSettingBaseFolderPage::kRows] = {
    {"Label1_2", "ProjectOptionPage3Label1", &KvProjectSettings::animeBaseDirectory},
    {"Label2", "ProjectOptionPage3Label2", &KvProjectSettings::cellMapBaseDirectory},
    {"Label3", "ProjectOptionPage3Label3", &KvProjectSettings::imageBaseDirectory},
    {"Label4", "ProjectOptionPage3Label4", &KvProjectSettings::effectBaseDirectory},
    {"Label5", "ProjectOptionPage3Label5", &KvProjectSettings::exportBaseDirectory},
};

} // namespace

ProjectSettingBaseFolderPage::ProjectSettingBaseFolderPage(QWidget* parent, KvProjectSettings* settings)
    : ProjectSettingPage(parent), m_settings(settings)
{
    QWidget* contents = addScrollArea(this, addTitle(this, "label_BaseFolder", "ProjectOptionPage3"));
    auto* column = new QVBoxLayout(contents);
    for (int row = 0; row < kRows; ++row) {
        QLabel* label = addLabel(contents, kRowTable[row].label, kRowTable[row].textId);
        label->setMinimumHeight(20);
        column->addWidget(label);
        auto* pair = new QHBoxLayout;
        auto* field = new KvLineEdit(contents);
        // Names count from 1, so row 0 has "Edit1" and "Image1".
        field->setObjectName(QStringLiteral("Edit%1").arg(row + 1));
        field->setMinimumHeight(22);
        pair->addWidget(field, 1);
        auto* button = new KvToolButton(contents);
        button->setObjectName(QStringLiteral("Image%1").arg(row + 1));
        button->setMinimumSize(22, 22);
        button->setStyleSheet(QString());
        // Without its picture a flat button would not be seen at all.
        const QString icon = QStringLiteral(":/LayoutInfoUI/Select");
        if (QFile::exists(icon))
            button->setIcon(KvResourceIcon(icon));
        else
            button->setText(QStringLiteral("..."));
        pair->addWidget(button);
        column->addLayout(pair);
        m_fields[row] = field;
        m_buttons[row] = button;
    }
    QLabel* notice =
        addLabel(contents, "Label_BaseFolderNotice", "ProjectOptionPage3Label_BaseFolderNotice");
    notice->setStyleSheet(QStringLiteral("color: rgb(255, 128, 0)"));
    notice->setWordWrap(true);
    column->addWidget(notice);
    column->addStretch(1);
}

ProjectSettingBaseFolderPage::~ProjectSettingBaseFolderPage() = default;

// Meant to run once per page, since a second call would connect each signal again and repeat its
// handler.
void ProjectSettingBaseFolderPage::initialize()
{
    load(m_settings);
    for (KvLineEdit* field : m_fields)
        connect(field, &QLineEdit::editingFinished, this, &ProjectSettingBaseFolderPage::changedTextEditEvent);
    for (int row = 0; row < kRows; ++row) {
        // All buttons share one slot, which looks up its field here by the sender.
        m_buttonFields[m_buttons[row]] = m_fields[row];
        connect(m_buttons[row], &QPushButton::clicked, this, &ProjectSettingBaseFolderPage::FolderButtonClick);
    }
}

// Takes the source as a parameter so that reset() can fill the fields from defaults by the same
// path.
void ProjectSettingBaseFolderPage::load(const KvProjectSettings* settings)
{
    for (int row = 0; row < kRows; ++row)
        m_fields[row]->setText(QString::fromUtf8(settings->*kRowTable[row].field));
}

void ProjectSettingBaseFolderPage::save()
{
    // toStdString() yields UTF-8, which matches the fromUtf8() in load(), so non-ASCII folder
    // names survive the round trip.
    for (int row = 0; row < kRows; ++row)
        m_settings->*kRowTable[row].field = m_fields[row]->text().toStdString();
}

void ProjectSettingBaseFolderPage::reset()
{
    // Only the fields change; the settings object keeps its values until the next save().
    const KvProjectSettings defaults;
    load(&defaults);
}

void ProjectSettingBaseFolderPage::FolderButtonClick()
{
    const auto found = m_buttonFields.find(sender());
    if (found == m_buttonFields.end())
        return;
    KvLineEdit* field = found->second;
    KvProject* project = gController.getProject();
    std::string start = field->text().toStdString();
    // An open project turns the field's text into the folder the dialog starts in; without one the
    // text is used as it stands.
    if (project)
        start = project->getFolderOpenDialogPath(start);
    std::string chosen;
    // A false result leaves the field as it was.
    if (!KvBrowseFolderDialog(this, KvGUIStringArgs("ProjectOptionPage3FolderDlg"), &start, &chosen))
        return;
    // Without a project there is no base for a relative path, so the choice is kept in full,
    // passed only through yenToSlash().
    const std::string path = project ? project->makeRelPath(chosen, std::string()) : KvPath::yenToSlash(chosen);
    field->setText(QString::fromStdString(path));
}

void ProjectSettingBaseFolderPage::changedTextEditEvent()
{
    auto* field = qobject_cast<KvLineEdit*>(sender());
    if (!field)
        return;
    const QString text = field->text();
    // An empty field is accepted without a message.
    if (text.isEmpty())
        return;
    // A bare drive becomes its root folder.
    if (text.size() >= 2 && text.endsWith(QLatin1Char(':'))) {
        // "D:" becomes "D:/". The length test leaves a lone ":" to the letter check below.
        field->setText(text + QLatin1Char('/'));
        return;
    }
    // The box takes the focus, which finishes the editing a second time.
    if (m_reporting || !KvPath::isUnusableLettersUsedInPath(text.toStdString()))
        return;
    m_reporting = true;
    KvShowMessage_(KvMessageId::ErrorFilePathInvalid, KvPath::unusablePathLetters().c_str());
    m_reporting = false;
    // The rejected text is removed, so a later save() stores an empty path for this row unless
    // something else is entered. clear() does not emit editingFinished, so this handler is not
    // called again by it.
    field->clear();
}
