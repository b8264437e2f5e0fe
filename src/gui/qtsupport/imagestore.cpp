/*
 * Keeps one process-wide store of small icons, each known by a number, a stable name, an image
 * path and a group, all drawn from one constant table. The constructor fills only the name and id
 * maps, so translation between the two works at once, while initialize makes the icon tasks and
 * hands them to a runner that loads them in the background. Applying an icon to a widget goes
 * through one lookup that falls back to the blank icon. The picker dialog is built on demand from
 * the same icons and kept for later calls. initialize has to come before icons are applied or
 * picked; a post routine of the application deletes the store.
 */
#include "gui/qtsupport/imagestore.h"

#include "foundation/qtsupport/iconnames.h"
#include "foundation/tasks/taskicon.h"
#include "foundation/tasks/taskrunner.h"
#include "gui/qtsupport/iconpresenter.h"
#include "gui/widgets/popupplacement.h"

#include <QApplication>
#include <QCursor>
#include <QListWidget>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace {

// One table entry. The source is null for the three entries that have no image file, and group
// holds the SimpleCatalog::Attribute bits under which the picker files the icon.
struct Row {
    int id;
    const char* name;
    const char* source;
    unsigned group;
};

// The ids must agree with the IconId enum, and ids 0 to 72 must all be present, since initialize
// walks them up to IconCount. A new icon needs a row here, an enum value, a name constant and a
// higher IconCount. Names are what files store, so changing one makes older files resolve to
// Invalid.
const Row kRows[] = {
    {-1, "i-invalid", nullptr, 0x0},
    {0, "i-blank", nullptr, 0x0},
    {1, "i-draft", nullptr, 0x0},
    {2, "i-link", ":/CommonIcons/Enter_24", 0x10},
    {3, "i-folder", ":/CommonIcons/FolderOpen_24", 0x20},
    {4, "i-add-folder", ":/CommonIcons/FolderAdd_24", 0x2},
    {5, "i-animation", ":/CommonIcons/Enter_24", 0x2000},
    {6, "i-cell", ":/CommonIcons/Enter_24", 0x2000},
    {7, "i-part", ":/CommonIcons/Enter_24", 0x2000},
    {8, "i-time", ":/CommonIcons/Enter_24", 0x2000},
    {9, KvIconNames::PartNormal, ":FCI/TreeIcon2", 0x1000},
    {10, KvIconNames::PartNull, ":FCI/TreeIcon3", 0x1000},
    {11, KvIconNames::PartInstance, ":FCI/treeinstance", 0x1000},
    {12, KvIconNames::PartEffect, ":FCI/TreeIcon4", 0x1000},
    {13, KvIconNames::PartMask, ":FCI/treemask", 0x1000},
    {14, KvIconNames::PartMesh, ":FCI/treemesh", 0x1000},
    {15, KvIconNames::PartArmature, ":FCI/treebone", 0x1000},
    {16, KvIconNames::PartJoint, ":FCI/treejoint", 0x1000},
    {17, KvIconNames::PartBonepoint, ":FCI/treebonepoint", 0x1000},
    {18, KvIconNames::PartConstraint, ":FCI/treeconstraint", 0x1000},
    {19, KvIconNames::PartCamera, ":FCI/treecamera", 0x1000},
    {20, KvIconNames::PartText, ":FCI/treetext", 0x1000},
    {21, KvIconNames::PartShape, ":FCI/treeshape", 0x1000},
    {22, KvIconNames::PartAudio, ":FCI/treesound", 0x1000},
    {23, KvIconNames::PartNines, ":FCI/treenines", 0x1000},
    {24, KvIconNames::Circle0, ":/imagestore/i-circle-0", 0x1000},
    {25, "i-circle-1", ":/imagestore/i-circle-1", 0x1000},
    {26, "i-circle-2", ":/imagestore/i-circle-2", 0x1000},
    {27, "i-circle-3", ":/imagestore/i-circle-3", 0x1000},
    {28, "i-circle-4", ":/imagestore/i-circle-4", 0x1000},
    {29, "i-circle-5", ":/imagestore/i-circle-5", 0x1000},
    {30, "i-circle-6", ":/imagestore/i-circle-6", 0x1000},
    {31, "i-cross-0", ":/imagestore/i-cross-0", 0x1000},
    {32, "i-cross-1", ":/imagestore/i-cross-1", 0x1000},
    {33, "i-cross-2", ":/imagestore/i-cross-2", 0x1000},
    {34, "i-cross-3", ":/imagestore/i-cross-3", 0x1000},
    {35, "i-cross-4", ":/imagestore/i-cross-4", 0x1000},
    {36, "i-cross-5", ":/imagestore/i-cross-5", 0x1000},
    {37, "i-cross-6", ":/imagestore/i-cross-6", 0x1000},
    {38, "i-quad-0", ":/imagestore/i-quad-0", 0x1000},
    {39, "i-quad-1", ":/imagestore/i-quad-1", 0x1000},
    {40, "i-quad-2", ":/imagestore/i-quad-2", 0x1000},
    {41, "i-quad-3", ":/imagestore/i-quad-3", 0x1000},
    {42, "i-quad-4", ":/imagestore/i-quad-4", 0x1000},
    {43, "i-quad-5", ":/imagestore/i-quad-5", 0x1000},
    {44, "i-quad-6", ":/imagestore/i-quad-6", 0x1000},
    {45, "i-quad-rot-0", ":/imagestore/i-quad-rot-0", 0x1000},
    {46, "i-quad-rot-1", ":/imagestore/i-quad-rot-1", 0x1000},
    {47, "i-quad-rot-2", ":/imagestore/i-quad-rot-2", 0x1000},
    {48, "i-quad-rot-3", ":/imagestore/i-quad-rot-3", 0x1000},
    {49, "i-quad-rot-4", ":/imagestore/i-quad-rot-4", 0x1000},
    {50, "i-quad-rot-5", ":/imagestore/i-quad-rot-5", 0x1000},
    {51, "i-quad-rot-6", ":/imagestore/i-quad-rot-6", 0x1000},
    {52, "i-star-0", ":/imagestore/i-star-0", 0x1000},
    {53, "i-star-1", ":/imagestore/i-star-1", 0x1000},
    {54, "i-star-2", ":/imagestore/i-star-2", 0x1000},
    {55, "i-star-3", ":/imagestore/i-star-3", 0x1000},
    {56, "i-star-4", ":/imagestore/i-star-4", 0x1000},
    {57, "i-star-5", ":/imagestore/i-star-5", 0x1000},
    {58, "i-star-6", ":/imagestore/i-star-6", 0x1000},
    {59, "i-tri-0", ":/imagestore/i-tri-0", 0x1000},
    {60, "i-tri-1", ":/imagestore/i-tri-1", 0x1000},
    {61, "i-tri-2", ":/imagestore/i-tri-2", 0x1000},
    {62, "i-tri-3", ":/imagestore/i-tri-3", 0x1000},
    {63, "i-tri-4", ":/imagestore/i-tri-4", 0x1000},
    {64, "i-tri-5", ":/imagestore/i-tri-5", 0x1000},
    {65, "i-tri-6", ":/imagestore/i-tri-6", 0x1000},
    {66, "i-tri-rev-0", ":/imagestore/i-tri-rev-0", 0x1000},
    {67, "i-tri-rev-1", ":/imagestore/i-tri-rev-1", 0x1000},
    {68, "i-tri-rev-2", ":/imagestore/i-tri-rev-2", 0x1000},
    {69, "i-tri-rev-3", ":/imagestore/i-tri-rev-3", 0x1000},
    {70, "i-tri-rev-4", ":/imagestore/i-tri-rev-4", 0x1000},
    {71, "i-tri-rev-5", ":/imagestore/i-tri-rev-5", 0x1000},
    {72, "i-tri-rev-6", ":/imagestore/i-tri-rev-6", 0x1000},};

