// The piece actor base as the building and the piece definitions see it: an abstract class whose
// default object draws through a "Mesh" component under a "Root", replicates without its movement,
// stays relevant far away and starts tied to no piece.
#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "Components/SceneComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinSettings.h"
#include "Engine/EngineTypes.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerState.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinUsableComponent.h"
#include "World/TavrinWard.h"
#include "TavrinBuildingTestUtils.h"

#include <gtest/gtest.h>

// Checks the piece actor base in two ways. The first three tests read only the class and its
// default object: constructor defaults, script and editor access, and replication flags. The
// others run in a world with ATavrinWard as the concrete class, since the base is abstract. There
// InitPiece gives an actor its building, id, definition and tier; a fitted lock is asked before
// the building about use, damage is passed on to the building's piece, and beginning play
// registers the actor with its building.
TEST(TavrinPieceActor, DefaultObjectHoldsTheConstructorDefaults)
{
	const UClass* Class = ATavrinPieceActor::StaticClass();
	EXPECT_TRUE(Class->HasAnyClassFlags(CLASS_Abstract));
	EXPECT_TRUE(Class->IsChildOf(AActor::StaticClass()));

	const ATavrinPieceActor* Defaults = GetDefault<ATavrinPieceActor>();
	ASSERT_NE(Defaults, nullptr);
	const USceneComponent* Root = Defaults->GetRootComponent();
	ASSERT_NE(Root, nullptr);
	EXPECT_EQ(Root->GetFName(), FName(TEXT("Root")));
	ASSERT_NE(Defaults->Mesh, nullptr);
	EXPECT_EQ(Defaults->Mesh->GetFName(), FName(TEXT("Mesh")));
	EXPECT_EQ(Defaults->Mesh->GetAttachParent(), Root);
	EXPECT_EQ(Defaults->Mesh->GetCollisionProfileName(), FName(TEXT("BlockAllDynamic")));

	EXPECT_TRUE(Defaults->GetIsReplicated());
	EXPECT_FALSE(Defaults->IsReplicatingMovement());
	EXPECT_FALSE(Defaults->PrimaryActorTick.bCanEverTick);
	// The value is a squared distance: 25000 * 25000 = 625000000, so the actor stays relevant up
	// to 25000 units away.
	EXPECT_EQ(Defaults->NetCullDistanceSquared, 625000000.0f);

	EXPECT_EQ(Defaults->GetPieceId(), 0);
	EXPECT_EQ(Defaults->GetTier(), 0);
	EXPECT_EQ(Defaults->GetDefinition(), nullptr);
}

// Fixes which members scripts and the editor can reach. Mesh carries both the visible and the
// read-only flag, so scripts may read but not replace it; the other members carry neither.
TEST(TavrinPieceActor, ReflectsThePieceItBelongsTo)
{
	const UClass* Class = ATavrinPieceActor::StaticClass();
	// Scripts read the mesh directly and the piece's members only through their getters.
	const struct
	{
		const TCHAR* Name;
		const TCHAR* PropertyClass;
		bool bScriptRead;
	} Members[] = {
		{ TEXT("Mesh"), TEXT("ObjectProperty"), true },
		{ TEXT("Building"), TEXT("ObjectProperty"), false },
		{ TEXT("PieceId"), TEXT("IntProperty"), false },
		{ TEXT("Definition"), TEXT("ObjectProperty"), false },
		{ TEXT("Tier"), TEXT("IntProperty"), false },
	};
	for (const auto& Member : Members)
	{
		const FProperty* Property = Class->FindPropertyByName(FName(Member.Name));
		ASSERT_NE(Property, nullptr) << Member.Name;
		// The property's own class name is compared, so changing a member's type, for example from
		// an integer to a name, fails here.
		EXPECT_EQ(Property->GetClass()->GetName(), Member.PropertyClass) << Member.Name;
		EXPECT_EQ(Property->HasAnyPropertyFlags(CPF_BlueprintVisible), Member.bScriptRead) << Member.Name;
		EXPECT_EQ(Property->HasAnyPropertyFlags(CPF_BlueprintReadOnly), Member.bScriptRead) << Member.Name;
		// The mesh is also visible in the editor; the piece's members are not.
		EXPECT_EQ(Property->HasAnyPropertyFlags(CPF_Edit), Member.bScriptRead) << Member.Name;
	}
	// Declared in this order, right after the mesh.
	TArray<FString> Own;
	for (TFieldIterator<FProperty> It(Class, EFieldIteratorFlags::ExcludeSuper); It; ++It)
	{
		Own.Add(It->GetName());
	}
	// The list is compared as a whole, so an added, removed or reordered reflected member fails
	// the test.
	EXPECT_EQ(Own, TArray<FString>({ TEXT("Mesh"), TEXT("Building"), TEXT("PieceId"), TEXT("Definition"), TEXT("Tier") }));
	const FObjectProperty* Definition = CastField<FObjectProperty>(Class->FindPropertyByName(TEXT("Definition")));
	ASSERT_NE(Definition, nullptr);
	EXPECT_EQ(Definition->PropertyClass, UTavrinPieceDefinition::StaticClass());
	for (const TCHAR* Getter : { TEXT("GetDefinition"), TEXT("GetPieceId"), TEXT("GetTier") })
	{
		const UFunction* Function = Class->FindFunctionByName(Getter);
		ASSERT_NE(Function, nullptr) << Getter;
		EXPECT_TRUE(Function->HasAllFunctionFlags(EFunctionFlags(FUNC_BlueprintPure | FUNC_Const))) << Getter;
	}
}

