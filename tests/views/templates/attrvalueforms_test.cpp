// The read-only value forms: what each shows of its value, how spin boxes and line edits cut
// what does not fit, and that read-only colour and user forms swallow the mouse.
#include "views/templates/attrvalueforms.h"

#include "gui/widgets/colorbutton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Searches the form's whole subtree by object name. EXPECT_NE only records a miss and prints the
// name, then the test goes on with the returned null, so a caller that dereferences the result
// needs a name that exists.
template <class W>
W* child(QWidget* form, const char* name)
{
    W* w = form->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

int spin(QWidget* form, const char* name) { return child<QSpinBox>(form, name)->value(); }
QString line(QWidget* form, const char* name) { return child<QLineEdit>(form, name)->text(); }

// Channels go in as red, green, blue, alpha, the order of QColor, so blend(10, 20, 30, 40, 0.5f)
// is later compared with QColor(10, 20, 30, 40).
KvColorBlendValue blend(unsigned char r, unsigned char g, unsigned char b, unsigned char a, float rate)
{
    KvColorBlendValue v;
    v.rgba = KvTColor<unsigned char>(r, g, b, a);
    v.rate = rate;
    return v;
}

} // namespace

TEST(AttrBooleanEdit, ReadOnlyShowsOnlyTheButtonNamingTheValueAndEditableShowsBoth)
{
    AttrBooleanEdit form;
    // isVisible() is true only when the ancestors are shown as well, so without this the positive
    // visibility checks below would fail.
    form.show();
    auto* on = child<QRadioButton>(&form, "radioButtonOn");
    auto* off = child<QRadioButton>(&form, "radioButtonOff");
    // No value has been set yet, so this pins the starting state: a new form means false.
    EXPECT_TRUE(off->isChecked());
    EXPECT_TRUE(on->isVisible() && off->isVisible());

    form.setReadOnly(true);
    form.setValue(true);
    EXPECT_TRUE(on->isVisible());
    EXPECT_FALSE(off->isVisible());
    // Setting the same value again changes no button's state, yet it must not bring the hidden
    // button back.
    form.setValue(true);
    EXPECT_TRUE(on->isChecked() && on->isVisible() && !off->isVisible());
    form.setValue(false);
    EXPECT_FALSE(on->isVisible());
    EXPECT_TRUE(off->isVisible());

    // A second form that was never read-only, so nothing left over from the first can hide a
    // button or hold back the click.
    AttrBooleanEdit editable;
    editable.show();
    auto* on2 = child<QRadioButton>(&editable, "radioButtonOn");
    auto* off2 = child<QRadioButton>(&editable, "radioButtonOff");
    QTest::mouseClick(on2, Qt::LeftButton);
    EXPECT_TRUE(on2->isChecked());
    EXPECT_TRUE(on2->isVisible() && off2->isVisible());
}

TEST(AttrValueForms, NumbersBeyondTheBoxesShowTheNearestBoundAndLongNamesTheirFirst127)
{
    // 200 characters, well past the 127 that the line edits below are expected to keep.
    const std::string longName(200, 'n');
    struct Case {
        int number;
        int shown;
    };
    // One number above the range, one below and one inside it: 12000 is shown as 9999, -12000 as
    // -9999, and 42 passes unchanged.
    for (const Case c : {Case{12000, 9999}, Case{-12000, -9999}, Case{42, 42}}) {
        KvCellAnime cell;
        cell.mapId = c.number;
        cell.name = longName;
        AttrCellEdit cellForm;
        cellForm.setValue(cell);
        EXPECT_EQ(spin(&cellForm, "spinBoxEdit"), c.shown);
        EXPECT_EQ(line(&cellForm, "lineEdit"), QString(127, 'n'));

        KvAudioAttr audio;
        // Both audio numbers get the same value because each has its own box, and both boxes must
        // cut at the same bounds.
        audio.SoundListID = c.number;
        audio.LoopNum = c.number;
        audio.SoundName = longName;
        AttrAudioEdit audioForm;
        audioForm.setValue(audio);
        EXPECT_EQ(spin(&audioForm, "spinBoxEdit"), c.shown);
        EXPECT_EQ(spin(&audioForm, "spinBoxEdit_2"), c.shown);
        EXPECT_EQ(line(&audioForm, "lineEdit").size(), 127);

        KvUserAnime user;
        user.integer = c.number;
        AttrUserEdit userForm;
        userForm.setValue(user);
        EXPECT_EQ(spin(&userForm, "spinBoxEditI"), c.shown);
    }
    // This form is checked for its name only, so it needs no pass through the number cases.
    KvTexChangeAttr texture;
    texture.TextureName = longName;
    AttrTexChangeEdit textureForm;
    textureForm.setValue(texture);
    EXPECT_EQ(line(&textureForm, "lineEdit"), QString(127, 'n'));
}