// Searches by the id field and not by position, because the row for -1 comes first and shifts the
// rest: id 3 sits at index 4.
const Row* rowOf(int id)
{
    for (const Row& r : kRows)
        if (r.id == id)
            return &r;
    // Reached for an id outside -1 to 72. Both callers turn this null into an empty result.
    return nullptr;
}

// Null while no store exists, both before the first getInstance and after destroyInstance.
KvImageStore* g_store = nullptr;

} // namespace

// These constants repeat the name column of kRows and must match it letter for letter, as fromName
// compares whole strings. NI_Invalid matters inside the class too: fromName looks it up to get its
// fallback id.
const QString KvImageStore::NI_Invalid = QStringLiteral("i-invalid");
const QString KvImageStore::NI_Blank = QStringLiteral("i-blank");
const QString KvImageStore::NI_Draft = QStringLiteral("i-draft");
const QString KvImageStore::NI_Link = QStringLiteral("i-link");
const QString KvImageStore::NI_Folder = QStringLiteral("i-folder");
const QString KvImageStore::NI_AddFolder = QStringLiteral("i-add-folder");
const QString KvImageStore::NI_Animation = QStringLiteral("i-animation");
const QString KvImageStore::NI_Cell = QStringLiteral("i-cell");
const QString KvImageStore::NI_Part = QStringLiteral("i-part");
const QString KvImageStore::NI_Time = QStringLiteral("i-time");
// From here to NI_Circle0 the text comes from the same KvIconNames constants that the table rows 9
// to 24 use, so a change there reaches both places together.
const QString KvImageStore::NI_PartNormal = QString::fromLatin1(KvIconNames::PartNormal);
const QString KvImageStore::NI_PartNull = QString::fromLatin1(KvIconNames::PartNull);
const QString KvImageStore::NI_PartInstance = QString::fromLatin1(KvIconNames::PartInstance);
const QString KvImageStore::NI_PartEffect = QString::fromLatin1(KvIconNames::PartEffect);
const QString KvImageStore::NI_PartMask = QString::fromLatin1(KvIconNames::PartMask);
const QString KvImageStore::NI_PartMesh = QString::fromLatin1(KvIconNames::PartMesh);
const QString KvImageStore::NI_PartArmature = QString::fromLatin1(KvIconNames::PartArmature);
const QString KvImageStore::NI_PartJoint = QString::fromLatin1(KvIconNames::PartJoint);
const QString KvImageStore::NI_PartBonepoint = QString::fromLatin1(KvIconNames::PartBonepoint);
const QString KvImageStore::NI_PartConstraint = QString::fromLatin1(KvIconNames::PartConstraint);
const QString KvImageStore::NI_PartCamera = QString::fromLatin1(KvIconNames::PartCamera);
const QString KvImageStore::NI_PartText = QString::fromLatin1(KvIconNames::PartText);
const QString KvImageStore::NI_PartShape = QString::fromLatin1(KvIconNames::PartShape);
const QString KvImageStore::NI_PartAudio = QString::fromLatin1(KvIconNames::PartAudio);
const QString KvImageStore::NI_PartNines = QString::fromLatin1(KvIconNames::PartNines);
const QString KvImageStore::NI_Circle0 = QString::fromLatin1(KvIconNames::Circle0);
// From here on the text is written out both here and in kRows, so an edit to one needs the same
// edit to the other.
const QString KvImageStore::NI_Circle1 = QStringLiteral("i-circle-1");
const QString KvImageStore::NI_Circle2 = QStringLiteral("i-circle-2");
const QString KvImageStore::NI_Circle3 = QStringLiteral("i-circle-3");
const QString KvImageStore::NI_Circle4 = QStringLiteral("i-circle-4");
const QString KvImageStore::NI_Circle5 = QStringLiteral("i-circle-5");
const QString KvImageStore::NI_Circle6 = QStringLiteral("i-circle-6");
const QString KvImageStore::NI_Cross0 = QStringLiteral("i-cross-0");
const QString KvImageStore::NI_Cross1 = QStringLiteral("i-cross-1");
const QString KvImageStore::NI_Cross2 = QStringLiteral("i-cross-2");
const QString KvImageStore::NI_Cross3 = QStringLiteral("i-cross-3");
const QString KvImageStore::NI_Cross4 = QStringLiteral("i-cross-4");
const QString KvImageStore::NI_Cross5 = QStringLiteral("i-cross-5");
const QString KvImageStore::NI_Cross6 = QStringLiteral("i-cross-6");
const QString KvImageStore::NI_Quad0 = QStringLiteral("i-quad-0");
const QString KvImageStore::NI_Quad1 = QStringLiteral("i-quad-1");
const QString KvImageStore::NI_Quad2 = QStringLiteral("i-quad-2");
const QString KvImageStore::NI_Quad3 = QStringLiteral("i-quad-3");
const QString KvImageStore::NI_Quad4 = QStringLiteral("i-quad-4");
const QString KvImageStore::NI_Quad5 = QStringLiteral("i-quad-5");
const QString KvImageStore::NI_Quad6 = QStringLiteral("i-quad-6");
const QString KvImageStore::NI_QuadRot0 = QStringLiteral("i-quad-rot-0");
const QString KvImageStore::NI_QuadRot1 = QStringLiteral("i-quad-rot-1");
const QString KvImageStore::NI_QuadRot2 = QStringLiteral("i-quad-rot-2");
const QString KvImageStore::NI_QuadRot3 = QStringLiteral("i-quad-rot-3");
const QString KvImageStore::NI_QuadRot4 = QStringLiteral("i-quad-rot-4");
const QString KvImageStore::NI_QuadRot5 = QStringLiteral("i-quad-rot-5");
const QString KvImageStore::NI_QuadRot6 = QStringLiteral("i-quad-rot-6");
const QString KvImageStore::NI_Star0 = QStringLiteral("i-star-0");
const QString KvImageStore::NI_Star1 = QStringLiteral("i-star-1");
const QString KvImageStore::NI_Star2 = QStringLiteral("i-star-2");
const QString KvImageStore::NI_Star3 = QStringLiteral("i-star-3");
const QString KvImageStore::NI_Star4 = QStringLiteral("i-star-4");
const QString KvImageStore::NI_Star5 = QStringLiteral("i-star-5");
const QString KvImageStore::NI_Star6 = QStringLiteral("i-star-6");
const QString KvImageStore::NI_Tri0 = QStringLiteral("i-tri-0");
const QString KvImageStore::NI_Tri1 = QStringLiteral("i-tri-1");
const QString KvImageStore::NI_Tri2 = QStringLiteral("i-tri-2");
const QString KvImageStore::NI_Tri3 = QStringLiteral("i-tri-3");
const QString KvImageStore::NI_Tri4 = QStringLiteral("i-tri-4");
const QString KvImageStore::NI_Tri5 = QStringLiteral("i-tri-5");
const QString KvImageStore::NI_Tri6 = QStringLiteral("i-tri-6");
const QString KvImageStore::NI_TriRev0 = QStringLiteral("i-tri-rev-0");
const QString KvImageStore::NI_TriRev1 = QStringLiteral("i-tri-rev-1");
const QString KvImageStore::NI_TriRev2 = QStringLiteral("i-tri-rev-2");
const QString KvImageStore::NI_TriRev3 = QStringLiteral("i-tri-rev-3");
const QString KvImageStore::NI_TriRev4 = QStringLiteral("i-tri-rev-4");
const QString KvImageStore::NI_TriRev5 = QStringLiteral("i-tri-rev-5");
const QString KvImageStore::NI_TriRev6 = QStringLiteral("i-tri-rev-6");
// An unknown id and a row without an image both give an empty string: 3 gives
// ":/CommonIcons/FolderOpen_24", while 0 and 99 give nothing. Callers can't tell the last two
// apart from this result.
QString KvImageStore::sourceOf(int id)
{
    const Row* r = rowOf(id);
    return r && r->source ? QString::fromLatin1(r->source) : QString();
}