// Values may reach a client at different times, as when the building arrives after the actor. All
// four properties name the same notification, so whichever comes last still leads to it.
TEST(TavrinPieceActor, ReplicatesItsPieceWithOneChangeNotification)
{
	const UClass* Class = ATavrinPieceActor::StaticClass();
	for (const TCHAR* Name : { TEXT("Building"), TEXT("PieceId"), TEXT("Definition"), TEXT("Tier") })
	{
		const FProperty* Property = Class->FindPropertyByName(FName(Name));
		ASSERT_NE(Property, nullptr) << Name;
		EXPECT_TRUE(Property->HasAllPropertyFlags(CPF_Net | CPF_RepNotify)) << Name;
		EXPECT_EQ(Property->RepNotifyFunc, FName(TEXT("OnRep_Piece"))) << Name;
	}
	const FObjectProperty* Building = CastField<FObjectProperty>(Class->FindPropertyByName(TEXT("Building")));
	ASSERT_NE(Building, nullptr);
	EXPECT_EQ(Building->PropertyClass, ATavrinBuilding::StaticClass());
	for (const TCHAR* Getter : { TEXT("GetBuilding"), TEXT("GetFittedLock"), TEXT("CanUse") })
	{
		const UFunction* Function = Class->FindFunctionByName(Getter);
		ASSERT_NE(Function, nullptr) << Getter;
		EXPECT_TRUE(Function->HasAllFunctionFlags(EFunctionFlags(FUNC_BlueprintPure | FUNC_Const))) << Getter;
	}
	const UFunction* Use = Class->FindFunctionByName(TEXT("Use"));
	ASSERT_NE(Use, nullptr);
	// This set of flags belongs to an event with a native body: scripts can call and override Use,
	// but script calls run only with authority.
	EXPECT_TRUE(Use->HasAllFunctionFlags(EFunctionFlags(FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly | FUNC_BlueprintEvent | FUNC_Native)));
}

namespace
{
	using namespace TavrinBuildingTest;

	// Lock state is kept by the lock's own rules; the tests write it the way replication would.
	void SetLockState(UTavrinCodeLockComponent* Lock, bool bHasCode, bool bLocked, const TArray<FString>& Authorized, const TArray<FString>& Guests)
	{
		// Writes through reflection by property name, so these strings must match the component's
		// members. The two flags must stay plain bools, because a bitfield has no address of its
		// own to write through.
		const UClass* Class = Lock->GetClass();
		*Class->FindPropertyByName(TEXT("bHasCode"))->ContainerPtrToValuePtr<bool>(Lock) = bHasCode;
		*Class->FindPropertyByName(TEXT("bLocked"))->ContainerPtrToValuePtr<bool>(Lock) = bLocked;
		*Class->FindPropertyByName(TEXT("AuthorizedIds"))->ContainerPtrToValuePtr<TArray<FString>>(Lock) = Authorized;
		*Class->FindPropertyByName(TEXT("GuestIds"))->ContainerPtrToValuePtr<TArray<FString>>(Lock) = Guests;
	}

	// Supplies a world and helpers for spawning actors and players. It also saves one project
	// setting, because tests change that setting on the shared default object.
	class TavrinPieceActorInWorld : public ::testing::Test
	{
	protected:
		FWorld World;
		UTavrinSettings* Settings = nullptr;
		bool bSavedUnlockedAllowsEveryone = false;

