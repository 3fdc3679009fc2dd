// The data the tool cupboard and the code-lock actor carry: constructor defaults, the flags of each
// member, which members reach clients, and the subobjects they are built with.
#include "CoreMinimal.h"
#include "UObject/EnumProperty.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "Components/StaticMeshComponent.h"
#include "Net/UnrealNetwork.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinLockable.h"
#include "World/TavrinWard.h"
#include "Data/TavrinBuildingTestUtils.h"
#include "TavrinPropertyText.h"

#include <gtest/gtest.h>

namespace
{
	// Checks through reflection that the cupboard, the code lock and its component expose,
	// replicate and default their data as listed. Each table row of this type describes one
	// member, and ExpectMembers() compares a table with the class in declaration order. The
	// replicated column covers only the property flag; which members are really registered is read
	// separately from GetLifetimeReplicatedProps(). Most checks look at the class default objects
	// and need no world, while the last test spawns a lock to call it through its interface. A
	// member added, renamed or moved in one of these classes needs the same change in its table.
	struct FMember
	{
		const TCHAR* Name;
		bool bEdit;
		bool bScriptRead;
		bool bReplicated;
		// Null for members whose value is checked elsewhere.
		const TCHAR* DefaultText;
	};

	// Collects the names in the order of registration, which callers compare as well. The
	// condition check is an EXPECT because gtest's ASSERT macros can't be used in a function that
	// returns a value.
	TArray<FString> ReplicatedNames(const AActor* Actor)
	{
		TArray<FLifetimeProperty> Props;
		Actor->GetLifetimeReplicatedProps(Props);
		TArray<FString> Names;
		for (const FLifetimeProperty& Prop : Props)
		{
			// Parent classes register members of their own in the same list. Those are left out,
			// so a change in the piece actor does not disturb the tables here.
			if (Prop.Property != nullptr && Prop.Property->GetOwnerClass() == Actor->GetClass())
			{
				EXPECT_EQ(Prop.Condition, COND_None) << *Prop.Property->GetName();
				Names.Add(Prop.Property->GetName());
			}
		}
		return Names;
	}

	// The class's own reflected members are exactly these, in this order, with these flags.
	void ExpectMembers(const UClass* Class, const UObject* Defaults, const TArray<FMember>& Members)
	{
		TArray<FString> Own;
		for (TFieldIterator<FProperty> It(Class, EFieldIteratorFlags::ExcludeSuper); It; ++It)
		{
			Own.Add(It->GetName());
		}
		// The loop below indexes Own by the length of Members, so unequal counts have to stop
		// here. The ASSERT leaves only this helper; the calling test carries on.
		ASSERT_EQ(Own.Num(), Members.Num());
		for (int32 Index = 0; Index < Members.Num(); ++Index)
		{
			EXPECT_STREQ(*Own[Index], Members[Index].Name) << "member #" << (Index + 1);
		}
		for (const FMember& Member : Members)
		{
			SCOPED_TRACE(Member.Name);
			const FProperty* Property = FindFProperty<FProperty>(Class, Member.Name);
			ASSERT_NE(Property, nullptr);
			// The lookup by name also searches parent classes, so the owner is checked to make
			// sure that the member is declared here.
			EXPECT_EQ(Property->GetOwnerClass(), Class);
			EXPECT_EQ(Property->HasAnyPropertyFlags(CPF_Edit), Member.bEdit);
			EXPECT_EQ(Property->HasAnyPropertyFlags(CPF_BlueprintVisible), Member.bScriptRead);
			// Whatever scripts can see they may only read. Members hidden from scripts have no
			// such flag to check.
			if (Member.bScriptRead)
			{
				EXPECT_TRUE(Property->HasAnyPropertyFlags(CPF_BlueprintReadOnly));
			}
			EXPECT_EQ(Property->HasAnyPropertyFlags(CPF_Net), Member.bReplicated);
			// Compares the value in the default object with its text form, so a changed
			// constructor default fails with the reason in Why.
			if (Member.DefaultText != nullptr)
			{
				FString Why;
				EXPECT_TRUE(TavrinTest::ValueMatchesText(Property, Defaults, Member.DefaultText, Why)) << *Why;
			}
		}
	}
}