TEST(AttrValueForms, IntegerAndDecimalKeepToTheirLimitsAndDecimalsShowTwoPlaces)
{
    AttrIntegerEdit integer;
    integer.setMinimum(0);
    integer.setMaximum(10);
    // With limits 0 to 10, 12 ends at 10 and the -3 below ends at 0. The limits are set before the
    // value, so it is the value that gets cut.
    integer.setValue(12);
    EXPECT_EQ(spin(&integer, "spinBoxEdit"), 10);
    integer.setValue(-3);
    EXPECT_EQ(spin(&integer, "spinBoxEdit"), 0);

    AttrDecimalEdit decimal;
    decimal.setMinimum(-0.5f);
    decimal.setMaximum(1.0f);
    // 0.125 is exact in binary and has one decimal more than the box shows, so the text must be
    // rounded to 0.13.
    decimal.setValue(0.125f);
    auto* box = child<QDoubleSpinBox>(&decimal, "doubleSpinBoxEdit");
    EXPECT_EQ(box->decimals(), 2);
    // The expected text goes through QLocale because the box writes its decimal separator by
    // locale, a comma in some.
    EXPECT_EQ(box->text(), QLocale().toString(0.13, 'f', 2));
    decimal.setValue(5.0f);
    // The limits 1.0 and -0.5 are exact both as float and as double, so the conversion from the
    // float setter adds no error to these comparisons.
    EXPECT_DOUBLE_EQ(box->value(), 1.0);
    decimal.setValue(-7.0f);
    EXPECT_DOUBLE_EQ(box->value(), -0.5);
}

TEST(AttrColorEdit, TheCornerRowsStartFoldedAndMoreUnfoldsThemAlsoWhenReadOnly)
{
    AttrColorEdit form;
    form.setReadOnly(true);
    form.show();
    auto* more = child<QPushButton>(&form, "pushButtonMore");
    QWidget* rows = child<QWidget>(&form, "widgetMore");
    EXPECT_FALSE(more->isChecked());
    EXPECT_FALSE(rows->isVisible());
    // Read-only must not block this button: it only unfolds the rows and changes no value. The
    // form is already shown, so the rows were hidden by the fold alone.
    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_TRUE(more->isChecked());
    EXPECT_TRUE(rows->isVisible());
    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_FALSE(rows->isVisible());
}

TEST(AttrColorEdit, TwoValuesInARowLeaveOneItemPerComboAndAWholeTargetStillShowsItsCorners)
{
    KvColorAnime first;
    first.target = KvColorBlendTarget::vertex;
    first.blendType = KvBlendType::add;
    KvPartsColorAnime second;
    second.target = KvColorBlendTarget::whole;
    // The target is the whole part, yet the four corners are filled too, since the form has to
    // show them whatever the target says.
    second.blendType = KvBlendType::mul;
    second.color = blend(10, 20, 30, 40, 0.5f);
    // Each corner gets its own red and rate, 100 to 103 and 0, 0.25, 0.5 and 0.75, so a swapped
    // pair of corners would show up.
    for (int i = 0; i < 4; ++i)
        second.colors[static_cast<size_t>(i)] = blend(static_cast<unsigned char>(100 + i), 0, 0, 255, 0.25f * i);

    AttrColorEdit color;
    color.setValue(first);
    EXPECT_EQ(child<QComboBox>(&color, "comboBoxEdit")->currentText(), QStringLiteral("vertex"));

    AttrPartsColorEdit parts;
    // The default value fills the combos once, so the next call has to replace that item. If it
    // appended instead, count() would be 2.
    parts.setValue(KvPartsColorAnime());
    parts.setValue(second);
    auto* target = child<QComboBox>(&parts, "comboBoxEdit");
    auto* type = child<QComboBox>(&parts, "comboBoxEdit_2");
    EXPECT_EQ(target->count(), 1);
    EXPECT_EQ(type->count(), 1);
    EXPECT_EQ(target->currentText(), QStringLiteral("whole"));
    EXPECT_EQ(type->currentText(), QString::fromStdString(KvToString(KvBlendType::mul)));
    EXPECT_EQ(child<KvColorButton>(&parts, "pushButtonEdit")->getColor(), QColor(10, 20, 30, 40));
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(&parts, "doubleSpinBoxEdit")->value(), 0.5);
    // The unsuffixed widgets hold the main colour and rate; corner i uses the suffix i + 2, so
    // corner 0 is "pushButtonEdit_2".
    const char* const buttons[] = {"pushButtonEdit_2", "pushButtonEdit_3", "pushButtonEdit_4", "pushButtonEdit_5"};
    const char* const rates[] = {"doubleSpinBoxEdit_2", "doubleSpinBoxEdit_3", "doubleSpinBoxEdit_4",
                                 "doubleSpinBoxEdit_5"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(child<KvColorButton>(&parts, buttons[i])->getColor(), QColor(100 + i, 0, 0, 255)) << i;
        // Quarter steps fit into two decimals, so the box's rounding cannot disturb the
        // comparison.
        EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(&parts, rates[i])->value(), 0.25 * i) << i;
    }
}

