#pragma once
// Where a shown control's text is wider than the room the control gives it, a list shows no
// current text, or a value field lies under its neighbour: the reader then sees a cut word,
// an empty box or half a number. A list counts as cut when any of its entries would be,
// chosen.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QImage>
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

// The entries of a list's drop-down that it draws shortened ("…"): the drop-down opened as the
// list opens it and once more made wider, each drawn as it is; a row that fits looks the same
// in both up to the narrow one's right edge. Only for a list that shows.
inline std::vector<std::string> cutPopupEntries(QComboBox* box)
{
    std::vector<std::string> cut;
    QAbstractItemView* view = box->view();
    if (!view || !view->model() || box->count() == 0 || !box->isVisible() || !box->isEnabled())
        return cut;
    const int kept = view->minimumWidth();
    auto opened = [&] {
        box->showPopup();
        QImage image = view->viewport()->grab().toImage();
        box->hidePopup();
        return image;
    };
    const QImage narrow = opened();
    view->setMinimumWidth(narrow.width() / std::max<qreal>(1, narrow.devicePixelRatio()) + 400);
    const QImage full = opened();
    view->setMinimumWidth(kept);
    const qreal ratio = narrow.devicePixelRatio();
    for (int i = 0; i < box->count(); ++i) {
        const QRect row = view->visualRect(view->model()->index(i, box->modelColumn(), view->rootIndex()));
        const int top = int(row.top() * ratio), bottom = int((row.bottom() + 1) * ratio);
        bool same = true;
        for (int y = std::max(0, top); y < std::min({bottom, narrow.height(), full.height()}) && same; ++y)
            for (int x = 0; x + int(4 * ratio) < narrow.width() && same; ++x)
                same = narrow.pixel(x, y) == full.pixel(x, y);
        if (!same)
            cut.push_back(describeControl(box, box->itemText(i)) + " is shortened in its drop-down of " +
                          std::to_string(int(narrow.width() / ratio)));
    }
    return cut;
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
        } else if (auto* field = qobject_cast<const QAbstractSpinBox*>(w)) {
            // A value field squeezed by its layout lies partly under the control beside it, or
            // beyond its parent's edge.
            const QWidget* parent = field->parentWidget();
            if (!parent)
                continue;
            if (!parent->rect().contains(field->geometry()))
                cut.push_back(describeControl(w, field->text()) + " runs past its parent's edge");
            for (const QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (other != field && other->isVisibleTo(parent) && !other->isWindow() &&
                    other->geometry().intersects(field->geometry()))
                    cut.push_back(describeControl(w, field->text()) + " lies under " +
                                  describeControl(other, QString()));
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
            for (const std::string& entry : cutPopupEntries(const_cast<QComboBox*>(box)))
                cut.push_back(entry);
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

#include "gui/widgets/dropdownwidth.h"
#include "support/testenv.h"

#include <QApplication>
#include <QFile>

namespace kvtest {

// The program's own style sheets on the whole application while it lives, with its widening
// of the lists' drop-downs: they change the room a control gives its text.
class ProgramStyleScope {
public:
    ProgramStyleScope() : previous_(qApp->styleSheet())
    {
        qApp->installEventFilter(&widener_);
        QString sheet;
        for (const char* name : {"brixol_dark.qss", "brixol_kv_dark.qss"}) {
            QFile file(QString::fromStdString(fixture(std::string("../../apps/kelvora7/resources/") + name)));
            if (file.open(QIODevice::ReadOnly))
                sheet += QString::fromUtf8(file.readAll());
        }
        loaded_ = !sheet.isEmpty();
        qApp->setStyleSheet(sheet);
    }
    ~ProgramStyleScope()
    {
        qApp->removeEventFilter(&widener_);
        qApp->setStyleSheet(previous_);
    }
    bool loaded() const { return loaded_; }

private:
    KvDropDownWidener widener_;
    QString previous_;
    bool loaded_ = false;
};

} // namespace kvtest
