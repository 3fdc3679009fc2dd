// Reflected types for the runtime's tests: a property of every kind, functions of every call kind,
// an interface pair and a dynamic delegate.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/Interface.h"
#include "UObject/ScriptInterface.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "Templates/SubclassOf.h"
#include "Containers/EnumAsByte.h"
#include "ReflectionTestTypes.generated.h"

// Supplies known reflected types against which reflection code can be checked. UTestObject is the
// centre: it holds one field for each case, uses the enums, structs and interface declared before
// it, and has handlers whose signature fits its own OnHit delegate. Calls that may leave the
// machine pass through its two callspace overrides, and unreflected fields keep a record for tests
// to read. The smaller classes after it each cover one matter, such as an overridden native event,
// config loading, construction, destruction or a delegate without parameters.
UENUM(BlueprintType)
enum class ETestMood : uint8
{
	Calm,
	Angry UMETA(DisplayName = "Very Angry"),
	Sleepy,
};

// The namespace scopes the values of a plain enum, so code writes ETestLegacy::First and names the
// type ETestLegacy::Type.
UENUM()
namespace ETestLegacy
{
	enum Type
	{
		First,
		Second,
	};
}

USTRUCT(BlueprintType)
struct FTestInner
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, Category = "Test")
	int32 Count = 1;

	UPROPERTY(EditAnywhere, Category = "Test")
	FString Label = TEXT("inner");
};

/** Compared by its own operator==, which ignores Noise. */
USTRUCT()
struct FTestEquatable
{
	GENERATED_BODY()

	UPROPERTY()
	int32 Key = 0;

	UPROPERTY()
	int32 Noise = 0;
};

inline bool operator==(const FTestEquatable& A, const FTestEquatable& B)
{
	return A.Key == B.Key;
}

template <>
struct TStructOpsTypeTraits<FTestEquatable> : public TStructOpsTypeTraitsBase2<FTestEquatable>
{
	enum
	{
		// Makes property comparison call operator== instead of comparing field by field. With it
		// {Key 3, Noise 1} and {Key 3, Noise 2} are identical; without it the differing Noise
		// would make them unequal.
		WithIdenticalViaEquality = true,
	};
};

// The macro takes each parameter's type and name as separate arguments. A handler must be a
// UFUNCTION taking (int32, const FString&), or it cannot be bound.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTestOnHit, int32, Damage, const FString&, Source);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FTestOnPing);

UINTERFACE(BlueprintType)
class UTestGreeter : public UInterface
{
	GENERATED_BODY()
};

class ITestGreeter
{
	GENERATED_BODY()

public:
	// The header tool generates the body of Greet, so C++ classes override Greet_Implementation
	// instead, as UTestGreeterImpl does.
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable, Category = "Test")
	FString Greet(const FString& Who);

	// Has no UFUNCTION, so only C++ can call it. The result shows which body ran: 7 from here, 11
	// from UTestGreeterImpl.
	virtual int32 NativeOnlyValue() const { return 7; }
};

