// The building subsystem as every rule reaches it: one per world, knowing each building once,
// never handing out a building that is going away, finding definitions and pieces, and refusing
// the world clear on a client.
#include "CoreMinimal.h"
#include "Engine/EngineTypes.h"
#include "UObject/UnrealType.h"
#include "Engine/World.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinWard.h"
#include "Engine/WorldSoundLog.h"
#include "Sound/SoundWave.h"
#include "Data/TavrinBuildingTestUtils.h"
#include "WorldSeamTestTypes.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;

namespace
{
	// Googletest builds a new fixture for each test, so a test starts with its own world and never
	// sees buildings or wards registered by another. Definitions, settings and class defaults are
	// not part of the world, which is why tests that change those put them back themselves.
	class TavrinBuildingSubsystem : public ::testing::Test
	{
	protected:
		FWorld World;
		// Borrowed from World, which must outlive it; the fixture neither creates nor frees it.
		UTavrinBuildingSubsystem* Subsystem = nullptr;

		void SetUp() override
		{
			Subsystem = UTavrinBuildingSubsystem::Get(World.Get());
			// A fatal failure in SetUp keeps the test body from running, so the tests use
			// Subsystem without checking it again.
			ASSERT_NE(Subsystem, nullptr);
		}
	};

}

TEST_F(TavrinBuildingSubsystem, GetReachesTheSubsystemOfTheObjectsWorldOnly)
{
	ATavrinBuilding* Building = World.SpawnBuilding();
	ASSERT_NE(Building, nullptr);
	// The lookup goes through the world of whatever object is passed in, so an actor leads to the
	// same subsystem as the world itself. Null and an asset have no world to go through and give
	// null instead of failing.
	EXPECT_EQ(UTavrinBuildingSubsystem::Get(Building), Subsystem);
	EXPECT_EQ(UTavrinBuildingSubsystem::Get(nullptr), nullptr);
	EXPECT_EQ(UTavrinBuildingSubsystem::Get(SimpleDefinition()), nullptr) << "an asset has no world";

	// A second world is kept alive next to the first, so a lookup that handed out one shared
	// instance would be caught here.
	FWorld Other;
	UTavrinBuildingSubsystem* OtherSubsystem = UTavrinBuildingSubsystem::Get(Other.Get());
	ASSERT_NE(OtherSubsystem, nullptr);
	EXPECT_NE(OtherSubsystem, Subsystem);
}

TEST_F(TavrinBuildingSubsystem, StartsWithTheUpkeepFiguresDirtyAndEverythingElseEmpty)
{
	// The expectations describe a subsystem that nothing has spawned into or asked to load. A
	// caller that reads the piece sets has to load them first, because the loaded flag starts out
	// false.
	FWorld Fresh;
	const UTavrinBuildingSubsystem* New = UTavrinBuildingSubsystem::Get(Fresh.Get());
	ASSERT_NE(New, nullptr);
	EXPECT_TRUE(New->IsUpkeepInfoDirty());
	EXPECT_TRUE(New->Buildings.IsEmpty());
	EXPECT_TRUE(New->Wards.IsEmpty());
	EXPECT_EQ(New->GetUpkeepClockOffset(), 0.0);
	EXPECT_EQ(New->GetEffects(), nullptr);
	EXPECT_FALSE(New->ArePieceSetsLoaded());
	EXPECT_FALSE(New->GetUpkeepTimerHandle().IsValid());
}

