// The image page in the real window: the emitter's cell fitted into the 96 x 96 picture,
// black when its map or cell is missing, and the picker's cell taken as one undo step.
#include "effecteditortest.h"

#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectbehavior.h"
#include "model/effect/effectmodel.h"
#include "model/image/image.h"
#include "support/hookscope.h"
#include "support/textsfit.h"
#include "views/popups/collapsiblebox.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

using eetest::runEditor;

namespace {

// A 256 x 128 red sheet "fx.kvce" in the project.
struct SheetProject : eetest::EffectProject {
    // The order of the steps matters to a reader of failures: the PNG is written, loaded and
    // registered before the map takes it, and the map is registered under its file path before any
    // cell exists. The checks are EXPECT because gtest's ASSERT macros return from the function,
    // which a constructor does not allow.
    SheetProject()
    {
        const std::string png = dir + "/sheet.png";
        QImage red(256, 128, QImage::Format_ARGB32);
        red.fill(Qt::red);
        EXPECT_TRUE(red.save(QString::fromStdString(png), "png"));
        auto* image = new KvImage(png);
        EXPECT_TRUE(image->load());
        EXPECT_TRUE(project->addResource(image));
        map = new KvCellMap;
        map->filePath = "fx.kvce";
        map->setName("fx");
        EXPECT_TRUE(project->addResource(map));
        map->setImage(image);
        map->pixelSize = KvPoint2(256, 128);
    }
    // Cells all start at the sheet's top left corner and may overlap, which does no harm on a
    // sheet of one colour. Keep w within 256 and h within 128, or the cell reaches past the red.
    KvCell* addCell(const char* name, int w, int h)
    {
        auto* cell = new KvCell;
        cell->setName(name);
        cell->pos = KvPoint2(0, 0);
        cell->size = KvPoint2(w, h);
        map->addCell(cell);
        return cell;
    }
    // Takes the root's first child without a check, so the project must still hold its first
    // emitter when this is called.
    KvEffectBehavior* emitter() const
    {
        return static_cast<KvEffectNode*>(file->model().root()->firstChild())->behavior();
    }
    KvCellMap* map = nullptr;
};

QImage paint(EffectEditorDialog& editor)
{
    // The green ground is neither the cell's red nor the empty picture's black, so a pixel the
    // page leaves unpainted fails the checks for both.
    QImage picture(96, 96, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    QPainter painter(&picture);
    editor.onImagePaint(painter, QRect(0, 0, 96, 96));
    return picture;
}

// Gives the smallest rectangle around the pure red pixels, or a null one when there are none. A
// pixel blended with the background is not counted, so a smoothed edge would shrink the result.
QRect redArea(const QImage& picture)
{
    QRect area;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) == qRgb(255, 0, 0))
                area |= QRect(x, y, 1, 1);
    return area;
}

// Two opposite corners stand for the whole picture: either one left green fails, and so does a red
// pixel anywhere.
bool allBlack(const QImage& picture) { return redArea(picture).isNull() && picture.pixel(0, 0) == qRgb(0, 0, 0) && picture.pixel(95, 95) == qRgb(0, 0, 0); }

} // namespace

TEST(EffectImagePage, TheBlendListFitsBothItsEntries)
{
    kvtest::ProgramStyleScope style;
    ASSERT_TRUE(style.loaded());
    SheetProject p;
    p.addCell("c", 10, 10);
    p.emitter()->cellName = "c";
    p.emitter()->cellMapName = "fx.kvce";
    runEditor(p.file, [&](EffectEditorDialog& editor) {
        auto* blend = editor.findChild<QComboBox*>(QStringLiteral("ComboBoxBlend"));
        // Inside the lambda an ASSERT leaves only the lambda; the test body goes on after
        // runEditor.
        ASSERT_NE(blend, nullptr);
        QWidget* page = blend->parentWidget();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(blend->count(), 2);
        // The whole page around the list is searched for cut texts, not just the list itself.
        const std::vector<std::string> cut = kvtest::cutTexts(*page);
        EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
    });
}

TEST(EffectImagePage, TheCellIsFittedIntoThePictureByItsLongerSide)
{
    SheetProject p;
    struct Case {
        int w, h;
        QRect drawn;
    };
    // The longer side becomes 96 and the other follows in proportion, centred. 200 x 100 gives 96
    // x 48 with 24 above. Fractions are dropped from the offset and the size separately: 100 x 30
    // is 28.8 high, so 28, and starts at 33.6, so 33, not at the 34 that (96 - 28) / 2 would give.
    const Case cases[] = {{200, 100, {0, 24, 96, 48}}, {50, 100, {24, 0, 48, 96}}, {64, 64, {0, 0, 96, 96}},
                          {100, 30, {0, 33, 96, 28}},  {30, 31, {1, 0, 92, 96}}};
    int n = 0;
    for (const Case& c : cases) {
        // Earlier cells stay in the map, so each case needs a name of its own to be found by.
        const std::string name = "c" + std::to_string(n++);
        p.addCell(name.c_str(), c.w, c.h);
        p.emitter()->cellName = name;
        p.emitter()->cellMapName = "fx.kvce";
        runEditor(p.file, [&](EffectEditorDialog& editor) {
            const QImage picture = paint(editor);
            EXPECT_EQ(redArea(picture), c.drawn) << c.w << " x " << c.h;
            // Picks a corner outside the drawn part: for {0, 24, 96, 48} it is (95, 0), above the
            // band, which must be black. The square cell leaves no margin, so its (95, 95) must
            // not be black.
            EXPECT_EQ(picture.pixel(c.drawn.left() == 0 ? 95 : 0, c.drawn.top() == 0 ? 95 : 0) == qRgb(0, 0, 0),
                      c.drawn != QRect(0, 0, 96, 96));
        });
    }
}

