#include "gui/widgets/messagedialog.h"

#include "gui/commands/gui.h"
#include "gui/widgets/dialogbuttonbox.h"
#include "gui/widgets/mainwindowhook.h"
#include "gui/widgets/pushbutton.h"
#include "gui/widgets/textedit.h"
#include "foundation/qtsupport/guistring.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

KvMessageDialog* gMessageDialog = nullptr;

namespace {

struct KindRow {
    KvMsgDlgType type;
    const char* icon;
    const char* caption;
};

const KindRow kKinds[] = {
    {KvMsgDlgType_Warning, ":/consoleicons/warning32", "Warning"},
    {KvMsgDlgType_Error, ":/consoleicons/error32", "Error"},
    {KvMsgDlgType_Information, ":/consoleicons/info32", "Information"},
    {KvMsgDlgType_Question, ":/dialogicons/confirm32", "Confirmation"},
    {KvMsgDlgType_Plain, ":/consoleicons/info32", "Information"},
};

struct StandardRow {
    KvMsgDlgBtn bit;
    QDialogButtonBox::StandardButton button;
    const char* label;
    const char* accelerator;
};

const StandardRow kStandardButtons[] = {
    {KvMsgDlgBtn_Yes, QDialogButtonBox::Yes, "ButtonYes", "&y"},
    {KvMsgDlgBtn_No, QDialogButtonBox::No, "ButtonNo", "&n"},
    {KvMsgDlgBtn_Ok, QDialogButtonBox::Ok, "ButtonOk", "&o"},
    {KvMsgDlgBtn_Cancel, QDialogButtonBox::Cancel, "ButtonCancel", "&c"},
    {KvMsgDlgBtn_Abort, QDialogButtonBox::Abort, "ButtonAbort", "&a"},
    {KvMsgDlgBtn_Retry, QDialogButtonBox::Retry, "ButtonRetry", "&r"},
    {KvMsgDlgBtn_Ignore, QDialogButtonBox::Ignore, "ButtonIgnore", "&i"},
    {KvMsgDlgBtn_All, QDialogButtonBox::SaveAll, "ButtonAll", "&a"},
    {KvMsgDlgBtn_YesToAll, QDialogButtonBox::YesToAll, "ButtonYesToAll", "&e"},
    {KvMsgDlgBtn_NoToAll, QDialogButtonBox::NoToAll, "ButtonNoToAll", "&o"},
    {KvMsgDlgBtn_Help, QDialogButtonBox::Help, "ButtonHelp", "&h"},
    {KvMsgDlgBtn_Close, QDialogButtonBox::Close, "ButtonClose", "&c"},
};

const StandardRow* standardRow(unsigned bit)
{
    for (const StandardRow& row : kStandardButtons)
        if (static_cast<unsigned>(row.bit) == bit)
            return &row;
    return nullptr;
}

const char* captionId(KvMsgDlgType type)
{
    for (const KindRow& row : kKinds)
        if (row.type == type)
            return row.caption;
    return "Information";
}

// A new icon of the image in the file; an unreadable or empty file gives an empty icon.
QIcon* readIcon(const QString& path)
{
    QByteArray bytes;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const qint64 size = file.size();
        if (size >= 1 && size <= INT_MAX) {
            bytes = file.read(size);
            if (bytes.size() != size)
                bytes.clear();
        }
    }
    return new QIcon(QPixmap::fromImage(QImage::fromData(bytes)));
}

} // namespace

KvMessageDialog::KvMessageDialog(QWidget* parent) : QDialog(parent)
{
    buildForm_();
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    CheckBox1->setVisible(false);
    CheckBox1->setEnabled(false);
    Memo->setFocusPolicy(Qt::NoFocus);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gMessageDialog = this;
    KvSetMessageBoxHook(this);
    attachToMainWindow_();
    for (const KindRow& row : kKinds)
        m_iconMap.insert(row.type, readIcon(QString::fromLatin1(row.icon)));
    for (unsigned bit = KvMsgDlgBtn_Yes; bit <= KvMsgDlgBtn_Custom4; bit <<= 1)
        m_resultMap.insert(int(bit), KvQueryResultOfButton(KvMsgDlgBtn(bit)));
    for (const StandardRow& row : kStandardButtons)
        m_acceleratorMap.insert(row.bit, QString::fromLatin1(row.accelerator));
}