TEST_F(TavrinBuildingSubsystem, ABuildingIsListedOnceHoweverOftenItRegisters)
{
	ATavrinBuilding* First = World.SpawnBuilding();
	// Neither building is registered by hand before the list is read for Second, so spawning alone
	// must have listed it.
	ATavrinBuilding* Second = World.SpawnBuilding(FVector(1000.0f, 0.0f, 0.0f));
	ASSERT_NE(Second, nullptr);
	// Together with its spawn, First has now been registered three times. The list must still hold
	// two entries, with First in its original place, because array equality compares the order as
	// well.
	Subsystem->RegisterBuilding(First);
	Subsystem->RegisterBuilding(First);
	EXPECT_EQ(Subsystem->GetAllBuildings(), (TArray<ATavrinBuilding*>{ First, Second }));
	EXPECT_EQ(Subsystem->Buildings.Num(), 2);

	// One call undoes all three registrations; they are not counted against each other.
	Subsystem->UnregisterBuilding(First);
	EXPECT_EQ(Subsystem->GetAllBuildings(), (TArray<ATavrinBuilding*>{ Second }));
}

TEST_F(TavrinBuildingSubsystem, UnregisteringRemovesEveryEntryAndKeepsTheOthersInOrder)
{
	ATavrinBuilding* A = World.SpawnBuilding();
	ATavrinBuilding* B = World.SpawnBuilding(FVector(1000.0f, 0.0f, 0.0f));
	ATavrinBuilding* C = World.SpawnBuilding(FVector(2000.0f, 0.0f, 0.0f));
	// A second entry for the same building can only come from outside the registration.
	Subsystem->Buildings.Add(B);
	// The list now reads A, B, C, B, A. Taking out both entries of B must leave A, C, A. A removal
	// that filled the gaps from the end could give A, A, C. The doubled A also shows that
	// GetAllBuildings reports entries as they stand and does not merge duplicates.
	Subsystem->Buildings.Add(A);
	Subsystem->UnregisterBuilding(B);
	EXPECT_EQ(Subsystem->GetAllBuildings(), (TArray<ATavrinBuilding*>{ A, C, A }));
}

TEST_F(TavrinBuildingSubsystem, ABuildingBeingDestroyedIsNeitherListedNorCounted)
{
	UTavrinPieceDefinition* Block = SimpleDefinition();
	ATavrinBuilding* Kept = World.SpawnBuilding();
	ATavrinBuilding* Doomed = World.SpawnBuilding(FVector(2000.0f, 0.0f, 0.0f));
	// One piece goes to the building that stays and two to the one that goes, so the total falls
	// from 3 to 1 and the difference tells whose pieces were left out.
	Add(Kept, Block, FVector(0.0f, 0.0f, 0.0f));
	Add(Doomed, Block, FVector(2000.0f, 0.0f, 0.0f));
	Add(Doomed, Block, FVector(2400.0f, 0.0f, 0.0f));
	EXPECT_EQ(Subsystem->GetTotalPieceCount(), 3);

	// A destroyed building left in the list, as if its end of play had not unregistered it.
	const int32 Entries = Subsystem->Buildings.Num();
	// Marking the object directly skips the usual destruction, so nothing takes the entry out of
	// the list. Readers therefore have to check each entry for validity and can't rely on the list
	// being current. Code that walks Buildings directly has to do the same.
	Doomed->MarkPendingKill();
	EXPECT_EQ(Subsystem->Buildings.Num(), Entries) << "stale entries are skipped, not removed";
	EXPECT_EQ(Subsystem->GetAllBuildings(), (TArray<ATavrinBuilding*>{ Kept }));
	EXPECT_EQ(Subsystem->GetTotalPieceCount(), 1);
}

TEST_F(TavrinBuildingSubsystem, WardsRegisterOnceAndLeaveWithEveryEntry)
{
	ATavrinWard* Ward = World.Get()->SpawnActor<ATavrinWard>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
	ASSERT_NE(Ward, nullptr);
	// Drops whatever spawning the ward may have put in the list, so the count of 1 below comes
	// from the two calls that follow.
	Subsystem->Wards.Reset();
	Subsystem->RegisterWard(Ward);
	Subsystem->RegisterWard(Ward);
	EXPECT_EQ(Subsystem->Wards.Num(), 1);
	// Adding to the array directly goes round the duplicate check and gives two entries, which a
	// single unregistering has to clear.
	Subsystem->Wards.Add(Ward);
	Subsystem->UnregisterWard(Ward);
	EXPECT_TRUE(Subsystem->Wards.IsEmpty());
}