TEST(EffectImagePage, AMissingMapOrCellPaintsBlackAndOnlyAMissingCellDropsThePointer)
{
    SheetProject p;
    KvCell* kept = p.addCell("kept", 10, 10);
    KvEffectBehavior* b = p.emitter();
    runEditor(p.file, [&](EffectEditorDialog& editor) {
        b->cellName = "kept";
        b->cellMapName = "gone.kvce";
        // The pointer is set by hand first, so that the two cases can be told apart by whether
        // painting clears it.
        b->setRefCell(kept);
        EXPECT_TRUE(allBlack(paint(editor)));
        EXPECT_EQ(b->refCell(), kept);
        b->cellMapName = "fx.kvce";
        b->cellName = "absent";
        EXPECT_TRUE(allBlack(paint(editor)));
        // Here the map is found but has no such cell: the pointer goes, while both names stay as
        // they were.
        EXPECT_EQ(b->refCell(), nullptr);
        EXPECT_EQ(b->cellName, "absent");
        EXPECT_EQ(b->cellMapName, "fx.kvce");
        // Root current: black; a particle: nothing painted.
        editor.setSelectItem("Particle_1[Particle]");
        EXPECT_FALSE(editor.imageBox()->isVisible());
    });
}

TEST(EffectImagePage, ThePickersCellIsOneStepAndTheSameCellNone)
{
    SheetProject p;
    KvCell* first = p.addCell("first", 10, 10);
    KvCell* other = p.addCell("other", 20, 20);
    p.emitter()->cellName = "first";
    p.emitter()->cellMapName = "fx.kvce";
    p.emitter()->setRefCell(first);
    // Both are declared before the hook, whose lambda refers to them; locals are destroyed in
    // reverse order, so the hook's scope ends first.
    KvCell* answer = nullptr;
    KvCell* offered = nullptr;
    kvtest::HookScope picker(&KvCellPathPropertyEdit::setCellPickerHook,
                             KvCellPathPropertyEdit::CellPicker([&](QWidget*, KvCell* initial, const std::vector<KvTag>*) {
                                 offered = initial;
                                 return answer;
                             }));
    runEditor(p.file, [&](EffectEditorDialog& editor) {
        // Picking the cell already in use must not add a step.
        answer = first;
        editor.onImageClicked();
        EXPECT_EQ(offered, first);
        EXPECT_EQ(editor.undoCount(), 0);
        answer = other;
        editor.onImageClicked();
        EXPECT_EQ(editor.currentBehavior()->refCell(), other);
        EXPECT_EQ(editor.currentBehavior()->cellName, "other");
        EXPECT_EQ(editor.currentBehavior()->cellMapName, "fx.kvce");
        EXPECT_EQ(editor.undoCount(), 1);
        // A null answer stands for a picker closed without a choice: the cell and the history stay
        // as the last pick left them.
        answer = nullptr;
        editor.onImageClicked();
        EXPECT_EQ(editor.currentBehavior()->refCell(), other);
        EXPECT_EQ(editor.undoCount(), 1);
    });
}

// The picture button has neither text nor icon: its face is the emitter's cell as the window
// paints it, read here from what the shown button draws, and a click on it opens the picker.
TEST(EffectImagePage, TheShownButtonDrawsTheCellAndAClickOpensThePicker)
{
    SheetProject p;
    p.addCell("square", 64, 64);
    int offers = 0;
    kvtest::HookScope picker(&KvCellPathPropertyEdit::setCellPickerHook,
                             KvCellPathPropertyEdit::CellPicker([&](QWidget*, KvCell*, const std::vector<KvTag>*) {
                                 ++offers;
                                 return static_cast<KvCell*>(nullptr);
                             }));
    for (const char* map : {"fx.kvce", ""}) {
        p.emitter()->cellName = "square";
        p.emitter()->cellMapName = map;
        runEditor(p.file, [&](EffectEditorDialog& editor) {
            auto* button = eetest::child<QPushButton>(&editor, "Image1");
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([&] { return button->isVisible(); }, 10000));
            const QImage drawn = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // The checks below use button coordinates on the grabbed picture, which holds only
            // while one picture pixel is one widget pixel.
            ASSERT_EQ(drawn.size(), button->size());
            if (*map) {
                // A square cell leaves no black margin, so red must reach every edge of the
                // button.
                EXPECT_EQ(redArea(drawn), button->rect());
            } else {
                EXPECT_TRUE(redArea(drawn).isNull());
                EXPECT_EQ(drawn.pixel(0, 0), qRgb(0, 0, 0));
                EXPECT_EQ(drawn.pixel(drawn.width() - 1, drawn.height() - 1), qRgb(0, 0, 0));
            }
            // The counter runs on through both rounds, so each click is measured against the count
            // just before it.
            const int before = offers;
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(48, 48));
            EXPECT_EQ(offers, before + 1);
        });
    }
}
