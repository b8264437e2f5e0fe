/*
 * Computes new priority values for a setup or an animation in small timer-driven steps, previews
 * them and writes them on request. A change of target, tab, radio button or dial leads to
 * startCalcResult(), which prepares a free one of four result slots; timerEvent() advances it and
 * setResultFixed() shows it when done. Apply commits the shown slot on a second timer and then
 * closes the dialog. The calculating, shown and applying slot indexes tie these steps together,
 * with -1 for none. Hiding the dialog stops the timers, drops the slots and ends the edit.
 */
#include "views/valuedialogs/editattrpriodialog.h"

#include "foundation/qtsupport/guistring.h"
#include "gui/commands/gui.h"
#include "gui/widgets/popupplacement.h"
#include "model/anim/animation.h"
#include "model/anim/keyframe.h"
#include "model/attr/attributekind.h"
#include "model/part/part.h"
#include "model/undo/undobuffer.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimerEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kDefaultLayout = QStringLiteral("default.json");
// Both the calculation and the commit advance at most this many steps per tick, so the event loop
// keeps running between batches. With a tick of 10 ms the ceiling is about 1000 steps a second.
constexpr int kStepsPerTick = 10;
constexpr int kTickMs = 10;
// How long a dial must rest before its new value triggers a calculation.
constexpr int kRecalcDelayMs = 500;

QString formText(const char* id) { return QCoreApplication::translate("EditAttrPrioDialog", id); }

QVBoxLayout* tabLayout(QWidget* tab)
{
    auto* layout = new QVBoxLayout(tab);
    layout->setSpacing(8);
    layout->setContentsMargins(8, 8, 8, 8);
    return layout;
}

// Which of the four last dial values a dial reports to: 0 and 1 numbering begin and step, 2
// and 3 renumbering begin and step.
int dialKind(const QString& name)
{
    // Works on the object names that makeFrame() builds: "dialAnimationRenumStep" gives 2 + 1 = 3,
    // and "dialSetupSetnumBegin" gives 0. The setup and animation numbering dials both map to 0
    // and 1.
    const int pair = name.startsWith(QLatin1String("dialAnimationRenum")) ? 2 : 0;
    return pair + (name.endsWith(QLatin1String("Step")) ? 1 : 0);
}

// The targets' column wraps its words at the column's width, and its rows take the height.
class WrappedTargets : public QStyledItemDelegate {
public:
    WrappedTargets(QTreeWidget* view) : QStyledItemDelegate(view), view_(view) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (index.column() != 0)
            return size;
        // Measures the text at the column's current width less a margin on each side, so the hint
        // goes stale when the column is resized and the view must lay its items out again. At 200
        // pixels the text wraps at 192; if it comes out 45 high, the row needs 53. The tall
        // rectangle leaves the height open, and the minimum of 1 keeps a very narrow column from
        // giving a zero or negative width.
        const int width = view_->columnWidth(0) - 2 * kTextMargin;
        const QRect wrapped = option.fontMetrics.boundingRect(QRect(0, 0, std::max(1, width), 1 << 16),
                                                              Qt::TextWordWrap, index.data().toString());
        size.setHeight(std::max(size.height(), wrapped.height() + 2 * kTextMargin));
        return size;
    }

private:
    static constexpr int kTextMargin = 4;
    QTreeWidget* view_;
};

QString joined(const std::vector<QString>& texts)
{
    QStringList list;
    for (const QString& text : texts)
        list << text;
    return list.join(QStringLiteral(", "));
}
} // namespace

EditAttrPrioDialog* EditAttrPrioDialog::getInstance()
{
    // Created on first use and without a parent, so no other widget deletes it; destroyInstance()
    // does. The destructor resets the pointer, so a later call builds a new dialog.
    if (!m_pSelf)
        m_pSelf = new EditAttrPrioDialog;
    return m_pSelf;
}

void EditAttrPrioDialog::destroyInstance() { delete m_pSelf; }

EditAttrPrioDialog::~EditAttrPrioDialog()
{
    // While the base destructors run, events no longer reach this class's hideEvent(), so an edit
    // still open has to be ended here.
    Result::Processor::endEdit();
    m_pSelf = nullptr;
}

