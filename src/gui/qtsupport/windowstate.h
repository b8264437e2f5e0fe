#pragma once
// Saved window placements. Each remembering window owns a QtlWindowState (or a subclass
// adding its own keys); the one registry writes all of them into a layout file of the
// "LayoutSettings" folder and reads them back. GUI thread only.

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

class QtlWindowState : public QObject {
    Q_OBJECT
public:
    explicit QtlWindowState(QWidget* window);

    void setWindow(QWidget* window);
    QWidget* getWindow() const { return m_window; }
    const QString& getName() const { return m_name; }

    // Overrides call the base first, then add or read their own keys on the same object.
    virtual void save(QJsonObject& json);
    virtual void restore(const QJsonObject& json);
    // Overrides clear their own fields only.
    virtual void reset();

    const QString& geometryText() const { return m_geometry; }
    const QString& maximizeText() const { return m_maximize; }
    const QString& posText() const { return m_pos; }
    const QString& sizeText() const { return m_size; }

    // Where a window saved at pos with size comes back on these screens (the first is the
    // fallback): unchanged on the first screen that holds pos well inside, else centred on
    // the first screen, inside its own origin, and shrunk to fit. False without screens.
    static bool place(const QList<QRect>& screens, QPoint& pos, QSize& size);

public slots:
    void WindowClosed();

private:
    QWidget* m_window;
    QString m_name;
    QString m_geometry;
    QString m_maximize;
    QString m_pos;
    QString m_size;
};

// A window state that also keeps, under "isShow", whether the window was shown; restoring it
// shows or hides the window at the size it has.
class QtlShownWindowState : public QtlWindowState {
    Q_OBJECT
public:
    // shown tells whether the window is shown now; asked only while the window exists, so a
    // window already destroyed keeps the flag it had.
    QtlShownWindowState(QWidget* window, std::function<bool()> shown);

    void save(QJsonObject& json) override;
    void restore(const QJsonObject& json) override;
    void reset() override { m_isShow = false; }

    bool savedShown() const { return m_isShow; }

private:
    std::function<bool()> m_shown;
    bool m_isShow = false;
};

class QtlWindowStateFile {
public:
    static QtlWindowStateFile* getInstance();
    QtlWindowStateFile(const QtlWindowStateFile&) = delete;
    QtlWindowStateFile& operator=(const QtlWindowStateFile&) = delete;

    QString getLayoutFolderPath() const;
    QStringList getAllLayoutFileNames() const;
    int getAllLayoutFileCount() const;
    int getUsrLayoutIndex(const QString& name) const;
    bool updateUsrLayoutIndex(const QString& name, int index);
    // Three slots, each a user layout's file name or empty.
    QStringList getUsrLayoutFileNames();
    int getUsrLayoutFileCount();
    bool isExistLayoutFile(const QString& name) const;
    bool renameJsonFile(const QString& from, const QString& to);

    // index 0 to 2 marks a user layout; any other value writes no "index". The entries of
    // windows not registered yet (made on first use) are kept as the last file read had them.
    bool saveToJson(const QString& name, int index);
    // Every registered state when window is null, else the one bound to window.
    bool restoreFromJson(const QString& name, QWidget* window);
    // Every registered state but the one bound to except.
    bool restoreOthersFromJson(const QString& name, const QWidget* except);
    // The entry of the window of that name in the layout file last read; empty when missing.
    QJsonObject readEntry(const QString& windowName) const { return m_stored.value(windowName).toObject(); }
    // While held, saveToJson writes nothing and answers false: the quit closes the windows
    // one by one after the layout of the session was saved, and must not record them closed.
    void holdSaves(bool hold) { m_savesHeld = hold; }
    // The entry that the layout file name holds for the window of that name; empty when the
    // file or the entry is missing.
    QJsonObject savedEntry(const QString& name, const QString& windowName) const;

    QtlWindowState* getWindowState(const QWidget* window) const;
    QtlWindowState* getWindowState(const QString& name) const;
    // Takes ownership; a state of the same name drops out of the list (not deleted).
    void addWindowState(QtlWindowState* state);
    // Back to the factory layout, which becomes the working layout.
    void reset();

    // The screens taken by the last restoreFromJson, the primary first.
    const QList<QRect>& screens() const { return m_screens; }
    // Forgets every registered state, deleting those still owned; for tests.
    void clearForTest();

private:
    QtlWindowStateFile() = default;
    ~QtlWindowStateFile();
    QString pathOf_(const QString& name) const;
    bool restore_(const QString& name, QWidget* window, const QWidget* except);

    QList<QtlWindowState*> m_states;
    QList<QtlWindowState*> m_dropped;
    QList<QRect> m_screens;
    // The last layout file read, whole.
    QJsonObject m_stored;
    bool m_savesHeld = false;
};
