/*
 * Collects pairs of rows that share a key setting and lists them in a modal two-column table.
 * AddConflictData gathers the pairs and Update rebuilds the table from them; table row i stands
 * for entry i of the pair list, which is how a double-click finds the row to report. Init has to
 * run before a new round, to drop the old pairs and the old choice. The dialog only borrows the
 * rows, so they must live as long as it holds their pairs.
 */
#include "views/keybindings/keyconflictdialog.h"

#include "views/keybindings/keybindeditormodel.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <functional>

namespace {
constexpr int kMinimumFirstColumn = 224;
}

// Orders the two pointers so that (a, b) and (b, a) compare equal. std::less is used because the
// built-in < promises no order for pointers to unrelated objects. Left and right therefore follow
// addresses, not the order of the arguments.
KkbeConflictDialog::Elem::Elem(KkbeCommandItem* a, KkbeCommandItem* b)
{
    const bool aFirst = std::less<KkbeCommandItem*>()(a, b);
    m_left = aFirst ? a : b;
    m_right = aFirst ? b : a;
}

KkbeConflictDialog::KkbeConflictDialog(QWidget* parent) : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KkbeConflictDialog"));
    resize(640, 320);
    QFont f = font();
    f.setFamily(QStringLiteral("Arial"));
    setFont(f);
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Read once here, so a style sheet loaded into the environment later does not reach this
    // dialog.
    const QString style = KkbeEnv::getInstance()->getStyleSheet();
    if (!style.isEmpty())
        setStyleSheet(style);

    m_grid = new QGridLayout(this);
    m_grid->setObjectName(QStringLiteral("gridLayout"));
    m_grid->setSpacing(4);
    m_grid->setContentsMargins(8, 8, 8, 8);

    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tableWidget1"));
    m_table->setColumnCount(2);
    m_table->setFont(font());
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setWordWrap(false);
    m_table->setCornerButtonEnabled(false);
    m_table->horizontalHeader()->setVisible(false);
    m_table->horizontalHeader()->setDefaultSectionSize(kMinimumFirstColumn);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setHighlightSections(false);
    m_grid->addWidget(m_table, 0, 0, 1, 2);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label1"));
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_label->setStyleSheet(QStringLiteral("font: bold 12px;\ncolor: rgb(208,0,0);"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_grid->addWidget(m_label, 1, 0);

    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("buttonOK"));
    m_ok->setText(tr("OK"));
    m_ok->setAutoDefault(false);
    m_ok->setDefault(true);
    m_grid->addWidget(m_ok, 1, 1);

    // Finds the children by object name, so it runs after they are created and named. The names
    // tableWidget1 and buttonOK must keep matching the on_..._ slots, or those slots are never
    // called.
    QMetaObject::connectSlotsByName(this);
}

KkbeConflictDialog::~KkbeConflictDialog() { Term(); }

// Both rows must be non-null, because Update reads them without a test.
void KkbeConflictDialog::AddConflictData(KkbeCommandItem* a, KkbeCommandItem* b)
{
    const Elem pair(a, b);
    if (!ExistElem(pair))
        m_elems.append(pair);
}

bool KkbeConflictDialog::ExistElem(const Elem& pair) const { return m_elems.contains(pair); }

void KkbeConflictDialog::SetMessage(const QString& text)
{
    setWindowTitle(text);
    m_label->setText(text);
}

// With command, Shift and Ctrl set and the key PageUp, the first line is "command + Shift + " and
// the second "Ctrl + PgUp".
QString KkbeConflictDialog::keyCodeHeaderText(const QString& key, bool def, bool shift, bool alt,
                                              bool ctrl)
{
    return KkbeCommandItem::modifierText(KkbeCommandItem::kShownModifierWords, def, shift, alt, ctrl,
                                         2) +
           KkbeCommandItem::fileKeyName(key);
}

QTableWidgetItem* KkbeConflictDialog::CreateKeyCodeItem(const QString& key, bool def, bool shift,
                                                        bool alt, bool ctrl)
{
    return new QTableWidgetItem(keyCodeHeaderText(key, def, shift, alt, ctrl));
}

QTableWidgetItem* KkbeConflictDialog::CreateShortcutDataItem(const QString& category,
                                                             const dnlib::KvKeyBinderItem* item)
{
    const KkbeEnv* env = KkbeEnv::getInstance();
    const QString command = item ? QString::fromStdString(item->command) : QString();
    return new QTableWidgetItem(env->localize(category) + QLatin1Char('\n') + env->localize(command));
}

void KkbeConflictDialog::Update()
{
    // Deletes the old cells and headers, which the table owns, but keeps the row count, so that is
    // set anew.
    m_table->clear();
    m_table->setRowCount(static_cast<int>(m_elems.size()));
    for (int i = 0; i < m_elems.size(); ++i) {
        const KkbeCommandItem* left = m_elems[i].GetLeft();
        const KkbeCommandItem* right = m_elems[i].GetRight();
        QTableWidgetItem* header = CreateKeyCodeItem(left->GetKeyCode(), left->IsDef(),
                                                     left->IsShift(), left->IsAlt(), left->IsCtrl());
        header->setTextAlignment(Qt::AlignCenter);
        header->setForeground(QColor(50, 50, 50));
        header->setFont(font());
        m_table->setVerticalHeaderItem(i, header);
        QTableWidgetItem* a = CreateShortcutDataItem(left->GetCategory(), left->GetData());
        QTableWidgetItem* b = CreateShortcutDataItem(right->GetCategory(), right->GetData());
        a->setFont(font());
        b->setFont(font());
        m_table->setItem(i, 0, a);
        m_table->setItem(i, 1, b);
    }
    m_table->resizeRowsToContents();
    m_table->resizeColumnsToContents();
    // Fitting to the contents can leave the first column below its minimum; the last column
    // stretches over what remains.
    if (m_table->columnWidth(0) < kMinimumFirstColumn)
        m_table->setColumnWidth(0, kMinimumFirstColumn);
}

// The table keeps its old cells until the next Update. A double-click on one of them meanwhile
// fails the slot's range test and picks nothing.
void KkbeConflictDialog::Init()
{
    m_elems.clear();
    m_redirect = nullptr;
}

void KkbeConflictDialog::Term() { Init(); }

// Stores the choice before closing, for GetRedirectData to return afterwards. The OK button leaves
// m_redirect alone, so it stays null only if Init ran since the last choice.
void KkbeConflictDialog::on_tableWidget1_itemDoubleClicked(QTableWidgetItem* item)
{
    if (item && item->tableWidget() == m_table) {
        const int row = item->row();
        if (row >= 0 && row < m_elems.size())
            m_redirect = item->column() == 0 ? m_elems[row].GetLeft() : m_elems[row].GetRight();
    }
    close();
}

void KkbeConflictDialog::on_buttonOK_clicked() { close(); }
