/*
 * Checks the display names of the enum values in Japanese, English and Chinese. A run installs the
 * translations of one language, calls KvInitLocalizedStrings to fill the tables from them, and
 * then compares each table with the lists below. The order matters, because the tables keep the
 * language they were filled with until they are filled again. The last tests look at that
 * behaviour itself: references stay valid across a refill, and the tables are empty before the
 * first one.
 */
#include "model/message/localizedstrings.h"

#include "foundation/qtsupport/translations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One name in the three languages. A row is found by its position, so its place in a list decides
// which enum value it is compared with.
struct Names {
    const char* en;
    const char* ja;
    const char* zh;
};

// The language of the current run, with the numbers KvLoadTextTranslations takes: 0 Japanese, 1
// English, 2 Chinese. expectNames reads it to choose the column, so it has to be set before the
// comparison.
int g_language = 1;

// names[0] is the caption of -1, names[k + 1] the name of value k.
template <class E> void expectNames(const char* enumName, const std::vector<Names>& names)
{
    // Index 0 is compared with value -1. For KvLanguage the four rows cover the values -1 to 2,
    // and the check after the loop asks for value 3, which must have no name. An enum value added
    // to the program without a row here is found by that check, provided it has a name.
    for (size_t i = 0; i < names.size(); ++i) {
        const Names& n = names[i];
        const char* expected = g_language == 0 ? n.ja : g_language == 2 ? n.zh : n.en;
        EXPECT_EQ(KvToLocalizedString(E(int(i) - 1)), expected)
            << enumName << " " << int(i) - 1 << " in language " << g_language;
    }
    // Past the last value there is no name.
    EXPECT_EQ(KvToLocalizedString(E(int(names.size()) - 1)), "") << enumName;
    // The caption sits at -1, so -2 is the first value below the table and must give an empty name
    // instead of reading in front of it.
    EXPECT_EQ(KvToLocalizedString(E(-2)), "") << enumName;
}

