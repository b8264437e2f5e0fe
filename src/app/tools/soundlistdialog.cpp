/*
 * Fills a table from one KvAudioPack and writes the user's edits straight back to that pack. Each
 * change to the set of entries follows the same path: alter the pack's sounds, mark it dirty, then
 * rebuild the whole table with updateTable, so that row numbers and entry indexes agree again. An
 * alias edit changes a single entry in place and needs no rebuild. The slots are bound by object
 * name in the constructor, while the buttons inside the table carry their row and type as
 * properties and share one slot. Sound started from a row is stopped when the dialog closes.
 */
#include "app/tools/soundlistdialog.h"

#include "edit/controllers/controller.h"
#include "edit/tools/soundlistcsv.h"
#include "foundation/files/path.h"
#include "model/project/project.h"
#include "model/sound/audiopack.h"
#include "playback/sound/audiocontroller.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>
#include <QTextStream>
#include <QVBoxLayout>

#include <set>
#include <vector>

namespace {

QFrame* makeFrame(QWidget* parent, const char* name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

// The name has to match the middle of an on_..._clicked slot letter for letter, odd capitals
// included, because connectSlotsByName pairs them by it. A renamed button still shows but does
// nothing.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, int width)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->resize(width, 29);
    button->setStyleSheet(QStringLiteral("QPushButton{min-width:  120px;min-height: 22px;}"));
    return button;
}

// An item is editable by default, so the flag is taken away for every cell but the alias.
QTableWidgetItem* cell(const QString& text, bool editable, const QColor& colour)
{
    auto* item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setForeground(QBrush(colour));
    return item;
}

void showOpenError(QWidget* parent, const QFile& file)
{
    QMessageBox::information(parent, soundListDialog::tr("Unable to open file"),
                             file.errorString(), QMessageBox::Ok);
}

} // namespace