EditAttrPrioDialog::EditAttrPrioDialog() : QDialog(nullptr)
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setSizeGripEnabled(true);
    const KvAttributeTraits* traits = KvAttributeConst::get(KvAttributeKind::PRIO);
    // Read before setupForm(), which uses both limits as the range of the begin dials.
    // startCalcResult() passes them on to the calculation as well.
    m_minimum = traits->minValue;
    m_maximum = traits->maxValue;
    setupForm();
    QMetaObject::connectSlotsByName(this);
    m_tabs->setTabVisible(0, false);
    m_tabs->setTabVisible(1, false);
    {
        // Keeps this index change from reaching the tab slot, which would start a calculation.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(0);
    }
    setResultFixed(-1);
    m_progress->setValue(0);
}

void EditAttrPrioDialog::setupForm()
{
    setObjectName("EditAttrPrioDialog");
    resize(560, 480);
    setWindowTitle(QString::fromStdString(KvGUIStringArgs("EditAttrPrioTitle")));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout");
    layout->setSpacing(8);
    layout->setContentsMargins(8, 8, 8, 8);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName("splitter");
    // Together with the sizes set at the end of this method, this keeps the dial pane from
    // collapsing to nothing.
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter, 1);

    m_preview = new QTreeWidget(splitter);
    m_preview->setObjectName("treeWidgetPrio");
    // The fourth column carries no values. As the last section it takes up the spare width, so the
    // value columns stay as narrow as their contents.
    m_preview->setColumnCount(4);
    m_preview->setHeaderLabels({formText("Target"), formText("Before"), formText("After"), QString()});
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setSelectionMode(QAbstractItemView::NoSelection);
    m_preview->setIndentation(0);
    m_preview->setItemsExpandable(false);
    m_preview->setAllColumnsShowFocus(true);
    m_preview->setExpandsOnDoubleClick(false);
    m_preview->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // A long list of targets wraps in its column, so the values beside it stay in the pane.
    m_preview->setWordWrap(true);
    // The view does not take ownership of a column delegate; the delegate is freed because its
    // constructor makes the view its parent.
    m_preview->setItemDelegateForColumn(0, new WrappedTargets(m_preview));
    // The viewport's resize events arrive in eventFilter(), which refits the columns when the
    // splitter or the window changes the pane's width.
    m_preview->viewport()->installEventFilter(this);

    auto* scroll = new QScrollArea(splitter);
    scroll->setObjectName("scrollArea");
    scroll->setWidgetResizable(true);
    auto* contents = new QWidget;
    contents->setObjectName("scrollAreaWidgetContents");
    auto* contentsLayout = tabLayout(contents);
    contentsLayout->setObjectName("verticalLayout_2");
    m_tabs = new QTabWidget(contents);
    m_tabs->setObjectName("tabWidget");
    contentsLayout->addWidget(m_tabs);
    scroll->setWidget(contents);

    // A boxed frame of two dial rows, begin and step.
    auto makeFrame = [this](QWidget* tab, const QString& stem) {
        auto* frame = new QFrame(tab);
        // The stem and the row word make up the names by which the dials are found later, such as
        // "dialSetupSetnumBegin". startCalcResult() and dialKind() build or test the same names,
        // so a renamed stem has to change there too.
        frame->setObjectName("frame" + stem);
        frame->setFrameShape(QFrame::Box);
        frame->setFrameShadow(QFrame::Plain);
        auto* form = new QFormLayout(frame);
        form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        form->setHorizontalSpacing(8);
        form->setVerticalSpacing(8);
        form->setContentsMargins(8, 8, 8, 8);
        for (const char* row : {"Begin", "Step"}) {
            auto* label = new QLabel(formText(row), frame);
            label->setObjectName("label" + stem + row);
            auto* dial = new KvCompositeDial(frame);
            dial->setObjectName("dial" + stem + row);
            dial->setFrameShape(QFrame::StyledPanel);
            dial->setFrameShadow(QFrame::Raised);
            dial->setValueType(KvCompositeDial::Integer);
            const bool begin = QLatin1String(row) == QLatin1String("Begin");
            // Begin is a priority and keeps to the attribute's limits. Step is a difference and
            // may be negative, which numbers downward.
            dial->setMin(begin ? static_cast<int>(m_minimum) : -1000);
            dial->setMax(begin ? static_cast<int>(m_maximum) : 1000);
            dial->setValue(begin ? 0 : 1);
            // Set after the initial value, so that filling in the defaults is not reported to the
            // dialog as a change.
            dial->setEventHandler(this);
            form->addRow(label, dial);
        }
        return frame;
    };
    auto makeLabel = [](QWidget* tab, const char* name, const char* text) {
        auto* label = new QLabel(formText(text), tab);
        label->setObjectName(name);
        return label;
    };
    auto makeRadio = [](QWidget* tab, const char* name, const char* text) {
        auto* radio = new QRadioButton(formText(text), tab);
        radio->setObjectName(name);
        return radio;
    };

    auto* setupTab = new QWidget;
    setupTab->setObjectName("tabSetup");
    auto* setupLayout = tabLayout(setupTab);
    setupLayout->addWidget(makeLabel(setupTab, "labelSetupSetnum", "Setnum"));
    QRadioButton* setupSetnum = makeRadio(setupTab, "radioButtonSetupSetnum", "Setnum");
    setupSetnum->setChecked(true);
    setupLayout->addWidget(setupSetnum);
    setupLayout->addWidget(makeFrame(setupTab, "SetupSetnum"));
    setupLayout->addStretch(1);
    m_tabs->addTab(setupTab, formText("Setup"));

    auto* animationTab = new QWidget;
    animationTab->setObjectName("tabAnimation");
    auto* animationLayout = tabLayout(animationTab);
    QLabel* animationSetnumLabel = makeLabel(animationTab, "labelAnimationSetnum", "Setnum");
    animationSetnumLabel->setEnabled(false);
    animationLayout->addWidget(animationSetnumLabel);
    m_animationSetnum = makeRadio(animationTab, "radioButtonAnimationSetnum", "Setnum");
    animationLayout->addWidget(m_animationSetnum);
    m_frameAnimationSetnum = makeFrame(animationTab, "AnimationSetnum");
    // Matches the renumber button checked below. The toggled slots, which otherwise enable one
    // frame and disable the other, are not connected yet.
    m_frameAnimationSetnum->setEnabled(false);
    animationLayout->addWidget(m_frameAnimationSetnum);
    QLabel* renumLabel = makeLabel(animationTab, "labelAnimationRenum", "Renum");
    animationLayout->addWidget(renumLabel);
    m_animationRenum = makeRadio(animationTab, "radioButtonAnimationRenum", "Renum");
    m_animationRenum->setChecked(true);
    animationLayout->addWidget(m_animationRenum);
    m_frameAnimationRenum = makeFrame(animationTab, "AnimationRenum");
    animationLayout->addWidget(m_frameAnimationRenum);
    animationLayout->addStretch(1);
    m_tabs->addTab(animationTab, formText("Animation"));

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName("horizontalLayout");
    buttons->setSpacing(4);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName("progressBar");
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    buttons->addWidget(m_progress);
    m_apply = new QPushButton(formText("Apply"), this);
    m_apply->setObjectName("pushButtonApply");
    // With auto-default off, a button does not become the default by taking the focus, so Enter
    // keeps meaning Apply.
    m_apply->setAutoDefault(false);
    m_apply->setDefault(true);
    buttons->addWidget(m_apply);
    m_close = new QPushButton(formText("Close"), this);
    m_close->setObjectName("pushButtonClose");
    m_close->setAutoDefault(false);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    setTabOrder(m_preview, scroll);
    setTabOrder(scroll, m_tabs);
    setTabOrder(m_tabs, setupSetnum);
    setTabOrder(setupSetnum, m_animationSetnum);
    setTabOrder(m_animationSetnum, m_animationRenum);
    setTabOrder(m_animationRenum, m_apply);
    setTabOrder(m_apply, m_close);

    // A size of 0 cannot hide a pane that is not collapsible, so the dials start at their minimum
    // width and the preview gets the rest.
    splitter->setSizes({1, 0});
    findChild<QLabel*>("labelSetupSetnum")->setVisible(true);
    // The setup tab has a single mode, so its radio button offers no choice. The animation tab's
    // two labels repeat the text of their radio buttons.
    setupSetnum->hide();
    animationSetnumLabel->hide();
    renumLabel->hide();
}