// The expected names of thirteen enums. Rows follow the numeric order of the values, so a row put
// in the wrong place shifts the ones after it and makes them fail together.
void expectAllNames()
{
    // The values 0, 1 and 2 stand for Japanese, English and Chinese, the same numbers that choose
    // the translations.
    expectNames<KvLanguage>("KvLanguage", {
        {"Language", "言語", "语言"},
        {"Japanese (日本語)", "日本語", "日语 (日本語)"},
        {"English", "英語 (English)", "英语 (English)"},
        {"Chinese (简体中文)", "中国語 (简体中文)", "简体中文"},
    });
    // The row of empty names holds the place of value 9, between Mesh at 8 and Constraint at 10.
    // Without it the names from Constraint on would be compared one value too low.
    expectNames<KvPartType>("KvPartType", {
        {"Part Type", "パーツタイプ", "部件类型"},
        {"NULL", "NULL", "NULL"},
        {"Normal", "通常", "普通"},
        {"Shape", "シェイプ", "形状"},
        {"Text", "テキスト", "文本"},
        {"9slice", "9スライス", "九宫格"},
        {"Instance", "インスタンス", "实例"},
        {"Bone", "ボーン", "骨骼"},
        {"Effect", "エフェクト", "特效"},
        {"Mesh", "メッシュ", "网格"},
        {"", "", ""},
        {"Constraint", "コンストレイント", "约束"},
        {"Mask", "マスク", "遮罩"},
        {"Joint", "ジョイント", "关节"},
        {"BonePoint", "ボーンポイント", "骨骼点"},
        {"Transform Constraint", "トランスフォームコンストレイント", "变换约束"},
        {"Camera", "カメラ", "摄像机"},
        {"Sound", "サウンド", "声音"},
    });
    expectNames<KvBoundsType>("KvBoundsType", {
        {"Collision Detection", "当たり判定", "碰撞检测"},
        {"None", "なし", "无"},
        {"Quadrangle", "矩形", "四边形"},
        {"AABB", "AABB", "AABB"},
        {"Circle(Absolute Value)", "円(絶対値)", "圆形(绝对值)"},
        {"Circle (Scale Uses the Minimum.)", "円(スケールは最小値を使用)", "圆形(缩放取最小值)"},
        {"Circle (Scale Uses the Maximum.)", "円(スケールは最大値を使用)", "圆形(缩放取最大值)"},
    });
    expectNames<KvInheritType>("KvInheritType", {
        {"Inheritance Settings", "継承設定", "继承设置"},
        {"Refer To Parent Settings", "親の設定を参照", "参照父级设置"},
        {"Use Individual Settings", "個別に設定", "使用单独设置"},
    });
    expectNames<KvTexWrapMode>("KvTexWrapMode", {
        {"Texture Wrap", "テクスチャラップ", "纹理环绕"},
        {"Clamp", "クランプ", "钳制"},
        {"Repeat", "リピート", "重复"},
        {"Mirror", "ミラー", "镜像"},
    });
    expectNames<KvTexFilterMode>("KvTexFilterMode", {
        {"Texture Filter", "テクスチャフィルタ", "纹理过滤"},
        {"Nearest", "ニアレストネイバー", "最近邻"},
        {"Bilinear", "バイリニア", "双线性"},
    });
    // The v2 modes are values of their own beside the older ones: Multiplication is 1 and
    // Multiplication v2 is 8, Screen is 5 and Screen v2 is 10.
    expectNames<KvBlendType>("KvBlendType", {
        {"Blend Operation", "ブレンド方法", "混合方式"},
        {"Mix", "ミックス", "混合"},
        {"Multiplication", "乗算", "乘法"},
        {"Addition", "加算", "加法"},
        {"Subtraction", "減算", "减法"},
        {"Alpha Multiplication", "α乗算", "Alpha乘法"},
        {"Screen", "スクリーン", "滤色"},
        {"Exclusion", "除外", "排除"},
        {"Invert", "反転", "反相"},
        {"Multiplication v2", "乗算 v2", "乘法 v2"},
        {"Division", "除算", "除法"},
        {"Screen v2", "スクリーン v2", "滤色 v2"},
        {"Overlay", "オーバーレイ", "叠加"},
    });
    expectNames<KvSequenceType>("KvSequenceType", {
        {"Sequence Type", "シーケンスタイプ", "序列类型"},
        {"Loop last item", "最後の項目をループ", "循环最后一项"},
        {"Keep last frame", "最終フレームを維持", "保持最后一帧"},
        {"Loop all", "すべてをループ", "全部循环"},
    });
    // The longest list, from -1 to 48. Similar names belong to different values: X Pivot Offset is
    // 23, while Pivot Offset.X is 47.
    expectNames<KvAttributeKind>("KvAttributeKind", {
        {"Attribute", "アトリビュート", "属性"},
        {"Reference Cell", "参照セル", "参照单元格"},
        {"X Position", "X座標", "X坐标"},
        {"Y Position", "Y座標", "Y坐标"},
        {"Z Position", "Z座標", "Z坐标"},
        {"X Axis Rotation", "X軸回転", "X轴旋转"},
        {"Y Axis Rotation", "Y軸回転", "Y轴旋转"},
        {"Z Axis Rotation", "Z軸回転", "Z轴旋转"},
        {"X Scale", "Xスケール", "X缩放"},
        {"Y Scale", "Yスケール", "Y缩放"},
        {"Local X Scale", "ローカルXスケール", "局部X缩放"},
        {"Local Y Scale", "ローカルYスケール", "局部Y缩放"},
        {"Opacity", "不透明度", "不透明度"},
        {"Local Opacity", "ローカル不透明度", "局部不透明度"},
        {"Priority", "優先度", "优先级"},
        {"Image H Flip", "イメージ左右反転", "图像水平翻转"},
        {"Image V Flip", "イメージ上下反転", "图像垂直翻转"},
        {"Horizontal Flip", "左右反転", "水平翻转"},
        {"Vertical Flip", "上下反転", "垂直翻转"},
        {"Hide", "非表示", "隐藏"},
        {"Part Color", "パーツカラー", "部件颜色"},
        {"Color Blend", "カラーブレンド", "颜色混合"},
        {"Shader", "シェーダー", "着色器"},
        {"Vertex Deformation", "頂点変形", "顶点变形"},
        {"X Pivot Offset", "原点オフセットX", "X原点偏移"},
        {"Y Pivot Offset", "原点オフセットY", "Y原点偏移"},
        {"X Anchor", "Xアンカー", "X锚点"},
        {"Y Anchor", "Yアンカー", "Y锚点"},
        {"X Size", "Xサイズ", "X尺寸"},
        {"Y Size", "Yサイズ", "Y尺寸"},
        {"UV X Translation", "UV X移動", "UV X移动"},
        {"UV Y Translation", "UV Y移動", "UV Y移动"},
        {"UV Rotation", "UV回転", "UV旋转"},
        {"UV X Scale", "UV Xスケール", "UV X缩放"},
        {"UV Y Scale", "UV Yスケール", "UV Y缩放"},
        {"Collision Radius", "当たり判定半径", "碰撞半径"},
        {"Mask Intensity", "マスク強度", "遮罩强度"},
        {"User Data", "ユーザーデータ", "用户数据"},
        {"Signal", "シグナル", "信号"},
        {"Instance", "インスタンス", "实例"},
        {"Effect", "エフェクト", "特效"},
        {"Deform", "デフォーム", "变形"},
        {"Sound", "サウンド", "声音"},
        {"Texture", "テクスチャ", "纹理"},
        {"Referrer Offset.X", "参照元オフセット.X", "参照源偏移.X"},
        {"Referrer Offset.Y", "参照元オフセット.Y", "参照源偏移.Y"},
        {"Referrer Offset.W", "参照元オフセット.W", "参照源偏移.W"},
        {"Referrer Offset.H", "参照元オフセット.H", "参照源偏移.H"},
        {"Pivot Offset.X", "原点オフセット.X", "原点偏移.X"},
        {"Pivot Offset.Y", "原点オフセット.Y", "原点偏移.Y"},
    });
    expectNames<KvColorBlendTarget>("KvColorBlendTarget", {
        {"Color Blend Target", "カラーブレンド対象", "颜色混合对象"},
        {"Single Color", "単色", "单色"},
        {"Vertex Unit", "頂点単位", "顶点单位"},
    });
    // From EaseIn, value 6, to the end at 23 the names are the same in the three languages, so
    // those rows cannot show a wrong language, only a wrong position.
    expectNames<KvInterpolationType>("KvInterpolationType", {
        {"Interpolation Type", "補間タイプ", "插值类型"},
        {"None", "なし", "无"},
        {"Linear", "直線", "线性"},
        {"Hermite", "エルミート", "埃尔米特"},
        {"Bezier", "ベジェ", "贝塞尔"},
        {"Acceleration", "加速", "加速"},
        {"Deceleration", "減速", "减速"},
        {"EaseIn", "EaseIn", "EaseIn"},
        {"EaseOut", "EaseOut", "EaseOut"},
        {"EaseInOut", "EaseInOut", "EaseInOut"},
        {"EaseExponentialIn", "EaseExponentialIn", "EaseExponentialIn"},
        {"EaseExponentialOut", "EaseExponentialOut", "EaseExponentialOut"},
        {"EaseExponentialInOut", "EaseExponentialInOut", "EaseExponentialInOut"},
        {"EaseSineIn", "EaseSineIn", "EaseSineIn"},
        {"EaseSineOut", "EaseSineOut", "EaseSineOut"},
        {"EaseSineInOut", "EaseSineInOut", "EaseSineInOut"},
        {"EaseElasticIn", "EaseElasticIn", "EaseElasticIn"},
        {"EaseElasticOut", "EaseElasticOut", "EaseElasticOut"},
        {"EaseElasticInOut", "EaseElasticInOut", "EaseElasticInOut"},
        {"EaseBounceIn", "EaseBounceIn", "EaseBounceIn"},
        {"EaseBounceOut", "EaseBounceOut", "EaseBounceOut"},
        {"EaseBounceInOut", "EaseBounceInOut", "EaseBounceInOut"},
        {"EaseBackIn", "EaseBackIn", "EaseBackIn"},
        {"EaseBackOut", "EaseBackOut", "EaseBackOut"},
        {"EaseBackInOut", "EaseBackInOut", "EaseBackInOut"},
    });
    expectNames<KvCoordUnit>("KvCoordUnit", {
        {"UV Attribute Unit", "UVアトリビュートの単位", "UV属性单位"},
        {"Rate", "比率", "比率"},
        {"Pixel", "ピクセル", "像素"},
    });
    expectNames<KvPartsSortMode>("KvPartsSortMode", {
        {"Parts Sort Mode", "パーツのソートモード", "部件排序模式"},
        {"By Priority", "優先度順", "按优先级"},
        {"By Z Position", "Z座標順", "按Z坐标"},
    });
    // The caption and the name of value 0 are the same plain strings in each language; the real
    // names start with Position at 1.
    expectNames<KvAttributeGroup>("KvAttributeGroup", {
        {"AttributeGroup", "AttributeGroup", "AttributeGroup"},
        {"ID:none", "ID:none", "ID:none"},
        {"Position", "位置", "位置"},
        {"Rotation", "回転", "旋转"},
        {"Scale", "スケール", "缩放"},
        {"Local Scale", "ローカルスケール", "局部缩放"},
        {"Flip", "反転", "翻转"},
        {"Pivot Offset", "原点オフセット", "原点偏移"},
        {"Anchor", "アンカー", "锚点"},
        {"Size", "サイズ", "尺寸"},
        {"UV", "UV", "UV"},
        {"Advanced", "詳細", "高级"},
    });
}

