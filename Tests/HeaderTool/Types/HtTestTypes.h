// Enumerations and structs of the header tool's test module, one of each form the plug-in declares.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/Class.h"
#include "HtTestTypes.generated.h"

UENUM(BlueprintType, meta = (Tag = "Moods"))
enum class EHtMood : uint8
{
	Calm,
	Angry UMETA(DisplayName = "Very Angry"),
	Secret = 5 UMETA(Hidden),
	Last
};

// A plain enumeration, as the engine's collision channels are, stored through TEnumAsByte.
UENUM()
enum EHtChannel
{
	HtChannel_Zero,
	HtChannel_One UMETA(DisplayName = "One"),
	HtChannel_Ten = 10
};

USTRUCT(BlueprintType)
struct FHtBase
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Base")
	int32 Id = 0;
};

USTRUCT(BlueprintType, Atomic, meta = (HasNativeMake = ""))
struct FHtRecord : public FHtBase
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Record", meta = (ClampMin = "0", ClampMax = "10", EditCondition))
	float Weight = 1.0f;

	UPROPERTY(VisibleAnywhere, SaveGame, AdvancedDisplay)
	FName Name;

	UPROPERTY(EditDefaultsOnly, NotReplicated)
	FString Label;

	UPROPERTY(EditInstanceOnly, Transient)
	TArray<int32> Values;

	UPROPERTY(VisibleDefaultsOnly)
	TMap<FName, TArray<int32>> Groups;

	UPROPERTY(VisibleInstanceOnly)
	TSet<FName> Tags;

	UPROPERTY(EditAnywhere)
	int32 Slots[4] = {};

	UPROPERTY(EditAnywhere)
	EHtMood Mood = EHtMood::Calm;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EHtChannel> Channel = HtChannel_Zero;

	UPROPERTY(EditAnywhere)
	bool bFlag = false;

	UPROPERTY(EditAnywhere)
	uint8 Small = 0;

	// Not reflected: the tool must leave it out of the tables.
	int32 Scratch = 0;
};

USTRUCT(immutable)
struct FHtFrozen
{
	GENERATED_BODY()

	UPROPERTY()
	int64 Stamp = 0;

	UPROPERTY()
	double Ratio = 0.0;
};

// A plain C++ struct that the module reflects without changing it, the way the runtime reflects its
// core math types: the declaration the tool reads lives in a block the compiler never sees.
struct FHtPlainPoint
{
	int32 X = 0;
	int32 Y = 0;
};

#if !CPP
USTRUCT(noexport)
struct FHtPlainPoint
{
	UPROPERTY(EditAnywhere)
	int32 X;

	UPROPERTY(EditAnywhere)
	int32 Y;
};
#endif

// Ordinary C++ members before and between the reflected ones: the tool steps over inline bodies,
// initialiser lists and nested types and still finds every property after them.
USTRUCT(BlueprintType)
struct FHtKeyed
{
	GENERATED_BODY()

	enum class EOrigin : uint8 { Made, Copied = (1 << 1) };
	static constexpr int32 DefaultCount = (1 << 2) - 1;
	using FNoteList = TArray<FString>;

	FHtKeyed() : Key(TEXT("(none)")), Count{DefaultCount} {}
	explicit FHtKeyed(const TCHAR* InKey) : Key(InKey) {}

	// Keys alone decide equality: the note is commentary.
	bool operator==(const FHtKeyed& Other) const { return Key == Other.Key && (Count == Other.Count || Count < 0); }
	bool operator!=(const FHtKeyed& Other) const { return !(*this == Other); }
	char Bracket(int32 Index) const { const char Pairs[] = "([{}])"; return Index < 0 ? ')' : Pairs[Index % 6]; }
	friend uint32 GetTypeHash(const FHtKeyed& Value) { return uint32(Value.Count) * 31u + uint32(Value.Key.Len()); }

	UPROPERTY(EditAnywhere)
	FString Key;

	int32 Hidden{7};

	UPROPERTY(EditAnywhere)
	int32 Count = DefaultCount;

	UPROPERTY(EditAnywhere)
	FString Note;
};

template <>
struct TStructOpsTypeTraits<FHtKeyed> : public TStructOpsTypeTraitsBase2<FHtKeyed>
{
	enum
	{
		WithIdenticalViaEquality = true,
	};
};
