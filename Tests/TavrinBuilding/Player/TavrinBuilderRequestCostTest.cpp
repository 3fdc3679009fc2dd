// What pays for the builder's requests and what the HUD's cost lines show: the free adapter while
// free building, else the builder's own adapter or one made once from the settings' class; the
// lines of the aimed tool's cost or of the selected piece's tier.
#include "CoreMinimal.h"
#include "Player/TavrinCostAdapter_Auto.h"
#include "Player/TavrinCostAdapter_Free.h"
#include "TavrinBuilderRequestTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinRequestTest;

namespace
{
	class TavrinBuilderRequestCost : public FRequestTest
	{
	protected:
		// "Wood 4/90" per line; "-" stands for an unknown count.
		static FString Shown(const TArray<FTavrinCostLine>& CostLines)
		{
			TArray<FString> Parts;
			for (const FTavrinCostLine& CostLine : CostLines)
			{
				Parts.Add(FString::Printf(TEXT("%s %d/%s"), *CostLine.Name.ToString(), CostLine.Need, CostLine.Have < 0 ? TEXT("-") : *FString::FromInt(CostLine.Have)));
			}
			return FString::Join(Parts, TEXT(", "));
		}
	};
}

TEST_F(TavrinBuilderRequestCost, ThePayingAdapterIsTheBuildersOwnElseOneOfTheSettingsClassMadeOnce)
{
	UTavrinSettings* Mutable = GetMutableDefault<UTavrinSettings>();
	struct FCase
	{
		const TCHAR* Name;
		UClass* Configured;
		UClass* Made;
	};
	const FCase Cases[] = {
		{ TEXT("no class configured"), nullptr, UTavrinCostAdapter_Auto::StaticClass() },
		{ TEXT("the abstract base"), UTavrinCostAdapter::StaticClass(), UTavrinCostAdapter_Auto::StaticClass() },
		{ TEXT("a concrete adapter"), UFakeInventoryAdapter::StaticClass(), UFakeInventoryAdapter::StaticClass() },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Mutable->DefaultCostAdapter = Case.Configured;
		URequestTestBuilder* Fresh = AddBuilder<URequestTestBuilder>(Pawn, Set, *FString::Printf(TEXT("Fresh%s"), *FString(Case.Name).Replace(TEXT(" "), TEXT(""))));
		UTavrinCostAdapter* Made = Fresh->GetPaymentAdapter();
		ASSERT_NE(Made, nullptr);
		EXPECT_EQ(Made->GetClass(), Case.Made);
		EXPECT_EQ(Made->GetOuter(), Fresh);
		EXPECT_EQ(Fresh->GetPaymentAdapter(), Made);
		EXPECT_EQ(Fresh->GetCostAdapter(), Made);
		// The builder's own adapter wins once it has one.
		Fresh->CostAdapter = Inventory;
		EXPECT_EQ(Fresh->GetPaymentAdapter(), Inventory);
	}
}

TEST_F(TavrinBuilderRequestCost, FreeBuildingPaysThroughTheFreeAdapterAndOnlyWithTestPermission)
{
	Builder->RequestFreeBuild(true);
	EXPECT_FALSE(Builder->IsFreeBuild());
	EXPECT_EQ(Builder->GetCostAdapter(), Inventory);

	Builder->bAllowTestResources = true;
	Builder->RequestFreeBuild(true);
	ASSERT_TRUE(Builder->IsFreeBuild());
	UTavrinCostAdapter* Free = Builder->GetCostAdapter();
	ASSERT_NE(Free, nullptr);
	EXPECT_TRUE(Free->IsA<UTavrinCostAdapter_Free>());
	EXPECT_EQ(Builder->GetCostAdapter(), Free);
	EXPECT_EQ(Builder->MakePlacementContext().CostAdapter, Free);
	EXPECT_EQ(Builder->GetPaymentAdapter(), Inventory);

	Builder->RequestFreeBuild(false);
	EXPECT_FALSE(Builder->IsFreeBuild());
	EXPECT_EQ(Builder->GetCostAdapter(), Inventory);
}

TEST_F(TavrinBuilderRequestCost, CostLinesShowTheAimedToolsCostOrTheSelectedTier)
{
	Inventory->Counts.Add(FName(TEXT("Wood")), 90);
	Inventory->Counts.Add(FName(TEXT("Metal")), 2);
	Builder->SelectPiece(Block);

	// The selected tier within the piece's tiers.
	Builder->SetTier(5);
	EXPECT_EQ(Shown(Builder->GetCostLines()), TEXT("Metal 5/2"));
	Builder->SetTier(0);
	EXPECT_EQ(Shown(Builder->GetCostLines()), TEXT("Wood 10/90"));
	EXPECT_EQ(Shown(Builder->GetPieceCostLines(Block)), TEXT("Wood 10/90"));
	EXPECT_EQ(Shown(Builder->GetPieceCostLines(nullptr)), TEXT(""));

	// Another tool shows the aim's cost, line by line as the rules listed it, without empty lines.
	Builder->SetToolMode(ETavrinToolMode::Repair);
	Builder->SetAimedCost({ Line(TEXT("Wood"), 4), Line(TEXT("Stone"), 0), Line(TEXT("Wood"), 2) });
	EXPECT_EQ(Shown(Builder->GetCostLines()), TEXT("Wood 4/90, Wood 2/90"));

	// Free building knows no counts.
	Builder->bAllowTestResources = true;
	Builder->RequestFreeBuild(true);
	EXPECT_EQ(Shown(Builder->GetCostLines()), TEXT("Wood 4/-, Wood 2/-"));

	// With the Place tool and nothing selected there is nothing to show.
	URequestTestBuilder* Unselected = AddBuilder<URequestTestBuilder>(Pawn, Set, TEXT("Unselected"));
	Unselected->SetAimedCost({ Line(TEXT("Wood"), 4) });
	EXPECT_EQ(Shown(Unselected->GetCostLines()), TEXT(""));
}