UCLASS(BlueprintType)
class UTestObject : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, Category = "Test")
	bool bFlag = false;

	UPROPERTY(EditAnywhere, Category = "Test")
	int8 Tiny = 0;

	UPROPERTY(EditAnywhere, Category = "Test")
	int16 Small = 0;

	// ClampMin limits what the editor accepts; code can still assign a negative number.
	// DisplayName changes the label only, and lookups by name still use "Count".
	UPROPERTY(EditAnywhere, Category = "Test", meta = (ClampMin = "0", DisplayName = "Hit Count"))
	int32 Count = 0;

	UPROPERTY(EditAnywhere, Category = "Test")
	int64 Big = 0;

	UPROPERTY(EditAnywhere, Category = "Test")
	uint8 Byte = 0;

	UPROPERTY(EditAnywhere, Category = "Test")
	uint16 UShort = 0;

	UPROPERTY(EditAnywhere, Category = "Test")
	uint32 UInt = 0;

	UPROPERTY(EditAnywhere, Category = "Test")
	uint64 ULong = 0;

	UPROPERTY(EditAnywhere, Category = "Test")
	float Ratio = 0.f;

	UPROPERTY(EditAnywhere, Category = "Test")
	double Precise = 0.0;

	UPROPERTY(EditAnywhere, Category = "Test")
	FName Tag;

	UPROPERTY(EditAnywhere, Category = "Test")
	FString Text;

	UPROPERTY(EditAnywhere, Category = "Test")
	FText Caption;

	UPROPERTY(EditAnywhere, Category = "Test")
	ETestMood Mood = ETestMood::Calm;

	// The enum has no fixed underlying type, so the wrapper stores it in exactly one byte.
	UPROPERTY(EditAnywhere, Category = "Test")
	TEnumAsByte<ETestLegacy::Type> Legacy = ETestLegacy::First;

	UPROPERTY(EditAnywhere, Category = "Test")
	FTestInner Inner;

	UPROPERTY(EditAnywhere, Category = "Test")
	FVector Location = FVector(0.f, 0.f, 0.f);

	UPROPERTY(EditAnywhere, Category = "Test")
	TArray<int32> Numbers;

	UPROPERTY(EditAnywhere, Category = "Test")
	TArray<FTestInner> Inners;

	UPROPERTY(EditAnywhere, Category = "Test")
	TSet<FName> Names;

	UPROPERTY(EditAnywhere, Category = "Test")
	TMap<FString, int32> Scores;

	// The garbage collector follows this reference and keeps the object alive, whereas Weak does
	// not and reads as null once its object is gone.
	UPROPERTY(EditAnywhere, Category = "Test")
	UObject* Other = nullptr;

	UPROPERTY(EditAnywhere, Category = "Test")
	TSubclassOf<UTestObject> SubClass;

	UPROPERTY(EditAnywhere, Category = "Test")
	UClass* AnyClass = nullptr;

	UPROPERTY()
	TWeakObjectPtr<UObject> Weak;

	UPROPERTY(EditAnywhere, Category = "Test")
	TSoftObjectPtr<UObject> Soft;

	UPROPERTY(EditAnywhere, Category = "Test")
	TSoftClassPtr<UObject> SoftClass;

	UPROPERTY(EditAnywhere, Category = "Test")
	FSoftObjectPath SoftPath;

	// Stores the object and its interface pointer separately, because the ITestGreeter base sits
	// at a different address from the UObject that implements it.
	UPROPERTY(EditAnywhere, Category = "Test")
	TScriptInterface<ITestGreeter> Greeter;

	UPROPERTY(BlueprintAssignable, Category = "Test")
	FTestOnHit OnHit;

	// Reflected as a single int32 property with an array dimension of 3, not as an array property,
	// so code that walks it must visit indices 0 to 2 itself.
	UPROPERTY(EditAnywhere, Category = "Test")
	int32 Fixed[3] = { 0, 0, 0 };

	UFUNCTION(BlueprintCallable, Category = "Test")
	int32 AddCount(int32 Amount, const FString& Reason);

	// The generated Describe runs a script override if there is one and Describe_Implementation
	// otherwise.
	UFUNCTION(BlueprintNativeEvent, Category = "Test")
	int32 Describe(int32 Level);

	// Has no C++ body at all; the generated stub looks for a script version.
	UFUNCTION(BlueprintImplementableEvent, Category = "Test")
	int32 ScriptOnly(int32 Level);

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Test")
	void GrantReward(int32 Amount);

	// For this and the next two functions the generated stub does the routing, and the code to run
	// goes in the matching _Implementation.
	UFUNCTION(Server, Reliable)
	void ServerPlace(int32 Slot);

	UFUNCTION(Client, Reliable)
	void ClientConfirm(int32 Slot);

	UFUNCTION(NetMulticast, Unreliable)
	void MulticastFlash(int32 Slot);

	UFUNCTION()
	void HandleHit(int32 Damage, const FString& Source);

	UFUNCTION()
	void HandleHitAndLeave(int32 Damage, const FString& Source);

	/** Whether this object acts with authority; the callspace follows it. */
	bool bHasAuthority = true;

	// Event dispatch asks this first. A Remote bit in the answer sends the call to
	// CallRemoteFunction, and a Local bit runs the body here. ForcedCallspace starts at -1 because
	// 0 is itself a valid callspace, Absorbed.
	virtual int32 GetFunctionCallspace(UFunction* Function, FFrame* Stack) override;
	virtual bool CallRemoteFunction(UFunction* Function, void* Parms, FOutParmRec* OutParms, FFrame* Stack) override;

	/** When set, the callspace every call gets, in place of the role rule. */
	int32 ForcedCallspace = -1;
	/** The functions handed to the remote side. */
	TArray<FString> RemoteCalls;

	// What the functions above did, for the tests to read.
	TArray<FString> Calls;
	// Not a UPROPERTY, so walking the class's properties does not meet it.
	int32 LastDamage = 0;
	FString LastSource;
};

/** Overrides a native event. */
UCLASS()
class UTestObjectChild : public UTestObject
{
	GENERATED_BODY()

public:
	virtual int32 Describe_Implementation(int32 Level) override;
};

UCLASS()
class UTestGreeterImpl : public UObject, public ITestGreeter
{
	GENERATED_BODY()

public:
	UPROPERTY()
	FString Prefix = TEXT("Hello");

	virtual FString Greet_Implementation(const FString& Who) override;
	virtual int32 NativeOnlyValue() const override { return 11; }
};

UCLASS(config = Game, meta = (DisplayName = "Test Settings"))
class UTestConfigObject : public UObject
{
	GENERATED_BODY()

public:
	UTestConfigObject();

	// The 1 stands only when the Game config gives no Level for this class.
	UPROPERTY(config)
	int32 Level = 1;

	/** How many times a constructor ran, to show the default object is made once. */
	static int32 ConstructionCount;
};

/** Makes a part of itself in its constructor. */
UCLASS()
class UTestAssembly : public UObject
{
	GENERATED_BODY()

public:
	UTestAssembly(const FObjectInitializer& ObjectInitializer);

	UPROPERTY()
	UTestObject* Part = nullptr;

	UPROPERTY()
	UTestObject* OtherPart = nullptr;
};

/** Counts its destructions, to show teardown runs destructors. */
UCLASS()
class UTestCounted : public UObject
{
	GENERATED_BODY()

public:
	virtual ~UTestCounted() override;

	// Shared by all instances and never reset between tests by the language, so compare it with a
	// value read beforehand.
	static int32 Destroyed;
};

/** Raises and hears an event whose signature has no parameters. */
UCLASS()
class UTestPinger : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(BlueprintAssignable, Category = "Test")
	FTestOnPing OnPing;

	// Must stay a UFUNCTION, since dynamic delegates find their handler by name.
	UFUNCTION()
	void HandlePing() { ++Pings; }

	int32 Pings = 0;
};