KvCompositeDial* EditAttrPrioDialog::dial(const char* name) const
{
    // Returns null for an unknown name, and startCalcResult() uses the result unchecked.
    return findChild<KvCompositeDial*>(QString::fromLatin1(name));
}

void EditAttrPrioDialog::setSetup(KvAnimation* setup)
{
    m_setup = setup;
    m_tabs->setTabVisible(0, setup != nullptr);
}

void EditAttrPrioDialog::setAnimation(KvAnimation* animation)
{
    m_animation = animation;
    m_tabs->setTabVisible(1, animation != nullptr);
}

void EditAttrPrioDialog::changeTarget(Target target)
{
    m_target = target;
    if (target == AnimationSetnum || target == AnimationRenum) {
        // The order matters. The tab slot sets m_target from whichever radio button is checked, so
        // the button is set afterwards. Asking for AnimationSetnum while renumbering is checked
        // first yields AnimationRenum from the tab change, then the button's own slot puts
        // AnimationSetnum in place.
        m_tabs->setCurrentIndex(1);
        (target == AnimationSetnum ? m_animationSetnum : m_animationRenum)->setChecked(true);
    } else {
        m_tabs->setCurrentIndex(0);
    }
}

void EditAttrPrioDialog::onValueChanged(QWidget* dial, double value)
{
    double& last = m_lastDial[static_cast<size_t>(dialKind(dial->objectName()))];
    // A repeated report of the same value must neither restart the delay nor recalculate.
    if (value == last)
        return;
    last = value;
    // Each new value restarts the wait, so turning a dial through many values leads to one
    // calculation, 500 ms after the last.
    killTimerId(this, m_delayTimer);
    m_delayTimer = startTimer(kRecalcDelayMs);
}

