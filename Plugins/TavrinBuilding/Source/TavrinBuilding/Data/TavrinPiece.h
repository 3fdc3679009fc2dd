// The records a building is made of: one piece as it replicates, the fast array that carries all
// pieces of a building, the cosmetic event the server sends about a piece, and the two native
// bookkeeping records of instanced drawing and collapse waves.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Engine/NetSerialization.h"
#include "Net/Serialization/FastArraySerializer.h"
#include "Data/TavrinTypes.h"
#include "Data/TavrinPieceDefinition.h"
#include "TavrinPiece.generated.h"

class ATavrinBuilding;
class UStaticMesh;
class UHierarchicalInstancedStaticMeshComponent;

// One building piece. Pieces are records rather than actors; the transform is kept in building
// space on a fixed grid (0.1 unit, 360/65536 degrees) so that every machine rebuilds exactly the
// same transform from what it received.
USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinPiece : public FFastArraySerializerItem
{
	GENERATED_BODY()

	// Flag bit: the piece stands on the ground by itself and roots the stability graph.
	static constexpr uint8 FlagGrounded = 1;
	// Flag bit: the piece is drawn and driven by a piece actor, never by a render instance.
	static constexpr uint8 FlagActorBacked = 2;

	// Unique within the building and never reused while it lives; 0 means none.
	UPROPERTY(BlueprintReadOnly, Category = "Piece")
	int32 Id = 0;

	UPROPERTY(BlueprintReadOnly, Category = "Piece")
	UTavrinPieceDefinition* Piece = nullptr;

	// Index into the definition's tiers.
	UPROPERTY(BlueprintReadOnly, Category = "Piece")
	uint8 Tier = 0;

	// Building space, rounded to 0.1 unit.
	UPROPERTY()
	FVector_NetQuantize10 Location = FVector_NetQuantize10(0.0f, 0.0f, 0.0f);

	// Building-space angles in steps of 360/65536 degrees.
	UPROPERTY()
	uint16 Pitch = 0;

	UPROPERTY()
	uint16 Yaw = 0;

	UPROPERTY()
	uint16 Roll = 0;

	// The piece goes when this reaches 0.
	UPROPERTY(BlueprintReadOnly, Category = "Piece")
	float Health = 0.0f;

	// Four stilt lengths, one byte each from the low byte up; a byte v is a stilt of 2*v units.
	UPROPERTY()
	uint32 Stilts = 0;

	UPROPERTY()
	uint8 Flags = 0;

	// Server game time of the placement.
	UPROPERTY(NotReplicated)
	float PlacedTime = 0.0f;

	// Server game time of the last damage; far in the past until the piece is hit.
	UPROPERTY(NotReplicated)
	float LastDamageTime = -1000.0f;

	// Support value each machine computes for itself.
	UPROPERTY(BlueprintReadOnly, NotReplicated, Category = "Piece")
	float Stability = 1.0f;

	bool IsGrounded() const { return (Flags & FlagGrounded) != 0; }
	bool IsActorBacked() const { return (Flags & FlagActorBacked) != 0; }

	// Length in units of stilt Index (0..3).
	float GetStiltLength(int32 Index) const;

	// The building-space transform the record stands for.
	FTransform GetLocalTransform() const;

	// Puts a transform on the grid pieces are stored on: each rotation axis through the 16-bit
	// compression, the translation rounded to 0.1 unit (halves up), scale 1.
	static FTransform QuantizeTransform(const FTransform& Transform);

	// The 16-bit form of an angle in degrees (halves round up) and back into [0, 360).
	static uint16 CompressAngle(float Degrees);
	static float DecompressAngle(uint16 Angle);

	// Packs up to four stilt lengths into bytes of half the length; lengths that are not finite
	// count as 0, and a half length outside [0, 255] is clamped before conversion.
	static uint32 PackStilts(const TArray<float>& Lengths);

	void PreReplicatedRemove(const struct FTavrinPieceArray& InArraySerializer);
	void PostReplicatedAdd(const struct FTavrinPieceArray& InArraySerializer);
	void PostReplicatedChange(const struct FTavrinPieceArray& InArraySerializer);
};

// All pieces of a building, replicated item by item.
USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinPieceArray : public FFastArraySerializer
{
	GENERATED_BODY()

	UPROPERTY()
	TArray<FTavrinPiece> Items;

	// The building that holds the array; the item callbacks do nothing while it is unset.
	ATavrinBuilding* OwnerBuilding = nullptr;

	bool NetDeltaSerialize(FNetDeltaSerializeInfo& DeltaParms)
	{
		return FFastArraySerializer::FastArrayDeltaSerialize<FTavrinPiece, FTavrinPieceArray>(Items, DeltaParms, *this);
	}
};

template <>
struct TStructOpsTypeTraits<FTavrinPieceArray> : public TStructOpsTypeTraitsBase2<FTavrinPieceArray>
{
	enum
	{
		WithNetDeltaSerializer = true,
	};
};

// One cosmetic event about a piece (placed, damaged, destroyed, ...), sent to every machine in
// batches and played there; nothing of the building's state depends on it arriving.
USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinPieceEvent
{
	GENERATED_BODY()

	UPROPERTY(BlueprintReadOnly, Category = "Piece")
	ETavrinPieceEventType Type = ETavrinPieceEventType::Placed;

	UPROPERTY(BlueprintReadOnly, Category = "Piece")
	UTavrinPieceDefinition* Piece = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Piece")
	uint8 Tier = 0;

	// World space.
	UPROPERTY(BlueprintReadOnly, Category = "Piece")
	FVector_NetQuantize10 Location = FVector_NetQuantize10(0.0f, 0.0f, 0.0f);

	UPROPERTY(BlueprintReadOnly, Category = "Piece")
	FRotator Rotation = FRotator(0.0f, 0.0f, 0.0f);
};

// The instances of one static mesh in one building; the instance index of a piece is its position
// in InstancePieceIds.
struct TAVRINBUILDING_API FTavrinRenderBatch
{
	UStaticMesh* Mesh = nullptr;
	UHierarchicalInstancedStaticMeshComponent* Component = nullptr;
	TArray<int32> InstancePieceIds;
	// Cleared and refilled from every drawn piece on the next flush.
	bool bNeedsRebuild = false;
};

// A piece scheduled to fall, and the world time it falls at.
struct TAVRINBUILDING_API FTavrinCollapseEntry
{
	int32 PieceId = 0;
	float Time = 0.0f;
};
