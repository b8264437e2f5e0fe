// The part-name label's text, colours and font before anything is drawn.
#include "views/canvas/layoutcore.h"
#include "views/canvas/layoutlabel.h"

#include <gtest/gtest.h>

namespace {

void expectColour(const KvTColor<float>& c, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

} // namespace

// The system font's family needs a GUI application; the panel's tests see it.
TEST(CanvasLabel, StartsGreyAtFourteenPixelsWithoutATexture)
{
    LayoutLabel label;
    expectColour(label.colorText(), 0.64f, 0.64f, 0.64f, 1);
    expectColour(label.colorBorder(), 0.64f, 0.64f, 0.64f, 1);
    EXPECT_EQ(label.fontDesc().getSize(), 14);
    EXPECT_FALSE(label.fontDesc().isBitmap());
    EXPECT_EQ(label.texture(), nullptr);
    EXPECT_TRUE(label.text().isEmpty());
    EXPECT_FALSE(label.isChanged());
}

// Up to 64 characters a name is shown whole; longer ones keep 60 and "...". Only a text
// that differs from the shown one marks the label changed.
TEST(CanvasLabel, NamesLongerThanSixtyFourCharactersAreCutToSixtyAndAnEllipsis)
{
    const QString sixty(60, QLatin1Char('a'));
    struct Case {
        QString in, shown;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("arm_L"), QStringLiteral("arm_L")},
        {QString(64, QLatin1Char('b')), QString(64, QLatin1Char('b'))},
        {sixty + QStringLiteral("bcdef"), sixty + QStringLiteral("...")},
        {sixty + QString(40, QLatin1Char('z')), sixty + QStringLiteral("...")},
        // Characters, not bytes: 65 kana are cut too.
        {QString(65, QChar(0x30A2)), QString(60, QChar(0x30A2)) + QStringLiteral("...")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        LayoutLabel label;
        label.SetText(c.in);
        EXPECT_EQ(label.text(), c.shown);
        EXPECT_EQ(label.isChanged(), !c.shown.isEmpty());
    }
}

// A quarter of the text colour, but dark text (every channel below 0.5) gets the light
// opposite 1 - channel / 4; the alpha is the text's.
TEST(CanvasLabel, DarkTextGetsALightBorderAndOtherTextAQuarterOfItsColour)
{
    struct Case {
        KvTColor<float> text;
        KvTColor<float> border;
    } cases[] = {
        {{1, 1, 1, 0.8f}, {0.25f, 0.25f, 0.25f, 0.8f}},
        {{0, 0, 0, 1}, {1, 1, 1, 1}},
        {{0.2f, 0.4f, 0.1f, 0.8f}, {0.95f, 0.9f, 0.975f, 0.8f}},
        // One channel at 0.5 is no longer dark.
        {{0.5f, 0.1f, 0.1f, 1}, {0.125f, 0.025f, 0.025f, 1}},
        {{0.1f, 0.1f, 0.9f, 0.5f}, {0.025f, 0.025f, 0.225f, 0.5f}},
        {{0.49f, 0.49f, 0.49f, 1}, {0.8775f, 0.8775f, 0.8775f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toString());
        const KvTColor<float> b = LayoutLabel::borderFor(c.text);
        expectColour(b, c.border.r, c.border.g, c.border.b, c.border.a);
    }
}

// The core's four labels by type; any other number is the focused part's label.
TEST(CanvasLabel, TheCoreHasFourLabelsAndOtherTypesUseTheFocusedPartsLabel)
{
    LayoutCore core;
    LayoutLabel* labels[] = {&core.GetLabel(LayoutCore::LabelFocus),
                             &core.GetLabel(LayoutCore::LabelPointed),
                             &core.GetLabel(LayoutCore::LabelTopOfType),
                             &core.GetLabel(LayoutCore::LabelBoneOfIndex)};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_NE(labels[i], labels[j]);
    EXPECT_EQ(&core.GetLabel(static_cast<LayoutCore::LabelType>(4)), labels[0]);
    EXPECT_EQ(&core.GetLabel(static_cast<LayoutCore::LabelType>(-1)), labels[0]);
}
