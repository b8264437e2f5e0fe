#pragma once
// The batch tools' dialogs as the launchers reach them: the animation selector is the object
// selector with the tool's panel beside its tree, and the panels are the tools' own.

#include "app/tools/tooldialoglaunchers.h"

#include <QPointer>

class CellmapReferenceChanger;

class KvBatchToolDialogs : public IKvToolDialogs {
public:
    // One tree item per row, over params.parent; the panel leaves the selector again before
    // it returns, since the launcher deletes it.
    bool runObjectSelector(const KvAnimeSelectorParams& params, const QString& topLabel,
                           const QString& title, std::vector<KvObjectCheckState>& rows) override;
    QWidget* lengthScalerPanel(KvProject* project, KvAnimationLengthScalerParams* params) override;
    QWidget* resizerPanel(KvVector3* magnification) override;
    // On the current project; the two option boxes reach the record after an accepted run.
    QWidget* cellmapReferencePanel(KvCellmapReferenceChangerParams* params,
                                   bool optionsEnabled) override;
    bool runCellmapReferenceDialog(QWidget* panel) override;
    QWidget* keyOptimizerPanel(KvProject* project, KvKeyOptimizerParams* params) override;

protected:
    // The window the dialogs open over when the caller names none.
    virtual QWidget* defaultParent() const { return nullptr; }

private:
    void takeCellmapOptions(QWidget* panel);

    QPointer<CellmapReferenceChanger> m_cellmapPanel;
    KvCellmapReferenceChangerParams* m_cellmapParams = nullptr;
};
