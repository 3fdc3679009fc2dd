// The player's building tool: a component on the player's pawn (or on a player controller). It
// holds build mode, the tool mode, the selected category, piece and tier, the rotation and height
// of the next placement, the wheel's state, the aim and the client's predicted placements. Its
// per-frame work runs only where the builder is local, and every change of the world goes to the
// server as a request. All of the selection state is each machine's own and never replicates;
// only the team, the player-id override and the two test switches come from the server.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/WeakObjectPtr.h"
#include "Components/ActorComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Data/TavrinAccessRecords.h"
#include "Data/TavrinAssetKinds.h"
#include "Data/TavrinDisplayRecords.h"
#include "Data/TavrinPieceRecords.h"
#include "Data/TavrinTypes.h"
#include "Player/TavrinCostAdapter.h"
#include "Player/TavrinPredictedPiece.h"
#include "World/TavrinPlacementRecords.h"
#include "UI/TavrinWheelItem.h"
#include "UI/TavrinWheelStyle.h"
#include "TavrinBuilderComponent.generated.h"

class AActor;
class AController;
class APawn;
class ATavrinBuilding;
class ATavrinWard;
class UTavrinCodeLockComponent;
class UTavrinPieceDefinition;
class UTavrinPieceSet;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTavrinBuildModeSignature, bool, bBuildMode);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FTavrinBuilderChangedSignature);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FTavrinActionResultSignature, ETavrinAction, Action, ETavrinResult, Result, UTavrinPieceDefinition*, Piece);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTavrinKeypadRequestSignature, UTavrinCodeLockComponent*, Lock);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTavrinCupboardRequestSignature, ATavrinWard*, Ward);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(FTavrinLockResultSignature, UTavrinCodeLockComponent*, Lock, ETavrinLockAction, Action, ETavrinLockResult, Result, float, LockoutSeconds);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTavrinWardResultSignature, ETavrinWardAction, Action, ETavrinResult, Result);

UCLASS(ClassGroup = (Tavrin), meta = (BlueprintSpawnableComponent))
class TAVRINBUILDING_API UTavrinBuilderComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	UTavrinBuilderComponent();

	// None uses the settings' default set.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Builder")
	UTavrinPieceSet* PieceSet = nullptr;

	// None lets the builder pick an adapter when it first needs one.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Instanced, Category = "Builder")
	UTavrinCostAdapter* CostAdapter = nullptr;

	// 0 or less uses the settings' reach.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Builder")
	float MaxBuildDistance = 0.0f;

	// Negative means no team.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Replicated, Category = "Builder")
	int32 TeamId = -1;

	// When set, the player id this builder acts under instead of its player state's.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Replicated, Category = "Builder")
	FString PlayerIdOverride;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Builder")
	bool bShowWardAreas = true;

	// Lets this builder ask for test resources even when the settings do not.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Replicated, Category = "Builder")
	bool bAllowTestResources = false;

	// Shown instead of the CannotAfford text while test resources are allowed.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Builder")
	FText TestResourcesHint;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Builder")
	bool bPlayUISounds = true;

	UPROPERTY(BlueprintAssignable, Category = "Builder")
	FTavrinBuildModeSignature OnBuildModeChanged;

	UPROPERTY(BlueprintAssignable, Category = "Builder")
	FTavrinBuilderChangedSignature OnSelectionChanged;

	UPROPERTY(BlueprintAssignable, Category = "Builder")
	FTavrinActionResultSignature OnActionResult;

	UPROPERTY(BlueprintAssignable, Category = "Builder")
	FTavrinKeypadRequestSignature OnKeypadRequested;

	UPROPERTY(BlueprintAssignable, Category = "Builder")
	FTavrinCupboardRequestSignature OnCupboardRequested;

	UPROPERTY(BlueprintAssignable, Category = "Builder")
	FTavrinLockResultSignature OnLockResult;

	UPROPERTY(BlueprintAssignable, Category = "Builder")
	FTavrinWardResultSignature OnWardResult;

protected:
	// The server's copy decides what placements cost.
	UPROPERTY(Replicated)
	bool bFreeBuild = false;

