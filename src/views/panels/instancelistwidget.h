#pragma once
// The instance list: the animations the current animation may show as instance parts, each
// row a picture of the animation's first frame labelled "pack:animation". Rows are drag
// sources for the canvas and the part tree and accept no drop. The pictures are drawn by a
// thumbnail source in the OpenGL paint; the panel polls it every 10 ms and refills when it is
// done. One instance, made by the main window.

#include "gui/widgets/simplelistwidget.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class KvAnimation;
class KvCellMap;
class KvFloatingToolWidget;
class QHBoxLayout;

// Where the list's pictures come from: asked for a run, polled until finished, then read.
class IKvThumbnailSource {
public:
    virtual ~IKvThumbnailSource() = default;
    // Starts a run for pictures at most maxHeight high.
    virtual void request(int maxHeight) = 0;
    virtual bool finished() = 0;
    // The last run's (animation, picture) pairs in list order; a pair may have no picture.
    virtual std::vector<std::pair<KvAnimation*, QImage*>> thumbnails() = 0;
};

class InstanceListItem : public KvSimpleListWidget::Item {
public:
    explicit InstanceListItem(QListWidget* list);

    void setAnimation(KvAnimation* animation);
    KvAnimation* animation() const { return animation_; }
    void setThumbnail(const QImage* image);
    const QImage& thumbnail() const { return thumbnail_; }
    const QString& label() const { return label_; }

    QString getMimeType() override;
    QByteArray getMimeData() override;
    bool isSupportedMimeData(const QString&, const QByteArray&) override { return false; }
    QPoint getHotSpot() override;
    void updateThumb() override;
    bool drawBackGround(QPainter* painter, const QStyleOptionViewItem& option,
                        const Item* item) override;

    // The item-height option as a row's size hint (none when negative).
    void applyItemHeight();

private:
    KvAnimation* animation_ = nullptr;
    QImage thumbnail_;
    QString label_;
};

class instancelistWidget : public QWidget {
    Q_OBJECT
public:
    using SourceFactory = std::function<std::unique_ptr<IKvThumbnailSource>()>;

    explicit instancelistWidget(QWidget* parent = nullptr);
    ~instancelistWidget() override;

    static instancelistWidget* m_pForm;

    // Tests give their own pictures; returns the factory it replaces (empty: the renderer).
    static SourceFactory setSourceFactory(SourceFactory factory);

    void Rebuild_AnimeList();
    // With a cell map nothing; with none the list refills from the last run's pictures.
    void Rebuild(KvCellMap* cellMap);
    void CurrentAnimationChange();
    void AnimeThumbnailClear();
    void refreshItemHeight();

    KvSimpleListWidget* listBox() const { return m_list; }
    QTimer* thumbnailTimer() { return &m_timer; }
    InstanceListItem* entry(int row) const;

public Q_SLOTS:
    void onTimerTimeout();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    KvSimpleListWidget* m_list = nullptr;
    QWidget* m_tagBar = nullptr;
    QHBoxLayout* m_toolLayout = nullptr;
    KvFloatingToolWidget* m_toolWidget = nullptr;
    QTimer m_timer;
    std::unique_ptr<IKvThumbnailSource> m_source;
    bool m_sequenceShown = false;
};

// The port's instance list group; each does nothing while the panel does not exist.
void KvInstanceListRebuild(KvCellMap* cellMap);
void KvInstanceListRebuildAnimeList();
void KvInstanceListCurrentAnimationChange();
void KvInstanceListThumbnailClear();
void KvInstanceListRefreshItemHeight();