		void SetUp() override
		{
			// This is the default object itself, which outlives the test, so a value left changed
			// would reach every later test in the process.
			Settings = GetMutableDefault<UTavrinSettings>();
			bSavedUnlockedAllowsEveryone = Settings->bUnlockedLockAllowsEveryone;
		}

		void TearDown() override
		{
			Settings->bUnlockedLockAllowsEveryone = bSavedUnlockedAllowsEveryone;
		}

		template <class T>
		T* Spawn(const FVector& Location = FVector(0.0f, 0.0f, 0.0f))
		{
			return World.Get()->SpawnActor<T>(Location, FRotator(0.0f, 0.0f, 0.0f));
		}

		// A pawn acting as the player with this id; an empty id gives a pawn without player.
		APawn* Player(const TCHAR* PlayerId)
		{
			// The id hangs on a player state attached to the pawn. Without one the pawn has no
			// player identity, which is the case the empty id is for.
			APawn* Pawn = Spawn<APawn>();
			if (FCString::Strlen(PlayerId) > 0)
			{
				APlayerState* State = Spawn<APlayerState>();
				State->SetUniqueId(FUniqueNetIdRepl(FString(PlayerId)));
				Pawn->SetPlayerState(State);
			}
			return Pawn;
		}
	};
}

TEST_F(TavrinPieceActorInWorld, CarriesAUsableComponent)
{
	const ATavrinWard* Actor = Spawn<ATavrinWard>();
	ASSERT_NE(Actor, nullptr);
	const UTavrinUsableComponent* Usable = Actor->FindComponentByClass<UTavrinUsableComponent>();
	ASSERT_NE(Usable, nullptr);
	EXPECT_EQ(Usable->GetFName(), FName(TEXT("Usable")));
	EXPECT_EQ(Usable->GetOwner(), Actor);
}

// Walks the order in which access is decided. A locked lock with a code answers alone, even
// against the building's owner. An unlocked one admits everyone if the setting says so and
// otherwise leaves it to the building, as does a lock without a code or no lock at all. An actor
// without a building lets everyone in unless a lock refuses.
TEST_F(TavrinPieceActorInWorld, UseAccessFollowsTheLockThenTheBuilding)
{
	UTavrinPieceDefinition* Block = SimpleDefinition();
	ATavrinBuilding* Building = World.SpawnBuilding();
	Building->SetOwnerInfo(TEXT("Owner"), 3);
	FTavrinPermissions OwnerOnly = Building->Permissions;
	// With use limited to the owner, the building's answer differs between Owner and Stranger, so
	// the table can tell who decided.
	OwnerOnly.Use = ETavrinAccess::OwnerOnly;
	Building->SetPermissions(OwnerOnly);
	const int32 Id = Add(Building, Block, FVector(0.0f, 0.0f, 0.0f));

	ATavrinWard* Door = Spawn<ATavrinWard>();
	ATavrinWard* Loose = Spawn<ATavrinWard>(FVector(900.0f, 0.0f, 0.0f));
	ATavrinCodeLock* Lock = Spawn<ATavrinCodeLock>();
	ASSERT_TRUE(Door && Loose && Lock && Lock->Lock);
	// Only Door is tied to a building. Loose never gets InitPiece, which makes it the actor for
	// the rows without a building.
	Door->InitPiece(Building, Id, Block, 0);

	// The ids differ in case from the owner name and the list entries on purpose: owner, guest and
	// Manager must match Owner, Guest and MANAGER.
	APawn* Owner = Player(TEXT("owner"));
	APawn* Guest = Player(TEXT("guest"));
	APawn* Manager = Player(TEXT("Manager"));
	APawn* Stranger = Player(TEXT("Stranger"));
	APawn* Nobody = Player(TEXT(""));
	// An empty entry in a list admits nobody.
	const TArray<FString> Managers = { TEXT("MANAGER") };
	const TArray<FString> Guests = { TEXT("Guest"), TEXT("") };

	// LockedWithoutCode sets the locked flag but no code, to show that the flag alone does not
	// make a lock decide.
	enum class ELock { None, Locked, Unlocked, LockedWithoutCode };
	const struct
	{
		const char* Name;
		ATavrinWard* Actor;
		ELock LockKind;
		bool bUnlockedAllowsEveryone;
		APawn* Who;
		bool bExpected;
	} Cases[] = {
		{ "locked: guest", Door, ELock::Locked, false, Guest, true },
		{ "locked: manager", Door, ELock::Locked, false, Manager, true },
		{ "locked: stranger", Door, ELock::Locked, true, Stranger, false },
		{ "locked: the building's owner is not let in", Door, ELock::Locked, false, Owner, false },
		{ "locked: no player", Door, ELock::Locked, false, Nobody, false },
		{ "unlocked, open to everyone: stranger", Door, ELock::Unlocked, true, Stranger, true },
		{ "unlocked: building decides for a stranger", Door, ELock::Unlocked, false, Stranger, false },
		{ "unlocked: building decides for its owner", Door, ELock::Unlocked, false, Owner, true },
		{ "no code: building decides", Door, ELock::LockedWithoutCode, true, Stranger, false },
		{ "no code: owner", Door, ELock::LockedWithoutCode, true, Owner, true },
		{ "no lock: stranger", Door, ELock::None, true, Stranger, false },
		{ "no lock: owner", Door, ELock::None, false, Owner, true },
		{ "no building: stranger", Loose, ELock::None, false, Stranger, true },
		{ "no building: no player", Loose, ELock::None, false, Nobody, true },
		{ "no building, locked: stranger", Loose, ELock::Locked, false, Stranger, false },
		{ "no building, locked: guest", Loose, ELock::Locked, false, Guest, true },
	};
	for (const auto& Case : Cases)
	{
		Settings->bUnlockedLockAllowsEveryone = Case.bUnlockedAllowsEveryone;
		// None also writes a locked state here, which has no effect because the lock is then
		// fitted to neither actor.
		SetLockState(Lock->Lock, Case.LockKind != ELock::LockedWithoutCode, Case.LockKind != ELock::Unlocked, Managers, Guests);
		// One lock serves all rows, so it is taken off both actors first; otherwise a lock from
		// the row before could decide this one.
		Door->SetFittedLock(nullptr);
		Loose->SetFittedLock(nullptr);
		if (Case.LockKind != ELock::None)
		{
			Case.Actor->SetFittedLock(Lock);
		}
		EXPECT_EQ(Case.Actor->HasUseAccess(Case.Who), Case.bExpected) << Case.Name;
	}
}

