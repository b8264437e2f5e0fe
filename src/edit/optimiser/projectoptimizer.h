#pragma once
// Turns one project file into an optimised copy: every used cell packed onto new, smaller
// sheets, the cell maps and every reference to a cell rewritten, the file set saved under
// the output path. The input is only read. Runs on a worker thread and shows nothing.
//
//   KvProjectOptimizer optimizer;
//   optimizer.addListener(&progress);
//   bool ok = optimizer.Optimize("/in/game.kvpj", "/out/game.kvpj", option);

#include "edit/optimiser/cellinventory.h"
#include "model/options/projectoptimizeroption.h"
#include "model/project/basedirtype.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class KvCell;
class KvCellMap;
class KvFileObject;
class KvProject;
class QImage;
class QRect;
class QString;
class KvSheetWrites;

class KvProjectOptimizer {
public:
    using Option = KvProjectOptimizerOption;

    // Told the step in hand and the progress within it; on the optimiser's thread.
    class Listener {
    public:
        virtual void echo(const QString& text) = 0;
        virtual void echo(int step) = 0;
        virtual void echo(int current, int total) = 0;

    protected:
        ~Listener() = default;
    };

    using SameImageTable = std::map<KvCellMap*, std::vector<std::pair<KvCell*, KvCell*>>>;

    KvProjectOptimizer() = default;
    KvProjectOptimizer(const KvProjectOptimizer&) = delete;
    KvProjectOptimizer& operator=(const KvProjectOptimizer&) = delete;

    void addListener(Listener* listener) { m_listener = listener; }
    void removeListener(Listener*) { m_listener = nullptr; }

    bool Optimize(std::string input, std::string output, const Option& option);
    bool ImportKVPJ(KvProject* project);
    // The cell that stands for cell: the kept one of its identical copies, or itself.
    KvCell* findSameImageCell(KvCell* cell) const;
    // Copies the half-open area of src to (x, y) of dst; transparent pixels become 0.
    static void CopyBitmap(QImage* dst, QImage* src, QRect& area, int x, int y);

    void echo(const QString& text);
    void echo(int step);
    void echo(int current, int total);

    const Option& option() const { return m_option; }
    void setOption(const Option& option) { m_option = option; }
    SameImageTable& sameImageTable() { return m_sameImages; }

    // What may be written: not an input file, nothing in the input's folders, nothing outside
    // the output's folders. Optimize fills it from the input it loads.
    struct WriteRules {
        std::vector<std::string> inputFiles;
        std::vector<std::string> inputFolders;
        std::vector<std::string> inputTrees;
    };
    void setWriteRules(WriteRules rules) { m_rules = std::move(rules); }

private:
    bool mayWrite_(KvProject* project, const std::string& target) const;
    static void refuse_(KvProject* project, const std::string& target);
    bool writeResource_(KvProject* project, KvFileObject* object, KvBaseDirType baseDir);
    bool writeImage_(KvProject* project, const QImage& image, const std::string& target);

    Option m_option;
    WriteRules m_rules;
    Listener* m_listener = nullptr;
    SameImageTable m_sameImages;
    // The sheet writes under way while ImportKVPJ runs.
    KvSheetWrites* m_sheetWrites = nullptr;
};