// The parameter is the language of the run. TearDown puts English back and refills the tables,
// since both outlive the test. g_language is left as it was, because the test sets it before use.
class LocalizedNames : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override
    {
        ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
        KvInitLocalizedStrings();
    }
};

// The translations have to be installed before the tables are filled. In the other order the
// tables would hold the previous language while g_language already selects the new column.
TEST_P(LocalizedNames, EveryValueHasItsNameInTheLanguageOfTheRun)
{
    g_language = GetParam();
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(g_language));
    KvInitLocalizedStrings();
    expectAllNames();
}

// One run per language. A further language needs its number here, a field in Names and a branch in
// expectNames.
INSTANTIATE_TEST_SUITE_P(Languages, LocalizedNames, ::testing::Values(0, 1, 2));

TEST(LocalizedNamesLookup, IsAReferenceIntoTheTable)
{
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
    KvInitLocalizedStrings();
    // armature is the value whose English name is Bone. The reference is kept through the changes
    // of language below, to see what a caller who holds on to one would read.
    const std::string& bone = KvToLocalizedString(KvPartType::armature);
    EXPECT_EQ(&bone, &KvToLocalizedString(KvPartType::armature));
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(0));
    EXPECT_EQ(bone, "Bone"); // a later language does not reach the tables by itself
    KvInitLocalizedStrings();
    // Read through the old reference: filling the tables again writes into the same string. A
    // caller that keeps a reference sees its text change with the refill, and one that needs the
    // old text has to copy it.
    EXPECT_EQ(bone, "ボーン");
    // This test has no fixture, so it restores English itself for the tests that follow.
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
    KvInitLocalizedStrings();
}

// In a fresh process: nothing is filled before start-up asks for it.
TEST(LocalizedNamesLookup, EmptyBeforeTheTablesAreFilled)
{
    // Translations are installed in the child, yet the names stay empty, so loading alone does not
    // fill the tables. The result travels in the exit code, because failed checks inside the child
    // would not be seen by the parent.
    EXPECT_EXIT(
        {
            const bool ok = qtliblayer::KvLoadTextTranslations(1) &&
                            KvToLocalizedString(KvPartType::invalid).empty() &&
                            KvToLocalizedString(KvAttributeGroup(-1)).empty() &&
                            KvToLocalizedString(KvLanguage(2)).empty();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
