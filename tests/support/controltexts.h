#pragma once
// The text a reader sees on a dialog's named controls: labels, buttons and group titles.

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kvtest {

// The shown text of the named control; an empty name gives the window's title.
inline QString controlText(const QWidget& dialog, const char* name)
{
    if (!*name)
        return dialog.windowTitle();
    const QWidget* w = dialog.findChild<QWidget*>(QString::fromLatin1(name));
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(w))
        return group->title();
    return QStringLiteral("<no control %1>").arg(QString::fromLatin1(name));
}

using ControlTexts = std::vector<std::pair<const char*, const char*>>;

inline void expectControlTexts(const QWidget& dialog, const ControlTexts& texts)
{
    for (const auto& [name, text] : texts)
        EXPECT_EQ(controlText(dialog, name).toStdString(), text) << dialog.objectName().toStdString() << " " << name;
}

} // namespace kvtest
