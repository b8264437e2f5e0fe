#pragma once
// The main window's style: a proxy over another style, so that the window can draw some
// primitives and answer some style hints its own way while everything else stays the
// base style's.

#include <QIcon>
#include <QProxyStyle>

#include <array>

class KvMainWindowStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Null base: the application's style, followed when it changes and never owned.
    // A given base is owned by the proxy.
    explicit KvMainWindowStyle(QStyle* base = nullptr);
    ~KvMainWindowStyle() override;

    // No frame under the docks' tab bars.
    void drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option,
                       QPainter* painter, const QWidget* widget = nullptr) const override;
    // Scroll bars that never fade away.
    int styleHint(QStyle::StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    // The docks' title buttons' icons, made once: every layout pass of a dock asks for them
    // to size its buttons, and the base decodes them again each time.
    QIcon standardIcon(QStyle::StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    mutable const QStyle* m_iconBase = nullptr;
    mutable std::array<QIcon, 3> m_titleIcons;
};
