/*
 * Holds interface state that lives for the whole run: the cursors, a table of named colours and a
 * map from command names to push buttons. Initialize fills the colour table from a resource, and
 * ColorTable reads it with a fallback. The command setters change the KvCommand first and then its
 * linked button, so that both show the same state. Popup menus are built from the menu manager's
 * items, with the visibility of plain top-level entries taken from the command controller.
 */
#include "gui/commands/gui.h"

#include "foundation/qtsupport/resourceloader.h"
#include "gui/commands/command.h"
#include "gui/qtsupport/menumanager.h"
#include "gui/widgets/popupmenu.h"
#include "gui/widgets/popupplacement.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <pugixml.hpp>

#include <charconv>
#include <cstdint>
#include <vector>

QCursor KvGUI::crDefault, KvGUI::crNone, KvGUI::crArrow, KvGUI::crCross, KvGUI::crIBeam,
    KvGUI::crSize, KvGUI::crSizeNESW, KvGUI::crSizeNS, KvGUI::crSizeNWSE, KvGUI::crSizeWE,
    KvGUI::crUpArrow, KvGUI::crHourGlass, KvGUI::crDrag, KvGUI::crDragMove, KvGUI::crDragLink,
    KvGUI::crNoDrop, KvGUI::crHSplit, KvGUI::crVSplit, KvGUI::crMultiDrag, KvGUI::crSQLWait,
    KvGUI::crNo, KvGUI::crAppStart, KvGUI::crHelp, KvGUI::crHandPoint, KvGUI::crOpenHand,
    KvGUI::crCloseHand, KvGUI::crSizeAll;
bool KvGUI::gIsMouseDragging = false;

namespace {

// The value text with every "0x" taken out, as an unsigned 32-bit hexadecimal number; 0 when
// it does not read or does not fit.
uint32_t colorValue(std::string text)
{
    for (size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at))
        text.erase(at, 2);
    uint32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, 16);
    // from_chars stops at the first character that is no hex digit without reporting an error, so
    // the end must be compared as well: "12G" would otherwise read as 0x12.
    if (ec != std::errc() || ptr != end)
        return 0;
    return value;
}

} // namespace

std::map<std::string, KvTColor<unsigned char>>& KvGUI::colorTable()
{
    // Built on first use, so the table does not depend on the order in which statics of other
    // files are constructed.
    static std::map<std::string, KvTColor<unsigned char>> table;
    return table;
}

std::map<std::string, QPushButton*>& KvGUI::buttonLinks()
{
    static std::map<std::string, QPushButton*> links;
    return links;
}

void KvGUI::InitCursors()
{
    // As statics the cursors are constructed before main, when there is no application object yet;
    // their shapes are assigned here instead.
    crDefault = QCursor(Qt::ArrowCursor);
    crNone = QCursor(Qt::BlankCursor);
    crArrow = QCursor(Qt::ArrowCursor);
    crCross = QCursor(Qt::CrossCursor);
    crIBeam = QCursor(Qt::IBeamCursor);
    crSize = QCursor(Qt::SizeAllCursor);
    crSizeNESW = QCursor(Qt::SizeBDiagCursor);
    crSizeNS = QCursor(Qt::SizeVerCursor);
    crSizeNWSE = QCursor(Qt::SizeFDiagCursor);
    crSizeWE = QCursor(Qt::SizeHorCursor);
    crUpArrow = QCursor(Qt::UpArrowCursor);
    crHourGlass = QCursor(Qt::WaitCursor);
    crDrag = QCursor(Qt::DragCopyCursor);
    crDragMove = QCursor(Qt::DragMoveCursor);
    crDragLink = QCursor(Qt::DragLinkCursor);
    crNoDrop = QCursor(Qt::ForbiddenCursor);
    crHSplit = QCursor(Qt::SplitHCursor);
    crVSplit = QCursor(Qt::SplitVCursor);
    crMultiDrag = QCursor(Qt::DragCopyCursor);
    crSQLWait = QCursor(Qt::WaitCursor);
    crNo = QCursor(Qt::ForbiddenCursor);
    crAppStart = QCursor(Qt::BusyCursor);
    crHelp = QCursor(Qt::WhatsThisCursor);
    crHandPoint = QCursor(Qt::PointingHandCursor);
    crOpenHand = QCursor(Qt::OpenHandCursor);
    crCloseHand = QCursor(Qt::ClosedHandCursor);
    crSizeAll = QCursor(Qt::SizeAllCursor);
    gIsMouseDragging = false;
}

void KvGUI::Initialize() { readColorTable(QStringLiteral(":xml/color_table")); }

void KvGUI::readColorTable(const QString& resourcePath)
{
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug("can not open menuxml file.");
        return;
    }
    // The round trip through QString replaces malformed UTF-8 with the replacement character, so
    // the parser gets well-formed text.
    const QByteArray text = QString::fromUtf8(file.readAll()).toUtf8();
    pugi::xml_document doc;
    if (!doc.load_buffer(text.constData(), size_t(text.size())))
        return;
    auto& table = colorTable();
    for (pugi::xml_node group : doc.child("ColorTables").children("ColorTable")) {
        // Elements of any tag name count as colours; the type test below passes over text between
        // them.
        for (pugi::xml_node item : group.children()) {
            if (item.type() != pugi::node_element)
                continue;
            // The top byte goes last, where the grey fallback of ColorTable has its opacity:
            // 0x80FF4000 gives 255, 64, 0 and 128. A value of six digits has 0 there, and an
            // unreadable one gives four zeros but is still stored, so its name counts as found.
            const uint32_t v = colorValue(item.attribute("Value").value());
            table[item.attribute("Name").value()] = KvTColor<unsigned char>(
                (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, (v >> 24) & 0xFF);
        }
    }
}

