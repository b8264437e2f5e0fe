/*
 * Turns the entries of a key-binding file into tree rows, writes edited keys back into those
 * entries and finds rows that claim the same key. KkbeDomParser loads the entries into m_binder,
 * UpdateItemList makes a row for each non-comment entry, and UpdateGroupList sorts the eligible
 * rows into 32 lists that FindConflictKeySetting searches. These steps must run in that order, and
 * again after the entries are replaced. Rows point straight at the entries, so updating a row
 * changes what the next save writes. Single shared instances supply the platform, translations,
 * icons and the ordered key lists.
 */
#include "views/keybindings/keybindeditormodel.h"

#include <QFile>
#include <QImage>
#include <QPixmap>

#include <algorithm>

namespace {

// Key names whose file form differs from the editor's.
struct KeyNameForm {
    const char* file;
    const char* editor;
};
// An accelerator is split at each '+', so a key containing one needs a spelling without it: "Num
// +" would come apart into "Num " and an empty part, which leaves the row with no key.
constexpr KeyNameForm kKeyNameForms[] = {
    {"PgUp", "PageUp"}, {"PgDn", "PageDown"}, {"Num Plus", "Num +"}};

QString editorKeyName(const QString& file)
{
    for (const KeyNameForm& f : kKeyNameForms)
        if (file == QLatin1String(f.file))
            return QLatin1String(f.editor);
    return file;
}

// group holds the bits of the lists a row is filed in; conflict holds the bits of the lists
// searched for its rivals. Layout, with 8 and 11, sits in list 3 and is checked against lists 0, 1
// and 3.
struct ScopeGroups {
    const char* target;
    uint32_t group;
    uint32_t conflict;
};
constexpr ScopeGroups kScopeGroups[] = {
    {"FrameControl", 4, 7},     {"Layout", 8, 11},       {"CurveEditor", 16, 19},
    {"CellMap", 32, 35},        {"EffectEditor", 64, 65}, {"CellList", 128, 131},
    {"MeshEditor", 256, 257},
};
constexpr uint32_t kEveryGroup = 4294967295u;

void scopeGroups(const dnlib::KvKeyBinderItem& item, uint32_t& group, uint32_t& conflict)
{
    if (item.target.empty()) {
        const bool undo = item.command == "Undo" || item.command == "Redo";
        group = undo ? 1 : 2;
        // 191 is every bit from 1 to 128 except 64. It leaves out EffectEditor (64) and MeshEditor
        // (256), whose own masks 65 and 257 likewise lack bit 2, so the same key may serve there
        // and in a command without a target.
        conflict = undo ? kEveryGroup : 191;
        return;
    }
    for (const ScopeGroups& s : kScopeGroups)
        if (item.target == s.target) {
            group = s.group;
            conflict = s.conflict;
            return;
        }
    // A target missing from the table is handled like Undo: filed in list 0, which every mask
    // above includes, and checked against all lists.
    group = 1;
    conflict = kEveryGroup;
}

} // namespace

// ---- KkbeCommandItem

void KkbeCommandItem::SetData(dnlib::KvKeyBinderItem* item)
{
    m_binderItem = item;
    ApplyFromShortCutData(item);
}

void KkbeCommandItem::SetBranchIcon(const QIcon& icon) { setIcon(1, icon); }

QVariant KkbeCommandItem::data(int column, int role) const
{
    if (role == Qt::ForegroundRole && m_textColor.isValid())
        return m_textColor;
    // The back colour applies to separator rows only; on a command row it is ignored even when
    // set.
    if (role == Qt::BackgroundRole && m_backColor.isValid() && m_binderItem &&
        !m_binderItem->separator.empty())
        return m_backColor;
    return QTreeWidgetItem::data(column, role);
}

void KkbeCommandItem::ApplyFromShortCutData(const dnlib::KvKeyBinderItem* item)
{
    m_keyCode.clear();
    m_def = m_shift = m_alt = m_ctrl = false;
    if (!item)
        return;
    // "Ctrl+PgUp" sets m_ctrl and the key "PageUp". Modifiers may come in any order; if several
    // parts are not modifiers, the last one becomes the key. An empty accelerator yields one empty
    // part and so no key.
    for (const QString& part : QString::fromStdString(item->accel).split(QLatin1Char('+'))) {
        if (part == QLatin1String("Def"))
            m_def = true;
        else if (part == QLatin1String("Shift"))
            m_shift = true;
        else if (part == QLatin1String("Alt"))
            m_alt = true;
        else if (part == QLatin1String("Ctrl"))
            m_ctrl = true;
        else
            m_keyCode = editorKeyName(part);
    }
}

