#pragma once
// The model under the key-binding editor: one document with its tree rows and the 32
// conflict-group lists that find keys used twice, the row that converts a key setting from
// and to the file's accelerator text, and the editor's environment (platform edited, its own
// translations, style sheet), icons and key-name lists. GUI thread only.

#include "gui/commands/keybinder.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <QTreeWidgetItem>

#include <array>

// One tree row: column 0 the command or category name, column 1 the key setting.
class KkbeCommandItem : public QTreeWidgetItem {
public:
    KkbeCommandItem() = default;
    ~KkbeCommandItem() override = default;

    void SetData(dnlib::KvKeyBinderItem* item);
    dnlib::KvKeyBinderItem* GetData() const { return m_binderItem; }

    void SetCategory(const QString& text) { m_category = text; }
    const QString& GetCategory() const { return m_category; }
    void SetKeyCode(const QString& text) { m_keyCode = text; }
    const QString& GetKeyCode() const { return m_keyCode; }
    void SetDef(bool on) { m_def = on; }
    bool IsDef() const { return m_def; }
    void SetShift(bool on) { m_shift = on; }
    bool IsShift() const { return m_shift; }
    void SetAlt(bool on) { m_alt = on; }
    bool IsAlt() const { return m_alt; }
    void SetCtrl(bool on) { m_ctrl = on; }
    bool IsCtrl() const { return m_ctrl; }
    void SetAutoUpdate(bool on) { m_autoUpdate = on; }
    bool IsAutoUpdate() const { return m_autoUpdate; }

    void SetBackColor(const QColor& colour) { m_backColor = colour; }
    void SetTextColor(const QColor& colour) { m_textColor = colour; }
    void SetBranchIcon(const QIcon& icon);

    QVariant data(int column, int role) const override;

    void ApplyFromShortCutData(const dnlib::KvKeyBinderItem* item);
    void ApplyToShortCutData(const QString& key, bool def, bool shift, bool alt, bool ctrl);
    static QString CreateKeyCodeText(const QString& key, bool def, bool shift, bool alt, bool ctrl);
    void Update();
    bool IsConflictKeySetting(const KkbeCommandItem* other) const;
    bool IsEqualKeySetting(const QString& key, bool def, bool shift, bool alt, bool ctrl) const;
    bool IsIncludeName(const QString& text) const;

    // The key name in the file's form ("PageUp" is written "PgUp").
    static QString fileKeyName(const QString& key);
    // The words of the set modifiers in the order Def, Shift, Alt, Ctrl; a line break after
    // every perLine of them when perLine is above 0.
    using ModifierWords = std::array<const char*, 4>;
    static constexpr ModifierWords kShownModifierWords = {"command + ", "Shift + ", "option + ",
                                                          "Ctrl + "};
    static QString modifierText(const ModifierWords& words, bool def, bool shift, bool alt,
                                bool ctrl, int perLine = 0);

private:
    bool m_autoUpdate = true;
    dnlib::KvKeyBinderItem* m_binderItem = nullptr;
    QColor m_backColor;
    QColor m_textColor;
    QString m_category;
    QString m_keyCode;
    bool m_def = false;
    bool m_shift = false;
    bool m_alt = false;
    bool m_ctrl = false;
};

class KkbeDomParser {
public:
    KkbeDomParser() = default;
    KkbeDomParser(const KkbeDomParser&) = delete;
    KkbeDomParser& operator=(const KkbeDomParser&) = delete;

    bool load(const QString& path);
    bool save(const QString& path);
    bool merge(const KkbeDomParser& other);
    int GetPlatform() const;

    int GetItemCount() const { return static_cast<int>(m_itemList.size()); }
    KkbeCommandItem* GetItem(int index) const;
    // Forgets the rows without deleting them: the trees that received them own them.
    void init() { m_itemList.clear(); }
    // Rows for every item but comments; the caller takes them over.
    void UpdateItemList();
    void UpdateGroupList();
    void AdjustGroup();
    KkbeCommandItem* FindConflictKeySetting(const KkbeCommandItem* row) const;

    dnlib::KvKeyBinder& binder() { return m_binder; }

private:
    dnlib::KvKeyBinder m_binder;
    QList<KkbeCommandItem*> m_itemList;
    std::array<QList<KkbeCommandItem*>, 32> m_groupLists;
};

class KkbeEnv {
public:
    enum Platform : int { PlatformNone = 0, PlatformWin = 1, PlatformMac = 2, PlatformMacCo = 3 };

    static KkbeEnv* getInstance();

    void setPlatform(Platform platform) { m_platform = platform; }
    Platform getPlatform() const { return m_platform; }
    // The editor's own translation of an identifier; empty when it has none.
    QString localize(const QString& id) const;
    bool loadStyleSheet(const QString& path);
    const QString& getStyleSheet() const { return m_styleSheet; }
    // "en-us", "ja-jp" or "zh-cn" for a language.
    static QString languageCode(QLocale::Language language);

private:
    KkbeEnv();
    Platform m_platform = PlatformNone;
    QTranslator m_translator;
    QString m_styleSheet;
};

class KkbeIconSet {
public:
    static KkbeIconSet* getInstance();
    // False, with nothing changed, when the name is taken.
    bool add(const QString& name, const QString& imagePath);
    QIcon get(const QString& name) const;

private:
    KkbeIconSet() = default;
    QMap<QString, QIcon> m_icons;
};

// The key names the key picker offers, in the editor's form.
class KkbeKeyCode {
public:
    static KkbeKeyCode* getInstance();
    QStringList getListAll() const { return m_listAll; }
    QStringList getListHotKeyOnly() const { return m_listHotKeyOnly; }
    int toIndexAll(const QString& text) const;
    int toIndexHotKeyOnly(const QString& text) const;
    QString toTextAll(int index) const;
    QString toTextHotKeyOnly(int index) const;

private:
    KkbeKeyCode();
    QStringList m_listAll;
    QStringList m_listHotKeyOnly;
};