private:
	UPROPERTY(Transient, Instanced)
	UStaticMeshComponent* Ghost = nullptr;

	UPROPERTY(Transient)
	TArray<UStaticMeshComponent*> GhostStilts;

	UPROPERTY(Transient)
	UMaterialInstanceDynamic* GhostMaterial = nullptr;

	// Keeps every live preview of a predicted placement referenced while its entry exists.
	UPROPERTY(Transient)
	TArray<UStaticMeshComponent*> PredictedComponents;

	UPROPERTY(Transient, Instanced)
	UTavrinCostAdapter* DefaultAdapter = nullptr;

	UPROPERTY(Transient, Instanced)
	UTavrinCostAdapter* FreeAdapter = nullptr;

protected:
	// ---- Remote calls. Each body runs the shared code that the host's own requests run at once;
	// answers go to the requesting player only. ----

	UFUNCTION(Server, Reliable)
	void ServerSkipUpkeepTime(float Hours);

	UFUNCTION(Server, Reliable)
	void ServerFreeBuild(bool bFree);

	UFUNCTION(Server, Reliable)
	void ServerTestResources();

	UFUNCTION(Client, Reliable)
	void ClientWardResult(ETavrinWardAction Action, ETavrinResult Result);

	UFUNCTION(Server, Reliable)
	void ServerWardAction(ATavrinWard* Ward, ETavrinWardAction Action, FName ItemId, int32 Count);

	UFUNCTION(Client, Reliable)
	void ClientLockResult(UTavrinCodeLockComponent* Lock, ETavrinLockAction Action, ETavrinLockResult Result, float LockoutSeconds);

	UFUNCTION(Server, Reliable)
	void ServerLockAction(UTavrinCodeLockComponent* Lock, ETavrinLockAction Action, const FString& Code);

	UFUNCTION(Client, Reliable)
	void ClientResult(int32 RequestId, ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece);

	UFUNCTION(Server, Reliable)
	void ServerUse(ATavrinBuilding* Building, int32 PieceId);

	UFUNCTION(Server, Reliable)
	void ServerTool(ETavrinToolMode Mode, ATavrinBuilding* Building, int32 PieceId, int32 TargetTier);

	UFUNCTION(Server, Reliable)
	void ServerPlace(const FTavrinPlaceRequest& Request);