TEST(TavrinWardData, MembersInOrderWithFlagsAndDefaults)
{
	const UClass* Class = ATavrinWard::StaticClass();
	EXPECT_TRUE(Class->IsChildOf(ATavrinPieceActor::StaticClass()));
	EXPECT_FALSE(Class->HasAnyClassFlags(CLASS_Abstract));

	// The columns after the name are editable, visible to scripts, replicated and default. The
	// last five rows are state changed while the game runs: hidden from editor and scripts, but
	// sent to clients. Protected time starts at -1, not 0, because 0 would read as a cupboard that
	// has just run out.
	const TArray<FMember> Members = {
		{ TEXT("Radius"), true, true, true, TEXT("1800.0") },
		{ TEXT("HalfHeight"), true, true, false, TEXT("2500.0") },
		{ TEXT("bAnyoneCanAuthorize"), true, true, true, TEXT("True") },
		{ TEXT("MaxStoredPerItem"), true, true, false, TEXT("0") },
		{ TEXT("FillDays"), true, true, false, TEXT("7.0") },
		{ TEXT("bRefundStoredOnDemolish"), true, true, false, TEXT("True") },
		{ TEXT("AreaMesh"), true, true, false, nullptr },
		{ TEXT("AuthorizedIds"), false, false, true, TEXT("()") },
		{ TEXT("Stored"), false, false, true, TEXT("()") },
		{ TEXT("UpkeepPerDay"), false, false, true, TEXT("()") },
		{ TEXT("ProtectedSeconds"), false, false, true, TEXT("-1.0") },
		{ TEXT("CoveredPieces"), false, false, true, TEXT("0") },
	};
	ExpectMembers(Class, GetDefault<ATavrinWard>(), Members);
}

// A member flagged for replication that is not registered never reaches a client.
TEST(TavrinWardData, EveryReplicatedMemberIsRegistered)
{
	const TArray<FString> Names = ReplicatedNames(GetDefault<ATavrinWard>());
	// These are the rows marked as replicated in the member table, and the two lists have to be
	// changed together. Arrays compare element by element, so the order counts too.
	const TArray<FString> Expected = { TEXT("Radius"), TEXT("bAnyoneCanAuthorize"), TEXT("AuthorizedIds"), TEXT("Stored"), TEXT("UpkeepPerDay"), TEXT("ProtectedSeconds"), TEXT("CoveredPieces") };
	EXPECT_EQ(Names, Expected);
}

