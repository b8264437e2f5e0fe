#pragma once
// A small progress indicator in the main window's notifier toolbar: a label and a thin bar,
// for work on the GUI thread that shows progress without a modal dialog (the automatic
// backup, dropped files). One process-wide instance behind gProgressBar. Callers:
//
//   if (gProgressBar) {
//       gProgressBar->setVisible(true);
//       gProgressBar->setMinMax(0, count);
//       ... per item: setText(name); update(index); pump();
//       gProgressBar->setVisible(false);
//   }

#include <QColor>

#include <string>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QWidget;

class KvProgressBar {
public:
    static void instance();
    static void destroy();

    KvProgressBar(const KvProgressBar&) = delete;
    KvProgressBar& operator=(const KvProgressBar&) = delete;
    // The widgets belong to the toolbar that holds the container.
    virtual ~KvProgressBar() = default;

    void init();
    // aBar must exist; the label is made when missing.
    void init(QProgressBar* aBar, const std::string& text);
    void initParent();
    void setVisible(bool visible);
    void setText(const std::string& text);
    // Ignored for an empty or reversed range; each end is rounded to the nearest whole.
    void setMinMax(float min, float max);
    void update(float value);
    // Runs pending events once, so the bar repaints; any handler may run inside.
    void pump();
    void reset();
    // The container, made first when bar and label exist; null before init.
    QWidget* getBar();
    void setBackgroundColor(const QColor& color);
    void setBarColors(const QColor& background, const QColor& chunk);
    void setBarWidth(unsigned width);
    void setBarHeight(unsigned height);
    void debug_draw(float min, float max);

    QProgressBar* bar() const { return m_bar; }
    QLabel* label() const { return m_label; }

private:
    KvProgressBar() = default;
    void finishInit();

    QWidget* m_container = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_label = nullptr;
};

extern KvProgressBar* gProgressBar;
