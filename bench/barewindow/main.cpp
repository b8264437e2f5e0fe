// The floor of a window start: a bare Qt widgets window of the editor's first size. At its
// first paint it writes the wall-clock time (milliseconds since the epoch) to the file named by
// its argument and ends. Built as kv_glwindow (KV_BARE_GL), the window holds one OpenGL widget
// in contexts shared as the editor shares them, and the first paint is that widget's: what any
// window showing an OpenGL view pays for Qt's shared context and the driver's loading. Two
// programs, so the bare one loads no OpenGL library.
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTimer>
#include <QWidget>

#if KV_BARE_GL
#include <QOpenGLWidget>
#include <QVBoxLayout>
#endif

namespace {

// Writes the time once, then ends the program.
class Stamp {
public:
    explicit Stamp(QString path) : m_path(std::move(path)) {}
    void painted()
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
    Stamp stamp(QString::fromLocal8Bit(argv[1]));
#if KV_BARE_GL
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new GlView(&stamp));
#else
    BareWindow window(&stamp);
#endif
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
