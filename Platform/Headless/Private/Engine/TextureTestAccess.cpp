/*
 * Gives direct access to a texture's stored pixels, replacing size and pixels together.
 */
#include "Engine/TextureTestAccess.h"
#include "Engine/Texture2D.h"

const TArray<FColor>& FTextureTestAccess::GetPixels(const UTexture2D& Texture)
{
	return Texture.Pixels;
}

bool FTextureTestAccess::SetPixels(UTexture2D& Texture, int32 Width, int32 Height, TArray<FColor> Pixels)
{
	// The 64-bit product keeps 65536 by 65536 from wrapping to 0 and matching an empty array.
	if (Width <= 0 || Height <= 0 || static_cast<int64>(Width) * Height != Pixels.Num())
	{
		return false;
	}
	Texture.SizeX = Width;
	Texture.SizeY = Height;
	Texture.Pixels = MoveTemp(Pixels);
	return true;
}
