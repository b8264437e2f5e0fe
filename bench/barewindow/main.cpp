// The floor of a window start: a bare Qt widgets window of the editor's first size. At its
// first paint it writes the wall-clock time (milliseconds since the epoch) to the file named by
// its argument and ends.
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTimer>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
public:
    explicit BareWindow(QString path) : m_path(std::move(path)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_painted)
            return;
        m_painted = true;
        const QByteArray now = QByteArray::number(QDateTime::currentMSecsSinceEpoch());
        QFile file(m_path + QStringLiteral(".part"));
        if (file.open(QIODevice::WriteOnly) && file.write(now) == now.size()) {
            file.close();
            QFile::rename(file.fileName(), m_path);
        }
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

private:
    QString m_path;
    bool m_painted = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    BareWindow window(QString::fromLocal8Bit(argv[1]));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
