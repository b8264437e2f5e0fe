// The floor of a window start: a bare Qt widgets window of the editor's first size, shown
// maximised as the editor first shows it (a window manager maximises it; without one it keeps
// that size). Once its first frame is on the screen, at the event loop's first turn after the
// window's first exposure was painted and flushed (where the editor logs its own first paint),
// it writes the wall-clock time (milliseconds since the epoch) to the file named by its
// argument and ends; with "stay" after it, it stays until it is ended, for its frames to be
// watched on the screen. Built as kv_glwindow (KV_BARE_GL), the window holds one OpenGL widget in
// contexts shared as the editor shares them, and that frame holds the widget's first paint:
// what any window showing an OpenGL view pays for Qt's shared context, the driver's loading
// and the frame's composition. Two programs, so the bare one loads no OpenGL library.
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

#if KV_BARE_GL
#include <QOpenGLWidget>
#include <QVBoxLayout>
#endif

namespace {

// Writes the time once, then ends the program. An OpenGL widget first paints from the resize
// its show sends, before the window is on the screen, so the stamp waits for both: the
// widget's paint and the window's first exposure handled.
class Stamp : public QObject {
public:
    Stamp(QString path, bool stay) : m_path(std::move(path)), m_stay(stay) {}

    void watch(QWindow* window)
    {
        if (window->isExposed())
            exposed();
        else
            window->installEventFilter(this);
    }

    void painted()
    {
        m_painted = true;
        if (m_shown)
            QTimer::singleShot(0, qApp, [this] { write(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window->isExposed()) {
            window->removeEventFilter(this);
            exposed();
        }
        return false;
    }

private:
    // Runs once the exposure's paint and flush are done.
    void exposed()
    {
        QTimer::singleShot(0, qApp, [this] {
            m_shown = true;
            if (m_painted)
                write();
        });
    }

    void write()
    {
        if (std::exchange(m_written, true))
            return;
        const QByteArray now = QByteArray::number(QDateTime::currentMSecsSinceEpoch());
        QFile file(m_path + QStringLiteral(".part"));
        if (file.open(QIODevice::WriteOnly) && file.write(now) == now.size()) {
            file.close();
            QFile::rename(file.fileName(), m_path);
        }
        if (!m_stay)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

    QString m_path;
    bool m_stay;
    bool m_painted = false;
    bool m_shown = false;
    bool m_written = false;
};

class BareWindow : public QWidget {
public:
    explicit BareWindow(Stamp* stamp) : m_stamp(stamp) {}

protected:
    void paintEvent(QPaintEvent*) override { m_stamp->painted(); }

private:
    Stamp* m_stamp;
};

#if KV_BARE_GL
class GlView : public QOpenGLWidget {
public:
    explicit GlView(Stamp* stamp) : m_stamp(stamp) {}

protected:
    void paintGL() override
    {
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        m_stamp->painted();
    }

private:
    Stamp* m_stamp;
};
#endif

} // namespace

int main(int argc, char** argv)
{
#if KV_BARE_GL
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    Stamp stamp(QString::fromLocal8Bit(argv[1]), argc > 2 && qstrcmp(argv[2], "stay") == 0);
#if KV_BARE_GL
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new GlView(&stamp));
#else
    BareWindow window(&stamp);
#endif
    window.resize(1280, 800);
    window.showMaximized();
    stamp.watch(window.windowHandle());
    return app.exec();
}
