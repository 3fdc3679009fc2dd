// The pixels of a texture, which the engine keeps in its render resources and this platform keeps
// private to the texture: the painter reads them, tests give a texture made in code a picture.
#pragma once

#include "CoreMinimal.h"

class UTexture2D;

struct HEADLESS_API FTextureTestAccess
{
	/** sRGB-encoded, straight alpha, GetSizeX() by GetSizeY() row by row from the top; empty without a picture. */
	static const TArray<FColor>& GetPixels(const UTexture2D& Texture);
	/** Gives the texture a picture of Width x Height pixels (false, nothing changed, when the count is not Width x Height). */
	static bool SetPixels(UTexture2D& Texture, int32 Width, int32 Height, TArray<FColor> Pixels);
};
