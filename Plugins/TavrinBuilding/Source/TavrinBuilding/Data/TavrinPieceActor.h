// The abstract base of the actors that back pieces needing behaviour of their own (doors, code
// locks, tool cupboards). It ties one actor to one piece of one building; the building spawns it
// with these members set before construction finishes, and clients receive them by replication.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/WeakObjectPtr.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Pawn.h"
#include "Components/StaticMeshComponent.h"
#include "TavrinPieceActor.generated.h"

class ATavrinBuilding;
class ATavrinCodeLock;
class UTavrinCodeLockComponent;
class UTavrinPieceDefinition;
struct FTavrinPlacementContext;

UCLASS(Abstract, Blueprintable)
class TAVRINBUILDING_API ATavrinPieceActor : public AActor
{
	GENERATED_BODY()

public:
	ATavrinPieceActor();

	// Draws the piece with its tier's mesh.
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Piece")
	UStaticMeshComponent* Mesh = nullptr;

protected:
	// The building that holds the piece.
	UPROPERTY(ReplicatedUsing = OnRep_Piece)
	ATavrinBuilding* Building = nullptr;

	// The piece's id in its building; 0 until the building assigns it.
	UPROPERTY(ReplicatedUsing = OnRep_Piece)
	int32 PieceId = 0;

	UPROPERTY(ReplicatedUsing = OnRep_Piece)
	UTavrinPieceDefinition* Definition = nullptr;

	// Index into the definition's tiers.
	UPROPERTY(ReplicatedUsing = OnRep_Piece)
	int32 Tier = 0;

	// The code lock fitted to this piece; every machine learns it from the lock itself.
	TWeakObjectPtr<ATavrinCodeLock> FittedLock;

public:
	// ---- Script-visible ----

	UFUNCTION(BlueprintNativeEvent, BlueprintPure, Category = "Piece")
	bool CanUse(APawn* Interactor, FText& Prompt) const;

	UFUNCTION(BlueprintNativeEvent, BlueprintCallable, BlueprintAuthorityOnly, Category = "Piece")
	void Use(APawn* Interactor);

	UFUNCTION(BlueprintNativeEvent, Category = "Piece")
	void ReadSaveState(const TMap<FName, FString>& State);

	UFUNCTION(BlueprintNativeEvent, Category = "Piece")
	void WriteSaveState(TMap<FName, FString>& State) const;

	// Raised after the piece, its tier or its building changed.
	UFUNCTION(BlueprintImplementableEvent, Category = "Piece")
	void OnPieceChanged();

	UFUNCTION(BlueprintPure, Category = "Piece")
	ATavrinBuilding* GetBuilding() const { return Building; }

	UFUNCTION(BlueprintPure, Category = "Piece")
	UTavrinPieceDefinition* GetDefinition() const { return Definition; }

	UFUNCTION(BlueprintPure, Category = "Piece")
	int32 GetPieceId() const { return PieceId; }

	UFUNCTION(BlueprintPure, Category = "Piece")
	int32 GetTier() const { return Tier; }

	UFUNCTION(BlueprintPure, Category = "Piece")
	ATavrinCodeLock* GetFittedLock() const;

	// ---- Native ----

	// Ties the actor to its piece; the building calls it while construction is deferred.
	virtual void InitPiece(ATavrinBuilding* InBuilding, int32 InPieceId, UTavrinPieceDefinition* InDefinition, int32 InTier);

	virtual void SetTier(int32 NewTier);

	// Learns who placed the piece; the base needs nothing.
	virtual void NotifyPlacedBy(const FTavrinPlacementContext& Context);

	// The piece that damage aimed at this actor goes to; 0 means this actor's own piece.
	virtual int32 GetDamagePieceId() const;

	// Where the ghost of a piece of this class is drawn; asked of the class default object.
	virtual FTransform GetPreviewTransform(const UTavrinPieceDefinition* InDefinition, const FTransform& PlacementTransform) const;

	virtual void SetFittedLock(ATavrinCodeLock* Lock);

	// Shows the current tier's mesh; keeps the old one when the tier has none.
	virtual void ApplyTier();

protected:
	UFUNCTION()
	virtual void OnRep_Piece();

	// Carries a fitted lock with this actor.
	virtual void AttachLock(AActor* LockActor);

	// The lock component of the fitted code lock while that lock exists; what the lockable pieces
	// (doors, cupboards) answer as their lock.
	UTavrinCodeLockComponent* GetFittedLockComponent() const;

public:
	// May this pawn use the piece: a locked lock decides alone, otherwise the building's rule.
	bool HasUseAccess(APawn* Interactor) const;

	// Engine overrides.
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;
	virtual float TakeDamage(float DamageAmount, const FDamageEvent& DamageEvent, AController* EventInstigator, AActor* DamageCauser) override;

protected:
	virtual void BeginPlay() override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
};
