/*
 * Builds small projects on disk and opens saved ones again, so that the optimiser tests deal with
 * files and not with live objects. The free helpers create maps, packs, keys and effects inside a
 * KvProject, and the fixture owns one project at a time and keeps the global current project in
 * step with it. A test calls newProject, fills it with the helpers and calls saveAndClose, then
 * runs the optimiser and calls open on the result. That last step makes a new project, so cells
 * and maps have to be looked up again.
 */
#pragma once
// Small projects for the optimiser tests, built in a fresh temporary folder: sheet images
// with one flat colour per cell, cell maps over them, animation packs whose parts show the
// cells, effects whose nodes draw them.

#include "edit/controllers/controller.h"
#include "edit/optimiser/projectoptimizer.h"
#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/qtsupport/translations.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectbehavior.h"
#include "model/effect/effectfile.h"
#include "model/image/image.h"
#include "model/message/message.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"

#include "model/animepacktestsupport.h"
#include "support/loglines.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QImage>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace opttest {

using packtest::addPart;
using K = KvAttributeKind;

// A rectangle on a sheet, in pixels from the top left, and its flat colour. The right and bottom
// edges are excluded, so neighbours may share an edge: one at x 0 that is 10 wide, the next at x
// 10.
struct CellSpec {
    std::string name;
    int x, y, w, h;
    QRgb color;
};

// Cells must lie inside the sheet. Where they overlap, the later one wins. The ASSERT needs a void
// function and ends only this helper, not the test that called it.
inline void writeSheet(const std::string& path, int w, int h, const std::vector<CellSpec>& cells)
{
    QImage image(w, h, QImage::Format_RGBA8888);
    // A new QImage holds undefined pixels, so the part no cell covers has to be cleared by hand.
    image.fill(Qt::transparent);
    for (const CellSpec& c : cells)
        for (int y = c.y; y < c.y + c.h; ++y)
            for (int x = c.x; x < c.x + c.w; ++x)
                image.setPixel(x, y, c.color);
    // QImage::save creates no folders, so this comes first.
    KvPath::createDirectoryForFile(path);
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
}

inline KvCell* addCell(KvCellMap* map, const CellSpec& c)
{
    auto* cell = new KvCell;
    cell->setName(c.name);
    cell->pos = KvPoint2(c.x, c.y);
    cell->size = KvPoint2(c.w, c.h);
    map->addCell(cell);
    // Comes last, when the cell has its rectangle and belongs to a map.
    cell->calcUvs();
    return cell;
}

// A cell map name.kvce over images/<name>.png holding the cells, added to the project.
inline KvCellMap* addMap(KvProject& project, const std::string& name, int w, int h,
                         const std::vector<CellSpec>& cells, bool withImage = true)
{
    // The pixel size is set before any cell is added, so it is there when addCell works out the
    // UVs.
    auto* map = new KvCellMap;
    map->filePath = name + ".kvce";
    map->setName(name);
    map->pixelSize = KvPoint2(w, h);
    if (withImage) {
        const std::string imagePath = project.getAbsDir(KvBaseDirType::Image) + "/" + name + ".png";
        writeSheet(imagePath, w, h, cells);
        // Without an image the map is still added, with its size and cells only.
        if (KvImage* image = project.getOrAddImage(imagePath, nullptr, false))
            map->setImage(image);
    }
    for (const CellSpec& c : cells)
        addCell(map, c);
    // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT.
    EXPECT_TRUE(project.addResource(map));
    return map;
}

// Adds one key. Tests call it again and again for the same part and expect all the keys on one
// track, so createPartAnime has to return the track that is already there.
inline KvKeyframe* cellKey(KvAnimation* animation, KvPart* part, int time, KvCell* cell)
{
    KvTAttrValue<KvCellAnime> value{KvCellAnime(cell)};
    return animation->createPartAnime(part, -1)->addKeyframeNonUndo(K::CELL, time, &value);
}

// The kind has to be one whose keys hold a float, such as K::SIZX; the value type is not checked
// against it here.
inline KvKeyframe* floatKey(KvAnimation* animation, KvPart* part, K kind, int time, float v)
{
    KvTAttrValue<float> value(v);
    return animation->createPartAnime(part, -1)->addKeyframeNonUndo(kind, time, &value);
}

