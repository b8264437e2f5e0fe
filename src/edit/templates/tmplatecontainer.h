#pragma once
// The template library: a folder tree of template files ("<title>.xml") under one root, of
// which one folder is current (the root with a stack of sub-folder names entered in turn).
// It loads the current folder's templates and lists its sub-folders, and saves, renames,
// moves and deletes files and folders there, telling the template panel what changed through
// its signals. A name given to any file operation is one entry of the current folder: empty
// names, "." and "..", names with a separator or a control character, and names that would
// lead outside the root are refused without touching anything. GUI thread.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class KvAnimation;
class KvFrameControlSelection;
class KvTmplate;
class QDir;

class KvTmplateContainer : public QObject {
    Q_OBJECT
public:
    explicit KvTmplateContainer(QObject* parent = nullptr);
    ~KvTmplateContainer() override;

    void setDir(const QString& dir);
    const QString& getDir() const { return m_dir; }
    void pushSubDir(const QString& name) { m_subDirs.append(name); }
    void popSubDir();
    // Enters each name of the stack in turn; a name that cannot be entered is passed over.
    void applySubDir(QDir& dir) const;

    const QList<KvTmplate*>& getTmplates() const { return m_tmplates; }
    const QStringList& getSubs() const { return m_subs; }

    void clear();
    void append(KvTmplate* tmplate);
    // Takes the template off the list without deleting it; it stays a child of the library.
    void remove(KvTmplate* tmplate);
    void appendSub(const QString& name);
    void removeSub(const QString& name);

    // Adds the current folder's sub-folders and templates to the lists.
    void loadAll();
    void load(const QString& name);
    // A base name free in the current folder: name's base, else "base (n)" for the first
    // free n from 2 to 9998. Empty when every candidate is taken or the name is refused.
    QString getFreeName(const QString& name) const;
    // Writes the template to name (its title becomes name before the last dot) through a
    // temporary file; false, with any old file kept, when that fails.
    bool save(const QString& name, KvTmplate* tmplate);
    bool saveAll();
    // A file goes to the trash (or is deleted), a folder is removed with its contents.
    bool remove(const QString& name);
    bool rename(const QString& oldName, const QString& newName);
    // Into folder, given relative to the current folder ("..": the enclosing one).
    bool moveTo(const QString& name, const QString& folder);
    bool createSub(const QString& name);
    bool renameSub(const QString& oldName, const QString& newName);

    // Whether name may name an entry of the current folder.
    bool isAcceptedName(const QString& name) const;

Q_SIGNALS:
    void cleared();
    void appended(KvTmplate* pTmplate);
    void removed(KvTmplate* pTmplate);
    void appendedSub(const QString& strSub);
    void removedSub(const QString& strSub);

private:
    QDir currentDir_() const;
    // The current folder, its last level created when missing; false when that fails.
    bool makeCurrentDir_(QDir& dir) const;
    bool insideRoot_(const QString& path) const;

    QString m_dir;
    QStringList m_subDirs;
    QList<KvTmplate*> m_tmplates;
    QStringList m_subs;
};

// The title with each character a file name may not hold (\ / : * ? " < > |) made "_".
QString KvTmplateFileTitle(QString title);

// The selection of the animation at the frame captured into a new template of the library,
// titled after what it holds (characters a file name may not hold become "_") under a free
// name, appended and saved. Null, and logged, when nothing was captured or saved.
KvTmplate* KvCaptureIntoLibrary(KvTmplateContainer& library, KvAnimation* animation, int frame,
                                const KvFrameControlSelection& selection);