public:
	// ---- Selection and modes ----

	// Selects the category's remembered piece, else its first, and makes the category current;
	// a category without pieces changes nothing.
	UFUNCTION(BlueprintCallable, Category = "Builder")
	void SelectCategory(FName Category);

	// Selecting a piece also makes its category current, remembers it there, resets rotation and
	// height and switches to the Place tool. Nothing happens for none or the selected piece.
	UFUNCTION(BlueprintCallable, Category = "Builder")
	void SelectPiece(UTavrinPieceDefinition* Piece);

	// An index into the current category's pieces; outside the list nothing happens.
	UFUNCTION(BlueprintCallable, Category = "Builder")
	void SelectPieceIndex(int32 Index);

	UFUNCTION(BlueprintCallable, Category = "Builder")
	void CycleCategory(int32 Direction);

	// With nothing selected, starts from the first category's piece.
	UFUNCTION(BlueprintCallable, Category = "Builder")
	void CyclePiece(int32 Direction);

	// Cycles through the selected piece's tiers, or three tiers without a piece.
	UFUNCTION(BlueprintCallable, Category = "Builder")
	void CycleTier(int32 Direction);

	UFUNCTION(BlueprintCallable, Category = "Builder")
	void CycleToolMode(int32 Direction);

	// Clamped to 0..7.
	UFUNCTION(BlueprintCallable, Category = "Builder")
	void SetTier(int32 Tier);

	UFUNCTION(BlueprintCallable, Category = "Builder")
	void SetToolMode(ETavrinToolMode Mode);

	// Unbounded: the placement search interprets the index. It wraps only at the int32 limits.
	UFUNCTION(BlueprintCallable, Category = "Builder")
	void Rotate(int32 Steps);

	// Kept within 0 and the selected piece's MaxHeightOffset (250 without a piece).
	UFUNCTION(BlueprintCallable, Category = "Builder")
	void AdjustHeight(float Delta);

	UFUNCTION(BlueprintCallable, Category = "Builder")
	void ToggleGridSnap();

	// Entering selects the first category when nothing is selected; leaving closes the wheel
	// without a pick and hides the ghost and the cupboard areas.
	UFUNCTION(BlueprintCallable, Category = "Builder")
	void SetBuildMode(bool bEnabled);

	UFUNCTION(BlueprintCallable, Category = "Builder")
	void ToggleBuildMode();

	// Set by the HUD while one of its screens holds the pointer.
	UFUNCTION(BlueprintCallable, Category = "Builder")
	void SetUIOpen(bool bOpen);

	// Marks the wheel as both used and picked from, which the HUD's hint and tutorial read.
	UFUNCTION(BlueprintCallable, Category = "Builder")
	void SetWheelHintSeen(bool bSeen);

	// ---- Getters ----

	UFUNCTION(BlueprintPure, Category = "Builder")
	bool IsInBuildMode() const { return bBuildMode; }

	UFUNCTION(BlueprintPure, Category = "Builder")
	bool IsGridSnapOn() const { return bGridSnap; }

	UFUNCTION(BlueprintPure, Category = "Builder")
	bool IsWheelOpen() const { return bWheelOpen; }

	UFUNCTION(BlueprintPure, Category = "Builder")
	bool IsUIOpen() const { return bUIOpen; }

	UFUNCTION(BlueprintPure, Category = "Builder")
	bool IsFreeBuild() const { return bFreeBuild; }

	UFUNCTION(BlueprintPure, Category = "Builder")
	ETavrinToolMode GetToolMode() const { return ToolMode; }

	UFUNCTION(BlueprintPure, Category = "Builder")
	UTavrinPieceDefinition* GetSelectedPiece() const { return SelectedPiece; }

	UFUNCTION(BlueprintPure, Category = "Builder")
	int32 GetSelectedTier() const { return SelectedTier; }

	UFUNCTION(BlueprintPure, Category = "Builder")
	FName GetCurrentCategory() const { return CurrentCategory; }

	// The piece set's categories that hold pieces; empty without a set.
	UFUNCTION(BlueprintPure, Category = "Builder")
	TArray<FTavrinCategory> GetCategories() const;

	UFUNCTION(BlueprintPure, Category = "Builder")
	TArray<UTavrinPieceDefinition*> GetPiecesInCurrentCategory() const;

	// PieceSet, else the settings' default set.
	UFUNCTION(BlueprintPure, Category = "Builder")
	UTavrinPieceSet* GetPieceSet() const;

	// The owner when it is a pawn, else the pawn of the owning controller.
	UFUNCTION(BlueprintPure, Category = "Builder")
	APawn* GetBuilderPawn() const;

	// Who this builder acts as. Script subclasses may override it, for example to grant admin
	// rights; every native caller goes through this event so that overrides apply.
	UFUNCTION(BlueprintNativeEvent, BlueprintPure, Category = "Builder")
	FTavrinBuilderId GetBuilderId() const;

	// True only on the machine where the owning pawn is locally controlled, or where the owning
	// controller is a local one.
	UFUNCTION(BlueprintPure, Category = "Builder")
	bool IsLocalBuilder() const;

	UFUNCTION(BlueprintPure, Category = "Builder")
	bool CanUseTestResources() const;

	// ---- Aim, placement and ghost ----

	// True when a building is aimed at and the piece id is above 0.
	UFUNCTION(BlueprintPure, Category = "Builder")
	bool GetAimedPiece(ATavrinBuilding*& OutBuilding, int32& OutPieceId) const;

	UFUNCTION(BlueprintPure, Category = "Builder")
	UTavrinCodeLockComponent* GetAimedLock() const;

	UFUNCTION(BlueprintPure, Category = "Builder")
	FText GetUsePrompt() const { return UsePrompt; }

	UFUNCTION(BlueprintPure, Category = "Builder")
	bool HasKeypadPrompt() const { return bKeypadPrompt; }

	UFUNCTION(BlueprintPure, Category = "Builder")
	const FTavrinPlacement& GetPlacement() const { return CurrentPlacement; }

	// The tool check of the aimed piece in a tool mode, else the placement's result.
	UFUNCTION(BlueprintPure, Category = "Builder")
	ETavrinResult GetCurrentResult() const;

	// False while the ghost is hidden or not made yet.
	UFUNCTION(BlueprintPure, Category = "Builder")
	bool GetGhostTransform(FTransform& OutTransform) const;

	// ---- Requests ----

	// Places the selected piece at the current placement; false when nothing was sent.
	UFUNCTION(BlueprintCallable, Category = "Builder")
	bool PlaceSelected();

	// The main build input: confirms on the wheel, places, or applies the current tool.
	UFUNCTION(BlueprintCallable, Category = "Builder")
	void PrimaryAction();

	// Places (Place) or applies the tool to the aimed piece, whatever the current tool, in or out
	// of build mode.
	UFUNCTION(BlueprintCallable, Category = "Builder")
	void ApplyToolToAimed(ETavrinToolMode Mode);

	// Uses the aimed object, or asks the HUD for its keypad or cupboard screen.
	UFUNCTION(BlueprintCallable, Category = "Builder")
	bool UseAimed();

	UFUNCTION(BlueprintCallable, Category = "Builder")
	bool OpenKeypadOnAim();

	UFUNCTION(BlueprintCallable, Category = "Builder")
	void RequestKeypad(UTavrinCodeLockComponent* Lock);

	UFUNCTION(BlueprintCallable, Category = "Builder")
	void RequestLockAction(UTavrinCodeLockComponent* Lock, ETavrinLockAction Action, const FString& Code);

	UFUNCTION(BlueprintCallable, Category = "Builder")
	void RequestWardAction(ATavrinWard* Ward, ETavrinWardAction Action, FName ItemId, int32 Count);

	UFUNCTION(BlueprintCallable, Category = "Builder")
	void RequestFreeBuild(bool bFree);

	UFUNCTION(BlueprintCallable, Category = "Builder")
	void RequestSkipUpkeepTime(float Hours);

	UFUNCTION(BlueprintCallable, Category = "Builder")
	void RequestTestResources();

	// Sends a placement; a client shows it at once when prediction is on. A request without an
	// id gets the next one.
	UFUNCTION(BlueprintCallable, Category = "Builder")
	void PlaceRequest(const FTavrinPlaceRequest& Request);

	// The last result's message, its age in world seconds and whether it was a success.
	UFUNCTION(BlueprintPure, Category = "Builder")
	FText GetLastMessage(float& Age, bool& bSuccess) const;

	// The free adapter while free build is on, else the one that pays.
	UFUNCTION(BlueprintCallable, Category = "Builder")
	UTavrinCostAdapter* GetCostAdapter();

	// The current tool's cost of the aimed piece, or the selected piece's cost with Place.
	UFUNCTION(BlueprintCallable, Category = "Builder")
	TArray<FTavrinCostLine> GetCostLines();

	UFUNCTION(BlueprintCallable, Category = "Builder")
	TArray<FTavrinCostLine> GetPieceCostLines(const UTavrinPieceDefinition* Piece);

	// ---- Piece wheel ----

	UFUNCTION(BlueprintCallable, Category = "Builder")
	void OpenWheel();

	// Closes the wheel, picking its hovered item when bSelect is set.
	UFUNCTION(BlueprintCallable, Category = "Builder")
	void CloseWheel(bool bSelect);

	UFUNCTION(BlueprintCallable, Category = "Builder")
	void WheelConfirm();

	UFUNCTION(BlueprintCallable, Category = "Builder")
	void WheelBack();

	UFUNCTION(BlueprintCallable, Category = "Builder")
	void WheelKeyReleased();

	UFUNCTION(BlueprintCallable, Category = "Builder")
	void WheelStickCentered();

	// Mouse movement (bAbsolute false) or the stick's position (true).
	UFUNCTION(BlueprintCallable, Category = "Builder")
	void AddWheelInput(FVector2D Delta, bool bAbsolute);

	// The items of the wheel's current level and page.
	UFUNCTION(BlueprintPure, Category = "Builder")
	TArray<FTavrinWheelItem> GetWheelItems() const;

	UFUNCTION(BlueprintPure, Category = "Builder")
	int32 GetWheelIndex() const { return WheelIndex; }

	UFUNCTION(BlueprintPure, Category = "Builder")
	int32 GetWheelLevel() const { return WheelLevel; }

	UFUNCTION(BlueprintPure, Category = "Builder")
	FName GetWheelCategory() const { return WheelCategory; }

	UFUNCTION(BlueprintPure, Category = "Builder")
	FVector2D GetWheelCursor() const { return WheelCursor; }

	UFUNCTION(BlueprintPure, Category = "Builder")
	float GetWheelHoverProgress() const;

	UFUNCTION(BlueprintPure, Category = "Builder")
	bool HasUsedWheel() const { return bUsedWheel; }

	UFUNCTION(BlueprintPure, Category = "Builder")
	bool HasPickedOnWheel() const { return bPickedOnWheel; }

	// ---- Native ----

	// Turns an answer into the last message, a sound and OnActionResult, and settles the
	// predictions made under RequestId.
	void HandleResult(int32 RequestId, ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece);

	// Who asks, what pays, how far it reaches and what this machine predicted.
	FTavrinPlacementContext MakePlacementContext();

	// CostAdapter, else an adapter made once from the settings' class.
	UTavrinCostAdapter* GetPaymentAdapter();

	// The builder id of any actor: the builder component on the actor, its controller or the
	// controller's pawn answers when there is one; otherwise the player state's player, with no
	// team and no admin right. No actor gives an empty id.
	static FTavrinBuilderId GetBuilderIdForActor(const AActor* Actor);

	// MaxBuildDistance when above 0, else the settings' reach.
	float GetReach() const;

	// Plays an interface sound of the piece set, only for the local player.
	void PlayUISound(ETavrinSoundKind Kind);

	// Engine overrides.
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;
	virtual void BeginPlay() override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	virtual void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

