#pragma once
// The updater's only window; building it runs the whole check.
#include <QMainWindow>
#include <QString>

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The settings file to read: "dnupdate.<language>.xml" in base when it exists, else
    // "dnupdate.xml".
    static QString GetDNUpdateXMLPath(QString base);
};