KvMessageDialog::~KvMessageDialog()
{
    IconImage->setIcon(QIcon());
    qDeleteAll(m_iconMap);
    m_iconMap.clear();
    if (gMessageDialog == this)
        gMessageDialog = nullptr;
    if (KvGetMessageBoxHook() == this)
        KvSetMessageBoxHook(nullptr);
}

void KvMessageDialog::buildForm_()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KvMessageDialog"));
    QDialog::resize(452, 255);
    setStyleSheet(QStringLiteral("QDialog\n{\nbackground-color: #404040; \n}"));

    verticalLayout_4 = new QVBoxLayout(this);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout_4->setSpacing(4);
    verticalLayout_4->setContentsMargins(4, 4, 4, 4);

    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(4);

    verticalLayout_3 = new QVBoxLayout();
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    IconImage = new QPushButton(this);
    IconImage->setObjectName(QStringLiteral("IconImage"));
    IconImage->setFlat(true);
    IconImage->setIconSize(QSize(32, 32));
    IconImage->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    IconImage->setFocusPolicy(Qt::NoFocus);
    IconImage->setAutoDefault(false);
    IconImage->setStyleSheet(
        QStringLiteral("QPushButton {\nbackground-color: transparent;\nborder: none;\n};"));
    verticalLayout_3->addWidget(IconImage);
    horizontalLayout_3->addLayout(verticalLayout_3);

    verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    Memo = new KvTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    Memo->setStyleSheet(QStringLiteral("background-color: #404040; "));
    verticalLayout_2->addWidget(Memo);
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setText(QStringLiteral("CheckBox1"));
    verticalLayout_2->addWidget(CheckBox1);
    horizontalLayout_3->addLayout(verticalLayout_2, 1);
    verticalLayout_4->addLayout(horizontalLayout_3);

    buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    horizontalLayout = new QHBoxLayout(buttons);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(4);
    horizontalLayout->setContentsMargins(4, 4, 4, 4);
    LayoutButtons = new KvDialogButtonBox(buttons);
    LayoutButtons->setObjectName(QStringLiteral("LayoutButtons"));
    LayoutButtons->setOrientation(Qt::Horizontal);
    LayoutButtons->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    LayoutButtons->setStandardButtons(QDialogButtonBox::Ok);
    horizontalLayout->addWidget(LayoutButtons);
    KvPushButton** own[] = {&pushButton_1, &pushButton_2, &pushButton_3, &pushButton_4};
    for (int i = 0; i < 4; ++i) {
        KvPushButton* b = new KvPushButton(buttons);
        b->setObjectName(QStringLiteral("pushButton_%1").arg(i + 1));
        b->setText(QStringLiteral("PushButton"));
        horizontalLayout->addWidget(b);
        *own[i] = b;
    }
    verticalLayout_4->addWidget(buttons);

    QMetaObject::connectSlotsByName(this);
}

void KvMessageDialog::attachToMainWindow_()
{
    QWidget* main = KvGetMainWindowWidget();
    if (parentWidget() != main)
        setParent(main, windowFlags());
}

void KvMessageDialog::setParentWindow(QWidget* parent)
{
    if (!gMessageDialog)
        return;
    QWidget* target = parent ? parent : KvGetMainWindowWidget();
    if (gMessageDialog->parentWidget() != target)
        gMessageDialog->setParent(target, gMessageDialog->windowFlags());
}

void KvMessageDialog::updateButtons(unsigned int set)
{
    QDialogButtonBox::StandardButtons standard;
    for (const StandardRow& row : kStandardButtons)
        if (set & static_cast<unsigned>(row.bit))
            standard |= row.button;
    LayoutButtons->setStandardButtons(standard);
    pushButton_1->setVisible((set & KvMsgDlgBtn_Custom1) != 0);
    pushButton_2->setVisible((set & KvMsgDlgBtn_Custom2) != 0);
    pushButton_3->setVisible((set & KvMsgDlgBtn_Custom3) != 0);
    pushButton_4->setVisible((set & KvMsgDlgBtn_Custom4) != 0);
}

