// The tool cupboard: an actor-backed piece that protects a vertical cylinder around itself, keeps
// the players allowed to build there, and stores the items that pay the upkeep of the pieces it
// covers. Only the server changes it; clients read the replicated lists and figures.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/StaticMeshComponent.h"
#include "Data/TavrinAccessRecords.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinPieceRecords.h"
#include "Data/TavrinTypes.h"
#include "World/TavrinLockable.h"
#include "TavrinWard.generated.h"

class UTavrinCostAdapter;

UCLASS(Blueprintable)
class TAVRINBUILDING_API ATavrinWard : public ATavrinPieceActor, public ITavrinLockable
{
	GENERATED_BODY()

public:
	ATavrinWard();

	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	// Horizontal radius of the protected cylinder, centred on the cupboard.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Replicated, Category = "Ward")
	float Radius = 1800.0f;

	// Half height of the cylinder. Not replicated: a client tests coverage with the class value.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Ward")
	float HalfHeight = 2500.0f;

	// A player who is not yet authorized may add himself.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Replicated, Category = "Ward")
	bool bAnyoneCanAuthorize = true;

	// Cap of the stored count per item; 0 or less means no cap.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Ward")
	int32 MaxStoredPerItem = 0;

	// Days of upkeep that filling stocks up to.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Ward")
	float FillDays = 7.0f;

	// Demolishing the cupboard refunds the stored items too.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Ward")
	bool bRefundStoredOnDemolish = true;

	// Preview of the protected area; hidden until the player asks to see it.
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Ward")
	UStaticMeshComponent* AreaMesh = nullptr;

protected:
	// Player ids authorized here; compared ignoring case.
	UPROPERTY(Replicated)
	TArray<FString> AuthorizedIds;

	// Items stored for upkeep, one entry per item.
	UPROPERTY(Replicated)
	TArray<FTavrinItemCost> Stored;

	// Display copy of the upkeep rates: whole counts, sorted by item id.
	UPROPERTY(Replicated)
	TArray<FTavrinItemCost> UpkeepPerDay;

	// How long the stock lasts at the current rates; -1 when nothing costs upkeep.
	UPROPERTY(Replicated)
	float ProtectedSeconds = -1.0f;

	// Number of pieces this cupboard pays for.
	UPROPERTY(Replicated)
	int32 CoveredPieces = 0;

	// Items per day, as the upkeep pass hands them over.
	TMap<FName, float> UpkeepRates;

	// The part of each item already taken out of Stored and not yet used up; saved with the stock
	// so that a reload neither charges it twice nor forgets it.
	TMap<FName, float> UpkeepRemainders;

public:
	// ---- Script-callable ----

	// Adds up to Count of the item, as far as the per-item cap and the int32 range allow; returns
	// what was added.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Ward")
	int32 AddStored(FName ItemId, int32 Count);

	// Takes up to Count of the item out; returns what was taken.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Ward")
	int32 RemoveStored(FName ItemId, int32 Count);

	// The list operations test no rights: PerformAction does.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Ward")
	void Authorize(const FString& PlayerId);

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Ward")
	void Deauthorize(const FString& PlayerId);

	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Ward")
	void ClearAuthorized();

	// Inside the protected cylinder, bounds included.
	UFUNCTION(BlueprintPure, Category = "Ward")
	bool CoversLocation(const FVector& Location) const;

	// Admins, listed players, the building's owner and its team may build here.
	UFUNCTION(BlueprintPure, Category = "Ward")
	bool IsAuthorized(const FTavrinBuilderId& Who) const;

	// A locked code lock with a code, fitted to this cupboard, that does not admit the player.
	UFUNCTION(BlueprintPure, Category = "Ward")
	bool IsBlockedByLock(const FTavrinBuilderId& Who) const;

	UFUNCTION(BlueprintPure, Category = "Ward")
	const TArray<FString>& GetAuthorizedIds() const { return AuthorizedIds; }