// A click on a watched widget of a read-only form opens nothing and changes nothing.
TEST(AttrValueForms, ReadOnlyColourAndUserFormsSwallowClicksOnButtonsCombosAndCheckBoxes)
{
    KvColorAnime value;
    value.color = blend(1, 2, 3, 255, 1.0f);
    AttrColorEdit color;
    color.setReadOnly(true);
    color.setValue(value);
    color.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&color));
    auto* button = child<KvColorButton>(&color, "pushButtonEdit");
    auto* combo = child<QComboBox>(&color, "comboBoxEdit");
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(combo, Qt::LeftButton);
    // Lets a popup that a click might have queued open first; otherwise the checks below could
    // pass too early.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(button->getColor(), QColor(1, 2, 3, 255));
    EXPECT_EQ(combo->count(), 1);

    KvUserAnime user;
    // The box starts out checked, so a click that got through would clear it and be noticed.
    user.useInteger = true;
    AttrUserEdit userForm;
    userForm.setReadOnly(true);
    userForm.setValue(user);
    userForm.show();
    auto* check = child<QCheckBox>(&userForm, "checkBoxI");
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(check->isChecked());

    // Editable again, the check box takes the click.
    userForm.setReadOnly(false);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_FALSE(check->isChecked());
}

TEST(AttrUserEdit, AllFlagsOffStillShowsEveryField)
{
    KvUserAnime user;
    user.integer = 7;
    // Every number in the point and the rectangle differs, so a value shown in the wrong box
    // cannot pass.
    user.point = KvPoint2(3, -4);
    user.rect = KvTRect<int>(1, 2, 30, 40);
    // The last two bytes are one character in UTF-8. Read as Latin-1 they would give five
    // characters instead of four.
    user.string = "caf\xC3\xA9";
    AttrUserEdit form;
    form.setValue(user);
    for (const char* name : {"checkBoxI", "checkBoxP", "checkBoxR", "checkBoxS"})
        EXPECT_FALSE(child<QCheckBox>(&form, name)->isChecked()) << name;
    EXPECT_EQ(spin(&form, "spinBoxEditI"), 7);
    EXPECT_EQ(spin(&form, "spinBoxEditPx"), 3);
    EXPECT_EQ(spin(&form, "spinBoxEditPy"), -4);
    EXPECT_EQ(spin(&form, "spinBoxEditRx"), 1);
    EXPECT_EQ(spin(&form, "spinBoxEditRy"), 2);
    EXPECT_EQ(spin(&form, "spinBoxEditRw"), 30);
    EXPECT_EQ(spin(&form, "spinBoxEditRh"), 40);
    EXPECT_EQ(child<QPlainTextEdit>(&form, "plainTextEditS")->toPlainText(), QString::fromUtf8("caf\xC3\xA9"));
}

TEST(AttrValueForms, TheLabelOnlyFormsShowOnlyTheirTitle)
{
    AttrShaderEdit shader;
    AttrVertexEdit vertex;
    AttrSignalEdit signal;
    AttrInstanceEdit instance;
    AttrEffectEdit effect;
    AttrDeformEdit deform;
    shader.setReadOnly(true);
    shader.setValue(KvShaderAnime());
    signal.setValue(KvSignalAttr());
    // The list type is spelled out because pointers to six different classes have no common type
    // to deduce from braces.
    for (QWidget* form : std::initializer_list<QWidget*>{&shader, &vertex, &signal, &instance, &effect, &deform}) {
        // findChildren() descends through all levels, so a count of 1 leaves room for the label
        // and nothing else, also after the setValue() calls above.
        EXPECT_EQ(form->findChildren<QWidget*>().size(), 1) << form->objectName().toStdString();
        EXPECT_NE(form->findChild<QLabel*>(QStringLiteral("label")), nullptr);
    }
    EXPECT_EQ(shader.objectName(), QStringLiteral("AttrShaderEdit"));
    EXPECT_EQ(child<QLabel>(&deform, "label")->text(), QStringLiteral("deform"));
    deform.setTitle(QStringLiteral("Deform"));
    EXPECT_EQ(child<QLabel>(&deform, "label")->text(), QStringLiteral("Deform"));
}