void EditAttrPrioDialog::onEditFinished(QWidget* dial, double value)
{
    double& last = m_lastDial[static_cast<size_t>(dialKind(dial->objectName()))];
    // If onValueChanged() has already recorded this value, its pending timer does the work.
    // Otherwise the finished edit is calculated at once, without the delay.
    if (value == last)
        return;
    last = value;
    startCalcResult();
}

void EditAttrPrioDialog::startCalcResult()
{
    // Drops a running calculation and a waiting one, so that a single calculation is left, with
    // the values read below.
    stopCalcResult();
    killTimerId(this, m_delayTimer);
    const int previous = m_calcSlot;
    m_calcSlot = -1;
    // At most three slots are excluded, so one of the four is free. With slot 0 shown, slot 1 just
    // abandoned and slot 2 being applied, slot 3 is taken. The preview and a running commit thus
    // keep their results while the new one is computed.
    for (int slot = 0; slot < 4 && m_calcSlot < 0; ++slot)
        if (slot != m_shownSlot && slot != previous && slot != m_applySlot)
            m_calcSlot = slot;
    const char* stem = m_target == AnimationSetnum  ? "dialAnimationSetnum"
                       : m_target == AnimationRenum ? "dialAnimationRenum"
                                                    : "dialSetupSetnum";
    // The dials are read here and not from m_lastDial, so a change of tab or mode picks up the
    // values of its own frame.
    const int begin = static_cast<int>(dial((QByteArray(stem) + "Begin").constData())->getValue());
    const int step = static_cast<int>(dial((QByteArray(stem) + "Step").constData())->getValue());
    KvAnimation* animation = m_target == SetupSetnum ? m_setup : m_animation;
    m_results[static_cast<size_t>(m_calcSlot)].setupProcessor(
        m_target, animation, m_frame, begin, step, static_cast<int>(m_minimum),
        static_cast<int>(m_maximum));
    setBusy(true);
    m_progress->setValue(0);
    m_calcTimer = startTimer(kTickMs);
}

