/*
 * Records what the engine does to test actors, components and subsystems, so tests can compare
 * event order as text. Overrides append a line to one process-wide list, some before and some
 * after calling the base class, and that placement decides the order the tests see. A component
 * writes under its owner's name, so an actor's lines and its component's form a single sequence.
 * Other classes here keep counters, last values or a fixed set-up instead.
 */
#include "WorldTestTypes.h"
#include "Engine/EngineTypes.h"
#include "GameFramework/DamageType.h"

TArray<FString>& FWorldTestJournal::Get()
{
	// Built on the first call, so it is ready even when objects are constructed during start-up.
	// It keeps its lines across worlds until Reset is called.
	static TArray<FString> Entries;
	return Entries;
}

void FWorldTestJournal::Add(const UObject* Object, const TCHAR* Event)
{
	Get().Add(Object->GetName() + TEXT(":") + Event);
}

TArray<FString> FWorldTestJournal::Filter(const FString& Prefix)
{
	// Copies the matches, so a later Reset does not empty a result. Ending the prefix with a colon
	// keeps "Actor_1" from also matching "Actor_10".
	TArray<FString> Result;
	for (const FString& Entry : Get())
	{
		if (Entry.StartsWith(Prefix))
		{
			Result.Add(Entry);
		}
	}
	return Result;
}

UJournalComponent::UJournalComponent()
{
	// Without this flag the engine skips InitializeComponent.
	bWantsInitializeComponent = true;
	PrimaryComponentTick.bCanEverTick = true;
}

void UJournalComponent::OnRegister()
{
	Super::OnRegister();
	if (!IsTemplate())
	{
		FWorldTestJournal::Add(GetOwner(), TEXT("RegisterComponent"));
	}
}

void UJournalComponent::OnUnregister()
{
	FWorldTestJournal::Add(GetOwner(), TEXT("UnregisterComponent"));
	Super::OnUnregister();
}

void UJournalComponent::InitializeComponent()
{
	Super::InitializeComponent();
	FWorldTestJournal::Add(GetOwner(), TEXT("InitializeComponent"));
}

void UJournalComponent::BeginPlay()
{
	Super::BeginPlay();
	FWorldTestJournal::Add(GetOwner(), TEXT("ComponentBeginPlay"));
}

void UJournalComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	FWorldTestJournal::Add(GetOwner(), TEXT("ComponentEndPlay"));
	Super::EndPlay(EndPlayReason);
}

void UJournalComponent::TickComponent(float /*DeltaTime*/, ELevelTick /*TickType*/, FActorComponentTickFunction* /*ThisTickFunction*/)
{
	FWorldTestJournal::Add(GetOwner(), TEXT("ComponentTick"));
}

AJournalActor::AJournalActor()
{
	PrimaryActorTick.bCanEverTick = true;
	Journal = CreateDefaultSubobject<UJournalComponent>(TEXT("Journal"));
	RootComponent = Journal;
	// The class default object is built by this constructor as well and must not add a line.
	if (!IsTemplate())
	{
		FWorldTestJournal::Add(this, TEXT("Constructor"));
	}
}

void AJournalActor::OnConstruction(const FTransform& /*Transform*/)
{
	FWorldTestJournal::Add(this, *FString::Printf(TEXT("OnConstruction(%d)"), SetupValue));
}

void AJournalActor::PreInitializeComponents()
{
	Super::PreInitializeComponents();
	FWorldTestJournal::Add(this, TEXT("PreInitializeComponents"));
}

void AJournalActor::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	FWorldTestJournal::Add(this, TEXT("PostInitializeComponents"));
}

void AJournalActor::BeginPlay()
{
	// Written before the base call, which begins play on the components; the other way round
	// "ComponentBeginPlay" would come first.
	FWorldTestJournal::Add(this, TEXT("BeginPlay"));
	Super::BeginPlay();
}

