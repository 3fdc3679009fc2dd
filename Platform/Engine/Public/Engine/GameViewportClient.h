// The game's viewport on a machine with a local player: how it holds the mouse, what it shows on top
// of the world (the user widgets added to it) and which of them has the keyboard focus.
//
// This platform gives each world with a local player controller one viewport (UWorld::GetGameViewport);
// a dedicated server has none. It is 1920 x 1080 unless a test sets another size. Keys and mouse
// buttons reach it through the platform's input driver, which lets the focused widget and its
// ancestors answer first and hands what they leave to the local player controller (InputKey).
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "Engine/EngineBaseTypes.h"
#include "GameViewportClient.generated.h"

class UWorld;

UCLASS(Transient)
class ENGINE_API UGameViewportClient : public UObject
{
	GENERATED_BODY()

public:
	UGameViewportClient();

	/** The world this viewport shows. */
	virtual UWorld* GetWorld() const override;

	void GetViewportSize(FVector2D& OutViewportSize) const { OutViewportSize = ViewportSize; }

	EMouseCaptureMode GetMouseCaptureMode() const { return MouseCaptureMode; }
	void SetMouseCaptureMode(EMouseCaptureMode Mode);
	EMouseLockMode GetMouseLockMode() const { return MouseLockMode; }
	void SetMouseLockMode(EMouseLockMode InMouseLockMode) { MouseLockMode = InMouseLockMode; }
	bool HideCursorDuringCapture() const { return bHideCursorDuringCapture; }
	void SetHideCursorDuringCapture(bool InHideCursorDuringCapture) { bHideCursorDuringCapture = InHideCursorDuringCapture; }
	/** While set, the viewport passes no key or mouse input to the player. */
	bool IgnoreInput() const { return bIgnoreInput; }
	void SetIgnoreInput(bool bInIgnoreInput) { bIgnoreInput = bInIgnoreInput; }

private:
	// What only this platform has: the widget layer keeps its viewport content and keyboard focus
	// here, the input modes apply themselves here, and the input driver and tests read it back
	// (Input/InputTestAccess.h of the headless platform).
	friend class UUserWidget;
	friend class UWidget;
	friend struct FInputModeDataBase;
	friend class APlayerController;
	friend class UWorld;
	friend struct FInputTestAccess;
	friend class FViewportInputDriver;
	friend class FLocalFrame;

	struct FViewportContent
	{
		TWeakObjectPtr<UObject> Widget;
		int32 ZOrder = 0;
	};

	/** Adds a widget above those of lower or equal order (a widget added twice moves to its new place). */
	void AddViewportWidgetContent(UObject* Widget, int32 ZOrder);
	void RemoveViewportWidgetContent(UObject* Widget);
	/** The live content in drawing order: lowest order first, equal orders in the order added. */
	TArray<UObject*> GetViewportWidgetContent() const;

	/** The widget with keyboard focus; none when the game has it. */
	UObject* GetFocusedWidget() const { return FocusedWidget.Get(); }
	/** Focus taken from the game releases the keys its local players hold (FlushPressedKeys). */
	void SetFocusedWidget(UObject* Widget);

	/** The name of the input mode applied last ("GameOnly", "GameAndUI"), and how many were applied. */
	void NoteInputModeApplied(const FString& ModeName);

	TArray<FViewportContent> Content;
	TWeakObjectPtr<UObject> FocusedWidget;
	FVector2D ViewportSize = FVector2D(1920.f, 1080.f);
	EMouseCaptureMode MouseCaptureMode = EMouseCaptureMode::CapturePermanently_IncludingInitialMouseDown;
	EMouseLockMode MouseLockMode = EMouseLockMode::LockOnCapture;
	bool bHideCursorDuringCapture = true;
	bool bIgnoreInput = false;
	/** Whether the viewport holds the mouse now (set by the capturing mouse down). */
	bool bMouseCaptured = false;
	FString InputModeName;
	int32 InputModeCount = 0;
};
