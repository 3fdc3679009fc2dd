// A content widget that overrides its content's desired width and height, or bounds them.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/ContentWidget.h"
#include "SizeBox.generated.h"

// Each limit is a pair: a number and a bOverride_ flag that says whether the number counts. The
// flag is needed because 0 is a valid size: a width of 0 with its flag off leaves the content's
// own width, while 0 with the flag on asks for no width at all.
UCLASS()
class UMG_API USizeBox : public UContentWidget
{
	GENERATED_BODY()

public:
	// EditCondition finds the flag by its name in a string, so renaming a flag means changing the
	// string too; it governs editing only.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Child Layout", meta = (EditCondition = "bOverride_WidthOverride"))
	float WidthOverride = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Child Layout", meta = (EditCondition = "bOverride_HeightOverride"))
	float HeightOverride = 0.0f;

	// A lower bound: content that wants 80 gets 100 from a minimum of 100, and content that wants
	// 120 keeps it.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Child Layout", meta = (EditCondition = "bOverride_MinDesiredWidth"))
	float MinDesiredWidth = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Child Layout", meta = (EditCondition = "bOverride_MinDesiredHeight"))
	float MinDesiredHeight = 0.0f;

	// An upper bound: content that wants 120 gets 100 from a maximum of 100; the default 0 bounds
	// nothing while its flag is off.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Child Layout", meta = (EditCondition = "bOverride_MaxDesiredWidth"))
	float MaxDesiredWidth = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Child Layout", meta = (EditCondition = "bOverride_MaxDesiredHeight"))
	float MaxDesiredHeight = 0.0f;

	UPROPERTY(EditAnywhere, Category = "Child Layout")
	bool bOverride_WidthOverride = false;

	UPROPERTY(EditAnywhere, Category = "Child Layout")
	bool bOverride_HeightOverride = false;

	UPROPERTY(EditAnywhere, Category = "Child Layout")
	bool bOverride_MinDesiredWidth = false;

	UPROPERTY(EditAnywhere, Category = "Child Layout")
	bool bOverride_MinDesiredHeight = false;

	UPROPERTY(EditAnywhere, Category = "Child Layout")
	bool bOverride_MaxDesiredWidth = false;

	UPROPERTY(EditAnywhere, Category = "Child Layout")
	bool bOverride_MaxDesiredHeight = false;

	void SetWidthOverride(float InWidthOverride);
	void ClearWidthOverride();
	void SetHeightOverride(float InHeightOverride);
	void ClearHeightOverride();
	void SetMinDesiredWidth(float InMinDesiredWidth);
	void ClearMinDesiredWidth();
	void SetMinDesiredHeight(float InMinDesiredHeight);
	void ClearMinDesiredHeight();
	void SetMaxDesiredWidth(float InMaxDesiredWidth);
	void ClearMaxDesiredWidth();
	void SetMaxDesiredHeight(float InMaxDesiredHeight);
	void ClearMaxDesiredHeight();

protected:
	// The panel base makes the content's slot from this class.
	virtual UClass* GetSlotClass() const override;
};
