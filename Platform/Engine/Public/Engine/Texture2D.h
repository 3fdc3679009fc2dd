// A two-dimensional texture asset (icons and interface pictures, in this project): its size in
// pixels and, when a picture <asset>.png lies beside the asset file, that picture's pixels.
#pragma once

#include "CoreMinimal.h"
#include "Engine/Texture.h"
#include "Texture2D.generated.h"

UCLASS(BlueprintType)
class ENGINE_API UTexture2D : public UTexture
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, Category=Texture)
	int32 SizeX = 0;

	UPROPERTY(EditAnywhere, Category=Texture)
	int32 SizeY = 0;

	int32 GetSizeX() const { return SizeX; }
	int32 GetSizeY() const { return SizeY; }

	virtual void PostLoad() override;

private:
	friend struct FTextureTestAccess;

	/** Reads the picture beside the asset file, when there is one. */
	void LoadPixels();

	/** sRGB-encoded, straight alpha, row by row from the top; empty when the texture has no picture. */
	TArray<FColor> Pixels;
};
