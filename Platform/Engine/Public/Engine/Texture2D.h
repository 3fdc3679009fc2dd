// A two-dimensional texture asset (icons, in this project): as data, its size in pixels.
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
};
