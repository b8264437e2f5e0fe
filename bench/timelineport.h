#pragma once
// A time line whose chart selection is read as the time line's panel reads it: one row a part
// under a root row, the chosen (part, frame) cells held by the panel's selection state, and
// every read of the selection through KvTimelineGetSelection.

#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "model/part/part.h"
#include "views/timeline/kvitem.h"
#include "views/timeline/timelineselection.h"

#include <QString>

#include <list>
#include <memory>
#include <vector>

namespace kvbench {
class TimelinePort : public KvEditorViewPort, public IModelFrameControl {
public:
    explicit TimelinePort(const std::vector<KvPart*>& parts) : m_parts(parts)
    {
        m_root = std::make_unique<TKVItem>(QStringLiteral("root"), nullptr);
        for (KvPart* part : parts) {
            auto row = std::make_unique<TKVItem>(QString::fromStdString(part->name()), part);
            m_rows.push_back(row.get());
            m_root->AddChild(std::move(row));
        }
        m_state.active = m_rows.front();
    }

    // Selects the first frames of the first parts: cells in all, part by part.
    void select(int frames, int cells)
    {
        m_state.partCells.clear();
        for (TKVItem* row : m_rows)
            for (int frame = 0; frame < frames && cells > 0; ++frame, --cells)
                m_state.partCells.emplace(row, frame);
    }
    size_t selected() const { return m_state.partCells.size(); }

    IModelFrameControl* frameControl() override { return this; }
    void getVisibleItems(std::list<KvAtom*>& out) override { out.assign(m_parts.begin(), m_parts.end()); }
    int getCurrentTime() const override { return 0; }
    bool GetFrameControlSelection(KvFrameControlSelection& s) override
    {
        return KvTimelineGetSelection(m_state, m_root.get(), s);
    }

private:
    std::vector<KvPart*> m_parts;
    std::unique_ptr<TKVItem> m_root;
    std::vector<TKVItem*> m_rows;
    KvTimelineSelection m_state;
};
} // namespace kvbench