// Zero stands for no group and is also the answer for an unknown id. Ids 5 to 8 share 0x2000, and
// ids 9 to 72 share 0x1000.
unsigned KvImageStore::groupOf(int id)
{
    const Row* r = rowOf(id);
    return r ? r->group : 0;
}

// Creates the store at the first call and again at the first call after destroyInstance. The check
// takes no lock, so calls belong on the GUI thread. The images are not started here; that is left
// to initialize.
KvImageStore* KvImageStore::getInstance()
{
    if (!g_store) {
        g_store = new KvImageStore;
        // Before the application takes its widgets down, so the dialog goes while it may.
        qAddPostRoutine(&KvImageStore::destroyInstance);
    }
    return g_store;
}

void KvImageStore::destroyInstance()
{
    // The global is cleared before the delete, so it never points at a store that is being
    // destroyed. A second call finds null and does nothing.
    KvImageStore* store = g_store;
    g_store = nullptr;
    if (store) {
        // Without this, an early destroy followed by a new getInstance would leave the routine
        // registered twice.
        qRemovePostRoutine(&KvImageStore::destroyInstance);
        delete store;
    }
}

// The names are fixed, so files can name icons before the images have loaded.
KvImageStore::KvImageStore()
{
    // Fills both directions from the same rows, including -1, so Invalid has a name although it
    // has no icon.
    for (const Row& r : kRows) {
        m_names.insert(r.id, QString::fromLatin1(r.name));
        m_ids.insert(QString::fromLatin1(r.name), r.id);
    }
}