TEST_F(TavrinBuildingSubsystem, DeinitializeEmptiesTheListsAndLeavesTheActorsAlone)
{
	ATavrinBuilding* Building = World.SpawnBuilding();
	Subsystem->RegisterBuilding(Building);
	// Called by hand while the world is still running, so the building's survival can be checked
	// afterwards. The subsystem only refers to its buildings; dropping the references must not
	// destroy them.
	Subsystem->Deinitialize();
	EXPECT_TRUE(Subsystem->Buildings.IsEmpty());
	EXPECT_TRUE(Subsystem->Wards.IsEmpty());
	EXPECT_TRUE(IsValid(Building));
}

TEST_F(TavrinBuildingSubsystem, FindPieceByIdPrefersTheConfiguredPieceSets)
{
	// The sets are not loaded until asked for, and the test reads them directly, so the load has
	// to come first.
	Subsystem->EnsurePieceSets();
	ASSERT_GE(Subsystem->GetPieceSets().Num(), 1) << "the default piece set loads";
	const UTavrinPieceSet* DefaultSet = Subsystem->GetPieceSets()[0];
	const TArray<UTavrinPieceDefinition*> SetPieces = DefaultSet->GetAllPieces();
	ASSERT_FALSE(SetPieces.IsEmpty());
	// The last piece instead of the first, so a lookup that looked no further than a set's first
	// entry would fail whenever the set holds several.
	UTavrinPieceDefinition* InSet = SetPieces.Last();

	// A loose definition under the same id must not win over the set's.
	UTavrinPieceDefinition* Loose = SimpleDefinition(TEXT("PD_Shadow"));
	// Two loaded definitions now answer to one id. The order of the search decides the result:
	// configured sets first, other loaded definitions after them.
	Loose->PieceId = InSet->PieceId;
	EXPECT_EQ(Subsystem->FindPieceById(InSet->PieceId), InSet);
	// An unset id must not match a definition whose own id was never filled in.
	EXPECT_EQ(Subsystem->FindPieceById(NAME_None), nullptr);
}

TEST_F(TavrinBuildingSubsystem, FindPieceByIdFindsLoadedDefinitionsButNeverTheClassDefault)
{
	// This definition belongs to no piece set, so it can only be found by the search through
	// loaded definitions that follows the sets.
	UTavrinPieceDefinition* Loose = SimpleDefinition(TEXT("PD_Loose"));
	EXPECT_EQ(Subsystem->FindPieceById(Loose->PieceId), Loose);
	EXPECT_EQ(Subsystem->FindPieceById(FName(TEXT("PD_NothingByThisName"))), nullptr);

	// The class default is itself an object of the definition class, so a search over loaded
	// objects can come across it. It is a template and not a placeable piece, so the lookup has to
	// pass over it.
	UTavrinPieceDefinition* Defaults = GetMutableDefault<UTavrinPieceDefinition>();
	const FName Saved = Defaults->PieceId;
	// An id that nothing else carries, so a result other than null could only be the class
	// default.
	Defaults->PieceId = FName(TEXT("PD_OnlyOnTheClassDefault"));
	const UTavrinPieceDefinition* Found = Subsystem->FindPieceById(Defaults->PieceId);
	// Restored before the check, because the class default is shared by the whole process and a
	// leftover id would reach later tests.
	Defaults->PieceId = Saved;
	EXPECT_EQ(Found, nullptr);
}

