#include "editor/legacy/kvaconvert.h"

#include "editor/legacy/kvawriter.h"
#include "editor/legacy/kvwfile.h"
#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "kvatestsupport.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using kvatest::Bytes;
using kvatest::Data;

std::string saved(const KvXmlDocumentHandle& doc)
{
    const std::string path = kvtest::makeTempDir("kvax") + "/m.kvax";
    EXPECT_TRUE(doc->Save(path));
    return kvtest::readFile(path);
}

// The text of a kva file converted with contents, "" when it does not convert.
std::string toKvax(const std::string& kvaBytes, KvKvwContents contents = {},
                   const std::string& name = "m.kva")
{
    const std::string path = kvatest::writeTemp(kvaBytes, name);
    if (contents.path.empty())
        contents.path = KvPath::getDirectory(path) + "/w.kvw";
    KvXmlDocumentHandle doc = KvKvaxFromKva(path, contents);
    return doc ? saved(doc) : std::string();
}

TEST(KvaToKvax, ARootAloneGivesTheHeaderOptionsImagesAndFourEmptyAttributes)
{
    KvKvwContents contents;
    contents.screenW = 640;
    contents.screenH = 480;
    contents.marginX = 8;
    contents.marginY = -4;
    contents.bgColor = -1;
    contents.bgImagePos = 2;
    contents.bgImageTile = 1;
    contents.bgImage = "back.png";
    contents.directTransType = 1;
    contents.directTransColor = 255;
    contents.indexTransType = 3;
    contents.icTransIndex = 4;
    contents.defaultBlendType = 5;
    contents.skipRestFrames = 1;
    contents.useImageFlip = 0;
    const std::string text =
        toKvax(Bytes().header(1, 24, 1000, 60, 1).part(1, "root").text, contents);
    EXPECT_EQ(text, R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?>
<KelvoraMotion xmlns="http://kelvora.brixol.example/xml/motion" version="4.00.02">
	<Header>
		<EndFrame>24</EndFrame>
		<EditMode>1</EditMode>
		<BaseTickTime>60</BaseTickTime>
		<OptionState>
			<ScreenSize>
				<CanvasWidth>640</CanvasWidth>
				<CanvasHeight>480</CanvasHeight>
				<MarginWidth>8</MarginWidth>
				<MarginHeight>-4</MarginHeight>
			</ScreenSize>
			<BgColor>0xFFFFFFFF</BgColor>
			<BgPos>2</BgPos>
			<BgTiling>1</BgTiling>
			<BgImageFile>back.png</BgImageFile>
			<DcTransType>1</DcTransType>
			<DcTransColor>0x000000FF</DcTransColor>
			<IcTransType>3</IcTransType>
			<IcTransIndex>4</IcTransIndex>
			<DefaultTransBlend>5</DefaultTransBlend>
			<SkipOutOfLastKey>1</SkipOutOfLastKey>
			<hvFlipForImageOnly>0</hvFlipForImageOnly>
		</OptionState>
	</Header>
	<ImageList />
	<Parts>
		<Part Root="1">
			<Type>1</Type>
			<Name>root</Name>
			<Attributes>
				<Attribute Tag="POSX" />
				<Attribute Tag="POSY" />
				<Attribute Tag="TRAN" />
				<Attribute Tag="HIDE" />
			</Attributes>
		</Part>
	</Parts>
</KelvoraMotion>
)");
}

TEST(KvaToKvax, ImagePathsAreRelativeToTheMotionFile)
{
    const std::string dir = kvtest::makeTempDir("kvaws");
    KvPath::createDirectory(dir + "/motion");
    const std::string kva = dir + "/motion/run.kva";
    kvtest::writeFile(kva, Bytes().header(1).part(1, "r").text);
    KvKvwContents contents;
    contents.path = dir + "/w.kvw";
    contents.baseImages = {"img/a.png", "b.png", "../c/d.png"};
    const std::string text = saved(KvKvaxFromKva(kva, contents));
    EXPECT_NE(text.find(R"(<ImageList>
		<Image Id="1" Path="../img/a.png" Width="256" Height="256" Bpp="8" />
		<Image Id="2" Path="../b.png" Width="256" Height="256" Bpp="8" />
		<Image Id="3" Path="../../c/d.png" Width="256" Height="256" Bpp="8" />
	</ImageList>)"),
              std::string::npos)
        << text;
}

Bytes keys(std::initializer_list<std::vector<int32_t>> records)
{
    Bytes b;
    for (const auto& r : records)
        for (int32_t v : r)
            b.dword(v);
    return b;
}