void EditAttrPrioDialog::stopCalcResult()
{
    // With no calculation running, this must leave the busy flag and the progress bar alone, since
    // an apply may be using them.
    if (m_calcTimer < 0)
        return;
    setBusy(false);
    m_progress->setValue(0);
    killTimerId(this, m_calcTimer);
}

void EditAttrPrioDialog::stopApply()
{
    if (m_applyTimer < 0)
        return;
    setBusy(false);
    m_progress->setValue(0);
    killTimerId(this, m_applyTimer);
}

void EditAttrPrioDialog::setBusy(bool busy)
{
    m_busy = busy;
    // During a calculation the previous rows stay visible but greyed out. With no result shown,
    // the preview stays disabled even when idle.
    m_preview->setEnabled(!busy && m_shownSlot >= 0);
    m_apply->setEnabled(!busy);
}

// Takes the id by reference and resets it to -1, the mark of a stopped timer, so killing twice is
// harmless and a stale id cannot match in timerEvent().
void EditAttrPrioDialog::killTimerId(QObject* owner, int& id)
{
    if (id >= 0)
        owner->killTimer(id);
    id = -1;
}

void EditAttrPrioDialog::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    if (id == m_calcTimer && m_calcSlot >= 0) {
        Result& result = m_results[static_cast<size_t>(m_calcSlot)];
        for (int i = 0; i < kStepsPerTick; ++i) {
            // Progress is drawn once per batch here, on the tenth step, whereas the commit below
            // updates it after each step.
            if (i == kStepsPerTick - 1)
                m_progress->setValue(result.getProgressPercent());
            if (result.proc()) {
                m_progress->setValue(m_progress->maximum());
                // The timer is stopped first so that setResultFixed() finds the busy flag cleared
                // and enables the preview. The slot index is then taken out of m_calcSlot, because
                // from here on the slot counts as shown.
                stopCalcResult();
                const int slot = m_calcSlot;
                m_calcSlot = -1;
                setResultFixed(slot);
                return;
            }
        }
    } else if (id == m_delayTimer) {
        // One shot: startCalcResult() kills the delay timer itself, so the call after it normally
        // finds nothing left to stop.
        startCalcResult();
        killTimerId(this, m_delayTimer);
    } else if (id == m_applyTimer && m_applySlot >= 0) {
        Result& result = m_results[static_cast<size_t>(m_applySlot)];
        for (int i = 0; i < kStepsPerTick; ++i) {
            const bool done = result.commit();
            m_progress->setValue(result.getProgressPercent());
            if (done) {
                m_progress->setValue(m_progress->maximum());
                stopApply();
                // Hiding the dialog runs hideEvent(), which resets m_applySlot and ends the edit.
                // The loop must therefore return at once and not take another step.
                Close();
                return;
            }
        }
    } else {
        QDialog::timerEvent(event);
    }
}

void EditAttrPrioDialog::on_pushButtonApply_clicked()
{
    stopCalcResult();
    // What gets applied is the result on screen. A dial change still waiting out its delay is
    // dropped, so the preview cannot be replaced during the commit by that timer.
    killTimerId(this, m_delayTimer);
    stopApply();
    m_applySlot = m_shownSlot;
    // Without a finished result there is nothing to write, and the dialog stays open and not busy.
    if (m_shownSlot < 0)
        return;
    setBusy(true);
    m_applyTimer = startTimer(kTickMs);
}

void EditAttrPrioDialog::on_pushButtonClose_clicked() { Close(); }

void EditAttrPrioDialog::on_tabWidget_currentChanged(int index)
{
    {
        const QSignalBlocker block(m_tabs);
        if (index == 1) {
            // Coming back to the animation tab resumes the mode of its checked radio button; if
            // neither is checked, numbering is chosen.
            if (m_animationSetnum->isChecked() || !m_animationRenum->isChecked()) {
                m_target = AnimationSetnum;
                m_animationSetnum->setChecked(true);
            } else {
                m_target = AnimationRenum;
                m_animationRenum->setChecked(true);
            }
        } else {
            m_target = SetupSetnum;
            m_tabs->setCurrentIndex(0);
        }
    }
    startCalcResult();
}

