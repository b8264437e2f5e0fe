// The sound and the texture change key dialogs on the fixture pack: what they list, what
// they preselect and what a pick commits.

#include "valuedialogsfixture.h"

#include "gui/widgets/integeredit.h"
#include "model/attr/value/audioattr.h"
#include "model/attr/value/texchangeattr.h"
#include "model/cell/cellmap.h"
#include "model/project/texturelist.h"
#include "model/sound/audiopack.h"
#include "views/valuedialogs/attraudioeditdialog.h"
#include "views/valuedialogs/attrtexturechangedialog.h"

#include <QComboBox>
#include <QListWidget>
#include <QTest>

using namespace valuedialogtest;

namespace {

// Makes a list whose sounds have an alias, the name a key stores, and a file name built from it.
// The result is a plain pointer that the caller must hand on to a project.
KvAudioPack* soundList(const char* path, const char* name, int id, std::vector<const char*> sounds)
{
    auto* list = new KvAudioPack;
    list->filePath = path;
    list->setName(name);
    list->table().id = id;
    for (const char* alias : sounds) {
        KvSoundFile sound;
        sound.alias = alias;
        sound.filename = std::string(alias) + ".wav";
        list->table().sounds.push_back(sound);
    }
    return list;
}

class AudioDialogTest : public ValueDialogTest {
protected:
    void SetUp() override
    {
        ValueDialogTest::SetUp();
        body->type = KvPartType::kvaudio;
        // The ids 1, 3 and 5 differ from the places 0, 1 and 2 in the box, so code that took one
        // for the other would pick a wrong list.
        for (KvAudioPack* list : {soundList("a.kvse", "se", 1, {"a"}), soundList("b.kvse", "voice", 3, {"x", "y"}),
                                  soundList("c.kvse", "empty", 5, {})})
            ASSERT_TRUE(pack.project->addResource(list));
        KvAudioAttr key;
        key.SoundListID = 3;
        key.SoundName = "y";
        key.LoopNum = 2;
        // The key is stored before the dialog opens, so that there is something to preselect: list
        // 3 is "voice", and "y" is its second sound.
        putKey(body, KvAttributeKind::ADIO, 0, key);
        dialog = open<AttrAudioEditDialog>(KvAttributeKind::ADIO);
        ASSERT_NE(dialog, nullptr);
        // These are the object names of the widgets in the dialog. A renamed one makes `findChild`
        // return null, and the assertion below then stops the test before its body runs.
        lists = dialog->findChild<QComboBox*>("cmbSoundlist");
        sounds = dialog->findChild<QComboBox*>("comboBox");
        repeat = dialog->findChild<KvIntegerEdit*>("spinBox");
        ASSERT_TRUE(lists && sounds && repeat);
    }
    // Hides the base's template of the same name, so the call has to name the base class.
    KvAudioAttr stored(int frame) const { return ValueDialogTest::stored<KvAudioAttr>(body, KvAttributeKind::ADIO, frame); }