KvImageStore::~KvImageStore()
{
    // The runner ends its thread before the icons it steps go. A runner ending itself
    // empties its slot as it stops stepping, while the queued call that clears m_runner may
    // still wait in the event queue: only the slot tells whether it is still there.
    delete TaskRunner::takeFromSlot(&m_runnerSlot);
    m_runner = nullptr;
    // The catalogue is made without a parent, so the store owns it and has to delete it here. It
    // may still be null if nobody opened it.
    delete m_catalog;
    qDeleteAll(m_icons);
}

// Needs a running GUI application, because it makes a QPixmap. Later calls return at once, so the
// icons and the runner are made once per store.
void KvImageStore::initialize()
{
    if (m_initialized)
        return;
    m_initialized = true;
    QPixmap blank(24, 24);
    blank.fill(Qt::transparent);

    TaskIcon* draft = nullptr;
    for (int id = 0; id < IconCount; ++id) {
        auto* icon = new TaskIcon(id < 2 ? nullptr : draft);
        m_icons.insert(id, icon);
        if (id == Draft)
            draft = icon;
        // Blank and Draft share the transparent 24 by 24 pixmap and need no file. The others get a
        // path, and each id from 2 to 72 has one in the table.
        if (id < 2)
            icon->setPixmap(blank);
        else
            icon->setSource(sourceOf(id));
    }

    // From here until the queued call below has run, isReady answers false.
    m_runner = new TaskRunner;
    // The slot is filled before its address goes to the runner, and the runner is started last, so
    // the thread can't empty the slot before it has been set.
    m_runnerSlot = m_runner;
    for (int id = 0; id < IconCount; ++id)
        m_runner->push(m_icons.value(id));
    m_runner->setAutoDelete(true, &m_runnerSlot);
    // Connected before the start so that the end of the runner can't be missed. The queued form
    // runs the lambda on the store's own thread, which keeps m_runner a GUI-side field, and with
    // the store as context a call still waiting is dropped when the store goes.
    connect(m_runner, &QObject::destroyed, this, [this] { m_runner = nullptr; },
            Qt::QueuedConnection);
    m_runner->setInterval(10);
    m_runner->start();

    // Starts with every group offered. This overwrites the attribute, so setCatalogAttribute has
    // to be called after initialize to last.
    m_attribute = QFlags<SimpleCatalog::Attribute>::fromInt(SimpleCatalog::All);
}

