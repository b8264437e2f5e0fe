// The sound list's CSV form and folder fill, and its dialog under Xvfb.

#include "edit/controllers/controller.h"
#include "edit/tools/soundlistcsv.h"
#include "app/tools/soundlistdialog.h"
#include "model/sound/audiopack.h"
#include "playback/sound/audiocontroller.h"
#include "playback/sound/audiomixierstream.h"

#include "support/testenv.h"
#include "support/wholefile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

KvSoundFile entry(const std::string& alias, const std::string& file, int msec)
{
    KvSoundFile e;
    e.alias = alias;
    e.filename = file;
    e.msec = msec;
    return e;
}

// Joins the fields of each entry with bars, so whole lists compare as strings and a mismatch
// prints readably: hit, se/hit.wav and 1500 become "hit|se/hit.wav|1500".
std::vector<std::string> describe(const std::vector<KvSoundFile>& entries)
{
    std::vector<std::string> out;
    for (const KvSoundFile& e : entries)
        out.push_back(e.alias + "|" + e.filename + "|" + std::to_string(e.msec));
    return out;
}

TEST(SoundListCsv, OneEntryWritesTheHeaderAndOneLineAndReadsBack)
{
    KvSoudFileList list;
    list.sounds = {entry("hit", "se/hit.wav", 1500)};
    const std::string text = KvSoundListToCsv(list);
    EXPECT_EQ(text, "Alias,File,playTime\nhit,se/hit.wav,1500\n");
    EXPECT_EQ(describe(KvSoundListFromCsv(text)), std::vector<std::string>{"hit|se/hit.wav|1500"});
}

