/*
 * Builds the updater's window, decides at start whether to show it, and fills it with the update
 * notice and the news. The constructor builds the form first, then Initialize reads settings and
 * state, evaluates the command line, fetches both feeds and fills the lists; if it answers false,
 * closedAtStart tells the caller to drop the window. Each list row has its HTML at the same
 * position in a page list, and selecting a row loads that page. A black cover hides the page area
 * while a page loads.
 */
#include "mainwindow.h"

#include "commandline.h"
#include "dnmessage.h"
#include "dnnetwork.h"
#include "dnstrings.h"
#include "dnwebenginepage.h"
#include "optiondialog.h"
#include "progressdialog.h"
#include "settingfile.h"

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListView>
#include <QLocale>
#include <QMap>
#include <QMenuBar>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {
const QString kTitle = QStringLiteral("Brixol Update");

QString tr2(const char* key) { return QCoreApplication::translate("MainWindow", key); }

template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The day is given in the UTC offset written in the text, without conversion to local time. A text
// that cannot be read gives an empty string.
QString rfc2822Day(const QString& text)
{
    const QDateTime when = QDateTime::fromString(text, Qt::RFC2822Date);
    return when.isValid() ? when.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

// Month and day names in the case the date reader wants, whatever the feed wrote.
QString normalisedPubDate(QString date)
{
    // Everything is lowered first, so that one case-sensitive search per name is enough: "MON, 06
    // JAN 2025 09:00:00 +0000" comes back with "Mon" and "Jan", which rfc2822Day shows as
    // 2025/01/06.
    date = date.toLower();
    static const char* const kNames[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul",
                                         "aug", "sep", "oct", "nov", "dec", "mon", "tue",
                                         "wed", "thu", "fri", "sat", "sun"};
    for (const char* name : kNames) {
        QString proper = QString::fromLatin1(name);
        proper[0] = proper[0].toUpper();
        date.replace(QLatin1String(name), proper, Qt::CaseSensitive);
    }
    return date;
}

QIcon standardIcon(QStyle::StandardPixmap which) { return QApplication::style()->standardIcon(which); }
} // namespace

MainWindow::MainWindow(QWidget* parent, const QStringList& arguments)
    : QMainWindow(parent), arguments_(arguments.isEmpty() ? QCoreApplication::arguments() : arguments)
{
    // Initialize fills the lists and switches the tabs, so the widgets must exist before it runs.
    buildForm();
    emptyPage = QStringLiteral("<body bgcolor=\"#000000\"><font color=\"white\">") +
                DnGUIStringArgs("NoHTMLContent") + QStringLiteral("</font>");
    // After a false answer the pages, the channel and the list signals are not set up, so the
    // caller must delete the window rather than show it.
    if (!Initialize()) {
        closedAtStart = true;
        return;
    }
    setWindowFlag(Qt::WindowCloseButtonHint, true);
    for (QWebEngineView* view : {widget, widget_2}) {
        // The page is replaced before any HTML is loaded or the channel is set, because both
        // belong to the page and not to the view.
        auto* page = new DnWebEnginePage(this);
        view->setPage(page);
        page->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    }
    loadPage(widget_2, newsPages, newsIndex);
    loadPage(widget, updatePages, updateIndex);
    channel = new QWebChannel(this);
    widget->page()->setWebChannel(channel);
    // The script that SetUpdateItem writes calls channel.objects.dnupdate, so this name and the
    // one in the script must stay the same.
    channel->registerObject(QStringLiteral("dnupdate"), this);
    for (QListView* list : {listView, listView_2}) {
        // Selects the first row before the selection signals are connected; the first pages are
        // already loading, so no second load is started.
        const QModelIndex top = list->indexAt(QPoint(0, 0));
        list->setCurrentIndex(top.isValid() ? top : list->model()->index(0, 0));
    }
    // setModel gives a view a new selection model, so these connections are valid only because
    // Initialize has already set the models. A later change of model would need them again.
    connect(listView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::newsSelectionChanged);
    connect(listView_2->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::updatesSelectionChanged);
    for (QWebEngineView* view : {widget, widget_2})
        connect(view, &QWebEngineView::loadFinished, this, [this](bool) { onLoadFinished(); },
                Qt::DirectConnection);
}

MainWindow::~MainWindow() = default;