// Builds the dialog on first use and returns the same one afterwards. Before initialize there are
// no icons to fill it with, and the result is null.
SimpleCatalog* KvImageStore::catalog()
{
    if (m_catalog || !m_initialized)
        return m_catalog;
    m_catalog = new SimpleCatalog(nullptr);
    // Remembers the list items in id order, starting at 2 because Blank and Draft are not offered.
    // An id is found at index id - 2: Link (2) is item 0 and TriRev6 (72) is item 70.
    QList<QListWidgetItem*> items;
    for (int id = 2; id < IconCount; ++id)
        items.append(m_catalog->addItem(m_icons.value(id)->getIcon().value<QIcon>(), QString(),
                                        id, QFlags<SimpleCatalog::Attribute>::fromInt(groupOf(id))));
    // A second pass hands each new item to its icon through applyIcon, the same path that items
    // elsewhere use.
    for (int id = 2; id < IconCount; ++id)
        applyIcon(id, items.at(id - 2));
    return m_catalog;
}

// Id 99 has no icon and gives the blank one, and so does Invalid, since icons exist for 0 to 72
// only. Before initialize the map is empty and even the blank one is missing, so the result is
// null and callers must check it.
TaskIcon* KvImageStore::iconOf_(int id) const
{
    TaskIcon* icon = m_icons.value(id);
    return icon ? icon : m_icons.value(Blank);
}

