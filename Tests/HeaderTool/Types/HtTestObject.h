// Classes of the header tool's test module: properties of every kind, functions of every kind, and a
// subclass that overrides native events.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"
#include "UObject/ScriptInterface.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "Templates/SubclassOf.h"
#include "HtTestTypes.h"
#include "HtTestInterface.h"
#include "HtTestObject.generated.h"

// Both delegate types must be declared before the class, which holds members of them by value.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FHtOnChanged, UObject*, Source, int32, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FHtOnDone, bool, bSuccess);

UCLASS(config = Game, defaultconfig, Blueprintable, meta = (DisplayName = "Header Tool Test"))
class UHtTestObject : public UObject
{
	GENERATED_BODY()

public:
	UHtTestObject(const FObjectInitializer& ObjectInitializer);

	// Hit points left.
	UPROPERTY(config, EditAnywhere, BlueprintReadOnly, Category = "Stats", ReplicatedUsing = OnRep_Health)
	float Health = 100.0f;

	// With globalconfig a subclass can't override the value in its own config section, unlike the
	// plain config on Health.
	UPROPERTY(globalconfig, Replicated)
	int32 Score = 0;

	UPROPERTY(EditAnywhere, Instanced)
	UObject* Inner = nullptr;

	UPROPERTY(EditAnywhere, Export)
	class UHtTestObject* Peer = nullptr;

	UPROPERTY(EditAnywhere)
	TSubclassOf<UObject> Kind;

	// A weak pointer does not keep its object alive, so readers must expect it to become null.
	UPROPERTY()
	TWeakObjectPtr<UObject> Watched;

	UPROPERTY(EditAnywhere)
	TSoftObjectPtr<UObject> Asset;

	UPROPERTY(EditAnywhere)
	TSoftClassPtr<UObject> AssetClass;

	UPROPERTY()
	TScriptInterface<IHtDescribable> Describer;

	UPROPERTY(EditAnywhere)
	FHtRecord Record;

	// FHtPlainPoint has no generated body; its reflected form is the noexport declaration inside
	// the !CPP block of HtTestTypes.h.
	UPROPERTY(EditAnywhere)
	FHtPlainPoint Point;

	UPROPERTY(BlueprintAssignable)
	FHtOnChanged OnChanged;

	UPROPERTY()
	FHtOnDone OnDone;

	UFUNCTION()
	void OnRep_Health();

	// C++ callers may leave out B, so Add(5) returns 7.
	UFUNCTION(BlueprintCallable, Category = "Math")
	int32 Add(int32 A, int32 B = 2);

	UFUNCTION(BlueprintCallable)
	int32 GetScore() const;

	UFUNCTION(BlueprintPure)
	static FString Join(const TArray<FString>& Parts, const FString& Separator);

	// Both references are non-const; without UPARAM(ref) Count would be exposed as an output like
	// OutLeft, and its incoming value would be lost to Blueprint callers.
	UFUNCTION(BlueprintCallable)
	void Split(const FString& Text, FString& OutLeft, UPARAM(ref) int32& Count);

	// The body of Bonus is generated and dispatches to a Blueprint override or to
	// Bonus_Implementation, so native code defines just the latter.
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable)
	int32 Bonus(int32 Base);

	UFUNCTION(BlueprintImplementableEvent)
	FString Greeting(const FString& Name);

	// WithValidation makes the generated code need ServerSetScore_Validate as well as
	// ServerSetScore_Implementation.
	UFUNCTION(Server, Reliable, WithValidation)
	void ServerSetScore(int32 NewScore);

	UFUNCTION(Client, Unreliable)
	void ClientShow(const FString& Text);

	UFUNCTION(NetMulticast, Reliable)
	void MulticastBoom(FVector Where);

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, BlueprintCosmetic, Exec, CallInEditor)
	void Cheat();

	// These four members carry no UPROPERTY and so stay out of reflection; the native bodies write
	// them as evidence of having run.
	int32 RepNotifies = 0;
	int32 ServerCalls = 0;
	FString LastShown;
	FVector LastBoom = FVector(0.0f, 0.0f, 0.0f);

protected:
	UFUNCTION()
	void Guarded();

private:
	UFUNCTION()
	void Secret();
};

UCLASS(Abstract, EditInlineNew, DefaultToInstanced, Transient, NotPlaceable, HideDropdown, MinimalAPI, ClassGroup = (HeaderTool))
class UHtTestChild : public UHtTestObject
{
	GENERATED_BODY()

public:
	// Overrides the _Implementation function, since Bonus itself is the generated dispatcher.
	virtual int32 Bonus_Implementation(int32 Base) override;
};

// Adds no override, so Bonus_Implementation resolves to the one in UHtTestChild, two levels below
// UObject's direct subclass.
UCLASS()
class UHtTestGrandChild : public UHtTestChild
{
	GENERATED_BODY()
};