TEST_F(TavrinBuildingSubsystem, PieceSetsLoadOnceAndTheDefaultSetComesFirst)
{
	EXPECT_FALSE(Subsystem->ArePieceSetsLoaded());
	Subsystem->EnsurePieceSets();
	EXPECT_TRUE(Subsystem->ArePieceSetsLoaded());
	// A copy and not a reference; otherwise the comparison after the second call would hold the
	// list against itself.
	const TArray<UTavrinPieceSet*> First = Subsystem->GetPieceSets();
	ASSERT_FALSE(First.IsEmpty());
	// Other tests take index 0 to be the default set, so this position is a rule they depend on
	// and not a detail of the loading.
	EXPECT_EQ(First[0], UTavrinSettings::Get()->DefaultPieceSet.LoadSynchronous());
	Subsystem->EnsurePieceSets();
	EXPECT_EQ(Subsystem->GetPieceSets(), First) << "no set is added twice";
}

TEST_F(TavrinBuildingSubsystem, GetPieceFromHitResolvesTheBuildingsDrawing)
{
	UTavrinPieceDefinition* Block = SimpleDefinition();
	ATavrinBuilding* Building = World.SpawnBuilding();
	Add(Building, Block, FVector(0.0f, 0.0f, 0.0f));
	// Two pieces of one definition share a batch, and the test asks for the second, so an answer
	// that simply took the first piece would be wrong.
	const int32 Id = Add(Building, Block, FVector(400.0f, 0.0f, 0.0f));
	// The batches are read only after a tick has given the building the chance to bring its
	// drawing up to date.
	World.Tick();
	ASSERT_EQ(Building->GetRenderBatches().Num(), 1);
	const FTavrinRenderBatch& Batch = Building->GetRenderBatches()[0];
	// An instance index is a position in the batch and not a piece id. InstancePieceIds translates
	// one into the other, and GetPieceFromHit has to make the same translation.
	const int32 Instance = Batch.InstancePieceIds.IndexOfByKey(Id);
	ASSERT_NE(Instance, INDEX_NONE);

	// The building and the piece are reported separately. A hit on a building that leads to no
	// piece returns false and still names the building, with piece id 0. With two pieces drawn as
	// instances 0 and 1, the index equal to the count, 2, is the first one beyond the batch.
	const struct
	{
		const char* Name;
		AActor* Actor;
		UPrimitiveComponent* Component;
		int32 Item;
		bool bExpected;
		ATavrinBuilding* ExpectedBuilding;
		int32 ExpectedId;
	} Cases[] = {
		{ "instance of a held piece", Building, Batch.Component, Instance, true, Building, Id },
		{ "instance index beyond the batch", Building, Batch.Component, Batch.InstancePieceIds.Num(), false, Building, 0 },
		{ "building without component", Building, nullptr, Instance, false, Building, 0 },
		{ "no actor", nullptr, nullptr, INDEX_NONE, false, nullptr, 0 },
	};
	for (const auto& Case : Cases)
	{
		FHitResult Hit;
		Hit.Actor = Case.Actor;
		Hit.Component = Case.Component;
		Hit.Item = Case.Item;
		ATavrinBuilding* OutBuilding = nullptr;
		// Starts at -1 while failures expect 0, so a method that returned early without writing
		// its outputs would be noticed.
		int32 OutPieceId = -1;
		EXPECT_EQ(Subsystem->GetPieceFromHit(Hit, OutBuilding, OutPieceId), Case.bExpected) << Case.Name;
		EXPECT_EQ(OutBuilding, Case.ExpectedBuilding) << Case.Name;
		EXPECT_EQ(OutPieceId, Case.ExpectedId) << Case.Name;
	}
}

