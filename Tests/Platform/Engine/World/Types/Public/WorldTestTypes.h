// Actors, components and subsystems that write what happens to them into a shared journal.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/GameModeBase.h"
#include "Components/ActorComponent.h"
#include "Components/SceneComponent.h"
#include "GameFramework/DamageType.h"
#include "Sound/SoundBase.h"
#include "Subsystems/WorldSubsystem.h"
#include "WorldTestTypes.generated.h"

/** The journal: "<object>:<event>" lines in the order they happened. */
struct FWorldTestJournal
{
	static TArray<FString>& Get();
	static void Add(const UObject* Object, const TCHAR* Event);
	static void Reset() { Get().Reset(); }
	/** The entries that start with Prefix, in order. */
	static TArray<FString> Filter(const FString& Prefix);
};

UCLASS()
class UJournalComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	UJournalComponent();

	virtual void InitializeComponent() override;
	virtual void BeginPlay() override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	virtual void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

protected:
	virtual void OnRegister() override;
	virtual void OnUnregister() override;
};

UCLASS()
class AJournalActor : public AActor
{
	GENERATED_BODY()

public:
	AJournalActor();

	virtual void OnConstruction(const FTransform& Transform) override;
	virtual void PreInitializeComponents() override;
	virtual void PostInitializeComponents() override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	virtual void Destroyed() override;
	virtual void Tick(float DeltaSeconds) override;

	UPROPERTY()
	UJournalComponent* Journal = nullptr;

	/** Set by a deferred spawn's caller; the journal records what OnConstruction saw. */
	int32 SetupValue = 0;
	/** Run from this actor's Tick, to change other ticks in the middle of a frame. */
	TFunction<void()> OnTick;
	/** Whether the actor was attached to something when EndPlay ran. */
	bool bWasAttachedAtEndPlay = false;

protected:
	virtual void BeginPlay() override;
};

UCLASS()
class UJournalWorldSubsystem : public UWorldSubsystem
{
	GENERATED_BODY()

public:
	virtual void Initialize(FSubsystemCollectionBase& Collection) override;
	virtual void Deinitialize() override;
	virtual void OnWorldBeginPlay(UWorld& InWorld) override;
};

/** Exists in editor worlds only. */
UCLASS()
class UEditorOnlyTestSubsystem : public UWorldSubsystem
{
	GENERATED_BODY()

protected:
	virtual bool DoesSupportWorldType(EWorldType::Type WorldType) const override { return WorldType == EWorldType::Editor; }
};

UCLASS()
class UTimerTestTarget : public UObject
{
	GENERATED_BODY()

public:
	void Fire() { ++Count; FireTimes.Add(FireTime ? *FireTime : 0.0); }

	int32 Count = 0;
	const double* FireTime = nullptr;
	TArray<double> FireTimes;
};

UCLASS()
class ADamageTestActor : public AActor
{
	GENERATED_BODY()

public:
	ADamageTestActor();

	virtual float InternalTakePointDamage(float Damage, const FPointDamageEvent& PointDamageEvent, AController* EventInstigator, AActor* DamageCauser) override;
	virtual void ReceivePointDamage(float Damage, const UDamageType* DamageType, const FPointDamageEvent& PointDamageEvent, AController* InstigatedBy, AActor* DamageCauser) override;

	UFUNCTION()
	void HandleAnyDamage(AActor* DamagedActor, float Damage, const UDamageType* DamageType, AController* InstigatedBy, AActor* DamageCauser);

	/** Point damage is multiplied by this before it is taken. */
	float PointMultiplier = 1.f;
	int32 PointEvents = 0;
	int32 AnyDamageEvents = 0;
	float LastAnyDamage = 0.f;
	const UDamageType* LastDamageType = nullptr;
	FName LastHitBone;
};

/** Its constructor places the root: a spawn places the actor on top of that. */
UCLASS()
class AOffsetRootTestActor : public AActor
{
	GENERATED_BODY()

public:
	AOffsetRootTestActor();
};

UCLASS()
class UTestDamageType : public UDamageType
{
	GENERATED_BODY()
};

UCLASS()
class ATestPawn : public APawn
{
	GENERATED_BODY()

public:
	ATestPawn();
};

UCLASS()
class ATestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	ATestGameMode();
};

UCLASS()
class UTestSound : public USoundBase
{
	GENERATED_BODY()
};

/** Counts the remote calls that ran here. */
UCLASS()
class ARemoteCallTestActor : public AActor
{
	GENERATED_BODY()

public:
	UFUNCTION(Server, Reliable)
	void ServerDo(int32 Value);

	UFUNCTION(Client, Reliable)
	void ClientDo(int32 Value);

	UFUNCTION(NetMulticast, Reliable)
	void MulticastDo(int32 Value);

	TArray<FString> Ran;
};

/** Records which of its script-callable functions ran, to show where a component's calls run. */
UCLASS()
class UCallspaceTestComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Test")
	void GrantOnAuthority(int32 Amount);

	UFUNCTION(BlueprintCallable, Category = "Test")
	void NoteAnywhere(int32 Amount);

	TArray<FString> Ran;
};
