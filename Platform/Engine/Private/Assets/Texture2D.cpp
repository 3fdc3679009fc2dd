/*
 * Fills a texture's pixels from the PNG file that shares its package's name, once the asset has
 * loaded. The file is read whole into memory, its header is checked, and only then is it decoded
 * into a temporary array. The texture's size and pixels are replaced after decoding succeeds, so
 * each failure on the way leaves it with no pixels.
 */
#include "Engine/Texture2D.h"
#include "Misc/FileHelper.h"
#include "Misc/PackageName.h"
#include "Misc/Paths.h"
#include "UObject/Package.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace
{
	// The engine's largest texture side: a picture claiming more is refused before anything is
	// allocated for it.
	constexpr uint32 MaxPictureSide = 16384;

	void ReportPictureProblem(const FString& File, const FString& Message)
	{
		std::fprintf(stderr, "%s: %s\n", *File, *Message);
	}
}

void UTexture2D::PostLoad()
{
	Super::PostLoad();
	LoadPixels();
}

void UTexture2D::LoadPixels()
{
	Pixels.Reset();
	FString File;
	// A texture without a picture file is accepted silently; problems are reported only for a file
	// that exists.
	if (!FPackageName::TryConvertLongPackageNameToFilename(GetOutermost()->GetName(), File, TEXT(".png")) || !FPaths::FileExists(File))
	{
		return;
	}
	TArray<uint8> Bytes;
	if (!FFileHelper::LoadFileToArray(Bytes, *File))
	{
		ReportPictureProblem(File, TEXT("the picture cannot be read; the texture has no pixels"));
		return;
	}

	png_image Image;
	std::memset(&Image, 0, sizeof(Image));
	// libpng refuses an image structure whose version is not set, and needs the other fields
	// zeroed first.
	Image.version = PNG_IMAGE_VERSION;
	if (!png_image_begin_read_from_memory(&Image, Bytes.GetData(), static_cast<size_t>(Bytes.Num())))
	{
		ReportPictureProblem(File, FString::Printf(TEXT("not a PNG picture (%s); the texture has no pixels"), Image.message));
		png_image_free(&Image);
		return;
	}
	if (Image.width == 0 || Image.height == 0 || Image.width > MaxPictureSide || Image.height > MaxPictureSide)
	{
		ReportPictureProblem(File, FString::Printf(TEXT("the picture is %u x %u pixels, more than the %u a side a texture can have; the texture has no pixels"), Image.width, Image.height, MaxPictureSide));
		png_image_free(&Image);
		return;
	}
	// FColor's bytes lie in memory as B, G, R, A on little-endian machines.
	Image.format = PLATFORM_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
	TArray<FColor> Read;
	// The side limit also keeps this product in range: 16384 x 16384 is 268435456, which fits an
	// int32.
	Read.SetNumUninitialized(static_cast<int32>(Image.width * Image.height));
	// A row stride of 0 means tightly packed rows, matching the array's layout. On success this
	// call releases libpng's state itself.
	if (!png_image_finish_read(&Image, nullptr, Read.GetData(), 0, nullptr))
	{
		ReportPictureProblem(File, FString::Printf(TEXT("the picture is damaged (%s); the texture has no pixels"), Image.message));
		png_image_free(&Image);
		return;
	}
	const int32 Width = static_cast<int32>(Image.width);
	const int32 Height = static_cast<int32>(Image.height);
	if ((SizeX != 0 || SizeY != 0) && (SizeX != Width || SizeY != Height))
	{
		ReportPictureProblem(File, FString::Printf(TEXT("the picture is %d x %d pixels, the asset says %d x %d; the picture's size is kept"), Width, Height, SizeX, SizeY));
	}
	SizeX = Width;
	SizeY = Height;
	Pixels = MoveTemp(Read);
}
