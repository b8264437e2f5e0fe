#include "gui/shell/progressbar.h"

#include "foundation/log/assert.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

KvProgressBar* gProgressBar = nullptr;

void KvProgressBar::instance()
{
    if (!gProgressBar)
        gProgressBar = new KvProgressBar;
}

void KvProgressBar::destroy()
{
    delete gProgressBar;
    gProgressBar = nullptr;
}

void KvProgressBar::finishInit()
{
    m_bar->setTextVisible(false);
    m_bar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    initParent();
}

void KvProgressBar::init()
{
    if (!m_bar) {
        m_bar = new QProgressBar;
        m_label = new QLabel;
    }
    finishInit();
}

void KvProgressBar::init(QProgressBar* aBar, const std::string& text)
{
    KV_MUST_EXIST(aBar);
    m_bar = aBar;
    if (!m_label)
        m_label = new QLabel;
    m_label->setText(QString::fromStdString(text));
    finishInit();
}

void KvProgressBar::initParent()
{
    if (!m_bar || !m_label || m_container)
        return;
    m_container = new QWidget;
    m_layout = new QHBoxLayout;
    m_layout->setContentsMargins(10, 0, 10, 0);
    m_layout->addWidget(m_label);
    m_layout->addWidget(m_bar);
    m_container->setLayout(m_layout);
}

void KvProgressBar::setVisible(bool visible)
{
    if (!m_bar || !m_label)
        return;
    m_bar->setVisible(visible);
    m_label->setVisible(visible);
}

void KvProgressBar::setText(const std::string& text)
{
    if (m_label)
        m_label->setText(QString::fromStdString(text));
}

void KvProgressBar::setMinMax(float min, float max)
{
    if (min >= max || !m_bar)
        return;
    m_bar->setMinimum(static_cast<int>(min + 0.5f));
    m_bar->setMaximum(static_cast<int>(max + 0.5f));
}

void KvProgressBar::update(float value)
{
    if (m_bar)
        m_bar->setValue(static_cast<int>(value));
}

void KvProgressBar::pump() { QApplication::processEvents(); }

void KvProgressBar::reset()
{
    if (m_bar)
        m_bar->reset();
}

QWidget* KvProgressBar::getBar()
{
    if (!m_container)
        initParent();
    return m_container;
}

namespace {
QString hexColor(const QColor& c)
{
    return QString::asprintf("#%02x%02x%02x", c.red(), c.green(), c.blue());
}
} // namespace

void KvProgressBar::setBackgroundColor(const QColor& color)
{
    if (m_container)
        m_container->setStyleSheet(QStringLiteral("background-color : ") + hexColor(color));
}

void KvProgressBar::setBarColors(const QColor& background, const QColor& chunk)
{
    if (m_bar)
        m_bar->setStyleSheet(QStringLiteral("QProgressBar{ background-color : ") +
                             hexColor(background) +
                             QStringLiteral(" }QProgressBar::chunk{ background-color : ") +
                             hexColor(chunk) + QStringLiteral(" }"));
}

void KvProgressBar::setBarWidth(unsigned width)
{
    if (m_bar) {
        m_bar->setMinimumWidth(static_cast<int>(width));
        m_bar->setMaximumWidth(static_cast<int>(width));
    }
}

void KvProgressBar::setBarHeight(unsigned height)
{
    if (m_bar) {
        m_bar->setMinimumHeight(static_cast<int>(height));
        m_bar->setMaximumHeight(static_cast<int>(height));
    }
}

void KvProgressBar::debug_draw(float min, float max)
{
    if (!m_bar)
        return;
    reset();
    setMinMax(min, max);
    setText("Debug ProgressBar...");
    setVisible(true);
    for (int i = m_bar->minimum(); i < m_bar->maximum(); ++i) {
        if (i % 10 != 0)
            continue;
        m_bar->setValue(i);
        QApplication::processEvents();
    }
    setVisible(false);
}