    AttrAudioEditDialog* dialog = nullptr;
    QComboBox* lists = nullptr;
    QComboBox* sounds = nullptr;
    KvIntegerEdit* repeat = nullptr;
};

TEST_F(AudioDialogTest, ShowsTheKeysListSoundAndRepeatAndARefreshCommitsNothing)
{
    ASSERT_EQ(lists->count(), 3);
    EXPECT_EQ(lists->currentText(), "voice");
    ASSERT_EQ(sounds->count(), 2);
    EXPECT_EQ(sounds->currentText(), "y");
    EXPECT_EQ(repeat->value(), 2);
    EXPECT_EQ(repeat->minimum(), 1) << "no zero repeats";

    const size_t before = steps();
    // Going to frame 4 and back refreshes the boxes twice. Filling a combo box changes its index
    // just as a pick does, so an unguarded refresh would add undo steps here.
    gController.SetCurrentTime(4);
    gController.SetCurrentTime(0);
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(sounds->currentText(), "y");
}

TEST_F(AudioDialogTest, APickCommitsAtOnceAndAnotherListKeepsTheSoundsName)
{
    sounds->setCurrentIndex(0);
    EXPECT_EQ(stored(0).SoundName, "x");
    repeat->setValue(5);
    EXPECT_EQ(stored(0).LoopNum, 5);

    // se lacks x: the key keeps the name, and the sounds of se are listed with none chosen
    // until one is picked.
    const size_t before = steps();
    // The pick refills the sounds box as well, and that must not commit anything of its own: one
    // step is added, not two.
    lists->setCurrentIndex(lists->findText("se"));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(stored(0).SoundListID, 1);
    EXPECT_EQ(stored(0).SoundName, "x");
    EXPECT_EQ(stored(0).LoopNum, 5);
    EXPECT_EQ(lists->currentText(), "se");
    EXPECT_EQ(sounds->itemText(0), "a");
    EXPECT_EQ(sounds->currentIndex(), -1);
    // A combo box signals only a real change of index. Since no sound is chosen, going from -1 to
    // 0 is one; had "a" been shown as chosen, this pick would commit nothing.
    sounds->setCurrentIndex(0);
    EXPECT_EQ(stored(0).SoundName, "a");
    // A list without sounds can be chosen too. The key keeps "a" as its sound name while the
    // sounds box is empty.
    lists->setCurrentIndex(lists->findText("empty"));
    EXPECT_EQ(stored(0).SoundListID, 5);
    EXPECT_EQ(stored(0).SoundName, "a");
    EXPECT_EQ(sounds->count(), 0);
}

class TextureDialogTest : public ValueDialogTest {
protected:
    void SetUp() override
    {
        ValueDialogTest::SetUp();
        for (const char* name : {"sky", "sea"}) {
            auto* texture = new TextureInfo;
            texture->setName(name);
            texture->pathName = std::string("tex/") + name + ".png";
            // The project's list gets a plain pointer, while `textures` owns the object.
            pack.project->textureList().files.push_back(texture);
            textures.emplace_back(texture);
        }
        dialog = open<AttrTextureChangeDialog>(KvAttributeKind::TCHG);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override
    {
        // The list is emptied before the base tears the project down and before `textures` frees
        // the entries, so the project is not left with pointers to deleted objects.
        pack.project->textureList().files.clear();
        ValueDialogTest::TearDown();
    }

    std::vector<std::unique_ptr<TextureInfo>> textures;
    AttrTextureChangeDialog* dialog = nullptr;
};

TEST_F(TextureDialogTest, ListsTextureEntriesThenCellMapsAndAClickCommitsTheImagePath)
{
    QListWidget* list = dialog->list();
    // The number of cell maps comes from the fixture pack, so it is read and not written down. At
    // least one is needed, because the first is dereferenced below.
    const int maps = static_cast<int>(pack.project->cellMaps().size());
    ASSERT_EQ(list->count(), 2 + maps);
    EXPECT_EQ(list->item(0)->text(), "sky");
    // The item shows the name but carries the image path as its data.
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toString(), "tex/sky.png");
    const KvCellMap* first = pack.project->cellMaps().begin()->second;
    EXPECT_EQ(list->item(2)->text().toStdString(), first->filePath + "[CELLMAP]");
    EXPECT_TRUE(list->item(list->count() - 1)->text().endsWith("[CELLMAP]"));
    EXPECT_EQ(list->currentItem(), nullptr) << "nothing marks the key's texture";

    const size_t before = steps();
    // Also moves the editing to frame 3, which is where the pick below has to store its key.
    gController.SetCurrentTime(3);
    EXPECT_EQ(steps(), before) << "a refresh commits nothing";
    EXPECT_EQ(list->count(), 2 + maps);

    // Item views take mouse events on their viewport, and `visualItemRect` answers in viewport
    // coordinates, so the click goes there. Item 2 is the first one after the two textures, the
    // first cell map.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(steps(), before + 1);
    bool found = false;
    const KvTexChangeAttr key = stored<KvTexChangeAttr>(body, KvAttributeKind::TCHG, 3, &found);
    ASSERT_TRUE(found);
    // The label shows the cell map's own file, but the key stores the image behind it.
    EXPECT_EQ(key.TextureName, first->imagePath);
}

} // namespace
