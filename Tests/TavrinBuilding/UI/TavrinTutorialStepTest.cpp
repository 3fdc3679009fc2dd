// The tutorial step as scripts and designers see it: its fields in order, which of them a designer
// edits and which only the HUD writes, and what a new step holds.
#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "UI/TavrinTutorialStep.h"

#include <gtest/gtest.h>

TEST(TavrinTutorialStep, FieldsInOrderWithTheirFlagsAndDefaults)
{
	const EPropertyFlags Editable = CPF_Edit | CPF_BlueprintVisible;
	const struct
	{
		const TCHAR* Name;
		EPropertyFlags Required;
		EPropertyFlags Forbidden;
	} Fields[] = {
		{ TEXT("Text"), Editable, CPF_BlueprintReadOnly },
		{ TEXT("Check"), Editable, CPF_BlueprintReadOnly },
		{ TEXT("Count"), Editable, CPF_BlueprintReadOnly },
		{ TEXT("TargetOwner"), Editable, CPF_BlueprintReadOnly },
		{ TEXT("Progress"), CPF_BlueprintVisible | CPF_BlueprintReadOnly, CPF_Edit },
	};
	TArray<FString> Order;
	for (TFieldIterator<FProperty> It(FTavrinTutorialStep::StaticStruct()); It; ++It)
	{
		Order.Add(It->GetName());
	}
	TArray<FString> Expected;
	for (const auto& Field : Fields)
	{
		Expected.Add(Field.Name);
		const FProperty* Property = FindFProperty<FProperty>(FTavrinTutorialStep::StaticStruct(), Field.Name);
		ASSERT_NE(Property, nullptr) << Field.Name;
		EXPECT_TRUE(Property->HasAllPropertyFlags(Field.Required)) << Field.Name;
		EXPECT_FALSE(Property->HasAnyPropertyFlags(Field.Forbidden)) << Field.Name;
	}
	EXPECT_EQ(Order, Expected);

	// A step counts from a count of one; a count of 0 or less makes a tip that never completes.
	FTavrinTutorialStep Step;
	EXPECT_EQ(Step.Count, 1);
	EXPECT_EQ(Step.Progress, 0);
	EXPECT_TRUE(Step.IsCounted());
	EXPECT_FALSE(Step.IsComplete());
	Step.Progress = 1;
	EXPECT_TRUE(Step.IsComplete());
	Step.Count = 0;
	Step.Progress = 5;
	EXPECT_FALSE(Step.IsCounted());
	EXPECT_FALSE(Step.IsComplete());
}
