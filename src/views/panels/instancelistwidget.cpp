/*
 * Fills a list with one picture row per animation, in two stages. Rebuild_AnimeList() empties and
 * disables the list, asks the thumbnail source for a run and starts the timer; once a tick finds
 * the run finished, Rebuild() makes the rows and enables the list again. The source is kept
 * between runs, so a later Rebuild() can refill from the same pictures until AnimeThumbnailClear()
 * drops them. The free functions at the end reach the panel through m_pForm, which is null when no
 * panel exists.
 */
#include "views/panels/instancelistwidget.h"
#include "gui/qtsupport/resourceicon.h"

#include "edit/controllers/controller.h"
#include "edit/rendering/animethumbnailrenderer.h"
#include "foundation/hooks/hookmanager.h"
#include "gui/commands/gui.h"
#include "gui/commands/keybindcontroller.h"
#include "gui/widgets/dragpayload.h"
#include "gui/widgets/floatingtoolwidget.h"
#include "gui/widgets/thumbnaildrawing.h"
#include "gui/widgets/toolbutton.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/mime/mimetype.h"
#include "model/options/option.h"
#include "model/project/project.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cstdint>
#include <utility>

instancelistWidget* instancelistWidget::m_pForm = nullptr;

namespace {

KvProject* project() { return gController.getProject(); }

instancelistWidget::SourceFactory& sourceFactory()
{
    // A function's static is made on first use, so the factory can be set before any panel exists.
    // While it is empty, Rebuild_AnimeList() uses RendererSource.
    static instancelistWidget::SourceFactory factory;
    return factory;
}

// The pictures drawn by the thumbnail renderer in the OpenGL paint. The panel keeps the
// renderer; the hook manager only runs it.
class RendererSource : public IKvThumbnailSource {
public:
    // The renderer is a member of this object, so the hook manager must not delete it.
    RendererSource() { m_renderer.SetAutoDelete(false); }
    // The destructor body runs before members are destroyed, so the renderer is taken off the hook
    // manager while it still exists.
    ~RendererSource() override { KvHookManager::UnresistFunction(&m_renderer); }

    void request(int maxHeight) override
    {
        m_renderer.maxSize = KvPoint2(0, maxHeight);
        // A renderer that is still registered from an earlier request is not registered a second
        // time.
        if (!KvHookManager::isLive(&m_renderer))
            KvHookManager::ResistFunction(&m_renderer);
        KvHookManager::NeedUpdate(true);
    }
    bool finished() override { return m_renderer.IsFinished(); }
    std::vector<std::pair<KvAnimation*, QImage*>> thumbnails() override
    {
        return m_renderer.thumbnails;
    }

private:
    KvAnimeThumbnailRenderer m_renderer;
};

} // namespace

// ---- rows

InstanceListItem::InstanceListItem(QListWidget* list) : KvSimpleListWidget::Item(nullptr)
{
    for (EditType type : {EditOnCurrentClick, EditOnSelectedClick, EditOnDoubleClick,
                          EditOnEditKey})
        setEditType(type, false);
    // Rows can be dragged out but take no drops, so every drop type listed is switched off along
    // with the edit types.
    for (DropType type : {DropBefore, DropAfter, DropOntoCopy, DropInto})
        setDropType(type, false);
    if (getText())
        getText()->setDisp(QStringLiteral(" "));
    setTextLength(128);
    applyItemHeight();
    if (list)
        list->addItem(this);
}

void InstanceListItem::applyItemHeight()
{
    const int h = KvOption::getInstance()->cellListViewSettings.itemHeight;
    // A height of 48 gives a hint of (0, 48). A negative height gives an invalid size, which
    // leaves the row height to the view.
    setSizeHint(h >= 0 ? QSize(0, h) : QSize());
}

void InstanceListItem::setAnimation(KvAnimation* animation)
{
    animation_ = animation;
    label_.clear();
    if (!animation)
        return;
    const QString name = QString::fromStdString(animation->name());
    if (getText()) {
        // The text keeps the animation's name while the displayed text is a blank; the visible
        // name is the label drawn in drawBackGround().
        getText()->setText(name);
        getText()->setDisp(QStringLiteral(" "));
    }
    // A pack "hero" with an animation "walk" gives "hero:walk". Without a pack the label stays
    // empty.
    if (KvAnimePack* pack = animation->pack())
        label_ = QString::fromStdString(pack->filenameOnly()) + QLatin1Char(':') + name;
}