TEST_F(TavrinBuildingSubsystem, GetPieceFromHitOnAPieceActor)
{
	UTavrinPieceDefinition* Block = SimpleDefinition();
	ATavrinBuilding* Building = World.SpawnBuilding();
	const int32 Id = Add(Building, Block, FVector(0.0f, 0.0f, 0.0f));
	// The wards are spawned by hand and tied to a piece through InitPiece, which allows
	// combinations that ordinary placing would not give: no building, or an id the building
	// doesn't hold.
	ATavrinWard* Bound = World.Get()->SpawnActor<ATavrinWard>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
	ATavrinWard* Loose = World.Get()->SpawnActor<ATavrinWard>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
	ATavrinWard* Orphaned = World.Get()->SpawnActor<ATavrinWard>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
	ASSERT_TRUE(Bound && Loose && Orphaned);
	Bound->InitPiece(Building, Id, Block, 0);
	// Id 7 is given without a building, and the expected id is 0: with no building to belong to,
	// the number is not passed on.
	Loose->InitPiece(nullptr, 7, Block, 0);
	// The building never handed out this id, yet it is expected back along with the building, next
	// to a result of false. Callers must therefore go by the return value and not by a non-zero
	// id.
	Orphaned->InitPiece(Building, Id + 100, Block, 0);

	const struct
	{
		const char* Name;
		AActor* Actor;
		bool bExpected;
		ATavrinBuilding* ExpectedBuilding;
		int32 ExpectedId;
	} Cases[] = {
		{ "actor of a held piece", Bound, true, Building, Id },
		{ "actor without building", Loose, false, nullptr, 0 },
		{ "actor of a piece the building no longer holds", Orphaned, false, Building, Id + 100 },
	};
	for (const auto& Case : Cases)
	{
		// No component and no item are set: for a piece actor, the actor alone has to be enough.
		FHitResult Hit;
		Hit.Actor = Case.Actor;
		ATavrinBuilding* OutBuilding = nullptr;
		int32 OutPieceId = -1;
		EXPECT_EQ(Subsystem->GetPieceFromHit(Hit, OutBuilding, OutPieceId), Case.bExpected) << Case.Name;
		EXPECT_EQ(OutBuilding, Case.ExpectedBuilding) << Case.Name;
		EXPECT_EQ(OutPieceId, Case.ExpectedId) << Case.Name;
	}
}

TEST_F(TavrinBuildingSubsystem, ClearAllBuildingsDestroysTheWorldsBuildings)
{
	ATavrinBuilding* A = World.SpawnBuilding();
	ATavrinBuilding* B = World.SpawnBuilding(FVector(1000.0f, 0.0f, 0.0f));
	// Only A gets a piece, so the clear is shown to take buildings without pieces as well.
	Add(A, SimpleDefinition(), FVector(0.0f, 0.0f, 0.0f));
	Subsystem->SetLastUpkeepTime(123.0);
	Subsystem->ClearAllBuildings();
	// IsValid reads the object's own flags, so these checks come straight after the clear, before
	// garbage collection could free the destroyed actors.
	EXPECT_FALSE(IsValid(A));
	EXPECT_FALSE(IsValid(B));
	EXPECT_TRUE(Subsystem->Buildings.IsEmpty());
	EXPECT_EQ(Subsystem->GetTotalPieceCount(), 0);
	EXPECT_EQ(Subsystem->GetLastUpkeepTime(), 123.0) << "nothing but the buildings is reset";
}

TEST_F(TavrinBuildingSubsystem, ClearAllBuildingsOnANetworkClientDoesNothing)
{
	ATavrinBuilding* Building = World.SpawnBuilding();
	const ENetMode Saved = World.Get()->GetNetMode();
	World.Get()->SetNetMode(NM_Client);
	Subsystem->ClearAllBuildings();
	// The mode is put back before the checks, so they and the end of the world run in the mode the
	// world started with.
	World.Get()->SetNetMode(Saved);
	EXPECT_TRUE(IsValid(Building));
	EXPECT_EQ(Subsystem->GetAllBuildings(), (TArray<ATavrinBuilding*>{ Building }));
}