// Asks the lock directly, without piece or building. An admin gets in even with an empty id,
// listed players and guests match ignoring case, and an empty id without admin rights is refused.
TEST_F(TavrinPieceActorInWorld, ALockAdmitsAdminsListedPlayersAndGuests)
{
	ATavrinCodeLock* Lock = Spawn<ATavrinCodeLock>();
	SetLockState(Lock->Lock, true, true, { TEXT("Manager") }, { TEXT("Guest") });
	auto Who = [](const TCHAR* Id, bool bAdmin)
	{
		FTavrinBuilderId Made;
		Made.PlayerId = Id;
		Made.bAdmin = bAdmin;
		return Made;
	};
	EXPECT_TRUE(Lock->Lock->IsAuthorized(Who(TEXT(""), true)));
	EXPECT_TRUE(Lock->Lock->IsAuthorized(Who(TEXT("manager"), false)));
	EXPECT_TRUE(Lock->Lock->IsAuthorized(Who(TEXT("GUEST"), false)));
	EXPECT_FALSE(Lock->Lock->IsAuthorized(Who(TEXT("Stranger"), false)));
	EXPECT_FALSE(Lock->Lock->IsAuthorized(Who(TEXT(""), false)));
}

TEST_F(TavrinPieceActorInWorld, WithoutBuildingDamageIsIgnored)
{
	UTavrinPieceDefinition* Block = SimpleDefinition();
	ATavrinBuilding* Building = World.SpawnBuilding();
	const int32 Id = Add(Building, Block, FVector(0.0f, 0.0f, 0.0f));
	const float Full = Building->FindPiece(Id)->Health;

	ATavrinWard* Loose = Spawn<ATavrinWard>();
	// Loose carries the id of a real piece but no building, so the unchanged health shows that
	// damage goes through the building pointer and not through the id alone.
	Loose->InitPiece(nullptr, Id, Block, 0);
	Loose->TakeDamage(100.0f, FDamageEvent(), nullptr, nullptr);
	EXPECT_EQ(Building->FindPiece(Id)->Health, Full);

	ATavrinWard* Bound = Spawn<ATavrinWard>();
	Bound->InitPiece(Building, Id, Block, 0);
	Bound->TakeDamage(0.0f, FDamageEvent(), nullptr, nullptr);
	EXPECT_EQ(Building->FindPiece(Id)->Health, Full) << "no damage, nothing to apply";
	// The same 100 points that did nothing above now lower the health, which shows that the amount
	// was not the reason.
	Bound->TakeDamage(100.0f, FDamageEvent(), nullptr, nullptr);
	EXPECT_LT(Building->FindPiece(Id)->Health, Full) << "with its building the actor's piece takes the damage";
}

