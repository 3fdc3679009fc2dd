// The player's build HUD: one full-screen widget made on the owning client, bound to that player's
// builder and to the melee component on the builder's pawn. It shows the crosshair, the build-mode
// bar, messages and prompts, the aimed or hit piece, the piece panel with costs and a hotbar, the
// player's resources, the controls help, a test panel and a checklist tutorial; it owns the piece
// wheel and opens the cupboard and keypad screens on its root canvas, one at a time. The tree is
// built once, in code; every frame polls the builder and rewrites what is shown.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/WeakObjectPtr.h"
#include "Templates/SubclassOf.h"
#include "Blueprint/UserWidget.h"
#include "Components/Border.h"
#include "Components/CanvasPanel.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"
#include "Data/TavrinTypes.h"
#include "Player/TavrinMeleeComponent.h"
#include "UI/TavrinCupboardWidget.h"
#include "UI/TavrinKeypadWidget.h"
#include "UI/TavrinPieceWheelWidget.h"
#include "UI/TavrinTutorialStep.h"
#include "UI/TavrinWidgetBlocks.h"
#include "TavrinBuildHUDWidget.generated.h"

class APawn;
class ATavrinBuilding;
class ATavrinWard;
class UTavrinBuilderComponent;
class UTavrinCodeLockComponent;
class UTavrinPieceDefinition;
struct FTavrinPiece;
struct FTavrinTheme;

// The widgets of one hotbar slot. The tree keeps them alive; these are plain look-ups.
struct FTavrinHotbarSlot
{
	USizeBox* SlotBox = nullptr;
	UBorder* Frame = nullptr;
	UImage* IconImage = nullptr;
	UTextBlock* NumberText = nullptr;
	UTextBlock* LabelText = nullptr;
};

UCLASS()
class TAVRINBUILDING_API UTavrinBuildHUDWidget : public UUserWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "HUD")
	bool bShowTutorial = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "HUD")
	TArray<FTavrinTutorialStep> TutorialSteps;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "HUD")
	bool bShowControls = true;

	// Help lines outside build mode; the built-in lines fill it when it is empty.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "HUD")
	TArray<FText> ControlsOutside;

	// Help lines in build mode.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "HUD")
	TArray<FText> ControlsInside;

	// Appended to the help while test resources are allowed.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "HUD")
	TArray<FText> ControlsTesting;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "HUD")
	TSubclassOf<UTavrinPieceWheelWidget> WheelClass;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "HUD")
	TSubclassOf<UTavrinKeypadWidget> KeypadClass;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "HUD")
	TSubclassOf<UTavrinCupboardWidget> CupboardClass;

	// Shown in build mode until the player has used the wheel.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "HUD")
	FText WheelHint;

	UFUNCTION(BlueprintCallable, Category = "HUD")
	void SetBuilder(UTavrinBuilderComponent* InBuilder);

	UFUNCTION(BlueprintCallable, Category = "HUD")
	void OpenCupboard(ATavrinWard* Ward);

	UFUNCTION(BlueprintCallable, Category = "HUD")
	void OpenKeypad(UTavrinCodeLockComponent* Lock);

	UFUNCTION(BlueprintCallable, Category = "HUD")
	void CloseScreens();

	// While the player holds the pointer key.
	UFUNCTION(BlueprintCallable, Category = "HUD")
	void SetPointerMode(bool bEnabled);

	UFUNCTION(BlueprintCallable, Category = "HUD")
	void ToggleControls();

	UFUNCTION(BlueprintPure, Category = "HUD")
	UTavrinKeypadWidget* GetKeypad() const;

	UFUNCTION(BlueprintPure, Category = "HUD")
	UTavrinCupboardWidget* GetCupboard() const;

	// Counts Amount cues towards every incomplete step checking for Check.
	UFUNCTION(BlueprintCallable, Category = "HUD|Tutorial")
	void Advance(FName Check, int32 Amount);

	UFUNCTION(BlueprintPure, Category = "HUD|Tutorial")
	int32 GetCompletedTutorialSteps() const;

	// Replaces the steps with the built-in list, every step at the start.
	UFUNCTION(BlueprintCallable, Category = "HUD|Tutorial")
	void UseDefaultTutorial();

protected:
	// ---- Bound by name to the builder's, the melee component's and the screens' events ----

	UFUNCTION()
	void HandleBuildMode(bool bBuildMode);

	UFUNCTION()
	void HandleResult(ETavrinAction Action, ETavrinResult Result, UTavrinPieceDefinition* Piece);

	UFUNCTION()
	void HandleKeypadRequest(UTavrinCodeLockComponent* Lock);

	UFUNCTION()
	void HandleCupboardRequest(ATavrinWard* Ward);

	UFUNCTION()
	void HandleLockResult(UTavrinCodeLockComponent* Lock, ETavrinLockAction Action, ETavrinLockResult Result, float LockoutSeconds);

	UFUNCTION()
	void HandleWardResult(ETavrinWardAction Action, ETavrinResult Result);

	UFUNCTION()
	void HandleMeleeHit(const FTavrinMeleeHit& Hit);

	UFUNCTION()
	void HandleScreenClosed();

	// Engine overrides.
	virtual void NativeOnInitialized() override;
	virtual void NativeConstruct() override;
	virtual void NativeDestruct() override;
	virtual void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

	// Builds the tree once; nothing when there is no widget tree or it already has a root.
	void BuildWidgetTree();

	// The bound builder while valid, else the owning controller's, else its pawn's.
	UTavrinBuilderComponent* FindBuilder() const;

	// Shows the pointer while a screen is open or the pointer key is held.
	void UpdateInputMode();

	// The per-frame update of every element.
	void Refresh();

	// "  (<distance> m, <direction>)" towards the nearest building of TargetOwner; empty when there
	// is nothing to point at.
	FString GetTargetHint(const FString& TargetOwner) const;

