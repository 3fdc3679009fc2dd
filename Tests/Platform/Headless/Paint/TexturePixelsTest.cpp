// Textures take their pixels from the picture beside the asset file; the plug-in's interface
// pictures are the ones the project draws.
#include "PaintTestSupport.h"
#include "Engine/Texture2D.h"
#include "Engine/TextureTestAccess.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/PackageName.h"
#include "Misc/Paths.h"
#include "UObject/UObjectGlobals.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <string>

using namespace PaintTests;

namespace
{
	/** A scratch content folder of this process, mounted at "/PaintScratch/". */
	FString ScratchDir()
	{
		// The lambda runs on the first call only, so the folder is made and mounted once per
		// process. The process id in its name keeps runs going on at the same time out of each
		// other's files, and the trailing slash lets callers append a bare file name.
		static const FString Dir = [] {
			const FString Folder = FPaths::Combine(FPaths::ConvertRelativePathToFull(FString(testing::TempDir().c_str())),
				*FString::Printf(TEXT("TavrinTexturePixels-%d/"), static_cast<int32>(getpid())));
			IFileManager::Get().MakeDirectory(*Folder, true);
			// A load from "/PaintScratch/" works only after this, so a test has to call ScratchDir
			// before its first LoadObject; writing the files there does that.
			FPackageName::RegisterMountPoint(TEXT("/PaintScratch/"), Folder);
			return Folder;
		}();
		return Dir;
	}

	// Binary mode keeps the bytes of a PNG as they are. The stream is a temporary, so it is
	// flushed and closed by the end of the statement and the file is complete when the next line
	// loads it.
	void WriteFile(const FString& File, const std::string& Bytes)
	{
		std::ofstream(std::string(*File), std::ios::binary) << Bytes;
	}

	// The length is passed along with the pointer because PNG bytes contain zeros, at which a
	// plain C string would end.
	std::string ReadFile(const FString& File)
	{
		TArray<uint8> Bytes;
		FFileHelper::LoadFileToArray(Bytes, *File);
		return std::string(reinterpret_cast<const char*>(Bytes.GetData()), Bytes.Num());
	}

