#pragma once
// Where a shown control's text is wider than the room the control gives it, or a list shows
// no current text: the reader then sees a cut word or an empty box. A list counts as cut when
// any of its entries would be, chosen.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace kvtest {

inline std::string describeControl(const QWidget* w, const QString& text)
{
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                   : w->objectName();
    return (name + QStringLiteral(" \"") + text + QStringLiteral("\"")).toStdString();
}

// The room a button leaves its text: the style's contents rectangle less the icon.
inline int buttonTextRoom(const QAbstractButton* button)
{
    QStyle* style = button->style();
    if (auto* check = qobject_cast<const QCheckBox*>(button)) {
        QStyleOptionButton option;
        option.initFrom(check);
        return style->subElementRect(QStyle::SE_CheckBoxContents, &option, check).width();
    }
    if (auto* radio = qobject_cast<const QRadioButton*>(button)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        return style->subElementRect(QStyle::SE_RadioButtonContents, &option, radio).width();
    }
    QStyleOptionButton option;
    option.initFrom(button);
    if (auto* push = qobject_cast<const QPushButton*>(button))
        option.features = push->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
    int room = style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    if (!button->icon().isNull())
        room -= button->iconSize().width() + 4;
    return room;
}

// The controls of a window, shown ones only, whose text does not fit. A label that wraps its
// words is left out: it grows downwards instead.
inline std::vector<std::string> cutTexts(const QWidget& window)
{
    std::vector<std::string> cut;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->width() <= 0 || (w->window() != &window && window.isWindow()))
            continue;
        if (auto* label = qobject_cast<const QLabel*>(w)) {
            QString text = label->text();
            // A label for a buddy shows its mnemonic underlined, not as "&".
            if (label->buddy())
                text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
            if (text.isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText ||
                Qt::mightBeRichText(text))
                continue;
            const int room = label->contentsRect().width() - 2 * label->margin() -
                             (label->indent() > 0 ? label->indent() : 0);
            int widest = 0;
            for (const QString& line : text.split(QLatin1Char('\n')))
                widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
            if (widest > room)
                cut.push_back(describeControl(w, text) + " needs " + std::to_string(widest) +
                              " of " + std::to_string(room));
        } else if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
            QString text = button->text();
            text.remove(QLatin1Char('&'));
            if (text.isEmpty())
                continue;
            const int widest = button->fontMetrics().horizontalAdvance(text);
            int room = 0;
            if (auto* tool = qobject_cast<const QToolButton*>(button)) {
                // A picture-only tool button shows no text; another asks for what it shows.
                if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly ||
                    (tool->toolButtonStyle() == Qt::ToolButtonFollowStyle && !tool->icon().isNull()))
                    continue;
                if (tool->sizeHint().width() > tool->width())
                    cut.push_back(describeControl(w, text) + " needs " + std::to_string(tool->sizeHint().width()) +
                                  " of " + std::to_string(tool->width()));
                continue;
            }
            room = buttonTextRoom(button);
            if (widest > room)
                cut.push_back(describeControl(w, text) + " needs " + std::to_string(widest) +
                              " of " + std::to_string(room));
        } else if (auto* box = qobject_cast<const QComboBox*>(w)) {
            if (box->count() == 0)
                continue;
            const QString text = box->currentText();
            if (text.isEmpty()) {
                cut.push_back(describeControl(w, text) + " shows no current text");
                continue;
            }
            QStyleOptionComboBox option;
            option.initFrom(box);
            option.editable = box->isEditable();
            option.currentText = text;
            const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                             QStyle::SC_ComboBoxEditField, box);
            // The entry is clipped at the field's right edge; it starts one pixel inside the
            // field, or under a style sheet one pixel inside the frame whatever the padding.
            const bool sheet = box->style()->inherits("QStyleSheetStyle");
            const int start = sheet ? 2 : field.x() + 1;
            // Every entry the list may show, not only the current one.
            for (int i = 0; i < box->count(); ++i) {
                int room = field.x() + field.width() - 1 - start;
                if (!box->itemIcon(i).isNull())
                    room -= box->iconSize().width() + 4;
                const int widest = box->fontMetrics().horizontalAdvance(box->itemText(i));
                if (widest > room)
                    cut.push_back(describeControl(w, box->itemText(i)) + " needs " +
                                  std::to_string(widest) + " of " + std::to_string(room));
            }
        }
    }
    return cut;
}

} // namespace kvtest

#include "support/testenv.h"

#include <QApplication>
#include <QFile>

namespace kvtest {

// The program's own style sheets on the whole application while it lives: they change the
// room a control gives its text.
class ProgramStyleScope {
public:
    ProgramStyleScope() : previous_(qApp->styleSheet())
    {
        QString sheet;
        for (const char* name : {"brixol_dark.qss", "brixol_kv_dark.qss"}) {
            QFile file(QString::fromStdString(fixture(std::string("../../apps/kelvora7/resources/") + name)));
            if (file.open(QIODevice::ReadOnly))
                sheet += QString::fromUtf8(file.readAll());
        }
        loaded_ = !sheet.isEmpty();
        qApp->setStyleSheet(sheet);
    }
    ~ProgramStyleScope() { qApp->setStyleSheet(previous_); }
    bool loaded() const { return loaded_; }

private:
    QString previous_;
    bool loaded_ = false;
};

} // namespace kvtest