private:
	UPROPERTY(Transient)
	UCanvasPanel* Root = nullptr;

	UPROPERTY(Transient)
	UImage* Crosshair = nullptr;

	UPROPERTY(Transient)
	UBorder* ModePanel = nullptr;

	UPROPERTY(Transient)
	TArray<UTextBlock*> ModeTexts;

	UPROPERTY(Transient)
	UBorder* PiecePanel = nullptr;

	UPROPERTY(Transient)
	UTextBlock* PieceTitle = nullptr;

	UPROPERTY(Transient)
	UTextBlock* PieceTier = nullptr;

	UPROPERTY(Transient)
	UTextBlock* CostText = nullptr;

	UPROPERTY(Transient)
	UHorizontalBox* Hotbar = nullptr;

	UPROPERTY(Transient)
	UTextBlock* StatusText = nullptr;

	UPROPERTY(Transient)
	UTextBlock* PromptText = nullptr;

	UPROPERTY(Transient)
	UBorder* AimPanel = nullptr;

	UPROPERTY(Transient)
	UTextBlock* AimTitle = nullptr;

	UPROPERTY(Transient)
	UTextBlock* AimDetails = nullptr;

	UPROPERTY(Transient)
	USizeBox* HealthFill = nullptr;

	UPROPERTY(Transient)
	UBorder* HealthFillBorder = nullptr;

	UPROPERTY(Transient)
	UBorder* ControlsPanel = nullptr;

	UPROPERTY(Transient)
	UTextBlock* ControlsText = nullptr;

	UPROPERTY(Transient)
	UTextBlock* MessageText = nullptr;

	UPROPERTY(Transient)
	UBorder* ResourcePanel = nullptr;

	UPROPERTY(Transient)
	UTextBlock* ResourceText = nullptr;

	UPROPERTY(Transient)
	UBorder* TutorialPanel = nullptr;

	UPROPERTY(Transient)
	UTextBlock* TutorialText = nullptr;

	UPROPERTY(Transient)
	UTavrinPieceWheelWidget* Wheel = nullptr;

	UPROPERTY(Transient)
	UTavrinKeypadWidget* Keypad = nullptr;

	UPROPERTY(Transient)
	UTavrinCupboardWidget* Cupboard = nullptr;

	UPROPERTY(Transient)
	UTextBlock* HintText = nullptr;

	UPROPERTY(Transient)
	UTextBlock* SecondPrompt = nullptr;

	UPROPERTY(Transient)
	UBorder* TestPanel = nullptr;

	UPROPERTY(Transient)
	UTextBlock* TestTitle = nullptr;

	UPROPERTY(Transient)
	UTextBlock* FreeBuildLabel = nullptr;

	UPROPERTY(Transient)
	TArray<UTavrinButtonAction*> Actions;

	UPROPERTY(Transient)
	UTavrinMeleeComponent* BoundMelee = nullptr;

	UPROPERTY(Transient)
	UTexture2D* PanelTexture = nullptr;

	UPROPERTY(Transient)
	UTexture2D* CircleTexture = nullptr;

	TWeakObjectPtr<UTavrinBuilderComponent> Builder;

	// The player holds the pointer key.
	bool bPointerMode = false;

	// The pointer state last applied to the player controller.
	bool bPointerApplied = false;

	TArray<FTavrinHotbarSlot> HotbarSlots;

	// The item ids the resource panel lists, in the order the piece set first names them.
	TArray<FName> ResourceItemIds;

	// Tree helpers.
	void BuildHotbarSlot(int32 Index, const FTavrinTheme& Theme);
	void BuildTestPanel(const FTavrinTheme& Theme);

	// Binding helpers.
	void BindMelee(APawn* Pawn);
	void RebuildResourceItemIds(UTavrinBuilderComponent* InBuilder);
	// Removes and forgets both screens, leaving the input mode alone.
	void RemoveScreens();

	// Refresh steps that fill one panel each.
	void RefreshResources(UTavrinBuilderComponent* B);
	// Returns the aimed piece it showed, or none.
	bool RefreshAimPanel(UTavrinBuilderComponent* B, bool bBuildMode, bool bWheelOpen, FTavrinPiece& OutAimed);
	void ShowAimedPiece(UTavrinBuilderComponent* B, ATavrinBuilding* Building, const FTavrinPiece& Piece);
	void ShowHit(const FTavrinMeleeHit& Hit);
	void SetHealthBar(float Fraction);
	FString MakeUpkeepLine(const ATavrinBuilding* Building, const FTavrinPiece& Piece) const;
	void RefreshBuildMode(UTavrinBuilderComponent* B, bool bWheelOpen, const FTavrinPiece* Aimed);
	void RefreshHotbar(UTavrinBuilderComponent* B);

	// The tutorial panel's text.
	FString MakeTutorialText() const;
};