QPushButton* KvMessageDialog::getButton(KvMsgDlgBtn bit)
{
    switch (bit) {
    case KvMsgDlgBtn_Custom1: return pushButton_1;
    case KvMsgDlgBtn_Custom2: return pushButton_2;
    case KvMsgDlgBtn_Custom3: return pushButton_3;
    case KvMsgDlgBtn_Custom4: return pushButton_4;
    default: break;
    }
    const StandardRow* row = standardRow(static_cast<unsigned>(bit));
    return row ? LayoutButtons->button(row->button) : nullptr;
}

int KvMessageDialog::Open(KvMsgDlgType type, const std::string& caption, const std::string& text,
                          unsigned int buttonSet, KvMsgDlgBtn defaultButton,
                          const std::vector<std::string>* labels, KvMsgDlgHandler* handler,
                          QWidget* owner)
{
    m_handler = handler;
    m_result = KvQueryResult_Cancel;
    updateButtons(buttonSet);

    setWindowTitle(QString::fromStdString(caption.empty() ? KvGUIStringArgs(captionId(type))
                                                          : caption));
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->clear();
    Memo->setPlainText(QString::fromStdString(text));
    if (QIcon* icon = m_iconMap.value(type, nullptr))
        IconImage->setIcon(*icon);
    else
        IconImage->setIcon(QIcon());

    m_buttonMap.clear();
    size_t nextLabel = 0;
    for (unsigned bit = KvMsgDlgBtn_Yes; bit <= KvMsgDlgBtn_Custom4; bit <<= 1) {
        if (!(buttonSet & bit))
            continue;
        QPushButton* button = getButton(KvMsgDlgBtn(bit));
        if (!button)
            continue;
        m_buttonMap.insert(int(bit), button);
        button->setVisible(true);
        button->setEnabled(true);
        button->setProperty("Tag", int(bit));
        if (const StandardRow* row = standardRow(bit)) {
            const QString label = QString::fromStdString(KvGUIStringArgs(row->label)) +
                                  QLatin1Char('(') + m_acceleratorMap.value(row->bit).toUpper() +
                                  QLatin1Char(')');
            button->setText(label);
        } else if (labels) {
            if (nextLabel < labels->size())
                button->setText(QString::fromStdString((*labels)[nextLabel]));
            ++nextLabel;
        }
    }

    QPushButton* focus = nullptr;
    if (defaultButton == 0)
        focus = m_buttonMap.isEmpty() ? nullptr : m_buttonMap.first();
    else if (defaultButton != -1)
        focus = m_buttonMap.value(defaultButton, nullptr);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);

    m_owner = owner;
    exec();
    // Escape and other closes that bypass closeEvent release the check box here.
    releaseCheckBox_();
    attachToMainWindow_();
    return m_result;
}

void KvMessageDialog::setCheckBox(const std::string& label, bool* value)
{
    CheckBox1->setText(QString::fromStdString(label));
    m_pCheckValue = value;
    CheckBox1->setVisible(true);
    CheckBox1->setEnabled(true);
    CheckBox1->setChecked(value && *value);
}

void KvMessageDialog::releaseCheckBox_()
{
    // Forget the caller's flag first, so that the reset below does not reach it.
    m_pCheckValue = nullptr;
    CheckBox1->setText(QStringLiteral("CheckBox1"));
    CheckBox1->setVisible(false);
    CheckBox1->setEnabled(false);
    CheckBox1->setChecked(false);
}