inline KvAnimePack* addPack(KvProject& project, const std::string& name)
{
    auto* pack = new KvAnimePack;
    pack->filePath = name + ".kvae";
    pack->setName(name);
    EXPECT_TRUE(project.addResource(pack));
    return pack;
}

// An effect whose first emitter draws the cell.
inline KvEffectFile* addEffect(KvProject& project, const std::string& name,
                               const std::string& mapPath, const std::string& cellName)
{
    auto* effect = new KvEffectFile;
    effect->filePath = name + ".kvee";
    effect->setName(name);
    EXPECT_TRUE(project.addResource(effect));
    effect->model().updateNodeList();
    // Only the first node with a behavior is changed, and the loop then stops. The names are
    // stored as given, without a check that the map or the cell exists.
    for (KvEffectNode* node : effect->model().nodeList())
        if (KvEffectBehavior* b = node->behavior()) {
            b->cellMapName = mapPath;
            b->cellName = cellName;
            break;
        }
    return effect;
}

// Writes every resource and the project file.
inline void saveAll(KvProject& project)
{
    std::vector<KvFileObject*> files;
    project.getResources(files, false);
    // Folders are made per file, since resources may lie in different base folders or, with an
    // absolute path, outside the project.
    for (KvFileObject* file : files) {
        KvPath::createDirectoryForFile(file->fullPath());
        ASSERT_TRUE(file->saveToFile(file->fullPath(), KvFileIoOption(), true)) << file->filePath;
    }
    ASSERT_TRUE(project.saveToFileIndependently(project.filePath, nullptr));
}

// Every file below dir with the hash of its bytes.
inline std::map<std::string, QByteArray> hashesBelow(const std::string& dir)
{
    // The paths are relative and hidden files are included, so a file that was added, removed,
    // renamed or changed makes two maps differ. A folder that does not exist gives an empty map.
    std::map<std::string, QByteArray> files;
    QDirIterator it(QString::fromStdString(dir), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const std::string path = it.next().toStdString();
        files[KvPath::makeRelative(dir, path)] = QCryptographicHash::hash(
            QByteArray::fromStdString(kvtest::readFile(path)), QCryptographicHash::Sha256);
    }
    return files;
}

class OptimiserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // When this fails, gtest skips the body of the test but still calls TearDown.
        ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
        KvInitMessage();
        dir = kvtest::makeTempDir("optimiser");
    }
    void TearDown() override
    {
        // Both globals let go of the project before it is destroyed.
        setCurrentKvProject(nullptr);
        gController.SetCurrentProject(nullptr, true);
        project.reset();
    }
    // A project in dir/in with its base folders, current while it is built.
    KvProject& newProject(const std::string& name = "game")
    {
        // The base folders are set before anything is added, because addMap asks for the image
        // folder to decide where a sheet is written.
        project = std::make_unique<KvProject>(dir + "/in", name);
        project->settings().animeBaseDirectory = "anime";
        project->settings().cellMapBaseDirectory = "cells";
        project->settings().imageBaseDirectory = "images";
        project->settings().effectBaseDirectory = "effects";
        setCurrentKvProject(project.get());
        return *project;
    }
    // Saves the project and lets it go, so that the optimiser reads only the files.
    std::string saveAndClose()
    {
        saveAll(*project);
        // Copied first, as filePath goes away with the project.
        const std::string path = project->filePath;
        setCurrentKvProject(nullptr);
        project.reset();
        return path;
    }
    // Loads a project file, current while it loads and afterwards.
    KvProject* open(const std::string& path)
    {
        // The assignment below destroys the project held until now, so it must not be current any
        // longer.
        setCurrentKvProject(nullptr);
        project = std::make_unique<KvProject>(path);
        setCurrentKvProject(project.get());
        // A failed load leaves no project and no current one, and the caller gets null.
        if (!project->loadFromFile(path, KvFileIoOption())) {
            setCurrentKvProject(nullptr);
            project.reset();
        }
        return project.get();
    }

    std::string dir;
    // The only owner; pointers from newProject and open are valid until it is reset or replaced.
    std::unique_ptr<KvProject> project;
};

} // namespace opttest