QString KkbeCommandItem::fileKeyName(const QString& key)
{
    for (const KeyNameForm& f : kKeyNameForms)
        if (key == QLatin1String(f.editor))
            return QLatin1String(f.file);
    return key;
}

// The words must be in the order Def, Shift, Alt, Ctrl, since they are paired with the flags by
// index. A positive perLine breaks the line after that many present modifiers: with 2 and Def,
// Shift and Alt set, the break follows Shift.
QString KkbeCommandItem::modifierText(const ModifierWords& words, bool def, bool shift, bool alt,
                                      bool ctrl, int perLine)
{
    QString text;
    int present = 0;
    const bool on[] = {def, shift, alt, ctrl};
    for (size_t i = 0; i < words.size(); ++i) {
        if (!on[i])
            continue;
        text += QLatin1String(words[i]);
        if (perLine > 0 && ++present % perLine == 0)
            text += QLatin1Char('\n');
    }
    return text;
}

void KkbeCommandItem::ApplyToShortCutData(const QString& key, bool def, bool shift, bool alt,
                                          bool ctrl)
{
    if (!m_binderItem)
        return;
    static constexpr ModifierWords kFileWords = {"Def+", "Shift+", "Alt+", "Ctrl+"};
    // Without a key the whole accelerator is emptied, so modifiers alone never reach the entry.
    // PageUp with Shift and Ctrl becomes "Shift+Ctrl+PgUp".
    const QString accel =
        key.isEmpty() ? QString() : modifierText(kFileWords, def, shift, alt, ctrl) + fileKeyName(key);
    m_binderItem->accel = accel.toStdString();
}

QString KkbeCommandItem::CreateKeyCodeText(const QString& key, bool def, bool shift, bool alt,
                                           bool ctrl)
{
    // The shown text uses the file spelling of the key too, and unlike the stored accelerator it
    // keeps modifiers that have no key.
    return modifierText(kShownModifierWords, def, shift, alt, ctrl) + fileKeyName(key);
}

void KkbeCommandItem::Update()
{
    if (!m_binderItem)
        return;
    KkbeEnv* env = KkbeEnv::getInstance();
    if (!m_binderItem->separator.empty()) {
        setText(0, env->localize(QString::fromStdString(m_binderItem->separator)));
        setText(1, QString());
        return;
    }
    // Refreshing a row also rewrites its entry, putting the modifiers in fixed order: a loaded
    // "Ctrl+Shift+A" is stored as "Shift+Ctrl+A". Separator rows have returned by now, so their
    // entries stay untouched.
    ApplyToShortCutData(m_keyCode, m_def, m_shift, m_alt, m_ctrl);
    setText(0, env->localize(QString::fromStdString(m_binderItem->command)));
    setText(1, CreateKeyCodeText(m_keyCode, m_def, m_shift, m_alt, m_ctrl));
}

// Two rows clash only when key, all four modifiers and the require text agree; the same key under
// different require texts is allowed. A row never clashes with itself, which matters because the
// searched lists can contain the row being checked.
bool KkbeCommandItem::IsConflictKeySetting(const KkbeCommandItem* other) const
{
    if (!other || other == this || m_keyCode.isEmpty() || other->m_keyCode.isEmpty())
        return false;
    if (m_keyCode != other->m_keyCode || m_def != other->m_def || m_shift != other->m_shift ||
        m_alt != other->m_alt || m_ctrl != other->m_ctrl)
        return false;
    static const std::string none;
    const std::string& mine = m_binderItem ? m_binderItem->require : none;
    const std::string& theirs = other->m_binderItem ? other->m_binderItem->require : none;
    return mine == theirs;
}

bool KkbeCommandItem::IsEqualKeySetting(const QString& key, bool def, bool shift, bool alt,
                                        bool ctrl) const
{
    // Compares with the text in column 1, so the answer reflects the row's last Update, not flags
    // changed since then.
    return CreateKeyCodeText(key, def, shift, alt, ctrl) == text(1);
}

