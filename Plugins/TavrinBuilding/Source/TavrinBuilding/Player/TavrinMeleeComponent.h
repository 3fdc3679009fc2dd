// Lets a pawn swing a tool at building pieces. The owning client times the swing and claims what
// it hit; the server checks the claim's rate, view point and reach, traces again on its own and
// applies the tool's damage through the building's damage rule. The component can follow another
// product's harvester on the pawn (its timing, swings, tool and wear), by reflection only.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/ActorComponent.h"
#include "Engine/NetSerialization.h"
#include "GameFramework/DamageType.h"
#include "Data/TavrinTypes.h"
#include "TavrinMeleeComponent.generated.h"

class AActor;
class APawn;
class ATavrinBuilding;
class USoundBase;
class UTavrinPieceDefinition;

// The outcome of one hit as the swinging player learns it.
USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinMeleeHit
{
	GENERATED_BODY()

	// The piece that took the damage (a lock's hit reports the piece it guards); null when none.
	UPROPERTY(BlueprintReadOnly, Category = "Tavrin|Melee")
	UTavrinPieceDefinition* Piece = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Tavrin|Melee")
	int32 Tier = 0;

	UPROPERTY(BlueprintReadOnly, Category = "Tavrin|Melee")
	float Damage = 0.0f;

	// 0 when the piece is gone.
	UPROPERTY(BlueprintReadOnly, Category = "Tavrin|Melee")
	float Health = 0.0f;

	UPROPERTY(BlueprintReadOnly, Category = "Tavrin|Melee")
	float MaxHealth = 0.0f;

	UPROPERTY(BlueprintReadOnly, Category = "Tavrin|Melee")
	ETavrinResult Result = ETavrinResult::NoTarget;
};

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FTavrinMeleeSwingSignature);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTavrinMeleeHitSignature, const FTavrinMeleeHit&, Hit);

UCLASS(ClassGroup = (Tavrin), meta = (BlueprintSpawnableComponent))
class TAVRINBUILDING_API UTavrinMeleeComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	UTavrinMeleeComponent();

	// Before the damage table's multipliers.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tavrin|Melee")
	float Damage = 40.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tavrin|Melee")
	FName ToolTag = FName(TEXT("Axe"));

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tavrin|Melee")
	TSubclassOf<UDamageType> DamageType;

	// Beyond the view point's distance from the pawn.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tavrin|Melee")
	float Reach = 280.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tavrin|Melee")
	float SwingInterval = 0.8f;

	// From swing start to the hit trace.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tavrin|Melee")
	float HitDelay = 0.22f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tavrin|Melee")
	float SwingDuration = 0.55f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tavrin|Melee")
	bool bFollowSorvaneHarvester = true;

	// None: the piece set's Swing sound.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tavrin|Melee")
	USoundBase* SwingSound = nullptr;

	// Every swing start on every machine that plays it.
	UPROPERTY(BlueprintAssignable, Category = "Tavrin|Melee")
	FTavrinMeleeSwingSignature OnSwing;

	// When the owner learns the outcome of a hit.
	UPROPERTY(BlueprintAssignable, Category = "Tavrin|Melee")
	FTavrinMeleeHitSignature OnHitResult;

	// Starts a swing unless the last one began less than SwingInterval ago; only a pawn swings.
	UFUNCTION(BlueprintCallable, Category = "Tavrin|Melee")
	bool Swing();

	// Claims a hit: run at once with authority, else sent to the server.
	UFUNCTION(BlueprintCallable, Category = "Tavrin|Melee")
	void SendHit(FVector ViewLocation, FVector ViewDirection, ATavrinBuilding* ClaimedBuilding, int32 ClaimedPiece);

	UFUNCTION(BlueprintPure, Category = "Tavrin|Melee")
	float GetSwingAlpha() const;

	UFUNCTION(BlueprintPure, Category = "Tavrin|Melee")
	const FTavrinMeleeHit& GetLastHit() const { return LastHit; }

	UFUNCTION(BlueprintPure, Category = "Tavrin|Melee")
	float GetLastHitTime() const { return LastHitTime; }

	// Refused claims, counted on the server.
	UFUNCTION(BlueprintPure, Category = "Tavrin|Melee")
	int32 GetRejectedHits() const { return RejectedHits; }

	virtual void BeginPlay() override;
	virtual void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

	// The first component of the actor whose class name contains "SorvaneHarvester", ignoring
	// case; null for no actor or when none does.
	static UActorComponent* FindSorvaneHarvester(const AActor* Actor);

	// Calls the harvester's "GetCurrentTool" and reads the first "Tool."-prefixed entry of its
	// "Tags" and its "Damage". False when the harvester or the record lacks any of these; true
	// also when no tag matched (the tag is then None).
	static bool ReadHarvesterTool(UObject* Harvester, FName& OutToolTag, float& OutDamage);

protected:
	// Bound to the harvester's "OnSwing" by name.
	UFUNCTION()
	void HandleHarvesterSwing();

	UFUNCTION(NetMulticast, Unreliable)
	void MulticastSwing();

	UFUNCTION(Client, Reliable)
	void ClientHitResult(const FTavrinMeleeHit& Hit);

	UFUNCTION(Server, Reliable)
	void ServerHit(FVector_NetQuantize ViewLocation, FVector_NetQuantizeNormal ViewDirection, ATavrinBuilding* ClaimedBuilding, int32 ClaimedPiece);

	virtual void MulticastSwing_Implementation();
	virtual void ClientHitResult_Implementation(const FTavrinMeleeHit& Hit);
	virtual void ServerHit_Implementation(FVector_NetQuantize ViewLocation, FVector_NetQuantizeNormal ViewDirection, ATavrinBuilding* ClaimedBuilding, int32 ClaimedPiece);

	// The server's check of a claim and the damage it deals; every refusal is the result's Result.
	FTavrinMeleeHit ProcessServerHit(const FVector& ViewLocation, const FVector& ViewDirection, ATavrinBuilding* ClaimedBuilding, int32 ClaimedPiece);

private:
	APawn* GetOwnerPawn() const;
	bool IsOwnerLocallyControlled() const;
	UActorComponent* GetFollowedHarvester() const;
	void SyncHarvesterTiming();
	void StartSwing();
	void TraceAndSendHit();
	void RecordHit(const FTavrinMeleeHit& Hit);
	void DamageInventoryTool(UObject* Harvester) const;

	// Seconds since the swing started; below 0 while idle.
	float SwingTimer = -1.0f;
	bool bHitSent = false;
	// Server only.
	float LastServerHitTime = -100.0f;
	// Owner's machine only.
	float LastHitTime = -100.0f;
	int32 RejectedHits = 0;
	FTavrinMeleeHit LastHit;
};