void InstanceListItem::setThumbnail(const QImage* image)
{
    // The row holds its own QImage, so it does not need the source's pointer afterwards. No
    // picture becomes a null image.
    thumbnail_ = image ? *image : QImage();
}

QString InstanceListItem::getMimeType() { return KvMimeType::Instance; }

QByteArray InstanceListItem::getMimeData()
{
    return KvDragPayload::instance(animation_);
}

// The middle of the drag picture, so thumb_ has to be up to date: a 120 by 80 picture gives (60,
// 40).
QPoint InstanceListItem::getHotSpot() { return QPoint(thumb_.width() / 2, thumb_.height() / 2); }

void InstanceListItem::updateThumb()
{
    QListWidget* list = listWidget();
    // The drag picture is fitted to the row as shown in the list. A row outside a list has no
    // rectangle and gets an empty size.
    const QSize size =
        list ? KvFitWithin(thumbnail_.size(), list->visualItemRect(this).size()) : QSize();
    thumb_ = KvThumbPixmap(thumbnail_, size, QPainter::SmoothPixmapTransform);
}

bool InstanceListItem::drawBackGround(QPainter* painter, const QStyleOptionViewItem& option,
                                      const Item*)
{
    // The font, clip and render hint set below must not carry over to the next row, hence the save
    // and restore.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    KvDrawCentred(painter, r, thumbnail_, KvFitWithin(thumbnail_.size(), r.size()));
    QFont bold = painter->font();
    bold.setWeight(QFont::Bold);
    painter->setFont(bold);
    const QFontMetrics metrics(bold);
    const int tw = metrics.horizontalAdvance(label_), th = metrics.height();
    painter->setClipRect(r);
    // The label sits in the bottom right corner with a small inset. In a row from 0 to 199 across,
    // a 50 wide label starts at 199 - 50 - 4 = 145. A label wider than the row starts left of it
    // and is cut by the clip.
    KvDrawOutlinedText(painter, QRect(r.right() - tw - 4, r.bottom() - th - 4, tw, th), label_,
                       Qt::black);
    painter->restore();
    return true;
}

// ---- the panel

instancelistWidget::instancelistWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("instancelist"));
    resize(320, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(4, 4, 4, 4);

    m_tagBar = new QWidget(this);
    m_tagBar->setObjectName(QStringLiteral("TagBarLayout"));
    auto* tagLayout = KvNewBarRow(m_tagBar, QStringLiteral("horizontalLayout"), 4);
    auto* toolBar = new QWidget(m_tagBar);
    toolBar->setObjectName(QStringLiteral("ToolBarLayout"));
    auto* toolBarLayout = KvNewBarRow(toolBar, QStringLiteral("horizontalLayout_3"), 2);
    m_toolLayout = new QHBoxLayout();
    m_toolLayout->setObjectName(QStringLiteral("ToolWidgetMiscLayout"));
    m_toolLayout->setSpacing(0);
    toolBarLayout->addLayout(m_toolLayout);
    toolBarLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    tagLayout->addWidget(toolBar);
    layout->addWidget(m_tagBar);

    m_list = KvNewImageListBox(this, QAbstractItemView::SingleSelection);
    layout->addWidget(m_list);

    m_toolWidget = new KvFloatingToolWidget(m_list);
    m_toolWidget->setCaption(QString());
    m_toolWidget->addButton(KvResourceIcon(QStringLiteral(":/LayoutUI/ItemHeightChange")),
                            QStringLiteral("ClChangeItemHeight"), QStringLiteral("CellList"),
                            false);
    m_toolWidget->setExpandTarget(m_toolLayout);
    m_toolWidget->setExpand(true);
    m_toolWidget->setFixed(true);

    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &instancelistWidget::onTimerTimeout);

    // There is nothing to pick until the first Rebuild(), so both parts start disabled.
    m_list->setEnabled(false);
    m_tagBar->setEnabled(false);
    // This is the object name that lasts; it replaces the one set at the top.
    setObjectName(QStringLiteral("InstanceList"));
    m_pForm = this;
}

instancelistWidget::~instancelistWidget()
{
    // The timer stops before the source goes, so no further tick asks for pictures.
    m_timer.stop();
    m_source.reset();
    // Deleted by hand ahead of its Qt parent. A deleted QObject leaves its parent's child list, so
    // it is not deleted twice.
    delete std::exchange(m_toolWidget, nullptr);
    // If another panel has taken over m_pForm, its pointer is left alone.
    if (m_pForm == this)
        m_pForm = nullptr;
}

