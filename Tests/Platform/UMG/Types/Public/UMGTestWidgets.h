// User widgets that write what happens to them into one journal, in order, for the lifecycle tests.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Blueprint/UserWidget.h"
#include "Components/CanvasPanel.h"
#include "Templates/Function.h"
#include "UMGTestWidgets.generated.h"


/** "Init:Name", "Construct:Name", "Destruct:Name", "Tick:Name", "TickEnd:Name", "Key:Name", "PreviewKey:Name". */
struct FUMGTestJournal
{
	static TArray<FString>& Get();
	static void Reset() { Get().Reset(); }
	static void Add(const UObject* Widget, const TCHAR* Event);
};

UCLASS()
class UJournalWidget : public UUserWidget
{
	GENERATED_BODY()

public:
	/** Runs inside NativeTick, between "Tick:" and "TickEnd:". */
	TFunction<void(UJournalWidget&)> OnTick;
	/** Runs inside NativeDestruct. */
	TFunction<void(UJournalWidget&)> OnDestruct;
	/** Whether NativeOnKeyDown and NativeOnPreviewKeyDown answer handled. */
	bool bHandleKeys = false;
	bool bHandlePreviewKeys = false;
	APlayerController* PlayerAtInitialize = nullptr;
	bool bHadTreeAtInitialize = false;

	/** A canvas root named "Root", made in NativeOnInitialized. */
	UPROPERTY(Transient)
	UCanvasPanel* Root = nullptr;

protected:
	virtual void NativeOnInitialized() override;
	virtual void NativeConstruct() override;
	virtual void NativeDestruct() override;
	virtual void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	virtual FReply NativeOnPreviewKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	virtual FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
};

/** A widget class that cannot be created. */
UCLASS(Abstract)
class UAbstractJournalWidget : public UJournalWidget
{
	GENERATED_BODY()
};

/** What a button's dynamic click binding calls. */
UCLASS()
class UClickCounter : public UObject
{
	GENERATED_BODY()

public:
	int32 Clicks = 0;

	UFUNCTION()
	void HandleClick() { ++Clicks; }
};