void EditAttrPrioDialog::on_radioButtonAnimationSetnum_toggled(bool checked)
{
    // Switching between the two buttons toggles both. Only the one being checked acts, so a switch
    // starts one calculation and not two.
    if (!checked)
        return;
    {
        // Selecting the tab from here would otherwise run the tab slot as well and start a second
        // calculation.
        const QSignalBlocker block(m_tabs);
        m_frameAnimationSetnum->setEnabled(true);
        m_frameAnimationRenum->setEnabled(false);
        m_target = AnimationSetnum;
        m_tabs->setCurrentIndex(1);
        m_animationSetnum->setChecked(true);
    }
    startCalcResult();
}

void EditAttrPrioDialog::on_radioButtonAnimationRenum_toggled(bool checked)
{
    if (!checked)
        return;
    {
        const QSignalBlocker block(m_tabs);
        m_frameAnimationRenum->setEnabled(true);
        m_frameAnimationSetnum->setEnabled(false);
        m_target = AnimationRenum;
        m_tabs->setCurrentIndex(1);
        m_animationRenum->setChecked(true);
    }
    startCalcResult();
}

void EditAttrPrioDialog::setResultFixed(int slot)
{
    m_shownSlot = slot;
    // An index outside 0 to 3 means no result: the rows are cleared and the shown slot goes back
    // to -1, which also makes Apply do nothing.
    if (slot < 0 || slot > 3) {
        m_shownSlot = -1;
        m_preview->clear();
        m_preview->setEnabled(false);
        return;
    }
    m_preview->setEnabled(!m_busy);
    const QSignalBlocker block(m_preview);
    // Painting is held back while the rows are replaced, so the half-built list is not drawn.
    m_preview->setUpdatesEnabled(false);
    m_preview->clear();
    const Result& result = m_results[static_cast<size_t>(slot)];
    const QString none = QStringLiteral("----");
    for (const auto& target : result.getResultTarget()) {
        QStringList row;
        if (auto* setnum = dynamic_cast<const Result::TargetSetnum*>(target.get())) {
            KvPart* part = setnum->getSrcPart();
            QString name = part ? QString::fromStdString(part->name()) : none;
            if (part && setnum->getType() == AnimationSetnum)
                name += QStringLiteral("( %1 )").arg(m_results[static_cast<size_t>(slot)].processor()->frame);
            // A part without a source key still gets a row, with dashes in place of the old value.
            KvKeyframe* key = setnum->getSrcKeyframe();
            row << name
                << (key ? QString::number(static_cast<int>(KvKeyframeNumber(key))) : none)
                << QString::number(setnum->getDstValue()) << QString();
        } else if (auto* renum = dynamic_cast<const Result::TargetAnimationRenum*>(target.get())) {
            // Each part once, with the frames of its keys that hold the value.
            std::vector<std::pair<KvPart*, std::vector<QString>>> parts;
            // Groups keys by part in order of first appearance. Keys of one part at frames 0 and 5
            // and of another at 5 give a cell such as "arm( 0, 5 ), leg( 5 )".
            for (const auto& [part, key] : renum->getSrcKeyframeList()) {
                // By copy: clang before 16 captures no structured binding.
                auto it = std::find_if(parts.begin(), parts.end(), [part = part](const auto& entry) {
                    return entry.first == part;
                });
                // insert() may move the vector's storage, so the iterator is taken anew from its
                // result before it is used.
                if (it == parts.end())
                    it = parts.insert(parts.end(), {part, {}});
                it->second.push_back(QString::number(key->time));
            }
            std::vector<QString> names;
            for (const auto& [part, frames] : parts)
                names.push_back(QString::fromStdString(part->name()) + "( " + joined(frames) + " )");
            row << (names.empty() ? none : joined(names)) << QString::number(renum->getSrcValue())
                << QString::number(renum->getDstValue()) << QStringLiteral(" ");
        }
        // A target of neither kind leaves the row empty and adds no line.
        if (!row.isEmpty())
            m_preview->addTopLevelItem(new QTreeWidgetItem(row));
    }
    m_preview->setUpdatesEnabled(true);
    QHeaderView* header = m_preview->header();
    // The last section must not stretch while the columns are fitted to their contents; stretching
    // comes back on once they are measured.
    header->setStretchLastSection(false);
    for (int column = 0; column < m_preview->columnCount(); ++column)
        m_preview->resizeColumnToContents(column);
    header->setStretchLastSection(true);
    fitPreviewColumns();
}