void KvImageStore::applyIcon(int id, QAbstractButton* button)
{
    if (TaskIcon* icon = iconOf_(id)) {
        // The task keeps the button until the image arrives; the button may go first.
        if (!icon->isReady())
            KvTaskIconPresenter::watch(button);
        icon->apply(button);
    }
}

// Does nothing before initialize, and the item then keeps the icon it had. Unlike the button form,
// this one and the table form set no watch on the target.
void KvImageStore::applyIcon(int id, QListWidgetItem* item)
{
    if (TaskIcon* icon = iconOf_(id))
        icon->apply(item);
}

void KvImageStore::applyIcon(int id, QTableWidgetItem* item)
{
    if (TaskIcon* icon = iconOf_(id))
        icon->apply(item);
}

// An unknown id gives "i-invalid", the same text as -1 itself, so a bad number is never written
// out as a name of its own.
QString KvImageStore::toName(int id) const
{
    const auto it = m_names.constFind(id);
    if (it != m_names.constEnd())
        return *it;
    return m_names.value(Invalid);
}

// The exact, case-sensitive name is needed: "i-star-0" gives 52, while an unknown name gives -1 by
// way of the NI_Invalid entry. The default 0 would count only if the table had no such row.
int KvImageStore::fromName(const QString& name) const
{
    const auto it = m_ids.constFind(name);
    if (it != m_ids.constEnd())
        return *it;
    return m_ids.value(NI_Invalid, 0);
}

// Takes effect at the next selectIcon, which filters the dialog anew each time; a dialog already
// open is not touched.
void KvImageStore::setCatalogAttribute(QFlags<SimpleCatalog::Attribute> attribute)
{
    m_attribute = attribute;
}

// Blocks in the dialog's exec until the user is done. An uninitialised store, a dialog closed
// without a choice and data that isn't a number all give Invalid.
int KvImageStore::selectIcon()
{
    if (!catalog())
        return Invalid;
    KvPopupPlacement::placeInside(m_catalog, QCursor::pos(), KvPopupPlacement::screenRegion());
    // The dialog is kept between calls and may still show the groups of the last one. Everything
    // is hidden first and the wanted groups shown after; the other order would leave the list
    // empty.
    m_catalog->hideItems(QFlags<SimpleCatalog::Attribute>::fromInt(SimpleCatalog::All));
    m_catalog->showItems(m_attribute);
    if (m_catalog->exec() != 1)
        return Invalid;
    bool ok = false;
    const int id = m_catalog->getSelectedData().toInt(&ok);
    return ok ? id : Invalid;
}
