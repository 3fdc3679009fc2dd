/*
 * Bodies of the reflected test objects, written so that a test can tell what ran. UTestObject's
 * functions append their name and arguments to Calls in the order they run, while a call passed on
 * as remote is noted in RemoteCalls instead. The static counters last for the whole process, and
 * nothing here resets them.
 */
#include "ReflectionTestTypes.h"

int32 UTestObject::AddCount(int32 Amount, const FString& Reason)
{
	Count += Amount;
	Calls.Add(FString::Printf(TEXT("AddCount(%d,%s)"), Amount, *Reason));
	return Count;
}

int32 UTestObject::Describe_Implementation(int32 Level)
{
	Calls.Add(FString::Printf(TEXT("Describe(%d)"), Level));
	return Level * 10;
}

void UTestObject::GrantReward(int32 Amount)
{
	Calls.Add(FString::Printf(TEXT("GrantReward(%d)"), Amount));
}

void UTestObject::ServerPlace_Implementation(int32 Slot)
{
	Calls.Add(FString::Printf(TEXT("ServerPlace(%d)"), Slot));
}

void UTestObject::ClientConfirm_Implementation(int32 Slot)
{
	Calls.Add(FString::Printf(TEXT("ClientConfirm(%d)"), Slot));
}

void UTestObject::MulticastFlash_Implementation(int32 Slot)
{
	Calls.Add(FString::Printf(TEXT("MulticastFlash(%d)"), Slot));
}

void UTestObject::HandleHit(int32 Damage, const FString& Source)
{
	LastDamage = Damage;
	LastSource = Source;
	Calls.Add(FString::Printf(TEXT("HandleHit(%d,%s)"), Damage, *Source));
}

void UTestObject::HandleHitAndLeave(int32 Damage, const FString& Source)
{
	Calls.Add(FString::Printf(TEXT("HandleHitAndLeave(%d,%s)"), Damage, *Source));
	// Unbinds itself while it runs, so a broadcast of OnHit sees its list change midway.
	OnHit.RemoveDynamic(this, &UTestObject::HandleHitAndLeave);
}

int32 UTestObject::GetFunctionCallspace(UFunction* Function, FFrame* Stack)
{
	(void)Stack;
	// Zero counts as a forced value; only a negative one leaves the decision to the role.
	return ForcedCallspace >= 0 ? ForcedCallspace : GetFunctionCallspaceForRole(Function, bHasAuthority);
}

// Reads the start of Parms as an int32, so the function's first parameter must be one.
bool UTestObject::CallRemoteFunction(UFunction* Function, void* Parms, FOutParmRec* OutParms, FFrame* Stack)
{
	(void)OutParms;
	(void)Stack;
	// The parameter block travels with the call.
	RemoteCalls.Add(FString::Printf(TEXT("%s(%d)"), *Function->GetName(), *static_cast<const int32*>(Parms)));
	return true;
}

// Multiplies by 100 where the parent uses 10, so the result alone shows which body ran.
int32 UTestObjectChild::Describe_Implementation(int32 Level)
{
	Calls.Add(FString::Printf(TEXT("ChildDescribe(%d)"), Level));
	return Level * 100;
}

FString UTestGreeterImpl::Greet_Implementation(const FString& Who)
{
	return Prefix + TEXT(", ") + Who;
}

int32 UTestConfigObject::ConstructionCount = 0;

UTestConfigObject::UTestConfigObject()
{
	++ConstructionCount;
}

int32 UTestCounted::Destroyed = 0;

UTestCounted::~UTestCounted()
{
	++Destroyed;
}

UTestAssembly::UTestAssembly(const FObjectInitializer& ObjectInitializer)
	: Super(ObjectInitializer)
{
	// The two parts are created by the two available routes, the object's own helper and the
	// initializer.
	Part = CreateDefaultSubobject<UTestObject>(TEXT("Part"));
	OtherPart = ObjectInitializer.CreateDefaultSubobject<UTestObject>(this, TEXT("OtherPart"));
}