// The reason reaches the subsystem's listeners and the played event: a demolition sounds like one
// even when the tier has a sound of its own for pieces destroyed.
TEST_F(TavrinBuildingSubsystem, RemovePieceRemovesAsDemolished)
{
	Subsystem->EnsurePieceSets();
	ASSERT_FALSE(Subsystem->GetPieceSets().IsEmpty());
	// The expected sound comes from the default set, so the set has to be loaded first. If it had
	// no such sound, the comparison at the end would prove nothing, hence the assertion.
	USoundBase* Demolish = UTavrinPieceSet::GetSound(Subsystem->GetPieceSets()[0], ETavrinSoundKind::Demolish);
	ASSERT_NE(Demolish, nullptr);

	UTavrinPieceDefinition* Block = SimpleDefinition();
	// Gives the tier a competing sound; without it, a removal that ignored the reason could still
	// end up with the right one.
	Block->Tiers[0].DestroySound = NewObject<USoundWave>();
	ATavrinBuilding* Building = World.SpawnBuilding();
	const int32 Id = Add(Building, Block, FVector(0.0f, 0.0f, 0.0f));
	// Keeps the building from being emptied by the removal, so FindPiece is later asked of a
	// building that still holds a piece.
	Add(Building, Block, FVector(400.0f, 0.0f, 0.0f));
	World.Tick();

	// Both refusals come before the listener is bound and the log is cleared, so they are judged
	// by their return values alone.
	EXPECT_FALSE(Subsystem->RemovePiece(nullptr, Id));
	EXPECT_FALSE(Subsystem->RemovePiece(Building, Id + 100));
	USubsystemEventListener* Listener = NewObject<USubsystemEventListener>();
	Subsystem->OnPieceRemoved.AddDynamic(Listener, &USubsystemEventListener::HandleRemoved);
	// Placing the pieces may have made sounds of its own. From here on, the log holds what the
	// removal causes.
	FWorldSoundLog::Get(World.Get()).Reset();
	EXPECT_TRUE(Subsystem->RemovePiece(Building, Id));
	Subsystem->OnPieceRemoved.RemoveDynamic(Listener, &USubsystemEventListener::HandleRemoved);
	// Each list must equal a list of one entry, which proves both the value and that the event was
	// sent exactly once.
	EXPECT_EQ(Listener->RemovedIds, (TArray<int32>{ Id }));
	EXPECT_EQ(Listener->Reasons, (TArray<ETavrinPieceEventType>{ ETavrinPieceEventType::Demolished }));
	EXPECT_EQ(Listener->Pieces, (TArray<UTavrinPieceDefinition*>{ Block }));
	EXPECT_EQ(Building->FindPiece(Id), nullptr);
	// The log is read after a tick, so a sound that is held back until the end of the frame is
	// counted too.
	World.Tick();
	const TArray<FWorldSoundLogEntry>& Sounds = FWorldSoundLog::Get(World.Get()).GetEntries();
	// Exactly one entry: the demolition sound replaces the tier's own and is not played on top of
	// it.
	ASSERT_EQ(Sounds.Num(), 1);
	EXPECT_EQ(Sounds[0].Sound, Demolish);
}

TEST_F(TavrinBuildingSubsystem, GetTimeIsTheWorldsGameTime)
{
	const float Before = Subsystem->GetTime();
	// Two ticks of half a second add up to the 1.0 expected below. Only the difference is
	// compared, since the world's clock need not start at zero.
	World.Tick(0.5f, 2);
	EXPECT_FLOAT_EQ(Subsystem->GetTime() - Before, 1.0f);
	EXPECT_FLOAT_EQ(Subsystem->GetTime(), World.Get()->GetTimeSeconds());
}

