#include "gui/tools/mainwindowstyle.h"

namespace {
// By value: the hint's name moves between toolkit versions, its number is what we mean.
constexpr int kTransientScrollBarHint = 96;

// The title buttons' icons whose Fusion forms depend on neither the option nor the widget.
int titleIconSlot(QStyle::StandardPixmap which)
{
    switch (which) {
    case QStyle::SP_TitleBarNormalButton:
        return 0;
    case QStyle::SP_TitleBarCloseButton:
        return 1;
    case QStyle::SP_DockWidgetCloseButton:
        return 2;
    default:
        return -1;
    }
}
} // namespace

KvMainWindowStyle::KvMainWindowStyle(QStyle* base) : QProxyStyle(base) {}

KvMainWindowStyle::~KvMainWindowStyle() = default;

void KvMainWindowStyle::drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option,
                                      QPainter* painter, const QWidget* widget) const
{
    if (element == QStyle::PE_FrameTabBarBase)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int KvMainWindowStyle::styleHint(QStyle::StyleHint hint, const QStyleOption* option,
                                 const QWidget* widget, QStyleHintReturn* returnData) const
{
    const int answer = QProxyStyle::styleHint(hint, option, widget, returnData);
    return hint == kTransientScrollBarHint ? 0 : answer;
}

QIcon KvMainWindowStyle::standardIcon(QStyle::StandardPixmap which, const QStyleOption* option,
                                      const QWidget* widget) const
{
    const int slot = titleIconSlot(which);
    const QStyle* base = baseStyle();
    if (slot < 0 || !base || base->name() != QLatin1String("fusion"))
        return QProxyStyle::standardIcon(which, option, widget);
    if (base != m_iconBase) {
        m_titleIcons = {};
        m_iconBase = base;
    }
    QIcon& icon = m_titleIcons[static_cast<size_t>(slot)];
    if (icon.isNull())
        icon = QProxyStyle::standardIcon(which, option, widget);
    return icon;
}
