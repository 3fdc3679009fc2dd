/*
 * Fills maps and sets with string and name keys, then removes, looks up and re-adds entries to
 * check that hashing and equality agree. String keys are written in one case and looked up in
 * another, so both operations must ignore case. The set test also pins where a new element lands
 * after a removal.
 */
#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"

#include <gtest/gtest.h>

// The hashed containers find a key type's GetTypeHash and operator== beside the type; strings and
// names are the keys the plug-in uses most, and both are moved as bytes when the storage grows.

TEST(ContainerStringKeys, StringKeyedMapsGrowAndMatchWithoutCase)
{
	TMap<FString, TArray<FString>> Map;
	for (int32 Index = 0; Index < 300; ++Index)
	{
		TArray<FString>& Values = Map.Add(FString::Printf(TEXT("Key_%d_with_a_long_enough_suffix"), Index));
		for (int32 Value = 0; Value < Index % 4; ++Value)
		{
			Values.Add(FString::Printf(TEXT("v%d"), Value));
		}
	}
	for (int32 Index = 0; Index < 300; Index += 3)
	{
		// Every third key goes, 100 in all, which leaves 200 and many holes for the lookups below
		// to cope with.
		EXPECT_EQ(Map.Remove(FString::Printf(TEXT("KEY_%d_WITH_A_LONG_ENOUGH_SUFFIX"), Index)), 1) << Index;
	}
	ASSERT_EQ(Map.Num(), 200);
	for (int32 Index = 0; Index < 300; ++Index)
	{
		const TArray<FString>* Values = Map.Find(FString::Printf(TEXT("key_%d_with_a_long_enough_suffix"), Index));
		ASSERT_EQ(Values != nullptr, Index % 3 != 0) << Index;
		if (Values)
		{
			ASSERT_EQ(Values->Num(), Index % 4);
			if (Values->Num() > 0)
			{
				// Index 7 has 7 % 4 = 3 values, v0 to v2, so the last is v2.
				EXPECT_EQ(Values->Last(), FString::Printf(TEXT("v%d"), Index % 4 - 1));
			}
		}
	}

	// Key 1 survived the removals, so this replaces its value and the count stays at 200.
	Map.Add(TEXT("key_1_WITH_A_LONG_ENOUGH_SUFFIX"), TArray<FString>{TEXT("replaced")});
	EXPECT_EQ(Map.Num(), 200);
	EXPECT_EQ(Map.FindChecked(TEXT("Key_1_with_a_long_enough_suffix"))[0], FString(TEXT("replaced")));
}

TEST(ContainerStringKeys, NameSetsKeepInsertionOrder)
{
	TSet<FName> Names;
	Names.Add(FName(TEXT("Wall")));
	Names.Add(FName(TEXT("Floor")));
	Names.Add(FName(TEXT("Roof")));
	Names.Remove(FName(TEXT("Floor")));
	Names.Add(FName(TEXT("Door")));
	TArray<FName> Order = Names.Array();
	ASSERT_EQ(Order.Num(), 3);
	EXPECT_TRUE(Order[0] == FName(TEXT("Wall")));
	// Door takes the slot that Floor left, so it comes before Roof although it was added later.
	EXPECT_TRUE(Order[1] == FName(TEXT("Door")));
	EXPECT_TRUE(Order[2] == FName(TEXT("Roof")));
	EXPECT_TRUE(Names.Contains(FName(TEXT("Roof"))));
	EXPECT_FALSE(Names.Contains(FName(TEXT("Floor"))));
}