	/** A well-formed PNG claiming Width x Height whose image data is a few bytes. */
	std::string PngClaiming(uint32 Width, uint32 Height)
	{
		// PNG stores its numbers with the highest byte first; each cast keeps the low eight bits.
		// 20000 is 0x4E20 and comes out as 00 00 4E 20.
		auto BigEndian = [](uint32 Value) {
			return std::string{static_cast<char>(Value >> 24), static_cast<char>(Value >> 16), static_cast<char>(Value >> 8), static_cast<char>(Value)};
		};
		auto Chunk = [&BigEndian](const std::string& Kind, const std::string& Data) {
			const std::string Body = Kind + Data;
			// The checksum runs over the kind and the data but not over the length, and the length
			// counts the data alone. With both right, a reader can object to nothing but the
			// claimed size and the few bytes of image data.
			const uint32 Crc = static_cast<uint32>(crc32(0, reinterpret_cast<const Bytef*>(Body.data()), static_cast<uInt>(Body.size())));
			return BigEndian(static_cast<uint32>(Data.size())) + Body + BigEndian(Crc);
		};
		// The explicit length of 5 keeps the zero bytes, which would otherwise end the string
		// early; with two four-byte numbers before them the header has the 13 bytes PNG asks for.
		// The image data below is given its length for the same reason.
		const std::string Header = BigEndian(Width) + BigEndian(Height) + std::string("\x08\x06\x00\x00\x00", 5);
		const std::string Data("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
		return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", Header) + Chunk("IDAT", Data) + Chunk("IEND", "");
	}

	/** Three by two pixels of six colours, drawn and written as a PNG by the painter itself. */
	std::string SixColourPicture(TArray<FColor>& OutPixels)
	{
		// The last colour has a different value in each channel, so swapped channels would show.
		// Alpha is 255 throughout, so a fill leaves nothing of the black beneath it.
		const FColor Colours[6] = {FColor(255, 0, 0, 255), FColor(0, 255, 0, 255), FColor(0, 0, 255, 255), FColor(255, 255, 0, 255), FColor(0, 255, 255, 255), FColor(10, 20, 30, 255)};
		FPaintCanvas Canvas(3, 2, FColor::Black);
		OutPixels.Reset();
		for (int32 Index = 0; Index < 6; ++Index)
		{
			// The index runs along the rows: 4 is column 1 of row 1. OutPixels fills in the same
			// order, which lets a test compare it directly with a texture's pixels.
			Canvas.FillRect(FPaintPlacement(FVector2D(Index % 3, Index / 3), FVector2D(1.f, 1.f)), FLinearColor(Colours[Index]));
			OutPixels.Add(Colours[Index]);
		}
		const FString File = ScratchDir() + TEXT("SixColours.png");
		// EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
		// return a string.
		EXPECT_TRUE(Canvas.SavePng(File));
		return ReadFile(File);
	}
}

// Loads each picture by its asset path, checks that its colour is white whatever the alpha, and
// pins the shape down by the alpha at a few points. The last part draws the panel picture as a
// nine-slice.
TEST(FTexturePixelsTest, TheInterfacePicturesAreWhiteShapesOfTheirAssetsSizes)
{
	struct FProbe
	{
		int32 X;
		int32 Y;
		uint8 Alpha;
	};
	struct FCase
	{
		const TCHAR* Path;
		int32 Size;
		std::vector<FProbe> Probes;
	};
	// The probes lie on both sides of each outline. In the circle, of radius 128 about (128, 128),
	// the point (40, 40) is about 124 from the centre and inside, while (20, 20) is about 153 away
	// and outside. In the ring the band starts near 0.6 x 256 = 154, so (256, 110), 146 from the
	// centre, is still open and (256, 52), at 204, is covered.
	const FCase Cases[] = {
		// Rounded corners inside the 16-pixel nine-slice corners; straight edges opaque to the border.
		{TEXT("/TavrinBuilding/UI/T_Tavrin_Panel.T_Tavrin_Panel"), 64, {{0, 0, 0}, {63, 63, 0}, {32, 0, 255}, {0, 32, 255}, {16, 16, 255}, {32, 32, 255}}},
		{TEXT("/TavrinBuilding/UI/T_Tavrin_Circle.T_Tavrin_Circle"), 256, {{0, 0, 0}, {128, 128, 255}, {128, 2, 255}, {128, 0, 0}, {20, 20, 0}, {40, 40, 255}}},
		// A band from six tenths of the radius nearly to the edge, open in the middle.
		{TEXT("/TavrinBuilding/UI/T_Tavrin_Ring.T_Tavrin_Ring"), 512, {{256, 256, 0}, {256, 110, 0}, {256, 52, 255}, {256, 4, 255}, {0, 0, 0}, {460, 256, 255}}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(*FString(Case.Path));
		UTexture2D* Texture = LoadObject<UTexture2D>(nullptr, Case.Path);
		ASSERT_NE(Texture, nullptr);
		EXPECT_EQ(Texture->GetSizeX(), Case.Size);
		EXPECT_EQ(Texture->GetSizeY(), Case.Size);
		const TArray<FColor>& Pixels = FTextureTestAccess::GetPixels(*Texture);
		// An ASSERT, since the probes below index into this array.
		ASSERT_EQ(Pixels.Num(), Case.Size * Case.Size);
		// Offenders are counted first so that a wrong picture gives one failure and not up to 512
		// x 512 of them.
		int32 NotWhite = 0;
		for (const FColor& Pixel : Pixels)
		{
			NotWhite += (Pixel.R != 255 || Pixel.G != 255 || Pixel.B != 255) ? 1 : 0;
		}
		EXPECT_EQ(NotWhite, 0) << "the widgets tint them: the colour is all in the tint";
		for (const FProbe& Probe : Case.Probes)
		{
			// Rows follow one another: (128, 2) in the 256-pixel circle is element 2 x 256 + 128 =
			// 640.
			EXPECT_EQ(Pixels[Probe.Y * Case.Size + Probe.X].A, Probe.Alpha) << "at (" << Probe.X << ", " << Probe.Y << ")";
		}
	}

	// Nine-sliced as the panels draw it, the rounded corner stays small on a large panel.
	UTexture2D* Panel = LoadObject<UTexture2D>(nullptr, TEXT("/TavrinBuilding/UI/T_Tavrin_Panel.T_Tavrin_Panel"));
	ASSERT_NE(Panel, nullptr);
	const FColor Background(40, 40, 40, 255);
	const FLinearColor Tint(0.1f, 0.2f, 0.6f, 0.9f);
	FPaintCanvas Canvas(300, 200, Background);
	// A margin of 0.25 of the 64-unit image keeps the corners at 16 pixels while the rest
	// stretches to 300 x 200. The probe at (12, 12) is therefore still in the corner patch, and
	// (150, 0) is in the stretched top edge.
	Canvas.DrawBox(FPaintPlacement(FVector2D(0.f, 0.f), FVector2D(300.f, 200.f)), Panel, FPaintMargin{0.25f, 0.25f, 0.25f, 0.25f}, FVector2D(64.f, 64.f), Tint);
	// The texture's alpha is 0 here, so the background has to come through exactly, with no
	// tolerance.
	EXPECT_TRUE(PixelNear(Canvas, 0, 0, Background, 0)) << "outside the rounded corner";
	EXPECT_TRUE(PixelNear(Canvas, 12, 12, Over(Tint, Background))) << "inside the corner";
	EXPECT_TRUE(PixelNear(Canvas, 150, 0, Over(Tint, Background))) << "the top edge";
	EXPECT_TRUE(PixelNear(Canvas, 150, 100, Over(Tint, Background))) << "the centre";
}

// The asset states the same 3 x 2 as the picture, so the load has nothing to complain of and
// stderr must stay empty.
TEST(FTexturePixelsTest, AnAssetTakesThePixelsAndSizeOfThePictureBesideIt)
{
	TArray<FColor> Expected;
	const std::string Picture = SixColourPicture(Expected);
	WriteFile(ScratchDir() + TEXT("T_Six.tasset"), "Class=/Script/Engine.Texture2D\nSizeX=3\nSizeY=2\n");
	WriteFile(ScratchDir() + TEXT("T_Six.png"), Picture);
	// Only the load is captured. The capture is ended before the first ASSERT can leave the test,
	// because Google Test allows one stderr capture at a time.
	testing::internal::CaptureStderr();
	UTexture2D* Texture = LoadObject<UTexture2D>(nullptr, TEXT("/PaintScratch/T_Six.T_Six"));
	const std::string Said = testing::internal::GetCapturedStderr();
	ASSERT_NE(Texture, nullptr);
	EXPECT_EQ(Said, "");
	EXPECT_EQ(Texture->GetSizeX(), 3);
	EXPECT_EQ(Texture->GetSizeY(), 2);
	EXPECT_EQ(FTextureTestAccess::GetPixels(*Texture), Expected);
}

// In each case the asset says 5 x 7 and must load. An unusable picture leaves that size with no
// pixels, while a sound one of another size replaces it.
TEST(FTexturePixelsTest, APictureThatCannotBeUsedIsSaidOnceAndLeavesNoPixels)
{
	TArray<FColor> Six;
	const std::string Picture = SixColourPicture(Six);
	struct FCase
	{
		const char* Name;
		const char* Asset;
		/** Null: no picture at all. */
		const std::string* Png;
		// A part of the one line expected on stderr; null when nothing may be said.
		const char* Said;
		int32 SizeX;
		int32 SizeY;
		int32 PixelCount;
	};
	const std::string Damaged = "not a picture at all";
	// Over the limit of 16384 a side; decoded at four bytes a pixel it would take 1,600,000,000
	// bytes.
	const std::string Huge = PngClaiming(20000, 20000);
	// Without its end chunk and the last bytes of its image data.
	const std::string CutShort = Picture.substr(0, Picture.size() - 18);
	const FCase Cases[] = {
		{"no picture: nothing said", "T_Bare", nullptr, nullptr, 5, 7, 0},
		{"not a PNG", "T_Damaged", &Damaged, "not a PNG picture", 5, 7, 0},
		{"a header claiming 20000 a side, refused before it is read", "T_Huge", &Huge, "more than the 16384 a side", 5, 7, 0},
		{"cut short", "T_Cut", &CutShort, "the picture is damaged", 5, 7, 0},
		{"another size than the asset's: the picture's is kept", "T_Resized", &Picture, "the picture is 3 x 2 pixels, the asset says 5 x 7", 3, 2, 6},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Each case has an asset name of its own, so it meets no picture or loaded texture left by
		// another; the case without a picture depends on that.
		const FString Name(Case.Asset);
		WriteFile(ScratchDir() + Name + TEXT(".tasset"), "Class=/Script/Engine.Texture2D\nSizeX=5\nSizeY=7\n");
		if (Case.Png)
		{
			WriteFile(ScratchDir() + Name + TEXT(".png"), *Case.Png);
		}
		testing::internal::CaptureStderr();
		UTexture2D* Texture = LoadObject<UTexture2D>(nullptr, *FString::Printf(TEXT("/PaintScratch/%s.%s"), *Name, *Name));
		const std::string Said = testing::internal::GetCapturedStderr();
		ASSERT_NE(Texture, nullptr) << "the asset loads all the same";
		EXPECT_EQ(Texture->GetSizeX(), Case.SizeX);
		EXPECT_EQ(Texture->GetSizeY(), Case.SizeY);
		EXPECT_EQ(FTextureTestAccess::GetPixels(*Texture).Num(), Case.PixelCount);
		if (Case.Said)
		{
			const std::string File = std::string(*(ScratchDir() + Name + TEXT(".png")));
			// Searching backwards from position 0 can match only at the start, so this checks that
			// the message opens with the picture's path.
			EXPECT_EQ(Said.rfind(File + ": ", 0), 0u) << Said;
			EXPECT_NE(Said.find(Case.Said), std::string::npos) << Said;
			// One newline means one line: the complaint is not repeated.
			EXPECT_EQ(std::count(Said.begin(), Said.end(), '\n'), 1) << Said;
		}
		else
		{
			EXPECT_EQ(Said, "");
		}
	}
}