bool KkbeCommandItem::IsIncludeName(const QString& name) const
{
    // The search is case-sensitive and runs on the localized name; an empty search text matches
    // every row.
    return text(0).contains(name, Qt::CaseSensitive);
}

// ---- KkbeDomParser

bool KkbeDomParser::load(const QString& path) { return m_binder.loadXML(path); }

bool KkbeDomParser::save(const QString& path)
{
    switch (KkbeEnv::getInstance()->getPlatform()) {
    case KkbeEnv::PlatformWin:
        m_binder.platform = "win";
        break;
    case KkbeEnv::PlatformMac:
        m_binder.platform = "mac";
        break;
    case KkbeEnv::PlatformMacCo:
        m_binder.platform = "mac-co";
        break;
    // With no platform chosen, the value already held by the binder is written back unchanged.
    case KkbeEnv::PlatformNone:
        break;
    }
    return m_binder.saveXML(path);
}

bool KkbeDomParser::merge(const KkbeDomParser& other) { return m_binder.Merge(other.m_binder); }

int KkbeDomParser::GetPlatform() const
{
    if (m_binder.platform == "win")
        return KkbeEnv::PlatformWin;
    if (m_binder.platform == "mac")
        return KkbeEnv::PlatformMac;
    if (m_binder.platform == "mac-co")
        return KkbeEnv::PlatformMacCo;
    return KkbeEnv::PlatformNone;
}

KkbeCommandItem* KkbeDomParser::GetItem(int index) const
{
    return index >= 0 && index < m_itemList.size() ? m_itemList[index] : nullptr;
}

void KkbeDomParser::UpdateItemList()
{
    // Clearing drops the pointers without deleting the rows, whose ownership lies with whoever
    // took them. The group lists keep the old pointers until UpdateGroupList runs, so call it
    // before the next conflict search.
    m_itemList.clear();
    QString category;
    for (dnlib::KvKeyBinderItem& item : m_binder.items) {
        if (item.isComment)
            continue;
        // A separator opens a category and belongs to it itself; rows ahead of the first separator
        // get an empty category.
        if (!item.separator.empty())
            category = QString::fromStdString(item.separator);
        auto* row = new KkbeCommandItem;
        row->SetData(&item);
        row->SetCategory(category);
        m_itemList.append(row);
    }
}

void KkbeDomParser::AdjustGroup()
{
    for (KkbeCommandItem* row : std::as_const(m_itemList)) {
        dnlib::KvKeyBinderItem* item = row->GetData();
        // If either value is zero, both are replaced, so a lone nonzero value from the entry is
        // not kept. The filled-in values land in the entry itself.
        if (item->group == 0 || item->conflict == 0)
            scopeGroups(*item, item->group, item->conflict);
    }
}

void KkbeDomParser::UpdateGroupList()
{
    const int platform = KkbeEnv::getInstance()->getPlatform();
    AdjustGroup();
    for (QList<KkbeCommandItem*>& list : m_groupLists)
        list.clear();
    for (KkbeCommandItem* row : std::as_const(m_itemList)) {
        const dnlib::KvKeyBinderItem* item = row->GetData();
        // The mac-co platform follows the Windows hide flag, not the Mac one. With no platform
        // set, neither flag hides a row.
        const bool winLike = platform == KkbeEnv::PlatformWin || platform == KkbeEnv::PlatformMacCo;
        if ((winLike && item->winHide) || (platform == KkbeEnv::PlatformMac && item->macHide) ||
            !item->visible || !item->separator.empty())
            continue;
        // A row goes into one list per set bit: group 5 files it in lists 0 and 2. Rows skipped
        // above are in no list and so are never reported as a rival.
        for (int j = 0; j < 32; ++j)
            if (item->group & (1u << j))
                m_groupLists[static_cast<size_t>(j)].append(row);
    }
}

KkbeCommandItem* KkbeDomParser::FindConflictKeySetting(const KkbeCommandItem* row) const
{
    // A row without a key conflicts with nothing; most rows have none.
    if (!row || !row->GetData() || row->GetKeyCode().isEmpty())
        return nullptr;
    // Only this row's mask is consulted, not the rival's. Lists are searched from the lowest bit
    // up and the first match is returned, so further rivals go unreported.
    const uint32_t conflict = row->GetData()->conflict;
    for (int i = 0; i < 32; ++i) {
        if (!(conflict & (1u << i)))
            continue;
        for (KkbeCommandItem* k : m_groupLists[static_cast<size_t>(i)])
            if (k->IsConflictKeySetting(row))
                return k;
    }
    return nullptr;
}