TEST_F(TavrinPieceActorInWorld, ShowsItsTiersMeshAndKeepsItWhenATierHasNone)
{
	UStaticMesh* Wood = Mesh(TEXT("SM_ActorWood"));
	UStaticMesh* Stone = Mesh(TEXT("SM_ActorStone"));
	FTierSetup First;
	First.Mesh = Wood;
	FTierSetup Second;
	Second.Mesh = Stone;
	FTierSetup Bare;
	UTavrinPieceDefinition* Door = Definition(TEXT("PD_ActorDoor"), { First, Second, Bare });

	ATavrinWard* Actor = Spawn<ATavrinWard>();
	// No building is passed: the mesh comes from the definition and the tier alone.
	Actor->InitPiece(nullptr, 4, Door, 0);
	EXPECT_EQ(Actor->Mesh->GetStaticMesh(), Wood);
	EXPECT_EQ(Actor->GetPieceId(), 4);
	EXPECT_EQ(Actor->GetDefinition(), Door);
	Actor->SetTier(1);
	EXPECT_EQ(Actor->GetTier(), 1);
	EXPECT_EQ(Actor->Mesh->GetStaticMesh(), Stone);
	// Tier 2 has no mesh. The tier number still changes, while the component goes on showing the
	// mesh of tier 1, so the piece does not turn invisible.
	Actor->SetTier(2);
	EXPECT_EQ(Actor->GetTier(), 2);
	EXPECT_EQ(Actor->Mesh->GetStaticMesh(), Stone) << "a tier without mesh keeps the current one";
}

TEST_F(TavrinPieceActorInWorld, AFittedLockTravelsWithThePiece)
{
	ATavrinWard* Piece = Spawn<ATavrinWard>(FVector(100.0f, 0.0f, 0.0f));
	ATavrinCodeLock* Lock = Spawn<ATavrinCodeLock>(FVector(130.0f, 20.0f, 90.0f));
	// Fitting attaches the lock and keeps its world position, so it holds an offset of (30, 20,
	// 90) from the piece. Moving the piece to x = 200 must therefore bring the lock to x = 230.
	Piece->SetFittedLock(Lock);
	EXPECT_EQ(Piece->GetFittedLock(), Lock);
	EXPECT_EQ(Lock->GetAttachParentActor(), Piece);
	EXPECT_TRUE(Lock->GetActorLocation().Equals(FVector(130.0f, 20.0f, 90.0f), 0.01f)) << "attached where it stands";
	Piece->SetActorLocation(FVector(200.0f, 0.0f, 0.0f));
	EXPECT_TRUE(Lock->GetActorLocation().Equals(FVector(230.0f, 20.0f, 90.0f), 0.01f));

	// The piece is not told to release its lock, so the getter itself must stop returning one that
	// has been destroyed.
	Lock->Destroy();
	EXPECT_EQ(Piece->GetFittedLock(), nullptr) << "a destroyed lock is no longer fitted";
}

TEST_F(TavrinPieceActorInWorld, RegistersWithItsBuildingWhenPlayBegins)
{
	UTavrinPieceDefinition* Block = SimpleDefinition();
	ATavrinBuilding* Building = World.SpawnBuilding();
	const int32 Id = Add(Building, Block, FVector(0.0f, 0.0f, 0.0f));
	const FTransform Where(FVector(0.0f, 0.0f, 0.0f));
	// Deferred spawning leaves a gap before play begins, in which InitPiece can set the building
	// and the id. The actor registers only in FinishSpawning, so the lookup is still null before
	// it.
	ATavrinWard* Actor = World.Get()->SpawnActorDeferred<ATavrinWard>(ATavrinWard::StaticClass(), Where, Building);
	ASSERT_NE(Actor, nullptr);
	Actor->InitPiece(Building, Id, Block, 0);
	EXPECT_EQ(Building->GetPieceActor(Id), nullptr);
	Actor->FinishSpawning(Where);
	EXPECT_EQ(Building->GetPieceActor(Id), Actor);

	ATavrinWard* Unbound = Spawn<ATavrinWard>();
	// Piece ids start above zero and 0 stands for no piece, so binding with it must not put an
	// entry under that id.
	Unbound->InitPiece(Building, 0, Block, 0);
	EXPECT_EQ(Building->GetPieceActor(0), nullptr);
}
