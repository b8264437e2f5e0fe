#pragma once
// The window of the signal commands used before: no two equal, at most 1000, the oldest
// dropped first. Rows go back to the key dialog through sendTo; the list is written to and
// read from history files only on request.

#include "model/attr/value/signalattr.h"
#include "views/valuedialogs/attrsignaleditdialog.h"

#include <QTreeWidgetItem>

#include <list>
#include <vector>

class KvAnimation;
class KvEasyXmlDocument;
class KvPart;
class QLabel;
class QPushButton;
class QTreeWidget;

class HistSigItem : public QTreeWidgetItem {
public:
    HistSigItem(QTreeWidget* tree, const KvSignalCommand& command);

    const KvSignalCommand& command() const { return m_command; }
    void setCommand(const KvSignalCommand& command);

private:
    KvSignalCommand m_command;
};

class SignalHistoryWindow : public SignalHistoryDialog {
    Q_OBJECT
public:
    static constexpr size_t kMaxHistory = 1000;

    explicit SignalHistoryWindow(QWidget* parent);
    ~SignalHistoryWindow() override;

    bool AppendHistory(const KvSignalCommand& command) override;
    bool AppendHistory(const KvAnimation* animation, const std::list<KvPart*>& parts);
    static bool PushHistory(std::vector<KvSignalCommand>& history, const KvSignalCommand& command);
    void Update();
    void SendSelectedHistory();
    bool LoadFromSignalHistoryFile();
    bool SaveToSignalHistoryFile();
    // The history read from a document; false, with the history kept, when it holds none.
    bool ReadHistory(KvEasyXmlDocument& document);
    void ShowPopupMessage(const QString& text);
    void HidePopupMessage();

    const std::vector<KvSignalCommand>& history() const { return m_history; }
    QLabel* popupLabel() const { return m_popup; }

public slots:
    void on_ButtonSendHistToCurPart_clicked();
    void on_ListBoxHist_itemDoubleClicked(QTreeWidgetItem* item, int column);
    void on_ButtonRemoveHist_clicked();
    void on_ButtonAddHistFromCurPart_clicked();
    void on_ButtonAddHistFromCurAnim_clicked();
    void on_ButtonImportHistFile_clicked();
    void on_ButtonExportHistFile_clicked();
    void on_ListBoxHist_itemSelectionChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void showMessage(const char* id);
    // The current project's animation; null, with the message shown, without one.
    KvAnimation* currentAnimationOrMessage();
    void stopPopupTimer();

    QTreeWidget* m_list = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_remove = nullptr;
    QLabel* m_popup = nullptr;
    int m_popupTimer = -1;
    int m_popupX = 0;
    int m_popupY = 0;
    std::vector<KvSignalCommand> m_history;
    std::vector<KvSignalCommand> m_sendList;
};