void EditAttrPrioDialog::fitPreviewColumns()
{
    // The targets give up width, down to their header's, before the values leave the pane.
    QHeaderView* header = m_preview->header();
    // The last column counts with its size hint because its actual size is stretched to fill the
    // pane. For a viewport of 300 with value columns of 60 and 60 and a last hint of 20, values is
    // 140 and the targets get 160.
    int values = 0;
    for (int column = 1; column < m_preview->columnCount(); ++column)
        values += column + 1 < m_preview->columnCount() ? header->sectionSize(column)
                                                         : header->sectionSizeHint(column);
    // Starting from the full content width lets the column grow back when the pane widens; it is
    // cut only if it exceeds the room.
    m_preview->resizeColumnToContents(0);
    const int room = std::max(header->sectionSizeHint(0), m_preview->viewport()->width() - values);
    if (header->sectionSize(0) > room) {
        header->resizeSection(0, room);
        // The rows take the height of their wrapped targets.
        m_preview->doItemsLayout();
    }
}

bool EditAttrPrioDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_preview->viewport() && event->type() == QEvent::Resize)
        fitPreviewColumns();
    // The resize is only observed: the event goes on to the base class, so the tree still handles
    // it.
    return QDialog::eventFilter(watched, event);
}

void EditAttrPrioDialog::toggle(KvAnimation* setup, KvAnimation* animation, Target target,
                                int frame)
{
    // The animations and the frame go in before changeTarget(), since a change of tab or radio
    // button can already start a calculation with them. The explicit startCalcResult() covers the
    // case where neither changed. If the dialog was visible, closing it cancels that calculation.
    EditAttrPrioDialog* dialog = getInstance();
    dialog->setSetup(setup);
    dialog->setAnimation(animation);
    dialog->setTime(frame);
    dialog->changeTarget(target);
    dialog->startCalcResult();
    if (dialog->isVisible())
        dialog->Close();
    else
        dialog->Open(false);
}

void EditAttrPrioDialog::Open(bool placeAtCursor)
{
    QtlWindowStateFile* file = QtlWindowStateFile::getInstance();
    file->addWindowState(new EditAttrPrioDialogState(this));
    file->restoreFromJson(kDefaultLayout, this);
    // Placement follows the restore so that the cursor position has the last word, and a dialog
    // already open is not moved.
    if (placeAtCursor && !isVisible())
        KvPopupPlacement::placeInside(this, KvGUI::GetCursorPosition(), KvGUI::GetScreenRegion(nullptr));
    show();
    file->saveToJson(kDefaultLayout, -1);
}

void EditAttrPrioDialog::Close()
{
    // Hiding a visible dialog triggers hideEvent(), where the timers and slots are cleaned up. The
    // title bar's close button hides the dialog too, so it gets the same cleanup.
    hide();
    QtlWindowStateFile::getInstance()->saveToJson(kDefaultLayout, -1);
}

void EditAttrPrioDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_shown = true;
}

void EditAttrPrioDialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // The timers stop before the slots are dropped, so no tick finds a slot index of -1. Clearing
    // the preview last leaves the next opening with no rows until its own calculation finishes.
    stopCalcResult();
    killTimerId(this, m_delayTimer);
    stopApply();
    m_calcSlot = -1;
    m_applySlot = -1;
    setResultFixed(-1);
    // An apply cut short keeps what it wrote as one undo step.
    Result::Processor::endEdit();
    m_shown = false;
}

// ---- window state

EditAttrPrioDialogState::EditAttrPrioDialogState(QWidget* window)
    : QtlShownWindowState(window, [] { return EditAttrPrioDialog::getInstance()->isShown(); })
{
}