TEST(SoundListCsv, ImportSkipsHeadersBlankAndShortLinesAndSplitsAtEveryComma)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> entries;
    };
    // Fields go by position and those after the third are ignored. "a,b,c.wav,9" therefore gives
    // alias a, file b and the time text "c.wav", which has no leading number and reads as 0. "
    // -12ms" reads as -12, since the space before and the letters after the number are passed
    // over. "only,two" has two fields and yields no entry.
    const std::vector<Case> cases = {
        {"headers anywhere", "Alias,File,playTime\na,a.wav,1\nAlias,File,playTime\nb,b.ogg,2\n",
         {"a|a.wav|1", "b|b.ogg|2"}},
        {"blank and short", "\n\nonly,two\na,a.wav,5\n\r\n", {"a|a.wav|5"}},
        {"unquoted comma", "a,b,c.wav,9\n", {"a|b|0"}},
        // Quotes are text like any other: the list is never written with them.
        {"quoted comma", "\"a,b\",c.wav,9\n", {"\"a|b\"|0"}},
        {"time", "a,a.wav, -12ms,x\nb,b.wav,\nc,c.wav,+7\n", {"a|a.wav|-12", "b|b.wav|0", "c|c.wav|7"}},
        {"windows lines", "a,a.wav,3\r\n", {"a|a.wav|3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(KvSoundListFromCsv(c.text)), c.entries);
    }
}

TEST(SoundListCsv, AFolderGivesItsSoundFilesByName)
{
    const std::string dir = kvtest::makeTempDir("soundfolder");
    // The files hold a single letter, so they are chosen by extension and not by content. The
    // upper case in "b.WAV" and "C.ogg" checks that neither the extension test nor the sort minds
    // case; a plain byte order would put "C.ogg" first.
    for (const char* name : {"b.WAV", "a.mp3", "c.txt", "C.ogg"})
        kvtest::writeFile(dir + "/" + name, "x");
    std::vector<std::string> names;
    // Cuts off the directory and the separator after it, leaving the bare file name.
    for (const std::string& path : KvSoundFilesInFolder(dir))
        names.push_back(path.substr(dir.size() + 1));
    EXPECT_EQ(names, (std::vector<std::string>{"a.mp3", "b.WAV", "C.ogg"}));
}

// A second of a quiet 16-bit stereo tone, as a RIFF file.
QByteArray toneWav()
{
    const int frames = 44100;
    QByteArray data;
    // Each pass makes one sample, and left and right alternate, so a second takes 88200 passes.
    for (int i = 0; i < frames * 2; ++i) {
        // A sawtooth that climbs from 0 to 1980 and starts again, far below the 16-bit peak of
        // 32767. It repeats every 100 samples, which is 50 frames or 882 times a second.
        const int16_t v = static_cast<int16_t>((i % 100) * 20);
        // RIFF stores numbers with the low byte first, whatever the order of the machine.
        data.append(static_cast<char>(v & 0xff));
        data.append(static_cast<char>((v >> 8) & 0xff));
    }
    auto u32 = [](uint32_t v) {
        QByteArray b;
        for (int i = 0; i < 4; ++i)
            b.append(static_cast<char>((v >> (8 * i)) & 0xff));
        return b;
    };
    auto u16 = [](uint16_t v) {
        QByteArray b;
        b.append(static_cast<char>(v & 0xff));
        b.append(static_cast<char>(v >> 8));
        return b;
    };
    // The first size counts all that follows it: 4 bytes for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus 176400 bytes of samples. A frame is two channels
    // of two bytes, hence 4 bytes a frame and 44100 * 4 bytes a second.
    QByteArray out = "RIFF" + u32(36 + static_cast<uint32_t>(data.size())) + "WAVEfmt " + u32(16) +
                     u16(1) + u16(2) + u32(44100) + u32(44100 * 4) + u16(4) + u16(16) + "data" +
                     u32(static_cast<uint32_t>(data.size())) + data;
    return out;
}

// A sound list of its own folder holding two files, one of them missing.
struct ListFixture {
    ListFixture() : dir(kvtest::makeTempDir("soundlist"))
    {
        list.filePath = dir + "/se.kvse";
        // Just hit.wav is written below, so "gone" stands for an entry whose file is not there.
        list.table().sounds = {entry("hit", "hit.wav", 0), entry("gone", "gone.wav", 0)};
        QFile file(QString::fromStdString(dir + "/hit.wav"));
        if (file.open(QIODevice::WriteOnly))
            file.write(toneWav());
    }
    std::string dir;
    KvAudioPack list;
};

TEST(SoundListDialog, TheTableShowsEveryEntryAndARowThatAdds)
{
    ListFixture f;
    soundListDialog dialog;
    dialog.setList(&f.list);
    dialog.show();
    QTableWidget* table = dialog.table();
    // Two entries and the extra row at the end that carries the Add button.
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->columnCount(), 5);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("hit"));
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("gone.wav"));
    EXPECT_EQ(table->item(1, 3)->text(), QStringLiteral("0sec"));
    EXPECT_EQ(table->item(1, 4)->text(), QStringLiteral("not found"));
    EXPECT_EQ(table->item(1, 4)->foreground().color(), QColor(Qt::red));
    auto* play = qobject_cast<QPushButton*>(table->cellWidget(0, 2));
    ASSERT_NE(play, nullptr);
    // The buttons are told apart by their "type" property: 0 on this Play button, 2 on the Add
    // button below.
    EXPECT_EQ(play->property("type").toInt(), 0);
    auto* add = qobject_cast<QPushButton*>(table->cellWidget(2, 1));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text(), QStringLiteral("Add"));
    EXPECT_EQ(add->property("type").toInt(), 2);
    EXPECT_EQ(add->property("number").toInt(), 2);
    // The adding row has no button in its first column and its cell is locked, so no alias can be
    // typed for an entry that does not exist yet.
    EXPECT_EQ(table->cellWidget(2, 0), nullptr);
    EXPECT_FALSE(table->item(2, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(table->item(0, 0)->flags() & Qt::ItemIsEditable);
}

TEST(SoundListDialog, RenamingAnAliasMarksTheListAndTheFillDoesNot)
{
    ListFixture f;
    soundListDialog dialog;
    dialog.setList(&f.list);
    // Cleared after setList, so the check that follows covers the refill by updateTable alone.
    // Filling cells changes items too, and that must not count as an edit.
    f.list.setDirty_(false);
    dialog.updateTable();
    EXPECT_FALSE(f.list.isDirty());
    // Setting the text of an item raises the same change signal as typing in the cell. An empty
    // alias is accepted and stored.
    dialog.table()->item(0, 0)->setText(QString());
    EXPECT_EQ(f.list.table().sounds[0].alias, "");
    EXPECT_TRUE(f.list.isDirty());
}

TEST(SoundListDialog, EscapeStopsTheSoundAndCloses)
{
    ListFixture f;
    soundListDialog dialog;
    dialog.setList(&f.list);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    KvAudioController::create();
    KvAudioController* player = KvAudioController::getInstance();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->mixer(), nullptr);
    // The row's Play button starts the entry's file.
    auto* play = qobject_cast<QPushButton*>(dialog.table()->cellWidget(0, 2));
    ASSERT_NE(play, nullptr);
    // The signal is emitted directly, so playback has to hang on pressed and needs no mouse event.
    emit play->pressed();
    EXPECT_EQ(player->mixer()->streams().size(), 1);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Closing must also take the stream out of the mixer, or the sound would go on without its
    // dialog.
    EXPECT_EQ(player->mixer()->streams().size(), 0);
    KvAudioController::destroy();
    // Objects handed to deleteLater wait for an event loop, and none is running here. This
    // delivers the waiting deletions, including any posted by destroy.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