void AJournalActor::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// Read first, while the actor is still attached: detaching follows EndPlay when an actor is
	// destroyed.
	bWasAttachedAtEndPlay = GetAttachParentActor() != nullptr;
	FWorldTestJournal::Add(this, *FString::Printf(TEXT("EndPlay(%d)"), (int32)EndPlayReason));
	Super::EndPlay(EndPlayReason);
}

void AJournalActor::Destroyed()
{
	// Written ahead of the base call, as the tests expect the EndPlay line after this one.
	FWorldTestJournal::Add(this, TEXT("Destroyed"));
	Super::Destroyed();
}

void AJournalActor::Tick(float /*DeltaSeconds*/)
{
	FWorldTestJournal::Add(this, TEXT("Tick"));
	// Empty unless a test sets it. The actor's line is already written, so lines caused by the
	// callback come after it.
	if (OnTick)
	{
		OnTick();
	}
}

void UJournalWorldSubsystem::Initialize(FSubsystemCollectionBase& /*Collection*/)
{
	FWorldTestJournal::Add(this, TEXT("Initialize"));
}

void UJournalWorldSubsystem::Deinitialize()
{
	FWorldTestJournal::Add(this, TEXT("Deinitialize"));
}

void UJournalWorldSubsystem::OnWorldBeginPlay(UWorld& /*InWorld*/)
{
	FWorldTestJournal::Add(this, TEXT("OnWorldBeginPlay"));
}

ADamageTestActor::ADamageTestActor()
{
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	// A dynamic delegate binds by function name, so the handler has to stay a UFUNCTION.
	OnTakeAnyDamage.AddDynamic(this, &ADamageTestActor::HandleAnyDamage);
}

float ADamageTestActor::InternalTakePointDamage(float Damage, const FPointDamageEvent& /*PointDamageEvent*/, AController* /*EventInstigator*/, AActor* /*DamageCauser*/)
{
	return Damage * PointMultiplier;
}

void ADamageTestActor::ReceivePointDamage(float /*Damage*/, const UDamageType* /*DamageType*/, const FPointDamageEvent& PointDamageEvent, AController* /*InstigatedBy*/, AActor* /*DamageCauser*/)
{
	++PointEvents;
	LastHitBone = PointDamageEvent.HitInfo.BoneName;
}

void ADamageTestActor::HandleAnyDamage(AActor* /*DamagedActor*/, float Damage, const UDamageType* DamageType, AController* /*InstigatedBy*/, AActor* /*DamageCauser*/)
{
	++AnyDamageEvents;
	LastAnyDamage = Damage;
	LastDamageType = DamageType;
}

AOffsetRootTestActor::AOffsetRootTestActor()
{
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	// Both parts are non-zero, so a spawn that overwrote the root's transform would show: spawned
	// at yaw 90 and z 0, the actor ends at yaw 180 and z 50.
	RootComponent->SetRelativeLocationAndRotation(FVector(0.f, 0.f, 50.f), FRotator(0.f, 90.f, 0.f));
}

ATestPawn::ATestPawn()
{
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
}

ATestGameMode::ATestGameMode()
{
	DefaultPawnClass = ATestPawn::StaticClass();
	PlayerStartLocation = FVector(100.f, 200.f, 50.f);
}

void ARemoteCallTestActor::ServerDo_Implementation(int32 Value)
{
	// Runs where the call is executed, not where it is made; the value in the text tells several
	// calls apart.
	Ran.Add(FString::Printf(TEXT("Server%d"), Value));
}

void ARemoteCallTestActor::ClientDo_Implementation(int32 Value)
{
	Ran.Add(FString::Printf(TEXT("Client%d"), Value));
}

void ARemoteCallTestActor::MulticastDo_Implementation(int32 Value)
{
	Ran.Add(FString::Printf(TEXT("Multicast%d"), Value));
}

void UCallspaceTestComponent::AuthorityChange(int32 Value)
{
	Ran.Add(FString::Printf(TEXT("Authority%d"), Value));
}

void UCallspaceTestComponent::AnyChange(int32 Value)
{
	Ran.Add(FString::Printf(TEXT("Any%d"), Value));
}