	UFUNCTION(BlueprintPure, Category = "Ward")
	const TArray<FTavrinItemCost>& GetStored() const { return Stored; }

	// The count of the item's first entry; 0 when it is not stored.
	UFUNCTION(BlueprintPure, Category = "Ward")
	int32 GetStoredCount(FName ItemId) const;

	UFUNCTION(BlueprintPure, Category = "Ward")
	const TArray<FTavrinItemCost>& GetUpkeepPerDay() const { return UpkeepPerDay; }

	UFUNCTION(BlueprintPure, Category = "Ward")
	float GetProtectedSeconds() const { return ProtectedSeconds; }

	UFUNCTION(BlueprintPure, Category = "Ward")
	int32 GetCoveredPieces() const { return CoveredPieces; }

	// Some rated item is not stored at all.
	UFUNCTION(BlueprintPure, Category = "Ward")
	bool IsOutOfUpkeep() const { return ProtectedSeconds == 0.0f; }

	// "12 min", "5 h 3 min", "3 d 4 h"; minutes are rounded up.
	UFUNCTION(BlueprintPure, Category = "Ward")
	static FText FormatDuration(float Seconds);

	// Shows the area preview; it stays hidden while it has no mesh.
	UFUNCTION(BlueprintCallable, Category = "Ward")
	void SetAreaVisible(bool bVisible);

	// ---- Native ----

	// One cupboard request on the server, with the values as the client sent them. Builder is the
	// actor whose inventory pays or receives, through CostAdapter (may be null).
	ETavrinResult PerformAction(const FTavrinBuilderId& Who, AActor* Builder, UTavrinCostAdapter* CostAdapter, ETavrinWardAction Action, FName ItemId, int32 Count);

	// Consumes the stock that Seconds of upkeep cost; returns how many of those seconds it paid for.
	float ChargeUpkeep(float Seconds);

	// Replaces the upkeep rates (items per day) and the number of pieces they pay for.
	void SetUpkeep(const TMap<FName, float>& Rates, int32 InCoveredPieces);

	// Recomputes how long the stock lasts at the current rates.
	void UpdateProtectedSeconds();

	// Empties the stock (the demolish refund has handed it out, or chose not to).
	void ClearStored();

	// Puts back, as it was, a stock that ClearStored emptied for a demolish that then failed.
	void RestoreStored(const TArray<FTavrinItemCost>& Items);

	// The sum of every stored count; 64 bits, as many entries near the int32 limit do not fit 32.
	int64 GetStoredTotal() const;

	// ---- Overrides ----

	virtual bool CanUse_Implementation(APawn* Interactor, FText& Prompt) const override;
	virtual void Use_Implementation(APawn* Interactor) override;
	virtual void ReadSaveState_Implementation(const TMap<FName, FString>& State) override;
	virtual void WriteSaveState_Implementation(TMap<FName, FString>& State) const override;
	virtual UTavrinCodeLockComponent* TavrinGetLock_Implementation() const override;

protected:
	virtual void BeginPlay() override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

private:
	ETavrinResult Deposit(AActor* Builder, UTavrinCostAdapter* CostAdapter, FName ItemId, int32 Count);
	ETavrinResult Withdraw(const FTavrinBuilderId& Who, AActor* Builder, UTavrinCostAdapter* CostAdapter, FName ItemId, int32 Count);
	ETavrinResult Fill(AActor* Builder, UTavrinCostAdapter* CostAdapter, bool bTestResources);

	// Adds within the int32 range and, when Cap is above 0, up to Cap.
	int32 AddToStock(FName ItemId, int32 Count, int32 Cap);

	// How many more of the item fit: the per-item cap when there is one, and the int32 range.
	int64 GetRoomFor(FName ItemId) const;

	bool IsListed(const FString& PlayerId) const;

	// A whole count rounded up from a float figure, kept inside the int32 range (NaN gives 0), so
	// that no figure leaves the conversion to the platform's float-to-int behaviour.
	static int32 CeilToCount(double Value);
};