// Creates the widgets in code and gives them object names. The page stack and the tabs use the
// same order, 0 for the update and 1 for the news, because on_tabWidget_currentChanged passes the
// index straight on.
void MainWindow::buildForm()
{
    setObjectName(QStringLiteral("MainWindow"));
    resize(692, 612);
    setMinimumSize(346, 307);
    setWindowTitle(tr2("DNUpdateWindowTitle"));
    setWindowIcon(QIcon(QStringLiteral(":/Icons/resource/Application - 256x256x32.png")));
    setIconSize(QSize(24, 24));
    auto* central = named(new QWidget(this), "centralwidget");
    auto* grid = named(new QGridLayout(central), "gridLayout");
    grid->setSpacing(5);
    grid->setContentsMargins(10, 10, 10, 10);
    splitter = named(new QSplitter(Qt::Vertical, central), "splitter");
    stackedWidget = named(new QStackedWidget(splitter), "stackedWidget");
    stackedWidget->setFrameShape(QFrame::StyledPanel);
    auto* page1 = named(new QWidget, "page1");
    auto* grid6 = named(new QGridLayout(page1), "gridLayout_6");
    grid6->setContentsMargins(0, 0, 0, 0);
    grid6->setSpacing(0);
    widget = named(new QWebEngineView(page1), "widget");
    widget->setContextMenuPolicy(Qt::NoContextMenu);
    grid6->addWidget(widget, 0, 0);
    auto* page2 = named(new QWidget, "page2");
    auto* grid4 = named(new QGridLayout(page2), "gridLayout_4");
    grid4->setContentsMargins(0, 0, 0, 0);
    grid4->setHorizontalSpacing(0);
    widget_2 = named(new QWebEngineView(page2), "widget_2");
    widget_2->setContextMenuPolicy(Qt::NoContextMenu);
    grid4->addWidget(widget_2, 0, 0);
    stackedWidget->addWidget(page1);
    stackedWidget->addWidget(page2);
    stackedWidget->setCurrentIndex(0);

    tabWidget = named(new QTabWidget(splitter), "tabWidget");
    tabWidget->setAccessibleName(tr2("Name_normalTab"));
    tabWidget->setElideMode(Qt::ElideLeft);
    auto* tab1 = named(new QWidget, "tabpage1");
    auto* vbox = named(new QVBoxLayout(tab1), "verticalLayout");
    listView_2 = named(new QListView(tab1), "listView_2");
    vbox->addWidget(listView_2);
    auto* tab2 = named(new QWidget, "tabpage2");
    auto* grid2 = named(new QGridLayout(tab2), "gridLayout_2");
    listView = named(new QListView(tab2), "listView");
    grid2->addWidget(listView, 0, 0);
    for (QListView* list : {listView, listView_2}) {
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    tabWidget->addTab(tab1, tr2("DNUpdate_New"));
    tabWidget->addTab(tab2, tr2("NewsAboutBrixol"));
    // The slot that follows the tabs is not connected yet, so this leaves the page stack at 0;
    // Initialize later sets both to the same index.
    tabWidget->setCurrentIndex(1);
    splitter->addWidget(stackedWidget);
    splitter->addWidget(tabWidget);
    // The page takes what the window grows by; its first share is set at the first show.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    grid->addWidget(splitter, 0, 0);

    auto* buttons = named(new QHBoxLayout, "horizontalLayout_2");
    buttons->setSpacing(5);
    SettingButton = named(new QPushButton(tr2("ButtonOption"), central), "SettingButton");
    SettingButton->setMinimumSize(90, 25);
    QFont kerned = SettingButton->font();
    kerned.setKerning(true);
    SettingButton->setFont(kerned);
    SettingButton->setShortcut(QKeySequence(QStringLiteral("Alt+O")));
    CloseButton = named(new QPushButton(tr2("ButtonClose"), central), "CloseButton");
    CloseButton->setMinimumSize(90, 25);
    buttons->addWidget(SettingButton);
    buttons->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(CloseButton);
    grid->addLayout(buttons, 1, 0);
    setCentralWidget(central);
    setMenuBar(named(new QMenuBar(this), "menuBar"));
    // Connects the on_<object name>_<signal> slots, so it must come after the widgets are named
    // and placed under this window. Renaming SettingButton, CloseButton or tabWidget would
    // silently disconnect its slot.
    QMetaObject::connectSlotsByName(this);
}

// Prefers a settings file for the language of the default locale: for "ja_JP" it tries
// dnupdate.ja.xml and falls back to dnupdate.xml if that does not exist.
QString MainWindow::GetDNUpdateXMLPath(QString base)
{
    const QString language = QLocale().name().left(2);
    const QString localised = base + QStringLiteral("/dnupdate.") + language + QStringLiteral(".xml");
    if (QFileInfo::exists(localised))
        return localised;
    return base + QStringLiteral("/dnupdate.xml");
}

void MainWindow::CreateMessageBox(QString title, QString text, QMessageBox::Icon icon)
{
    QMessageBox box(this);
    box.setWindowTitle(title);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    // Any other icon value leaves the box without an icon.
    if (icon == QMessageBox::Information || icon == QMessageBox::Warning ||
        icon == QMessageBox::Critical || icon == QMessageBox::Question)
        box.setIcon(icon);
    box.exec();
}

// Reports a failure to the user itself, so callers only need to stop when it answers false.
bool MainWindow::writeState()
{
    const DnUpdateJson::DnUpdateJsonErrorCode rc = DnUpdateJson::CreateJsonFile(state, dataPath);
    if (rc == DnUpdateJson::Success)
        return true;
    CreateMessageBox(kTitle, DnUpdateJson::GetErrorMessage(rc), QMessageBox::Critical);
    return false;
}

// Answers true only when the window should appear. False covers failed reads and writes, the
// option switch, and an automatic check with nothing to show. The order matters: settings give the
// data path, the data path gives the state, and the switches are judged against that state.
bool MainWindow::Initialize()
{
    basePath = DnBaseFolder();
    g_settingData.dataLocation = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const SettingFile::SettingErrorCode settings = SettingFile::ReadSettingFile(GetDNUpdateXMLPath(basePath));
    if (settings != SettingFile::Success) {
        CreateMessageBox(kTitle, SettingFile::GetErrorMessage(settings), QMessageBox::Critical);
        return false;
    }
    classicMode = g_settingData.IntegrateMode == QLatin1String("0");
    dataPath = g_settingData.dataLocation + QLatin1Char('/') + g_settingData.DataPath;
    const DnUpdateJson::DnUpdateJsonErrorCode read = DnUpdateJson::ReadJson(state, dataPath);
    if (read != DnUpdateJson::Success) {
        CreateMessageBox(kTitle, DnUpdateJson::GetErrorMessage(read), QMessageBox::Critical);
        return false;
    }
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    // Set before the constructor creates the pages, which use this default profile.
    profile->setCachePath(dataPath + QStringLiteral("/WebEngine"));
    profile->setPersistentStoragePath(dataPath + QStringLiteral("/WebEngine"));

    CommandLine line;
    const std::string joined = DnJoinArguments(arguments_);
    line.parseCommandLine(joined.c_str());
    const bool silent = line.hasSwitch("silentcheck", false);
    const bool option = line.hasSwitch("option", false);
    const bool automatic = line.hasSwitch("autocheck", false);
    std::string json;
    const bool jsonFound = line.getSwitchValue("json", json, false);

    // Remembered before ShowHello changes, because the automatic check below makes exceptions for
    // the first run.
    const bool firstRun = state.ShowHello == 0;
    if (firstRun) {
        CreateMessageBox(kTitle, DnGUIStringArgs("Message_RunDNUpdate"), QMessageBox::Information);
        state.ShowHello = 1;
        if (!writeState())
            return false;
    }
    // With this switch the settings dialog is the whole program run; false keeps the window from
    // opening afterwards.
    if (option) {
        on_SettingButton_clicked();
        return false;
    }
    // The automatic check goes on at most once per UTC day. Today's date is saved before the
    // decision, so a second start on the same day finds last equal to today and ends here. The
    // first run goes on regardless.
    if (automatic) {
        const QString today = QDateTime::currentDateTimeUtc().date().toString(QStringLiteral("yyyy/MM/dd"));
        const QString last = state.LastExecDate;
        state.LastExecDate = today;
        if (!writeState())
            return false;
        if (!firstRun && (last == today || state.ShowOption == 0))
            return false;
    }
    // The JSON argument may fill placeholders in the version address, so it is applied before
    // DnRemovePlaceholders deletes the ones still open.
    QStringList filters;
    if (jsonFound)
        DnApplyJsonArgument(json, g_settingData.VersionInfoURL, g_settingData.RSSURL, filters);

    busyBox_ = new QMessageBox(this);
    busyBox_->setWindowTitle(kTitle);
    busyBox_->setIconPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    busyBox_->setText(DnGUIStringArgs("InfoGettingUpdateInformation"));
    busyBox_->setStandardButtons(QMessageBox::NoButton);
    if (!silent) {
        // The box is shown without exec, so events are processed once to let it appear before the
        // blocking fetches. User input stays out.
        busyBox_->show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    g_settingData.VersionInfoURL = DnRemovePlaceholders(g_settingData.VersionInfoURL);
    // The result is not tested here; SetUpdateItem takes an empty VersionString as a failed check.
    UpdateInfo::ReadUpdateInfo(g_settingData.updateData, g_settingData.VersionInfoURL);
    QList<RssInfoDatas> items;
    // A failed read leaves no partial list behind; SetRssItem turns the empty list into one error
    // row.
    if (RSSInfo::ReadRSSInfo(items, g_settingData.RSSURL) != RSSInfo::Success)
        items.clear();
    if (!silent)
        busyBox_->close();
    delete busyBox_;
    busyBox_ = nullptr;

    if (automatic) {
        bool show = false;
        // Reached with 0 only on the first run, since the date test above has already ended other
        // runs.
        if (state.ShowOption == 0) {
            show = false;
        } else if (state.ShowOption == 1) {
            // Both tests run before they are combined. Joining the calls with || would skip
            // CheckNews when an update exists, and the newest item's date would not be saved.
            const bool update = UpdateInfo::NeedUpdate(g_settingData.updateData);
            const bool news = CheckNews(items);
            show = update || news;
        } else {
            show = UpdateInfo::NeedUpdate(g_settingData.updateData);
        }
        if (!show && !firstRun)
            return false;
    }
    // Must follow CheckNews, because SetRssItem rewrites the dates in items and CheckNews compares
    // and stores them as the feed wrote them.
    SetUpdateItem(g_settingData.updateData);
    SetRssItem(items, filters);
    const int index = updateAvailable ? 0 : 1;
    tabWidget->setCurrentIndex(index);
    stackedWidget->setCurrentIndex(index);
    return true;
}

// Adds exactly one row and one page whatever the outcome: check failed, installed version
// unreadable, update available, or up to date. updateAvailable is set only when both versions are
// known, and Initialize picks the first tab from it.
void MainWindow::SetUpdateItem(UpdateData& info)
{
    auto* model = new QStandardItemModel(listView_2);
    QIcon icon;
    QString text;
    QString page;
    int major = 0, minor = 0, build = 0;
    if (info.VersionString.isEmpty()) {
        icon = standardIcon(QStyle::SP_MessageBoxCritical);
        text = g_settingData.CheckFailMessage;
    } else if (!UpdateInfo::GetModuleVersion(g_settingData.ComponentModule, major, minor, build)) {
        icon = standardIcon(QStyle::SP_MessageBoxCritical);
        text = g_settingData.CheckFailMessage;
        // The replacement works on a copy, so the text in g_settingData keeps its marker.
        page = QString(g_settingData.CheckFailDescription).replace(QStringLiteral("$$CHECKERRORCODE$$"), QStringLiteral("40110"));
    } else {
        icon = standardIcon(QStyle::SP_MessageBoxInformation);
        updateAvailable = UpdateInfo::NeedUpdate(info);
        if (updateAvailable) {
            // Wraps the feed's description between the channel script and a button. Clicking the
            // button opens a QWebChannel and calls ClickUpdateButton on this window.
            page = QStringLiteral("<script src='qrc:///qtwebchannel/qwebchannel.js'></script>") + info.Description +
                   QStringLiteral("\r\n<div style=\"text-align: center;\"><button onclick=\"myFunction()\">") +
                   DnGUIStringArgs("GetUpdateNow") +
                   QStringLiteral("</button></div>\n<script>\n function myFunction() {\nnew QWebChannel(qt.webChannelTransport, "
                                  "function (channel) {\nchannel.objects.dnupdate.ClickUpdateButton() \n});\n};\n</script>\n");
            text = DnGUIStringArgs("InfoNewVersion") + QStringLiteral(" : ") + info.VersionString +
                   QStringLiteral(" (") + rfc2822Day(info.Date) + QStringLiteral(")");
        } else {
            // The installed version takes the marker's place, so 3, 2 and 1 appear as "3.2.1".
            page = QString(g_settingData.NoUpdateDescription)
                       .replace(QStringLiteral("$$APPVERSION$$"), QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(build));
            text = g_settingData.NoUpdateMessage;
        }
        // The finished page and the caption are written back to info, so later readers get the
        // page shown here and not the feed's text.
        info.Description = page;
    }
    info.caption = text;
    model->appendRow(new QStandardItem(icon, text));
    updatePages.append(page);
    listView_2->setModel(model);
}

// Turns the news items into rows, with pages added in step. A skipped item adds neither a row nor
// a page, so the row number remains the index into newsPages.
void MainWindow::SetRssItem(QList<RssInfoDatas>& items, QList<QString> filters)
{
    auto* model = new QStandardItemModel(listView);
    if (items.isEmpty()) {
        model->appendRow(new QStandardItem(standardIcon(QStyle::SP_MessageBoxCritical),
                                           QStringLiteral("RSS情報を取得することができませんでした。")));
        newsPages.append(QString());
    } else {
        // Each address is fetched once per call, even when many items share it; failed icons are
        // kept too.
        QMap<QString, QIcon> icons;
        for (RssInfoDatas& item : items) {
            // An item is dropped only when both sides name filters and share none. With the
            // filters "a" and "b", an item marked "b" stays, one marked "c" goes, and one without
            // filters stays.
            if (!filters.isEmpty() && !item.filters.isEmpty()) {
                bool listed = false;
                for (const QString& value : item.filters)
                    listed = listed || filters.contains(value);
                if (!listed)
                    continue;
            }
            item.pubDate = normalisedPubDate(item.pubDate);
            auto* entry = new QStandardItem(QStringLiteral("[") + rfc2822Day(item.pubDate) + QStringLiteral("] ") + item.title);
            const QString address = item.categoryDomain + item.iconName;
            if (!icons.contains(address))
                icons.insert(address, GetIcon(address));
            if (!icons.value(address).isNull())
                entry->setIcon(icons.value(address));
            newsPages.append(item.description);
            model->appendRow(entry);
        }
        listView->setIconSize(QSize(32, 64));
    }
    listView->setModel(model);
}

// Compares only the first item's date with the stored one and treats any difference as news. True
// also requires that the new date was saved, so a failed write does not count as news.
bool MainWindow::CheckNews(QList<RssInfoDatas>& items)
{
    if (items.isEmpty() || items.first().pubDate == state.LastRSSItemDate)
        return false;
    state.LastRSSItemDate = items.first().pubDate;
    return writeState();
}

QIcon MainWindow::GetIcon(QString address)
{
    // One manager serves all icons and lives as long as the application.
    static QNetworkAccessManager* manager = new QNetworkAccessManager(QCoreApplication::instance());
    const QUrl url(address);
    // The feed names web images; a local path it named could be a device that never ends.
    // A stalled image gives up after 15 s rather than holding the window.
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        return standardIcon(QStyle::SP_BrowserStop);
    QNetworkRequest request(url);
    request.setTransferTimeout(15000);
    DnNetwork::ApplyTls(request);
    QNetworkReply* reply = manager->get(request);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Waits on this thread as SyncGet does; user input is excluded so that the window cannot be
    // operated during the download.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    QIcon icon;
    if (reply->error() != QNetworkReply::NoError) {
        icon = standardIcon(QStyle::SP_BrowserStop);
    } else {
        QPixmap pixmap;
        // Data that is not a readable image leaves the icon null, and the row then has no icon. A
        // failed request gets the stop icon instead.
        if (pixmap.loadFromData(reply->readAll()))
            icon = QIcon(pixmap);
    }
    reply->deleteLater();
    return icon;
}

void MainWindow::loadPage(QWebEngineView* view, const QStringList& pages, int index)
{
    // An index past the end, as when the filters removed all the news, shows the emptyPage text
    // instead of reading outside the list.
    const QString page = index < pages.size() ? pages[index] : QString();
    view->setHtml(page.isEmpty() ? emptyPage : page, QUrl());
}

// Serves both lists; index refers to the member of the calling list, so the new row is remembered
// there.
void MainWindow::switchPage(const QItemSelection& selected, int& index, const QStringList& pages, QWebEngineView* view)
{
    // A selection that was only cleared brings no new indexes, and the current page stays.
    if (selected.indexes().isEmpty())
        return;
    const int row = selected.indexes().first().row();
    if (row == index)
        return;
    index = row;
    // The cover goes up before the load starts and comes down through onLoadFinished. It does not
    // exist until the window is first shown.
    if (cover)
        cover->show();
    loadPage(view, pages, index);
}

void MainWindow::newsSelectionChanged(const QItemSelection& selected, const QItemSelection&)
{
    switchPage(selected, newsIndex, newsPages, widget_2);
}

void MainWindow::updatesSelectionChanged(const QItemSelection& selected, const QItemSelection&)
{
    switchPage(selected, updateIndex, updatePages, widget);
}

void MainWindow::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Show events come again, for example after hiding the window; the sizes and the cover are set
    // up only once, which keeps a splitter position the user has chosen.
    if (shownOnce)
        return;
    shownOnce = true;
    // Left to itself the splitter gives the page stack a few pixels and the lists the rest:
    // the page takes three quarters, before the cover takes its size.
    const int height = splitter->height();
    // The second share is subtracted from the whole so that rounding loses nothing: 403 gives 303
    // and 100.
    splitter->setSizes({height - height / 4, height / 4});
    // The cover is a child of the window and in no layout, so its place is worked out in window
    // coordinates and it is raised above the page stack.
    cover = new QWidget(this);
    cover->setObjectName(QStringLiteral("cover"));
    const QPoint at = stackedWidget->mapTo(this, QPoint(0, 0));
    cover->setGeometry(at.x(), at.y(), stackedWidget->width(), stackedWidget->height() + 28);
    cover->setStyleSheet(QStringLiteral("background-color: rgb(0,0,0);"));
    cover->setAttribute(Qt::WA_StyledBackground);
    cover->show();
    cover->raise();
}

// Waits another 200 ms after a load before the cover goes. Both views end up here, and a load that
// finishes during the wait restarts the same timer, so the cover stays until 200 ms after the last
// one.
void MainWindow::onLoadFinished()
{
    if (!coverTimer) {
        coverTimer = new QTimer(this);
        coverTimer->setSingleShot(true);
        connect(coverTimer, &QTimer::timeout, this, [this] {
            if (cover)
                cover->hide();
            coverTimer->deleteLater();
            // Cleared so that the next finished load creates a new timer and does not use the one
            // being deleted.
            coverTimer = nullptr;
        });
    }
    coverTimer->start(200);
}

void MainWindow::on_CloseButton_clicked() { QApplication::quit(); }

// Also called by Initialize before the window is shown, so it relies only on classicMode and
// state, which are read earlier. Cancelling the dialog changes nothing and writes nothing.
void MainWindow::on_SettingButton_clicked()
{
    if (classicMode) {
        OptionDialog_Classic dialog(this);
        dialog.SetShowOptionInitValue(state.ShowOption);
        if (dialog.exec() != QDialog::Accepted)
            return;
        state.ShowOption = dialog.GetShowOptionValue();
    } else {
        // This dialog edits AutoCheckUpdate and ShowOnNewInformation, while the classic one edits
        // ShowOption; each mode leaves the other's values as they are.
        OptionDialog dialog(this);
        dialog.SetOptionInit(state.AutoCheckUpdate, state.ShowOnNewInformation);
        if (dialog.exec() != QDialog::Accepted)
            return;
        state.AutoCheckUpdate = dialog.GetAutoCheckUpdate();
        state.ShowOnNewInformation = dialog.GetShowOnNewInformation();
    }
    writeState();
}

void MainWindow::on_tabWidget_currentChanged(int index) { stackedWidget->setCurrentIndex(index); }

// Called from the page's script through the web channel, by this exact name. It blocks until the
// progress dialog ends, and the window closes only if the dialog has set opened; otherwise the
// user can try again.
void MainWindow::ClickUpdateButton()
{
    ProgressDialog dialog(nullptr);
    dialog.exec();
    if (dialog.opened)
        close();
}
