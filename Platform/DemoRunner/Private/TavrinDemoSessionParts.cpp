#include "TavrinDemoSessionParts.h"

#include "Player/TavrinExampleCharacter.h"
#include "Player/TavrinResourceComponent.h"

FString TavrinDemoSessionParts::Holdings(const ATavrinExampleCharacter* Character)
{
	FString Text;
	for (const FTavrinItemCost& Line : Character->Resources->GetResources())
	{
		Text += FString::Printf(TEXT("%s%s %d"), Text.IsEmpty() ? TEXT("") : TEXT(", "), *Line.ItemId.ToString(), Line.Count);
	}
	return Text.IsEmpty() ? FString(TEXT("nothing")) : Text;
}

FString TavrinDemoSessionParts::Flat(const FVector& Location)
{
	return FString::Printf(TEXT("(%.0f, %.0f)"), Location.X, Location.Y);
}