TEST(KvaToKvax, KeyValuesAreScaledAsTheirAttributesWant)
{
    Bytes file;
    file.header(4, 10, 1000).part(1, "root");
    file.part(0, "arm").tag("MYID", 0).tag("PAID", -1).tag("PCID", 3).tag("TBDT", 2);
    file.tag("AREA", Bytes().dwords({1, 2, 30, 40})).tag("ORGX", -5).tag("ORGY", 6);
    file.tag("SUCD", 1);
    file.keyTag("POSX", 1, 5050, 2,
                keys({{0, 12345, 1, 7000, 8000, 9000, 10000}, {5, -12345, 0, 2500, 0, -2500, 0}}));
    file.keyTag("TRAN", 0, 0, 1, keys({{0, 500, 3, 1000, 2000, 3000, 4000}}));
    file.keyTag("ANGL", 0, 0, 3, keys({{0, 1571, 1, 0, 0, 0, 0}, {1, -1571, 1, 0, 0, 0, 0},
                                       {2, 500, 1, 0, 0, 0, 0}}));
    file.keyTag("FLPH", 1, 10000, 1, keys({{3, 1}}));
    file.keyTag("PCOL", 0, 0, 2,
                keys({{0, 1, 0, 1, 0, 0, 0, 0, int32_t(0x80FF2010u), 0, 0, 0},
                      {4, 3, 1, 1, 0, 0, 0, 0, 1, 2, 3, 4}}));
    file.keyTag("VERT", 0, 0, 1, keys({{2, 1, 2, 3, 4, 5, 6, 7, 8, 1, 0, 0, 0, 0}}));
    // A part of a type the format does not know, then a sound part.
    file.part(5, "odd").keyTag("POSX", 0, 0, 1, keys({{0, 1000, 1, 0, 0, 0, 0}}));
    file.part(4, "sound").keyTag("SNDF", 0, 0, 1, keys({{6, 1, int32_t(0x04030201), 9, 0, 0, 0}}));
    const std::string text = toKvax(file.text);
    const auto has = [&](const std::string& part) {
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    };
    has(R"(		<Part>
			<Type>0</Type>
			<Name>arm</Name>
			<ID>0</ID>
			<ParentID>-1</ParentID>
			<PicID>3</PicID>
			<TransBlendType>2</TransBlendType>
			<PictArea>
				<Top>2</Top>
				<Left>1</Left>
				<Bottom>40</Bottom>
				<Right>30</Right>
			</PictArea>
			<OriginX>-5</OriginX>
			<OriginY>6</OriginY>
			<InheritType>1</InheritType>
			<Attributes>
				<Attribute Tag="POSX" Inherit="50">
					<Key Time="0" CurveType="1">
						<Value>12</Value>
					</Key>
					<Key Time="5" CurveType="0" CurveStartT="2" CurveStartV="0" CurveEndT="-2" CurveEndV="0">
						<Value>-12</Value>
					</Key>
				</Attribute>
				<Attribute Tag="POSY" />
				<Attribute Tag="ANGL">
					<Key Time="0" CurveType="1">
						<Value>90.010</Value>
					</Key>
					<Key Time="1" CurveType="1">
						<Value>-90.010</Value>
					</Key>
					<Key Time="2" CurveType="1">
						<Value>28.640</Value>
					</Key>
				</Attribute>
				<Attribute Tag="SCAX" />
				<Attribute Tag="SCAY" />
				<Attribute Tag="TRAN">
					<Key Time="0" CurveType="3" CurveStartT="1" CurveStartV="2" CurveEndT="3" CurveEndV="4">
						<Value>0.500</Value>
					</Key>
				</Attribute>
				<Attribute Tag="PRIO" />
				<Attribute Tag="FLPH" Inherit="100">
					<Key Time="3">
						<Value>1</Value>
					</Key>
				</Attribute>
				<Attribute Tag="FLPV" />
				<Attribute Tag="HIDE" />
				<Attribute Tag="PCOL">
					<Key Time="0" CurveType="1">
						<Type>1</Type>
						<Blend>0</Blend>
						<Value>
							<Red>16</Red>
							<Green>32</Green>
							<Blue>255</Blue>
							<Alpha>128</Alpha>
						</Value>
					</Key>
					<Key Time="4" CurveType="1">
						<Type>3</Type>
						<Blend>1</Blend>
					</Key>
				</Attribute>
				<Attribute Tag="PALT" />
				<Attribute Tag="VERT">
					<Key Time="2" CurveType="1">
						<TopLeft>
							<X>1</X>
							<Y>2</Y>
						</TopLeft>
						<TopRight>
							<X>3</X>
							<Y>4</Y>
						</TopRight>
						<BottomLeft>
							<X>7</X>
							<Y>8</Y>
						</BottomLeft>
						<BottomRight>
							<X>5</X>
							<Y>6</Y>
						</BottomRight>
					</Key>
				</Attribute>
				<Attribute Tag="UDAT" />
				<Attribute Tag="IMGX" />)");
    has(R"(		<Part />
		<Part>
			<Type>4</Type>
			<Name>sound</Name>)");
    has(R"(				<Attribute Tag="SNDF">
					<Key Time="6">
						<Use>1</Use>
						<Note>1</Note>
						<ID>2</ID>
						<Loop>3</Loop>
						<Volume>4</Volume>
						<Data>9</Data>
					</Key>
				</Attribute>
			</Attributes>
		</Part>
	</Parts>)");
}

TEST(KvaToKvax, PartsTheFileDoesNotReachAreWrittenEmptyAndAFileThatDoesNotLoadGivesNothing)
{
    const std::string text = toKvax(Bytes().header(2).part(1, "root").text);
    EXPECT_NE(text.find(R"(		<Part>
			<Type>0</Type>
			<Name></Name>
			<ID>0</ID>)"),
              std::string::npos)
        << text;
    kvtest::LogLines log;
    EXPECT_EQ(toKvax(Bytes().header(1).part(2, "root").text), "");
    EXPECT_EQ(toKvax("KVAD"), "");
    KvKvwContents none;
    EXPECT_FALSE(KvKvaxFromKva("/no/such/file.kva", none));
}

} // namespace