instancelistWidget::SourceFactory instancelistWidget::setSourceFactory(SourceFactory factory)
{
    // The change counts from the next time a source is made; a panel that already has one keeps it
    // until AnimeThumbnailClear().
    return std::exchange(sourceFactory(), std::move(factory));
}

InstanceListItem* instancelistWidget::entry(int row) const
{
    // Null for a row out of range and for an item of another type, so callers must test the
    // result.
    return dynamic_cast<InstanceListItem*>(m_list->item(row));
}

void instancelistWidget::Rebuild_AnimeList()
{
    if (!project())
        return;
    m_list->setEnabled(false);
    m_tagBar->setEnabled(false);
    m_list->clear();
    if (!m_source)
        m_source = sourceFactory() ? sourceFactory()() : std::make_unique<RendererSource>();
    m_source->request(256);
    // Starting a running timer restarts it, so repeated calls leave one poll going.
    m_timer.start(10);
}

void instancelistWidget::Rebuild(KvCellMap* cellMap)
{
    if (cellMap)
        return;
    m_list->setEnabled(false);
    m_tagBar->setEnabled(false);
    m_list->clear();
    // The list is emptied and scrolled to the top before the project test, so without a project it
    // stays empty and disabled.
    m_list->verticalScrollBar()->setValue(0);
    if (!project())
        return;
    // Without a source, as after AnimeThumbnailClear(), no rows are made but the list is still
    // enabled.
    if (m_source) {
        for (const auto& [animation, image] : m_source->thumbnails()) {
            auto* item = new InstanceListItem(nullptr);
            if (item->getText())
                item->getText()->setFont(font());
            item->setAnimation(animation);
            item->setThumbnail(image);
            m_list->addItem(item);
        }
    }
    m_list->setEnabled(true);
    m_tagBar->setEnabled(true);
}

void instancelistWidget::CurrentAnimationChange()
{
    gController.SetViewAnimelist();
    KvProject* p = project();
    if (!p)
        return;
    const KvAnimation* current = p->currentAnimation();
    // Rebuild() is called once on the way out of a sequence, not on each change. Going from a
    // sequence to A and then to B calls it at A, clears the flag and does nothing at B. No current
    // animation counts as not being a sequence.
    if (current && current->isSequence()) {
        m_sequenceShown = true;
    } else if (m_sequenceShown) {
        Rebuild(p->currentCellMap());
        m_sequenceShown = false;
    }
}

void instancelistWidget::AnimeThumbnailClear()
{
    // Rows already in the list keep their pictures. The next Rebuild_AnimeList() makes a new
    // source.
    m_timer.stop();
    m_source.reset();
}

void instancelistWidget::refreshItemHeight()
{
    for (int i = 0; i < m_list->count(); ++i)
        if (InstanceListItem* item = entry(i))
            item->applyItemHeight();
}

void instancelistWidget::onTimerTimeout()
{
    // An unfinished run leaves the timer going, so the question is asked again at the next tick.
    if (!m_source || !m_source->finished())
        return;
    Rebuild(nullptr);
    m_timer.stop();
}

void instancelistWidget::showEvent(QShowEvent* e)
{
    // Keeps the command's check mark in step with the panel however it is shown; hideEvent() does
    // the reverse.
    KvGUI::SetCommandChecked("ShowInstanceList", true);
    QWidget::showEvent(e);
}

void instancelistWidget::hideEvent(QHideEvent* e)
{
    KvGUI::SetCommandChecked("ShowInstanceList", false);
    QWidget::hideEvent(e);
}

// ---- the port's group

void KvInstanceListRebuild(KvCellMap* cellMap)
{
    if (instancelistWidget::m_pForm)
        instancelistWidget::m_pForm->Rebuild(cellMap);
}

void KvInstanceListRebuildAnimeList()
{
    if (instancelistWidget::m_pForm)
        instancelistWidget::m_pForm->Rebuild_AnimeList();
}

void KvInstanceListCurrentAnimationChange()
{
    if (instancelistWidget::m_pForm)
        instancelistWidget::m_pForm->CurrentAnimationChange();
}

void KvInstanceListThumbnailClear()
{
    if (instancelistWidget::m_pForm)
        instancelistWidget::m_pForm->AnimeThumbnailClear();
}

void KvInstanceListRefreshItemHeight()
{
    if (instancelistWidget::m_pForm)
        instancelistWidget::m_pForm->refreshItemHeight();
}
