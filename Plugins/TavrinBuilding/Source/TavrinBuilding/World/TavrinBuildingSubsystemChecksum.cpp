// The world checksum: one canonical text per piece, sorted so that neither the order pieces were
// added in nor the order buildings registered in changes it, then CRC-32 over the joined text.

#include "World/TavrinBuildingSubsystem.h"

#include "Components/SceneComponent.h"
#include "Misc/Crc.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"

namespace
{
	struct FChecksumRecord
	{
		FString Text;
		// The text folded to lower case: the case-insensitive order is the byte order of this.
		FString Key;
	};
}

FString UTavrinBuildingSubsystem::GetWorldChecksum() const
{
	TArray<FChecksumRecord> Records;
	for (const ATavrinBuilding* Building : GetAllBuildings())
	{
		const USceneComponent* Root = Building->GetRootComponent();
		const FVector Origin = Root ? Root->GetComponentLocation() : FVector(0.0f, 0.0f, 0.0f);
		for (const FTavrinPiece& Piece : Building->Pieces.Items)
		{
			if (!Piece.Piece)
			{
				continue;
			}
			FChecksumRecord& Record = Records.AddDefaulted_GetRef();
			Record.Text = FString::Printf(TEXT("%s|%d|%.1f,%.1f,%.1f|%u|%.1f,%.1f,%.1f|%u,%u,%u|%.0f|%u"),
				*Piece.Piece->PieceId.ToString(), (int32)Piece.Tier,
				Origin.X, Origin.Y, Origin.Z, (uint32)Building->OriginYaw,
				Piece.Location.X, Piece.Location.Y, Piece.Location.Z,
				(uint32)Piece.Pitch, (uint32)Piece.Yaw, (uint32)Piece.Roll,
				Piece.Health, Piece.Stilts);
			Record.Key = Record.Text.ToLower();
		}
	}
	Records.Sort([](const FChecksumRecord& A, const FChecksumRecord& B)
	{
		// Texts that differ only in case still sort one way on every machine.
		const int32 Order = FCString::Strcmp(*A.Key, *B.Key);
		return Order != 0 ? Order < 0 : FCString::Strcmp(*A.Text, *B.Text) < 0;
	});
	// Fed record by record, the CRC equals the CRC of the joined text.
	uint32 Crc = 0;
	for (int32 Index = 0; Index < Records.Num(); ++Index)
	{
		if (Index > 0)
		{
			Crc = FCrc::StrCrc32(TEXT(";"), Crc);
		}
		Crc = FCrc::StrCrc32(*Records[Index].Text, Crc);
	}
	return FString::Printf(TEXT("pieces=%d crc=%08x"), Records.Num(), Crc);
}