protected:
	// ---- Shared bodies of the requests: the host's own requests run them at once, a client's
	// run them on the server ----

	void ExecuteTool(ETavrinToolMode Mode, ATavrinBuilding* Building, int32 PieceId, int32 TargetTier);
	void ExecuteUse(ATavrinBuilding* Building, int32 PieceId);
	void ExecuteLockAction(UTavrinCodeLockComponent* Lock, ETavrinLockAction Action, const FString& Code);
	void ExecuteWardAction(ATavrinWard* Ward, ETavrinWardAction Action, FName ItemId, int32 Count);
	void ExecuteFreeBuild(bool bFree);
	void ExecuteSkipUpkeepTime(float Hours);
	void ExecuteTestResources();

	// The tool request for the aimed piece with Mode: refused here when the aim's check already
	// failed, else sent.
	void RequestTool(ETavrinToolMode Mode);

	// ---- Per-frame steps and their helpers ----

	// Traces from the player's view and rebuilds the aimed piece, lock, prompts and tool check.
	void UpdateAim();

	// Grows the hover time of the wheel's hovered slot and opens what it hovers long enough.
	void UpdateWheel(float DeltaTime);

	// Offers the keypad of a code lock this player just placed until its deadline passes.
	void UpdateKeypadPrompt();

	// Asks the building subsystem for the best placement of the selected piece.
	void UpdatePlacement();

	// Shows the current placement or the aimed piece as the tinted ghost, with its stilts.
	void UpdateGhost();

	// Hides the cupboard areas shown before and, with bShow, shows those near the pawn.
	void UpdateWardAreas(bool bShow);

	// Drops predicted placements that replicated or timed out, with their previews.
	void ReconcilePredictedPieces();

	// Hides the ghost and every stilt.
	void HideGhost();

	void SetGhostColor(const FLinearColor& Color);

	// A mesh component on the owner that stays where it is put in world space; only a prediction's
	// preview (bGhost false) casts a shadow.
	UStaticMeshComponent* CreatePreviewComponent(bool bGhost);

	// The player's view; false without one. OutPawnDistance lets a third-person camera reach as
	// far as the pawn could.
	bool GetViewPoint(FVector& OutLocation, FVector& OutDirection, float& OutPawnDistance) const;

	// The interface's lock when the actor's class implements it, else its first lock component.
	static UTavrinCodeLockComponent* GetLockOfActor(AActor* Actor);

	// ---- Wheel helpers ----

	// Every item of the current level, before paging.
	TArray<FTavrinWheelItem> BuildWheelItems() const;

	void EnterWheelCategory(FName Category);

	void HoverActivateWheelItem(const FTavrinWheelItem& Item);

	// A new ring (a level or a page) starts unhovered with the cursor centred, and waits for a
	// held stick to come back first.
	void RecentreWheelCursor();

	// The piece set's style when it brings its own, else the settings'.
	const FTavrinWheelStyle& GetWheelStyle() const;

	// ---- Native state: each machine's own ----

	bool bBuildMode = false;

	// Grid snapping of free placements; play starts with the settings' choice.
	bool bGridSnap = false;

	bool bWheelOpen = false;

	ETavrinToolMode ToolMode = ETavrinToolMode::Place;

	UTavrinPieceDefinition* SelectedPiece = nullptr;

	FName CurrentCategory;

	// Always 0..7.
	int32 SelectedTier = 0;

	// Rotation steps handed to the placement query.
	int32 RotationIndex = 0;

	// Height handed to the placement query; 0..the selected piece's MaxHeightOffset.
	float HeightOffset = 0.0f;

	// The wheel: cursor inside the unit circle, X right and Y up.
	FVector2D WheelCursor = FVector2D(0.0f, 0.0f);

	// The hovered slot, an index into the visible wheel items.
	int32 WheelIndex = 0;

	// 0 shows the categories, 1 the inside of one category.
	int32 WheelLevel = 0;

	// Used modulo the number of pages.
	int32 WheelPage = 0;

	// The category shown at level 1.
	FName WheelCategory;

	// Seconds the hovered slot has been hovered.
	float WheelHoverTime = 0.0f;

	// The world's real time when the wheel opened.
	float WheelOpenTime = 0.0f;

	bool bWheelHovering = false;

	// The cursor has left the dead zone since the wheel opened.
	bool bWheelMoved = false;

	// Stick input waits until the stick is back in the dead zone.
	bool bWheelAwaitRecentre = false;

	// A short tap of the wheel key kept the wheel open.
	bool bWheelKeptOpen = false;

	bool bUsedWheel = false;

	// Opening the wheel switched build mode on.
	bool bWheelEnteredBuildMode = false;

	bool bPickedOnWheel = false;

	// A screen of the HUD holds the pointer.
	bool bUIOpen = false;

	bool bKeypadPrompt = false;

	// World seconds until which a freshly placed lock's keypad is offered; 0 or less means off.
	float KeypadPromptDeadline = -1.0f;

	// The tool the wheel's Tools entry selects.
	ETavrinToolMode LastWheelTool = ETavrinToolMode::Upgrade;

	TWeakObjectPtr<UTavrinCodeLockComponent> AimedLock;

	// The last piece selected in each category; lives as long as the component.
	TMap<FName, UTavrinPieceDefinition*> LastPieceByCategory;

	// The last placement query's result; the default record describes no placement.
	FTavrinPlacement CurrentPlacement;

	TWeakObjectPtr<ATavrinBuilding> AimedBuilding;

	// 0 is no piece.
	int32 AimedPieceId = 0;

	// The current tool's check of the aimed piece, and its cost.
	ETavrinResult AimedResult = ETavrinResult::NoPiece;

	TArray<FTavrinItemCost> AimedCost;

	FText UsePrompt;

	FText LastMessage;

	bool bLastSuccess = false;

	// World seconds of the last message; long ago at start.
	float LastMessageTime = -100.0f;

	// Only grows; 0 is never used, so an answer with 0 belongs to no placement.
	int32 NextRequestId = 1;

	TArray<FTavrinLocalPrediction> PredictedPieces;

	// The cupboards whose area this builder made visible.
	TArray<TWeakObjectPtr<ATavrinWard>> ShownWardAreas;

private:
	// Selects the first entry of GetCategories, when there is one.
	void SelectFirstCategory();

	// ---- Request helpers ----

	// The action every answer about a tool request carries: Upgrade, Repair, else Demolish.
	static ETavrinAction GetToolAction(ETavrinToolMode Mode);

	// The owner's local role is Authority: the shared bodies run here instead of being sent.
	bool HasRequestAuthority() const;

	// The requesting player's answer: handled here when the builder is local, else sent to it.
	void AnswerResult(int32 RequestId, ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece);

	// The controller a server body acts for: the pawn's, or the owner when it is one.
	AController* GetRequestController() const;

	// The actor that pays and receives items and stands where the builder acts: the pawn, else
	// the owner.
	AActor* GetActingActor() const;

	// The world time the messages and the keypad deadline count in; 0 without a world.
	float GetRequestTime() const;

	// One cost line per line of Source that asks for something, priced by the current adapter.
	TArray<FTavrinCostLine> MakeCostLines(const TArray<FTavrinItemCost>& Source);

	// Where the request margins measure from: the root component, the origin without one.
	static FVector GetRequestLocation(const AActor* Actor);
};
