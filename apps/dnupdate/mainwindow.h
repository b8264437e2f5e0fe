#pragma once
// The updater's only window; building it runs the whole check.
#include "rssinfo.h"
#include "updatejson.h"
#include "updateinfo.h"

#include <QIcon>
#include <QItemSelection>
#include <QList>
#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QListView;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QWebChannel;
class QWebEngineView;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // arguments: the program's command line, the program path first.
    explicit MainWindow(QWidget* parent = nullptr, const QStringList& arguments = {});
    ~MainWindow() override;

    // Runs the check; true when the window is to be shown.
    bool Initialize();
    // The settings file to read: "dnupdate.<language>.xml" in base when it exists, else
    // "dnupdate.xml".
    static QString GetDNUpdateXMLPath(QString base);
    void CreateMessageBox(QString title, QString text, QMessageBox::Icon icon);

    void SetUpdateItem(UpdateData& info);
    void SetRssItem(QList<RssInfoDatas>& items, QList<QString> filters);
    bool CheckNews(QList<RssInfoDatas>& items);
    QIcon GetIcon(QString address);

    bool closedAtStart = false;
    bool updateAvailable = false;
    QStringList updatePages;
    QStringList newsPages;
    int updateIndex = 0;
    int newsIndex = 0;
    DNJsonDatas state;
    QString basePath;
    QString dataPath;
    bool classicMode = true;
    QString emptyPage;

public slots:
    void on_CloseButton_clicked();
    void on_SettingButton_clicked();
    void on_tabWidget_currentChanged(int index);
    void ClickUpdateButton();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildForm();
    void switchPage(const QItemSelection& selected, int& index, const QStringList& pages, QWebEngineView* view);
    // The news and the update lists' selection models, connected by hand.
    void newsSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void updatesSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void loadPage(QWebEngineView* view, const QStringList& pages, int index);
    void onLoadFinished();
    bool writeState();

    QStringList arguments_;
    QWebChannel* channel = nullptr;
    QWidget* cover = nullptr;
    QTimer* coverTimer = nullptr;
    bool shownOnce = false;
    QMessageBox* busyBox_ = nullptr;

    QSplitter* splitter = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    QWebEngineView* widget = nullptr;
    QWebEngineView* widget_2 = nullptr;
    QTabWidget* tabWidget = nullptr;
    QListView* listView = nullptr;
    QListView* listView_2 = nullptr;
    QPushButton* SettingButton = nullptr;
    QPushButton* CloseButton = nullptr;
};