// Scripts, widgets and saved graphs bind to these names and flags.
TEST(TavrinBuildingSubsystemReflection, OffersItsEventsAndScriptFunctionsByName)
{
	// Everything here is read from the class description, so the test needs neither a world nor
	// the fixture.
	const UClass* Class = UTavrinBuildingSubsystem::StaticClass();
	EXPECT_TRUE(Class->IsChildOf(UWorldSubsystem::StaticClass()));

	// Two signatures are each shared by a pair of events: upgraded with repaired, and damaged with
	// decayed. Changing the parameters for one event of a pair therefore changes the other. The
	// suffix is the one the engine's header tool gives to the functions behind delegates.
	const struct
	{
		const TCHAR* Name;
		const TCHAR* Signature;
	} Events[] = {
		{ TEXT("OnPiecePlaced"), TEXT("TavrinPiecePlacedSignature__DelegateSignature") },
		{ TEXT("OnPieceRemoved"), TEXT("TavrinPieceRemovedSignature__DelegateSignature") },
		{ TEXT("OnPieceDamaged"), TEXT("TavrinPieceDamagedSignature__DelegateSignature") },
		{ TEXT("OnPieceUpgraded"), TEXT("TavrinPieceActionSignature__DelegateSignature") },
		{ TEXT("OnPieceRepaired"), TEXT("TavrinPieceActionSignature__DelegateSignature") },
		{ TEXT("OnPieceDecayed"), TEXT("TavrinPieceDamagedSignature__DelegateSignature") },
	};
	for (const auto& Event : Events)
	{
		// The cast gives null both for a missing property and for one that is no multicast
		// delegate, so the assertion below covers the two cases.
		const FMulticastDelegateProperty* Property = CastField<FMulticastDelegateProperty>(Class->FindPropertyByName(FName(Event.Name)));
		ASSERT_NE(Property, nullptr) << Event.Name;
		EXPECT_TRUE(Property->HasAllPropertyFlags(CPF_BlueprintAssignable)) << Event.Name;
		ASSERT_NE(Property->SignatureFunction, nullptr) << Event.Name;
		EXPECT_EQ(Property->SignatureFunction->GetName(), FString(Event.Signature)) << Event.Name;
	}
	// The loop above has already asserted that this property and its signature exist, and a failed
	// assertion leaves the test, so the chain is followed without checks.
	const UFunction* Removed = CastField<FMulticastDelegateProperty>(Class->FindPropertyByName(TEXT("OnPieceRemoved")))->SignatureFunction;
	TArray<FString> Parameters;
	// Fields are visited in the order of declaration, so swapping two parameters fails just as
	// renaming one does.
	for (TFieldIterator<FProperty> It(Removed); It; ++It)
	{
		Parameters.Add(It->GetName());
	}
	EXPECT_EQ(Parameters, (TArray<FString>{ TEXT("Building"), TEXT("PieceId"), TEXT("Piece"), TEXT("Reason") }));

	// Transient properties are left out when an object is saved, so these three must be set up
	// again at run time.
	for (const TCHAR* Member : { TEXT("PieceSets"), TEXT("DamageTableOverride"), TEXT("Effects") })
	{
		const FProperty* Property = Class->FindPropertyByName(FName(Member));
		ASSERT_NE(Property, nullptr) << Member;
		EXPECT_TRUE(Property->HasAllPropertyFlags(CPF_Transient)) << Member;
	}

	// The flags are a minimum: a function may carry more of them. The two functions that change
	// the world are marked for the authority only, but that mark stops script calls alone. Native
	// code still reaches the body, which is why ClearAllBuildings has to refuse on a client by
	// itself.
	const struct
	{
		const TCHAR* Name;
		EFunctionFlags Flags;
	} Functions[] = {
		{ TEXT("GetAllBuildings"), EFunctionFlags(FUNC_BlueprintPure | FUNC_Const) },
		{ TEXT("FindPieceById"), EFunctionFlags(FUNC_BlueprintPure | FUNC_Const) },
		{ TEXT("GetPieceFromHit"), EFunctionFlags(FUNC_BlueprintPure | FUNC_Const | FUNC_HasOutParms) },
		{ TEXT("GetTotalPieceCount"), EFunctionFlags(FUNC_BlueprintPure | FUNC_Const) },
		{ TEXT("ClearAllBuildings"), EFunctionFlags(FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly) },
		{ TEXT("RemovePiece"), EFunctionFlags(FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly) },
	};
	for (const auto& Function : Functions)
	{
		const UFunction* Found = Class->FindFunctionByName(FName(Function.Name));
		ASSERT_NE(Found, nullptr) << Function.Name;
		EXPECT_TRUE(Found->HasAllFunctionFlags(Function.Flags)) << Function.Name;
	}
}