// ---- KkbeEnv

QString KkbeEnv::languageCode(QLocale::Language language)
{
    switch (language) {
    case QLocale::Japanese:
        return QStringLiteral("ja-jp");
    case QLocale::Chinese:
        return QStringLiteral("zh-cn");
    default:
        return QStringLiteral("en-us");
    }
}

KkbeEnv::KkbeEnv()
{
    (void)m_translator.load(QStringLiteral(":/keybind/kkbe-tr-") +
                            languageCode(QLocale::system().language()));
}

KkbeEnv* KkbeEnv::getInstance()
{
    static KkbeEnv env;
    return &env;
}

QString KkbeEnv::localize(const QString& id) const
{
    // QTranslator returns a null string for an id it does not know; it does not fall back to the
    // id.
    return m_translator.translate("kkbe", id.toUtf8().constData());
}

bool KkbeEnv::loadStyleSheet(const QString& path)
{
    // The previous style sheet stays in place when the file is missing or cannot be opened.
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return false;
    m_styleSheet = QString::fromUtf8(f.readAll());
    return true;
}

// ---- KkbeIconSet

KkbeIconSet* KkbeIconSet::getInstance()
{
    static KkbeIconSet set;
    return &set;
}

bool KkbeIconSet::add(const QString& name, const QString& imagePath)
{
    // The first registration of a name wins. An image that cannot be read still registers the
    // name, with an empty icon, and counts as added.
    if (m_icons.contains(name))
        return false;
    QIcon icon;
    const QImage image(imagePath);
    if (!image.isNull())
        icon.addPixmap(QPixmap::fromImage(image), QIcon::Normal, QIcon::Off);
    m_icons.insert(name, icon);
    return true;
}

QIcon KkbeIconSet::get(const QString& name) const { return m_icons.value(name); }

// ---- KkbeKeyCode

KkbeKeyCode::KkbeKeyCode()
{
    // Positions serve as indexes, so the order matters: 0 is no key, A to Z are 1 to 26, the
    // digits end with "0" at 36, "Del" is 54 and F1 to F12 are 55 to 66.
    m_listAll << QString();
    for (char c = 'A'; c <= 'Z'; ++c)
        m_listAll << QString(QLatin1Char(c));
    for (char c = '1'; c <= '9'; ++c)
        m_listAll << QString(QLatin1Char(c));
    m_listAll << QStringLiteral("0");
    for (const char* k : {"-", "^", "@", "[", ";", ":", "]", ",", ".", "/", "Up", "Down", "Left",
                          "Right", "PageUp", "PageDown", "Space", "Del"})
        m_listAll << QLatin1String(k);
    // The short list has its own numbering: "Del" is 1 and F1 is 2, against 54 and 55 in the full
    // list. An index must be read with the list it came from.
    m_listHotKeyOnly << QString() << QStringLiteral("Del");
    for (int i = 1; i <= 12; ++i) {
        m_listAll << QStringLiteral("F%1").arg(i);
        m_listHotKeyOnly << QStringLiteral("F%1").arg(i);
    }
}

KkbeKeyCode* KkbeKeyCode::getInstance()
{
    static KkbeKeyCode codes;
    return &codes;
}

int KkbeKeyCode::toIndexAll(const QString& text) const
{
    // indexOf gives -1 for an unlisted key, which is raised to 0, the same index as no key.
    return static_cast<int>(std::max<qsizetype>(0, m_listAll.indexOf(text)));
}

int KkbeKeyCode::toIndexHotKeyOnly(const QString& text) const
{
    return static_cast<int>(std::max<qsizetype>(0, m_listHotKeyOnly.indexOf(text)));
}

QString KkbeKeyCode::toTextAll(int index) const
{
    // An index out of range, such as the -1 of a combo box without a selection, reads as no key.
    return index >= 0 && index < m_listAll.size() ? m_listAll[index] : m_listAll[0];
}

QString KkbeKeyCode::toTextHotKeyOnly(int index) const
{
    return index >= 0 && index < m_listHotKeyOnly.size() ? m_listHotKeyOnly[index]
                                                        : m_listHotKeyOnly[0];
}