// The member table leaves the preview mesh without a default, so its set-up is checked here on the
// default object.
TEST(TavrinWardData, AreaPreviewIsAHiddenVisualOnly)
{
	const ATavrinWard* Defaults = GetDefault<ATavrinWard>();
	const UStaticMeshComponent* Area = Defaults->AreaMesh;
	ASSERT_NE(Area, nullptr);
	EXPECT_EQ(Area->GetFName(), FName(TEXT("Area")));
	// Attached to the root, the preview moves with the cupboard without any code of its own.
	EXPECT_EQ(Area->GetAttachParent(), Defaults->GetRootComponent());
	// The preview spans the whole covered area. With collision or an effect on navigation it would
	// block players and paths far around the cupboard.
	EXPECT_EQ(Area->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
	EXPECT_FALSE(Area->CastShadow);
	EXPECT_FALSE(Area->IsVisible());
	EXPECT_FALSE(Area->CanEverAffectNavigation());
	// The piece actor's own mesh is still there beside it.
	ASSERT_NE(Defaults->Mesh, nullptr);
	EXPECT_NE(Defaults->Mesh, Area);
}

// Scripts change the list and the stock only with authority; everything they read is a pure query.
TEST(TavrinWardData, ScriptFunctionsChangeOnlyWithAuthorityAndReadAsPureQueries)
{
	const UClass* Class = ATavrinWard::StaticClass();
	EXPECT_TRUE(Class->ImplementsInterface(UTavrinLockable::StaticClass()));
	// Stock and list are replicated from the server, so a change made by a client's script would
	// stay local and disagree with it. The authority-only flag keeps such calls from running
	// there.
	for (const TCHAR* Name : { TEXT("AddStored"), TEXT("RemoveStored"), TEXT("Authorize"), TEXT("Deauthorize"), TEXT("ClearAuthorized") })
	{
		const UFunction* Function = Class->FindFunctionByName(Name);
		ASSERT_NE(Function, nullptr) << Name;
		EXPECT_TRUE(Function->HasAllFunctionFlags(EFunctionFlags(FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly))) << Name;
	}
	for (const TCHAR* Name : { TEXT("CoversLocation"), TEXT("IsAuthorized"), TEXT("IsBlockedByLock"), TEXT("GetAuthorizedIds"), TEXT("GetStored"), TEXT("GetStoredCount"), TEXT("GetUpkeepPerDay"), TEXT("GetProtectedSeconds"), TEXT("GetCoveredPieces"), TEXT("IsOutOfUpkeep") })
	{
		const UFunction* Function = Class->FindFunctionByName(Name);
		ASSERT_NE(Function, nullptr) << Name;
		// Const together with pure lets scripts ask on any machine without an execution step, and
		// without changing the cupboard.
		EXPECT_TRUE(Function->HasAllFunctionFlags(EFunctionFlags(FUNC_BlueprintPure | FUNC_Const))) << Name;
		EXPECT_FALSE(Function->HasAnyFunctionFlags(FUNC_BlueprintAuthorityOnly)) << Name;
	}
	const UFunction* Format = Class->FindFunctionByName(TEXT("FormatDuration"));
	ASSERT_NE(Format, nullptr);
	// Works without a cupboard, so it is checked for static where the queries above are checked
	// for const.
	EXPECT_TRUE(Format->HasAllFunctionFlags(EFunctionFlags(FUNC_BlueprintPure | FUNC_Static)));
	const UFunction* ShowArea = Class->FindFunctionByName(TEXT("SetAreaVisible"));
	ASSERT_NE(ShowArea, nullptr);
	EXPECT_TRUE(ShowArea->HasAllFunctionFlags(FUNC_BlueprintCallable));
	EXPECT_FALSE(ShowArea->HasAnyFunctionFlags(FUNC_BlueprintAuthorityOnly)) << "every machine shows its own preview";
}

TEST(TavrinCodeLockData, LockComponentAndReplicatedTarget)
{
	const UClass* Class = ATavrinCodeLock::StaticClass();
	EXPECT_TRUE(Class->IsChildOf(ATavrinPieceActor::StaticClass()));
	EXPECT_FALSE(Class->HasAnyClassFlags(CLASS_Abstract));

	const ATavrinCodeLock* Defaults = GetDefault<ATavrinCodeLock>();
	ASSERT_NE(Defaults->Lock, nullptr);
	EXPECT_EQ(Defaults->Lock->GetFName(), FName(TEXT("Lock")));
	// The lock belongs to the default object itself, so each spawned code lock gets a component of
	// its own and does not share one.
	EXPECT_EQ(Defaults->Lock->GetOuter(), Defaults);

	// The component has no default text because it points to a subobject, which the checks above
	// cover. The target starts out as none and is replicated.
	const TArray<FMember> Members = {
		{ TEXT("Lock"), true, true, false, nullptr },
		{ TEXT("Target"), false, false, true, TEXT("None") },
	};
	ExpectMembers(Class, Defaults, Members);

	const FProperty* Target = FindFProperty<FProperty>(Class, TEXT("Target"));
	ASSERT_NE(Target, nullptr);
	EXPECT_TRUE(Target->HasAnyPropertyFlags(CPF_RepNotify));
	EXPECT_EQ(Target->RepNotifyFunc, FName(TEXT("OnRep_Target")));
	// The property stores its notify function only as a name, so the function has to exist as a
	// reflected one for the name to lead anywhere.
	EXPECT_NE(Class->FindFunctionByName(TEXT("OnRep_Target")), nullptr);
	const FObjectProperty* TargetObject = CastField<FObjectProperty>(Target);
	ASSERT_NE(TargetObject, nullptr);
	// The declared class limits what the target can point to: piece actors and their subclasses.
	EXPECT_EQ(TargetObject->PropertyClass, ATavrinPieceActor::StaticClass());

	EXPECT_EQ(ReplicatedNames(Defaults), TArray<FString>({ TEXT("Target") }));
}

// The lock's flags and lists reach every client and tell each of them when they change; nothing
// else of the lock is reflected for replication or saving.
TEST(TavrinCodeLockData, LockComponentMembersInOrderWithFlags)
{
	const UClass* Class = UTavrinCodeLockComponent::StaticClass();
	const UTavrinCodeLockComponent* Defaults = GetDefault<UTavrinCodeLockComponent>();
	// The member flags below are not enough by themselves: a component that is not replicated
	// sends none of its members.
	EXPECT_TRUE(Defaults->GetIsReplicated());

	// The two events are neither editable nor readable as values; that scripts can bind to them is
	// checked in a test of its own. Everything after them is replicated state that starts out
	// empty or false.
	const TArray<FMember> Members = {
		{ TEXT("CodeLengthOverride"), true, true, false, TEXT("0") },
		{ TEXT("OnLockStateChanged"), false, false, false, nullptr },
		{ TEXT("OnLockAction"), false, false, false, nullptr },
		{ TEXT("bHasCode"), false, false, true, TEXT("False") },
		{ TEXT("bHasGuestCode"), false, false, true, TEXT("False") },
		{ TEXT("bLocked"), false, false, true, TEXT("False") },
		{ TEXT("InstallerId"), false, false, true, TEXT("") },
		{ TEXT("AuthorizedIds"), false, false, true, TEXT("()") },
		{ TEXT("GuestIds"), false, false, true, TEXT("()") },
	};
	ExpectMembers(Class, Defaults, Members);

	// ReplicatedNames() takes an actor, so the component needs its own loop, which checks the
	// notify function of each member on the way.
	TArray<FLifetimeProperty> Props;
	Defaults->GetLifetimeReplicatedProps(Props);
	TArray<FString> Registered;
	for (const FLifetimeProperty& Prop : Props)
	{
		if (Prop.Property != nullptr && Prop.Property->GetOwnerClass() == Class)
		{
			EXPECT_EQ(Prop.Condition, COND_None) << *Prop.Property->GetName();
			EXPECT_TRUE(Prop.Property->HasAnyPropertyFlags(CPF_RepNotify)) << *Prop.Property->GetName();
			// All members share one notify function, so a client reacts in the same way whichever
			// of them arrives.
			EXPECT_EQ(Prop.Property->RepNotifyFunc, FName(TEXT("OnRep_State"))) << *Prop.Property->GetName();
			Registered.Add(Prop.Property->GetName());
		}
	}
	EXPECT_EQ(Registered, TArray<FString>({ TEXT("bHasCode"), TEXT("bHasGuestCode"), TEXT("bLocked"), TEXT("InstallerId"), TEXT("AuthorizedIds"), TEXT("GuestIds") }));
	EXPECT_NE(Class->FindFunctionByName(TEXT("OnRep_State")), nullptr);
}

// Bound script handlers depend on the names, order and types of the parameters, so a change in any
// of them breaks existing bindings.
TEST(TavrinCodeLockData, LockEventsAreScriptAssignableWithTheirSignatures)
{
	struct FParam
	{
		const TCHAR* Name;
		FFieldClass* Class;
	};
	struct FEvent
	{
		const TCHAR* Name;
		TArray<FParam> Params;
	};
	const FEvent Events[] = {
		{ TEXT("OnLockStateChanged"), { { TEXT("Lock"), FObjectProperty::StaticClass() } } },
		{ TEXT("OnLockAction"), { { TEXT("Lock"), FObjectProperty::StaticClass() }, { TEXT("Action"), FEnumProperty::StaticClass() }, { TEXT("Result"), FEnumProperty::StaticClass() }, { TEXT("PlayerId"), FStrProperty::StaticClass() } } },
	};
	for (const FEvent& Event : Events)
	{
		SCOPED_TRACE(Event.Name);
		// The cast gives null both for a missing member and for one that is no multicast delegate,
		// so a single check covers the two.
		const FMulticastDelegateProperty* Property = CastField<FMulticastDelegateProperty>(UTavrinCodeLockComponent::StaticClass()->FindPropertyByName(Event.Name));
		ASSERT_NE(Property, nullptr);
		EXPECT_TRUE(Property->HasAnyPropertyFlags(CPF_BlueprintAssignable));
		ASSERT_NE(Property->SignatureFunction, nullptr);
		TArray<FProperty*> Params;
		// The fields of a signature function are its parameters in declared order. A multicast
		// event has no return value that could appear among them.
		for (TFieldIterator<FProperty> It(Property->SignatureFunction); It; ++It)
		{
			Params.Add(*It);
		}
		ASSERT_EQ(Params.Num(), Event.Params.Num());
		for (int32 Index = 0; Index < Params.Num(); ++Index)
		{
			EXPECT_EQ(Params[Index]->GetName(), FString(Event.Params[Index].Name));
			// Compares for the exact property class, so an enum parameter declared as a plain byte
			// would not pass.
			EXPECT_EQ(Params[Index]->GetClass(), Event.Params[Index].Class) << Event.Params[Index].Name;
		}
	}
	// The property has to use the very signature of the native delegate type, not merely one that
	// looks the same.
	EXPECT_EQ(FTavrinLockStateSignature::StaticSignature(), CastField<FMulticastDelegateProperty>(UTavrinCodeLockComponent::StaticClass()->FindPropertyByName(TEXT("OnLockStateChanged")))->SignatureFunction);
	EXPECT_EQ(FTavrinLockActionSignature::StaticSignature(), CastField<FMulticastDelegateProperty>(UTavrinCodeLockComponent::StaticClass()->FindPropertyByName(TEXT("OnLockAction")))->SignatureFunction);
}

TEST(TavrinCodeLockData, LockQueriesArePureAndOnlyTheDirectCodeNeedsAuthority)
{
	const UClass* Class = UTavrinCodeLockComponent::StaticClass();
	// None of these may be authority-only, since clients ask them too, for example to show whether
	// a door is locked.
	for (const TCHAR* Query : { TEXT("BlocksPlayer"), TEXT("CanManage"), TEXT("IsAuthorized"), TEXT("IsManager"), TEXT("GetCodeLength"), TEXT("IsValidCode"), TEXT("GetInstallerId"), TEXT("GetLockoutRemaining"), TEXT("HasCode"), TEXT("HasGuestCode"), TEXT("IsLocked") })
	{
		const UFunction* Function = Class->FindFunctionByName(Query);
		ASSERT_NE(Function, nullptr) << Query;
		EXPECT_TRUE(Function->HasAllFunctionFlags(EFunctionFlags(FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const))) << Query;
		EXPECT_FALSE(Function->HasAnyFunctionFlags(FUNC_BlueprintAuthorityOnly)) << Query;
	}
	// Sets a code without going through a player's action, so it is kept to the server and must
	// not pass for a query.
	const UFunction* SetCodeDirect = Class->FindFunctionByName(TEXT("SetCodeDirect"));
	ASSERT_NE(SetCodeDirect, nullptr);
	EXPECT_TRUE(SetCodeDirect->HasAllFunctionFlags(EFunctionFlags(FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly)));
	EXPECT_FALSE(SetCodeDirect->HasAnyFunctionFlags(EFunctionFlags(FUNC_BlueprintPure | FUNC_Const)));
	// The native operations are not reachable from scripts.
	for (const TCHAR* Native : { TEXT("PerformAction"), TEXT("HashCode"), TEXT("RegisterFailure"), TEXT("WriteState"), TEXT("ReadState") })
	{
		// The lookup finds only reflected functions, so null means that a script can't call it by
		// this name, even though C++ code can.
		EXPECT_EQ(Class->FindFunctionByName(Native), nullptr) << Native;
	}
}

// A code lock answers its own component when asked through the lockable interface's dispatcher.
TEST(TavrinCodeLockData, ACodeLockIsLockableByItsOwnComponent)
{
	TavrinBuildingTest::FWorld World;
	ATavrinCodeLock* Lock = World.Get()->SpawnActor<ATavrinCodeLock>();
	ASSERT_NE(Lock, nullptr);
	EXPECT_TRUE(Lock->GetClass()->ImplementsInterface(UTavrinLockable::StaticClass()));
	ASSERT_NE(Lock->Lock, nullptr);
	// The dispatcher is the call that also reaches implementations written in script. Going
	// through it shows that the native answer is hooked up to the interface, which a direct call
	// to the method would not.
	EXPECT_EQ(ITavrinLockable::Execute_TavrinGetLock(Lock), Lock->Lock);
}