void KvMessageDialog::resize(bool)
{
    ensurePolished();
    const QRect area = KvGUI::GetScreenRegionAt(this);
    const int W = area.width();
    const int H = area.height();
    setMaximumSize(W - 32, H - 32);

    const QFontMetrics metrics(Memo->font());
    const int a = metrics.averageCharWidth();
    const int h = metrics.height();
    const QString text = Memo->toPlainText();
    const QSize textSize = metrics.size(0, text);

    const int maxW = W - 129;
    const int maxH = H - 129;
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int w = (width() - Memo->width()) + textSize.width() + 4 * a;
    w = std::min(std::max(w, 128), maxW);
    int ht = (height() - Memo->height()) + textSize.height() + 2 * h;
    ht = std::min(std::max(ht, 64), maxH);
    QDialog::resize(w, ht);
    if (QLayout* l = layout())
        l->activate();

    // The estimate above misses what styles add around the text; measure the view as laid
    // out and grow by what it lacks, wrapping the lines a screen-wide box still cannot hold.
    const int margin = static_cast<int>(std::ceil(2 * Memo->document()->documentMargin()));
    const int lack = textSize.width() + margin + 2 - Memo->viewport()->width();
    if (lack > 0) {
        w = std::min(width() + lack, maxW);
        QDialog::resize(w, height());
        if (QLayout* l = layout())
            l->activate();
    }
    const int room = Memo->viewport()->width() - margin - 2;
    int textHeight = textSize.height();
    if (textSize.width() > room) {
        Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        textHeight = metrics.boundingRect(QRect(0, 0, std::max(room, 1), INT_MAX),
                                          Qt::TextWordWrap | Qt::TextWrapAnywhere, text)
                         .height();
    }
    const int lackHeight = textHeight + margin + 2 - Memo->viewport()->height();
    if (lackHeight > 0) {
        QDialog::resize(width(), std::min(height() + lackHeight, maxH));
        if (QLayout* l = layout())
            l->activate();
        if (textHeight + margin + 2 > Memo->viewport()->height())
            Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
}

void KvMessageDialog::initPos()
{
    QWidget* reference = parentWidget() ? parentWidget() : m_owner;
    if (reference && reference->isVisible()) {
        move(reference->pos() + QPoint((reference->width() - width()) / 2,
                                       (reference->height() - height()) / 2));
        return;
    }
    const QRect area = KvGUI::GetScreenRegionAt(this);
    move((area.width() - width()) / 2, (area.height() - height()) / 2);
}

void KvMessageDialog::ButtonClick(QObject* button)
{
    const int tag = button->property("Tag").toInt();
    // Recorded before the handler is asked: a vetoed click still sets the answer.
    m_result = m_resultMap.value(tag, KvQueryResult_Cancel);
    if (m_handler && !m_handler->onButtonClicked(tag))
        return;
    close();
}

void KvMessageDialog::on_LayoutButtons_clicked(QAbstractButton* button) { ButtonClick(button); }
void KvMessageDialog::on_pushButton_1_clicked() { ButtonClick(pushButton_1); }
void KvMessageDialog::on_pushButton_2_clicked() { ButtonClick(pushButton_2); }
void KvMessageDialog::on_pushButton_3_clicked() { ButtonClick(pushButton_3); }
void KvMessageDialog::on_pushButton_4_clicked() { ButtonClick(pushButton_4); }

void KvMessageDialog::on_CheckBox1_stateChanged(int state)
{
    if (m_pCheckValue)
        *m_pCheckValue = state == Qt::Checked;
}

void KvMessageDialog::showEvent(QShowEvent*)
{
    resize(true);
    initPos();
}

void KvMessageDialog::closeEvent(QCloseEvent*) { releaseCheckBox_(); }

namespace {

// The letter after a single ampersand of a button's text, lower case; null when none.
QChar underlinedLetter(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return text[i + 1].toLower();
        ++i;
    }
    return QChar();
}

} // namespace

void KvMessageDialog::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers held = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const QString typed = event->text();
    if ((held == Qt::NoModifier || held == Qt::AltModifier) && typed.size() == 1 && typed[0].isLetterOrNumber()) {
        const QChar letter = typed[0].toLower();
        for (QPushButton* button : std::as_const(m_buttonMap)) {
            if (button->isVisible() && button->isEnabled() && underlinedLetter(button->text()) == letter) {
                button->click();
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}