soundListDialog::soundListDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("soundListDialog"));
    resize(819, 604);
    setWindowTitle(QStringLiteral("Dialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(4, 4, 4, 4);

    QFrame* top = makeFrame(this, "frame_2");
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    topLayout->setContentsMargins(1, 1, 1, 1);
    m_table = new QTableWidget(top);
    m_table->setObjectName(QStringLiteral("soundListTable"));
    m_table->setStyleSheet(QString());
    topLayout->addWidget(m_table);
    layout->addWidget(top);

    QFrame* bottom = makeFrame(this, "frame_3");
    bottom->setFixedHeight(51);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setObjectName(QStringLiteral("horizontalLayout_3"));
    bottomLayout->addWidget(makeButton(bottom, "deleteBUtton", tr("Delete selected item"), 120));
    bottomLayout->addWidget(makeButton(bottom, "stopBUtton", tr("Stop play sound"), 120));
    bottomLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bottomLayout->addWidget(makeButton(bottom, "btnEnumFolder", tr("Enumerate from folder"), 121));
    bottomLayout->addWidget(makeButton(bottom, "btnExport", tr("csv export"), 120));
    bottomLayout->addWidget(makeButton(bottom, "btnInport", tr("csv Inport"), 120));
    layout->addWidget(bottom);
    // Has to come after all named children exist: it searches the children present at this moment,
    // and a table or button added later would get no slot.
    QMetaObject::connectSlotsByName(this);
}

void soundListDialog::setList(KvAudioPack* list)
{
    // Set before updateTable, which reads the rows from m_list. A null list is allowed and leaves
    // just the last row.
    m_list = list;
    updateTable();
    setWindowTitle(tr("SoundListDialogTitle"));
}

void soundListDialog::Open(KvAudioPack* list)
{
    setList(list);
    setModal(true);
    show();
    exec();
}

void soundListDialog::updateTable()
{
    // setItem makes the table emit cellChanged. With this flag up, on_soundListTable_cellChanged
    // ignores the filling; without it, merely showing a list would mark it dirty.
    m_updating = true;
    m_table->clear();
    m_table->setColumnCount(5);
    m_table->setHorizontalHeaderLabels(
        {tr("Alias"), tr("Filename"), tr("Play"), tr("PlayBackTime"), tr("status")});
    const int widths[] = {200, 200, 80, 100};
    // Four widths for five columns: the status column keeps the default width.
    for (int i = 0; i < 4; ++i)
        m_table->setColumnWidth(i, widths[i]);
    const int entries = m_list ? static_cast<int>(m_list->table().sounds.size()) : 0;
    // One row more than there are entries, for the Add button. With 3 entries, rows 0 to 2 are
    // sounds and row 3 adds a file, so a row equal to the entry count is not a valid index into
    // sounds.
    m_table->setRowCount(entries + 1);
    // Done before the loop below reads msec, so that the time column shows refreshed values.
    if (m_list)
        m_list->updateSoundFilePlayTime();
    const QColor white(Qt::white);
    for (int i = 0; i < entries; ++i) {
        const KvSoundFile& entry = m_list->table().sounds[static_cast<size_t>(i)];
        m_table->setItem(i, 0, cell(QString::fromStdString(entry.alias), true, white));
        m_table->setItem(i, 1, cell(QString::fromStdString(entry.filename), false, white));
        m_table->setCellWidget(i, 2, makeCellEditButton(i, tr("Play"), Play));
        // Milliseconds to seconds with at most six significant digits: 1500 gives 1.5, and 1234567
        // gives 1234.57.
        const QString time = QString::number(entry.msec / 1000.0, 'g', 6) + tr("sec");
        m_table->setItem(i, 3, cell(time, false, white));
        m_table->setItem(i, 4, entry.exists ? cell(tr("ready"), false, white)
                                            : cell(tr("not found"), false, QColor(Qt::red)));
    }
    m_table->setItem(entries, 0, cell(QString(), false, white));
    m_table->setCellWidget(entries, 1, makeCellEditButton(entries, tr("Add"), Add));
    for (int column = 2; column < 5; ++column)
        m_table->setItem(entries, column, cell(QString(), false, white));
    m_updating = false;
}

QPushButton* soundListDialog::makeCellEditButton(int row, QString text, MyButtonType type)
{
    auto* button = new QPushButton(text, m_table);
    // buttonPressed reads these two properties back from its sender. The row is fixed at creation,
    // so it holds only until entries are added or removed; updateTable makes new buttons each time
    // for that reason.
    button->setProperty("number", row);
    button->setProperty("type", static_cast<int>(type));
    connect(button, &QPushButton::pressed, this, &soundListDialog::buttonPressed);
    return button;
}

QString soundListDialog::startFolder_() const
{
    QString folder;
    if (m_list)
        folder = QFileInfo(QString::fromStdString(KvPath::getFullPath(m_list->filePath))).path();
    // The list's own folder is used when its file path is set. The path is tested as well as the
    // folder, since getFullPath is also called for an empty path. Otherwise the project's path
    // takes over, if a project is open.
    if (folder.isEmpty() || !m_list || m_list->filePath.empty())
        if (KvProject* project = gController.getProject())
            folder = QString::fromStdString(KvPath::getFullPath(project->filePath));
    return folder;
}

void soundListDialog::markDirty_()
{
    if (m_list)
        gController.SetDirtyObject(gController.getProject(), m_list, true);
}

void soundListDialog::buttonPressed()
{
    QObject* button = sender();
    if (!button || !m_list)
        return;
    const int row = button->property("number").toInt();
    switch (button->property("type").toInt()) {
    case Play: {
        if (row < 0 || row >= static_cast<int>(m_list->table().sounds.size()))
            return;
        // Entry filenames are resolved against the folder that holds the list's file, not against
        // the project or the working directory.
        const std::string folder =
            QFileInfo(QString::fromStdString(KvPath::getFullPath(m_list->filePath)))
                .path()
                .toStdString();
        const std::string path =
            KvPath::makeAbsolute(folder, m_list->table().sounds[static_cast<size_t>(row)].filename);
        KvAudioController::playSoundFromFilename(QString::fromStdString(path), 1, 0);
        break;
    }
    case Add: {
        const QString file = QFileDialog::getOpenFileName(
            this, tr("add sound file"), startFolder_(),
            tr("sound files(*.wav *.mp3 *.ogg);;All Files(*.*)"));
        if (file.isEmpty())
            return;
        const QFileInfo info(file);
        // The alias starts as the file name up to its first dot: hit.loop.wav gives hit. The file
        // is handed over by its absolute path.
        m_list->addSoundFile(info.absoluteFilePath().toStdString(), info.baseName().toStdString());
        markDirty_();
        updateTable();
        break;
    }
    default:
        break;
    }
}

void soundListDialog::on_deleteBUtton_clicked()
{
    // A set, because several selected cells can lie in one row: cells in rows 3, 1 and 3 become 1
    // and 3, each once and in ascending order.
    std::set<int> rows;
    for (const QTableWidgetItem* item : m_table->selectedItems())
        rows.insert(item->row());
    // selectedItems leaves out cells that hold no item, such as those with a button, so the
    // selected indexes are gathered too.
    for (const QModelIndex& index : m_table->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    if (rows.empty() || !m_list)
        return;
    m_list->removeSoundFileInfo(std::vector<int>(rows.begin(), rows.end()));
    markDirty_();
    updateTable();
}

void soundListDialog::on_stopBUtton_clicked() { KvAudioController::stopSound(); }

void soundListDialog::on_btnEnumFolder_clicked()
{
    if (!m_list)
        return;
    const QString folder = QFileDialog::getExistingDirectory(this, tr("soundlist path"),
                                                             startFolder_(),
                                                             QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    // Replaces the list rather than adding to it. The clearing waits until a folder has been
    // chosen, so cancelling keeps the old entries.
    m_list->table().sounds.clear();
    for (const std::string& path : KvSoundFilesInFolder(folder.toStdString()))
        m_list->addSoundFile(path, QFileInfo(QString::fromStdString(path)).baseName().toStdString());
    m_list->updateSoundFilePlayTime();
    markDirty_();
    updateTable();
}

bool soundListDialog::writeCsv_(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        showOpenError(this, file);
        return false;
    }
    // Text mode writes line ends in the platform's form; readCsv_ opens with the same flag, which
    // turns them back. The file is closed when it goes out of scope.
    file.write(QByteArray::fromStdString(KvSoundListToCsv(m_list->table())));
    return true;
}

bool soundListDialog::readCsv_(const QString& path)
{
    QFile file(path);
    // A pipe in place of the list would block the dialog.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        showOpenError(this, file);
        return false;
    }
    // The imported entries take the place of all present ones, nothing is merged. updateTable
    // below then refreshes play times and rows.
    m_list->table().sounds = KvSoundListFromCsv(file.readAll().toStdString());
    file.close();
    markDirty_();
    updateTable();
    return true;
}

void soundListDialog::on_btnExport_clicked()
{
    if (!m_list)
        return;
    QFileDialog dialog(this, tr("export to csv"), startFolder_(), tr("comma base csv (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // Suggests the list's name without its last extension, so voices.abc is offered as voices and
    // the default suffix makes it voices.csv.
    dialog.selectFile(QFileInfo(QString::fromStdString(m_list->filePath)).completeBaseName());
    // value(0) yields an empty string when nothing is selected, so no separate check for an empty
    // list is needed.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().value(0).isEmpty())
        return;
    writeCsv_(dialog.selectedFiles().value(0));
}

void soundListDialog::on_btnInport_clicked()
{
    if (!m_list)
        return;
    QFileDialog dialog(this, tr("import from csv"), startFolder_(), tr("comma base csv (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(QFileInfo(QString::fromStdString(m_list->filePath)).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().value(0).isEmpty())
        return;
    readCsv_(dialog.selectedFiles().value(0));
}

void soundListDialog::on_soundListTable_cellChanged(int row, int column)
{
    // Only the alias column can be edited, and changes made by updateTable itself are not the
    // user's.
    if (column != 0 || m_updating || !m_list)
        return;
    // Keeps the last row, which has no entry behind it, from indexing past the end of sounds.
    if (row < 0 || row >= static_cast<int>(m_list->table().sounds.size()))
        return;
    const QTableWidgetItem* item = m_table->item(row, column);
    m_list->table().sounds[static_cast<size_t>(row)].alias =
        item ? item->data(Qt::DisplayRole).toString().toStdString() : std::string();
    markDirty_();
}

void soundListDialog::closeEvent(QCloseEvent* event)
{
    KvAudioController::stopSound();
    QDialog::closeEvent(event);
}

void soundListDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // reject hides the dialog without a close event, so closeEvent would not stop the sound on
        // this path.
        KvAudioController::stopSound();
        reject();
        return;
    }
    // Other keys do not reach QDialog's handler, so Enter does not press a default button and
    // close or alter anything by accident.
    event->ignore();
}