KvTColor<unsigned char> KvGUI::ColorTable(const std::string& name, bool* found)
{
    const auto& table = colorTable();
    auto it = table.find(name);
    if (found)
        *found = it != table.end();
    return it != table.end() ? it->second : KvTColor<unsigned char>(0x80, 0x80, 0x80, 0xFF);
}

void KvGUI::SetLinkPushButton(const std::string& name, QPushButton* button)
{
    // Storing null ends the mirroring, since linkedButton gives null for a missing name too.
    buttonLinks()[name] = button;
}

namespace {

QPushButton* linkedButton(const std::map<std::string, QPushButton*>& links,
                          const std::string& name)
{
    // find, unlike operator[], adds no null entry for a name that has no button.
    auto it = links.find(name);
    return it == links.end() ? nullptr : it->second;
}

// The setters below use the result at once, so they rely on getCommand giving a command for the
// name.
KvCommand* commandOf(const std::string& name)
{
    return gCommandController.getCommand(QString::fromStdString(name));
}

} // namespace

void KvGUI::SetCommandChecked(const std::string& name, bool checked)
{
    commandOf(name)->setChecked(checked);
    // Qt ignores setChecked on a button that is not checkable, so a linked button must be
    // checkable to show this state.
    if (QPushButton* button = linkedButton(buttonLinks(), name))
        button->setChecked(checked);
}

void KvGUI::SetCommandEnabled(const std::string& name, bool enabled, bool)
{
    commandOf(name)->setEnable(enabled);
    if (QPushButton* button = linkedButton(buttonLinks(), name))
        button->setEnabled(enabled);
}

void KvGUI::SetCommandVisible(const std::string& name, bool visible)
{
    commandOf(name)->setVisible(visible);
    if (QPushButton* button = linkedButton(buttonLinks(), name))
        button->setVisible(visible);
}

KvShiftState KvGUI::GetShiftState()
{
    KvShiftState state;
    // This is the state as of the last input event Qt handled, not a fresh query of the keyboard.
    const Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
    if (held & Qt::ShiftModifier)
        state << KvShiftState::Shift;
    if (held & Qt::AltModifier)
        state << KvShiftState::Alt;
    // On macOS Qt by default reports the Command key as ControlModifier, so both flags are set and
    // a test for either one succeeds.
    if (held & Qt::ControlModifier)
        state << KvShiftState::Ctrl << KvShiftState::Command;
    return state;
}

QPoint KvGUI::GetCursorPosition() { return QCursor::pos(); }

QRect KvGUI::GetScreenRegion(QWidget* widget) { return KvPopupPlacement::screenRegion(widget); }

QRect KvGUI::GetScreenRegionAt(QWidget* widget)
{
    QScreen* screen = widget ? widget->screen() : nullptr;
    QRect region = screen ? screen->availableGeometry() : QRect();
    // A default QRect has width 0, not -1, so a missing screen needs its own test. With no primary
    // screen either, the result is an empty rectangle.
    if (!screen || region.width() == -1 || region.height() == -1) {
        QScreen* primary = QGuiApplication::primaryScreen();
        region = primary ? primary->availableGeometry() : QRect();
    }
    return region;
}

long KvGUI::LoadCustomCursor(const std::string& path, int hotX, int hotY)
{
    const QImage picture = KvReadImage(QString::fromStdString(path));
    // The handle is the pointer itself, which takes a long as wide as a pointer. By QCursor's rule
    // a hot spot coordinate of -1 means the centre of the picture.
    auto* cursor = new QCursor(QPixmap::fromImage(picture), hotX, hotY);
    return reinterpret_cast<long>(cursor);
}

void KvGUI::ReleaseCustomCursor(long handle)
{
    if (handle)
        delete reinterpret_cast<QCursor*>(handle);
}

void KvGUI::ShowPopupMenu(const QString& menuId, QWidget* parent)
{
    std::vector<dnlib::menuItem> items;
    // Without a menu manager the list stays empty and an empty menu is run.
    if (qtliblayer::menuManager)
        qtliblayer::menuManager->findMenuCategoryItemss(menuId, items);
    PopupMenu menu(menuId, QString(), parent);
    for (const dnlib::menuItem& item : items) {
        const QString command = QString::fromStdString(item.command);
        // A dash as either command or name makes a separator, and this is tested first, so such an
        // item's children are not looked at.
        if (item.command == "-" || item.name == "-") {
            menu.addSeparator();
        } else if (!item.children.empty()) {
            // A submenu title can carry the "@ref:" mark of the description, which is not meant
            // for display: "@ref:Edit" is shown as "Edit".
            QString title = QString::fromStdString(item.name);
            title.remove(QStringLiteral("@ref:"));
            auto* sub = new PopupMenu(title, QString(), &menu);
            menu.addMenu(sub);
            // Submenus go one level deep: a child is added by its command name alone, and its own
            // children are not read.
            for (const dnlib::menuItem& child : item.children)
                sub->addAction(QString::fromStdString(child.command), QString(), QString(), false);
        } else if (gCommandController.getCommand(command)->isVisible()) {
            menu.addAction(command, QString(), QString(), false);
        }
    }
    QScreen* primary = QGuiApplication::primaryScreen();
    QPoint at = QCursor::pos(primary);
    menu.setPosition(at);
    menu.exec();
}

void KvGUI::DoCommand(const std::string& name)
{
    KvCommand::dispatch(nullptr, QString::fromStdString(name), QString());
}
