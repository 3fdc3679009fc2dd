// Loading assets with their references: dependency order, cycles, soft references, identity.
#include "AssetTestSupport.h"
#include "AssetTestTypes.h"
#include "UObject/Package.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/UObjectGlobals.h"

namespace
{
	using FAssetLoadingTest = FAssetTest;

	// Checks how the loader builds a graph of assets that refer to each other. Each test loads one
	// root by path, looks up the other assets in memory to compare pointers, then reads the
	// journal that PostLoad writes to see what ran and in which order. Loaded objects and the
	// journal outlive a single load, so the tests use separate fixture folders and look for
	// journal entries by name. Two tests first assert that their assets are not in memory yet,
	// because an earlier load would leave nothing to observe.
	UAssetTestNode* Find(const TCHAR* Path)
	{
		return Cast<UAssetTestNode>(StaticFindObject(UAssetTestNode::StaticClass(), nullptr, Path));
	}

	// Returns the first entry that starts with the prefix, so "Leaf" matches "Leaf" but not
	// "CycleLeaf", and "Middle" finds "Middle:Next=1" without spelling out the suffix. INDEX_NONE
	// is -1, which sorts before every real index.
	int32 IndexIn(const TArray<FString>& Entries, const FString& Prefix)
	{
		for (int32 Index = 0; Index < Entries.Num(); ++Index)
		{
			if (Entries[Index].StartsWith(Prefix, ESearchCase::CaseSensitive))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}
}

TEST_F(FAssetLoadingTest, ReferencesLoadFirstAndPostLoadRunsDependenciesFirst)
{
	// Find only searches memory and never loads, so null here means that the load of Top below is
	// what brings Middle in.
	ASSERT_EQ(Find(TEXT("/AssetTests/Order/Middle.Middle")), nullptr) << "the fixture must not be loaded before this test";
	FStderrCapture Errors;
	UAssetTestNode* Top = LoadObject<UAssetTestNode>(nullptr, TEXT("/AssetTests/Order/Top.Top"));
	// Lines() ends the capture on its first call and returns the stored lines after that. The
	// message is evaluated only when the check fails, so front() is never asked of an empty list.
	EXPECT_TRUE(Errors.Lines().empty()) << Errors.Lines().front();
	ASSERT_NE(Top, nullptr);

	UAssetTestNode* Middle = Find(TEXT("/AssetTests/Order/Middle.Middle"));
	UAssetTestNode* Leaf = Find(TEXT("/AssetTests/Order/Leaf.Leaf"));
	ASSERT_NE(Middle, nullptr);
	ASSERT_NE(Leaf, nullptr);
	EXPECT_EQ(Top->Value, 3);
	EXPECT_EQ(Top->Next, Middle);
	EXPECT_EQ(Middle->Next, Leaf);
	EXPECT_EQ(Leaf->Label, FString(TEXT("leaf")));
	EXPECT_EQ(Leaf->Next, nullptr);
	// "Children=" then "+Children=" with the class decoration; struct members and map values are references too.
	ASSERT_EQ(Top->Children.Num(), 2);
	EXPECT_EQ(Top->Children[0], Leaf);
	EXPECT_EQ(Top->Children[1], Middle);
	EXPECT_EQ(Top->Slot.Label, FName(TEXT("Mid")));
	EXPECT_EQ(Top->Slot.Target, Middle);
	// Find returns a pointer to the map's value, itself a pointer: null means the key is absent,
	// while a reference that failed to resolve would show up in *Down.
	UAssetTestNode* const* Down = Top->Named.Find(FName(TEXT("Down")));
	ASSERT_NE(Down, nullptr);
	EXPECT_EQ(*Down, Leaf) << "a package name alone names its asset";

	// Each once, dependencies first, and each saw its reference already filled.
	const TArray<FString> Journal = FAssetTestJournal::Get();
	const int32 LeafAt = IndexIn(Journal, TEXT("Leaf"));
	const int32 MiddleAt = IndexIn(Journal, TEXT("Middle"));
	const int32 TopAt = IndexIn(Journal, TEXT("Top"));
	// Asserting Leaf alone is enough for the order checks: with LeafAt at least 0, a missing
	// Middle or Top has index -1 and fails its less-than.
	ASSERT_NE(LeafAt, INDEX_NONE);
	EXPECT_LT(LeafAt, MiddleAt);
	EXPECT_LT(MiddleAt, TopAt);
	EXPECT_EQ(Journal[MiddleAt], FString(TEXT("Middle:Next=1")));
	EXPECT_EQ(Journal[TopAt], FString(TEXT("Top:Next=2")));
	for (const UAssetTestNode* Node : {Top, Middle, Leaf})
	{
		EXPECT_EQ(Node->PostLoadCount, 1) << *Node->GetName();
		EXPECT_TRUE(Node->HasAllFlags(RF_Public | RF_Standalone | RF_WasLoaded | RF_LoadCompleted)) << *Node->GetName();
		// HasAnyFlags must be false, so neither pending flag may remain; one left over would mark
		// the object as still waiting for a load step.
		EXPECT_FALSE(Node->HasAnyFlags(RF_NeedLoad | RF_NeedPostLoad)) << *Node->GetName();
		// The asset sits directly in its package, with no object between them, and the package
		// carries the full path: Leaf lives in "/AssetTests/Order/Leaf".
		EXPECT_EQ(Node->GetOuter(), Node->GetOutermost());
		EXPECT_EQ(Node->GetOuter()->GetName(), FString(TEXT("/AssetTests/Order/")) + Node->GetName());
	}

	// A soft reference is kept as a path and not loaded with the asset.
	EXPECT_EQ(Top->Later.ToString(), FString(TEXT("/AssetTests/Order/Unloaded.Unloaded")));
	// This has to come before LoadSynchronous, which brings the asset into memory and would make
	// the check meaningless.
	EXPECT_EQ(Find(TEXT("/AssetTests/Order/Unloaded.Unloaded")), nullptr);
	UAssetTestNode* Unloaded = Top->Later.LoadSynchronous();
	ASSERT_NE(Unloaded, nullptr);
	EXPECT_EQ(Unloaded->Value, 99);
}

// CycleA refers to CycleB, CycleB to CycleC and CycleC back to CycleA, so no order can put every
// dependency first. The loader therefore needs all the objects to exist before it fills
// references, and all references filled before the first PostLoad in the cycle.
TEST_F(FAssetLoadingTest, ACycleIsCreatedThenFilledThenPostLoadedOnceInDiscoveryOrder)
{
	FStderrCapture Errors;
	// Entering at CycleA fixes the order of discovery as A, B, C; entering elsewhere would change
	// the journal expected below.
	UAssetTestNode* A = LoadObject<UAssetTestNode>(nullptr, TEXT("/AssetTests/Cycle/CycleA.CycleA"));
	EXPECT_TRUE(Errors.Lines().empty());
	ASSERT_NE(A, nullptr);
	UAssetTestNode* B = Find(TEXT("/AssetTests/Cycle/CycleB.CycleB"));
	UAssetTestNode* C = Find(TEXT("/AssetTests/Cycle/CycleC.CycleC"));
	ASSERT_NE(B, nullptr);
	ASSERT_NE(C, nullptr);
	EXPECT_EQ(A->Next, B);
	EXPECT_EQ(B->Next, C);
	EXPECT_EQ(C->Next, A);
	ASSERT_EQ(B->Children.Num(), 1);

	// The leaf outside the cycle comes first; within the cycle, the order of discovery. Every
	// member saw the next one filled, also the last one, whose Next is the first.
	const TArray<FString> Journal = FAssetTestJournal::Filter(TEXT("Cycle"));
	const TArray<FString> Expected = {TEXT("CycleLeaf"), TEXT("CycleA:Next=11"), TEXT("CycleB:Next=12"), TEXT("CycleC:Next=10")};
	// Comparing the whole array also catches a second PostLoad or an extra entry, which comparing
	// positions would miss.
	EXPECT_EQ(Journal, Expected);
	for (const UAssetTestNode* Node : {A, B, C, B->Children[0]})
	{
		EXPECT_EQ(Node->PostLoadCount, 1) << *Node->GetName();
	}
}

TEST_F(FAssetLoadingTest, EveryEntryPointReturnsTheSameObjectOnEveryLoad)
{
	// Each asset is first loaded through a different entry point, then through all of them.
	using FLoader = UObject* (*)(const TCHAR*);
	struct FEntryPoint
	{
		const TCHAR* Name;
		// A plain function pointer suffices because the lambdas capture nothing. The return type
		// must be exactly UObject*, so the lambdas whose call yields a UAssetTestNode* spell it
		// out.
		FLoader Load;
	};
	const FEntryPoint EntryPoints[] = {
		{TEXT("LoadObject"), [](const TCHAR* Path) -> UObject* { return LoadObject<UAssetTestNode>(nullptr, Path); }},
		{TEXT("StaticLoadObject"), [](const TCHAR* Path) { return StaticLoadObject(UAssetTestNode::StaticClass(), nullptr, Path); }},
		{TEXT("TSoftObjectPtr::LoadSynchronous"), [](const TCHAR* Path) -> UObject* { return TSoftObjectPtr<UAssetTestNode>(FSoftObjectPath(Path)).LoadSynchronous(); }},
		{TEXT("FSoftObjectPath::TryLoad"), [](const TCHAR* Path) { return FSoftObjectPath(Path).TryLoad(); }},
	};
	const TCHAR* Paths[] = {TEXT("/AssetTests/Same/SameA.SameA"), TEXT("/AssetTests/Same/SameB.SameB"), TEXT("/AssetTests/Same/SameC.SameC"), TEXT("/AssetTests/Same/SameD.SameD")};
	// First picks both the asset and the entry point that loads it first, so the two arrays must
	// keep the same length. With First = 2, SameC is loaded through TSoftObjectPtr and must hold
	// the value 42.
	for (int32 First = 0; First < 4; ++First)
	{
		// If the asset were already in memory, the first entry point would merely find it and its
		// loading path would go untested.
		ASSERT_EQ(Find(Paths[First]), nullptr);
		UObject* Loaded = EntryPoints[First].Load(Paths[First]);
		ASSERT_NE(Loaded, nullptr) << EntryPoints[First].Name;
		EXPECT_EQ(CastChecked<UAssetTestNode>(Loaded)->Value, 40 + First);
		for (const FEntryPoint& Again : EntryPoints)
		{
			for (int32 Round = 0; Round < 2; ++Round)
			{
				// Four entry points in two rounds give eight more loads of each asset, including a
				// repeat of the one that loaded it first.
				EXPECT_EQ(Again.Load(Paths[First]), Loaded) << Again.Name << " after " << EntryPoints[First].Name;
			}
		}
		EXPECT_EQ(CastChecked<UAssetTestNode>(Loaded)->PostLoadCount, 1);
	}
	// The same object under the other spellings of its path.
	UObject* A = Find(Paths[0]);
	// These spellings are the package name alone, the class name with a quoted path, and the path
	// in lower case. Each must resolve to the object in memory instead of creating a second one.
	EXPECT_EQ(LoadObject<UAssetTestNode>(nullptr, TEXT("/AssetTests/Same/SameA")), A);
	EXPECT_EQ(LoadObject<UAssetTestNode>(nullptr, TEXT("AssetTestNode'/AssetTests/Same/SameA.SameA'")), A);
	EXPECT_EQ(LoadObject<UObject>(nullptr, TEXT("/assettests/same/samea.samea")), A);
}

// Loading Eager runs a PostLoad that loads Inner, and Inner's Next points back at Eager. The
// loader has to accept a load started inside a PostLoad and resolve the reference to an object
// whose own PostLoad has not returned yet.
TEST_F(FAssetLoadingTest, APostLoadMayLoadAnAssetThatRefersBackToIt)
{
	FStderrCapture Errors;
	UAssetTestEager* Eager = LoadObject<UAssetTestEager>(nullptr, TEXT("/AssetTests/Nested/Eager.Eager"));
	EXPECT_TRUE(Errors.Lines().empty()) << Errors.Lines().front();
	ASSERT_NE(Eager, nullptr);
	UAssetTestNode* Inner = Find(TEXT("/AssetTests/Nested/Inner.Inner"));
	ASSERT_NE(Inner, nullptr);
	EXPECT_EQ(Eager->Loaded, Inner);
	EXPECT_EQ(Inner->Next, Eager) << "the object being post-loaded is found, not loaded a second time";
	EXPECT_EQ(Inner->PostLoadCount, 1);
	EXPECT_EQ(Eager->PostLoadCount, 1);
	// The inner load finishes inside the outer PostLoad.
	const TArray<FString> Journal = FAssetTestJournal::Filter(TEXT("Eager"));
	const TArray<FString> Expected = {TEXT("Eager")};
	EXPECT_EQ(Journal, Expected);
	// Inner's entry comes first although Eager's load began earlier, because the nested load is
	// complete before Eager writes its own entry.
	EXPECT_LT(IndexIn(FAssetTestJournal::Get(), TEXT("Inner")), IndexIn(FAssetTestJournal::Get(), TEXT("Eager")));
}
