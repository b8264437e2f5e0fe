// The fixture project of the export tests, and the test that keeps the checked-in copy equal
// to what the builder writes. KV_UPDATE_LEGACY_FIXTURES=1 rewrites the checked-in files.

#include "legacytestsupport.h"

#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectfile.h"
#include "model/image/image.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/sequence/sequencepack.h"

#include <cstdlib>

namespace legacytest {
namespace {
using K = KvAttributeKind;
using IT = KvInterpolationType;

// Cell keys keep the default interpolation of none, so a cell stays until the next key replaces
// it.
KvKeyframe* cellKey(KvAnimation* animation, KvPart* part, int time, KvCell* cell)
{
    return addKey(animation, part, K::CELL, time, KvCellAnime(cell));
}

KvCell* addCell(KvCellMap* map, const std::string& name, KvPoint2 pos, KvPoint2 size,
                KvVector2 pivot, bool mesh = false)
{
    auto* cell = new KvCell;
    cell->setName(name);
    cell->pos = pos;
    cell->size = size;
    cell->pivot = pivot;
    cell->ismesh = mesh;
    // The UVs relate the cell's pixel rectangle to its sheet, so position and size are set and the
    // cell is in its map before calcUvs runs.
    map->addCell(cell);
    cell->calcUvs();
    return cell;
}

// The fixture sheet copied into the project's image folder, and a cell map "hero" over it, not
// yet added; null when the image does not load.
KvCellMap* addSheetMap(KvProject& project, const std::string& dir)
{
    const std::string imagePath = dir + "/images/sheet.png";
    KvPath::createDirectoryForFile(imagePath);
    // The folder has to exist before the copy, and the copy before the project is asked to load
    // the image from that path.
    KvFile::copy(kvtest::fixture("project/sheet.png"), imagePath, true);
    KvImage* image = project.getOrAddImage(imagePath, nullptr, false);
    if (!image)
        return nullptr;
    auto* map = new KvCellMap;
    // Just a file name: the folder comes from the project's base directory when fullPath is asked
    // for.
    map->filePath = "hero.kvce";
    map->setName("hero");
    // Set by hand to the size the cells are laid out for: the hand cell starts at 48 and is 16
    // wide, which ends exactly at 64.
    map->pixelSize = KvPoint2(64, 32);
    map->setImage(image);
    return map;
}
} // namespace

// Fills one project with a broad mix of part types, key kinds and interpolations, then saves it.
// Changing a value here changes the written files, so the checked-in copy must be rewritten with
// it.
void writeFixtureProject(const std::string& dir)
{
    KvProject project(dir, "game");
    KvProjectSettings& s = project.settings();
    // Set before resources are added, as the files written below get their folders from these
    // names.
    s.animeBaseDirectory = "anime";
    s.cellMapBaseDirectory = "cells";
    s.imageBaseDirectory = "images";
    s.effectBaseDirectory = "effects";
    project.animeSettings().canvasSize = KvPoint2(640, 480);
    project.animeSettings().bgColor = KvTColor<unsigned char>(255, 128, 0, 255);
    // The project is current while its resources are built and saved.
    setCurrentKvProject(&project);

    KvCellMap* map = addSheetMap(project, dir);
    ASSERT_NE(map, nullptr);
    KvCell* body = addCell(map, "body", {0, 0}, {32, 32}, {0, -0.25f});
    KvCell* arm = addCell(map, "arm", {32, 0}, {16, 32}, {0.25f, 0});
    KvCell* hand = addCell(map, "hand", {48, 0}, {16, 16}, {0.25f, 0.25f});
    KvCell* skin = addCell(map, "skin", {48, 16}, {16, 16}, {0, 0}, true);
    // The three outer points double as the mesh points, and the triangle refers to them by index:
    // (0,0), (16,0) and (0,16), one half of the 16 by 16 cell. No key below uses this cell.
    skin->outerPoint = {{0, 0}, {16, 0}, {0, 16}};
    skin->meshPointList = skin->outerPoint;
    skin->meshTriList = {KvTriangle(0, 1, 2)};
    ASSERT_TRUE(project.addResource(map));

    auto* pack = new KvAnimePack;
    pack->filePath = "hero.kvae";
    pack->setName("hero");
    ASSERT_TRUE(project.addResource(pack));
    KvPart* root = pack->model()->rootPart();
    // The arm hangs below the body. The box gets sizes but no cell, and the bone is an armature
    // part with only a position key.
    KvPart* torso = addPart(*pack, "body", KvPartType::normal, nullptr);
    KvPart* limb = addPart(*pack, "arm", KvPartType::normal, torso);
    KvPart* box = addPart(*pack, "box", KvPartType::normal, nullptr);
    KvPart* bone = addPart(*pack, "bone", KvPartType::armature, nullptr);
    torso->alphaBlendType = KvBlendType::screen;
    limb->inheritType = KvInheritType::self;

    // The only animation created with a true last argument. It holds the starting cells and the
    // box size of 100 by 40.
    KvAnimation* setup = pack->createAnimeNonUndo("Setup", true, true);
    cellKey(setup, torso, 0, body);
    cellKey(setup, limb, 0, arm);
    addKey(setup, box, K::SIZX, 0, 100.0f);
    addKey(setup, box, K::SIZY, 0, 40.0f);

    KvAnimation* walk = pack->createAnimeNonUndo("walk", true, false);
    walk->settings.canvasSize = KvPoint2(640, 480);
    // Frames 0 to 10, so the keys at 10 sit on the last frame.
    walk->settings.frameCount = 11;
    cellKey(walk, torso, 0, body);
    // 10.7 becomes 10 when cut off and 11 when rounded, so the two treatments give different
    // output. The handles set below shape the stretch from this key to the one at 10.
    KvKeyframe* x = addKey(walk, torso, K::POSX, 0, 10.7f, IT::bezier);
    x->curve.startTime = 2;
    x->curve.startValue = 3;
    x->curve.endTime = -2;
    x->curve.endValue = -4;
    addKey(walk, torso, K::POSX, 10, 20.0f);
    // Only the curve values are set here, without times, unlike the bezier key above.
    KvKeyframe* y = addKey(walk, torso, K::POSY, 0, 10.7f, IT::hermite);
    y->curve.startValue = 5;
    y->curve.endValue = 6;
    addKey(walk, torso, K::POSY, 10, -3.0f);
    addKey(walk, torso, K::POSZ, 0, 1.0f);
    addKey(walk, torso, K::SCLX, 0, -1.0f);
    addKey(walk, torso, K::ALPH, 0, 0.5f, IT::linear);
    addKey(walk, torso, K::ALPH, 10, 1.0f);
    // The type of the argument picks the stored value type in addKey, so priorities are written as
    // int32_t and sizes with an f. A plain 100 for a size would store an integer.
    addKey(walk, torso, K::PRIO, 0, int32_t(300));
    addKey(walk, torso, K::PRIO, 5, int32_t(-300));
    addKey(walk, torso, K::LALP, 5, 0.25f, IT::linear);
    KvColorAnime blend;
    blend.blendType = KvBlendType::screen;
    blend.color = KvColorBlendValue(KvTColor<unsigned char>(255, 0, 0, 255), 0.5f);
    addKey(walk, torso, K::VCOL, 0, blend);
    KvPartsColorAnime tint;
    tint.target = KvColorBlendTarget::vertex;
    tint.blendType = KvBlendType::mix;
    // All corners get the same colour, although the target is per vertex.
    for (KvColorBlendValue& corner : tint.colors)
        corner = KvColorBlendValue(KvTColor<unsigned char>(0, 64, 128, 128), 1.0f);
    addKey(walk, torso, K::PCOL, 5, tint);
    KvVertexAnime corners;
    // Only corners 0 and 3 are moved; the others keep what a new KvVertexAnime holds.
    corners.offsets[0] = KvVector2(1.5f, 2.5f);
    corners.offsets[3] = KvVector2(-3.0f, -4.0f);
    addKey(walk, torso, K::VERT, 0, corners);
    KvUserAnime user;
    // Each user value needs its flag set beside it. Integer, rectangle and string share one key at
    // frame 3.
    user.useInteger = true;
    user.integer = 7;
    user.useRect = true;
    user.rect = KvTRect<int>(1, 2, 3, 4);
    user.useString = true;
    user.string = "hit";
    addKey(walk, torso, K::USER, 3, user);

    cellKey(walk, limb, 0, arm);
    cellKey(walk, limb, 5, hand);
    // The first stretch holds 15 from frame 0 to 5 although it is linear; only the second, eased
    // one turns the arm, to -30 at frame 10.
    addKey(walk, limb, K::ROTZ, 0, 15.0f, IT::linear);
    addKey(walk, limb, K::ROTZ, 5, 15.0f, IT::easeIn);
    addKey(walk, limb, K::ROTZ, 10, -30.0f);
    // There is no flip key at frame 0, so the first three frames have no value of their own.
    addKey(walk, limb, K::FLPH, 3, true);
    addKey(walk, limb, K::PVTX, 0, 0.0f, IT::linear);
    addKey(walk, limb, K::PVTX, 10, 0.25f);
    addKey(walk, limb, K::UVTX, 0, 0.25f);

    addKey(walk, box, K::SIZX, 0, 100.0f, IT::linear);
    addKey(walk, box, K::SIZX, 10, 50.0f);
    addKey(walk, box, K::SIZY, 0, 40.0f);
    // The local scale goes from -2 to 0 between frames 5 and 8. The key at 8 is linear too but has
    // no later key to run towards.
    addKey(walk, box, K::LSCX, 5, -2.0f, IT::linear);
    addKey(walk, box, K::LSCX, 8, 0.0f, IT::linear);
    addKey(walk, box, K::HIDE, 0, false);
    addKey(walk, bone, K::POSX, 0, 4.0f);

    KvAnimation* run = pack->createAnimeNonUndo("run", true, false);
    // Six frames end at frame 5, where the last rotation key sits, and the rate is set to 24 here.
    run->settings.frameCount = 6;
    run->settings.fps = 24;
    cellKey(run, torso, 0, body);
    addKey(run, torso, K::ROTZ, 0, 90.0f, IT::linear);
    addKey(run, torso, K::ROTZ, 5, 180.0f);
    // The root part itself is keyed here, which no other animation in this project does.
    addKey(run, root, K::POSX, 0, 2.0f);

    const std::string effectPath = dir + "/effects/default.kvee";
    KvPath::createDirectoryForFile(effectPath);
    // The effect is copied as a finished file and then loaded, so it needs no save below.
    KvFile::copy(kvtest::fixture("effect/default.kvee"), effectPath, true);
    ASSERT_NE(project.loadResource(effectPath), nullptr);

    auto* sequences = new KvSequencePack;
    sequences->filePath = "story.kvqe";
    sequences->setName("story");
    sequences->createSequence("intro", 0, true);
    ASSERT_TRUE(project.addResource(sequences));

    // The casts give the list one element type. The folders are made first because the saves that
    // follow write into them.
    for (KvFileObject* file : {static_cast<KvFileObject*>(map), static_cast<KvFileObject*>(pack),
                               static_cast<KvFileObject*>(sequences)})
        KvPath::createDirectoryForFile(file->fullPath());
    ASSERT_TRUE(map->saveToFileIndependently(map->fullPath()));
    ASSERT_TRUE(pack->saveToFileIndependently(pack->fullPath(), nullptr));
    ASSERT_TRUE(sequences->saveToFileIndependently(sequences->fullPath()));
    ASSERT_TRUE(project.saveToFileIndependently(project.filePath, nullptr));
    // The project is a local that ends with this function, so it must not stay current.
    setCurrentKvProject(nullptr);
}

void writeSimpleFixtureProject(const std::string& dir)
{
    KvProject project(dir, "game");
    // Only the image folder is named; the other base directories keep their defaults.
    project.settings().imageBaseDirectory = "images";
    setCurrentKvProject(&project);
    KvCellMap* map = addSheetMap(project, dir);
    ASSERT_NE(map, nullptr);
    KvCell* body = addCell(map, "body", {0, 0}, {32, 32}, {0, 0});
    KvCell* arm = addCell(map, "arm", {32, 0}, {16, 32}, {0, 0.25f});
    ASSERT_TRUE(project.addResource(map));
    auto* pack = new KvAnimePack;
    pack->filePath = "hero.kvae";
    pack->setName("hero");
    ASSERT_TRUE(project.addResource(pack));
    KvPart* torso = addPart(*pack, "body", KvPartType::normal, nullptr);
    KvPart* limb = addPart(*pack, "arm", KvPartType::normal, torso);
    KvAnimation* setup = pack->createAnimeNonUndo("Setup", true, true);
    cellKey(setup, torso, 0, body);
    cellKey(setup, limb, 0, arm);
    KvAnimation* walk = pack->createAnimeNonUndo("walk", true, false);
    cellKey(walk, torso, 0, body);
    // Every moving value here runs linearly between frames 0 and 10: the body from 0 to 40, the
    // arm from 0 to 90.
    addKey(walk, torso, K::POSX, 0, 0.0f, IT::linear);
    addKey(walk, torso, K::POSX, 10, 40.0f);
    cellKey(walk, limb, 0, arm);
    addKey(walk, limb, K::ROTZ, 0, 0.0f, IT::linear);
    addKey(walk, limb, K::ROTZ, 10, 90.0f);
    ASSERT_TRUE(map->saveToFileIndependently(map->fullPath()));
    ASSERT_TRUE(pack->saveToFileIndependently(pack->fullPath(), nullptr));
    ASSERT_TRUE(project.saveToFileIndependently(project.filePath, nullptr));
    setCurrentKvProject(nullptr);
}

class LegacyFixture : public LegacyTest {};

TEST_F(LegacyFixture, TheCheckedInProjectsAreWhatTheBuildersWrite)
{
    const std::pair<const char*, void (*)(const std::string&)> builders[] = {
        {"project", &writeFixtureProject}, {"simple", &writeSimpleFixtureProject}};
    for (const auto& [name, build] : builders) {
        SCOPED_TRACE(name);
        const std::string built = dir + "/" + name;
        build(built);
        const std::string keptDir = fixtureRoot() + "/" + name;
        // Any value counts, even 0, because only the presence of the variable is tested. After the
        // rewrite the comparison below reads the new files.
        if (std::getenv("KV_UPDATE_LEGACY_FIXTURES")) {
            // Removed first so that files the builder has stopped writing do not linger in the
            // checked-in copy.
            KvPath::removeDirectory(keptDir);
            copyTree(built, keptDir);
        }
        const auto files = filesBelow(built);
        const auto kept = filesBelow(keptDir);
        // Equal counts, together with every built file being found among the kept ones, mean that
        // both sides hold the same set of paths.
        ASSERT_EQ(files.size(), kept.size());
        for (const auto& [rel, bytes] : files) {
            // Has to stop the test here, since at() would throw for a path that is not kept.
            ASSERT_TRUE(kept.count(rel)) << rel;
            EXPECT_EQ(bytes, kept.at(rel)) << rel;
        }
    }
}

} // namespace legacytest
