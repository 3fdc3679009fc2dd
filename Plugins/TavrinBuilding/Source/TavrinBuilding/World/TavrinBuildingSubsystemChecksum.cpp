// The world checksum: one canonical text per piece, sorted so that neither the order pieces were
// added in nor the order buildings registered in changes it, then CRC-32 over the joined text.
//
// Each record is "%s|%d|%.1f,%.1f,%.1f|%u|%.1f,%.1f,%.1f|%u,%u,%u|%.0f|%u". Worlds hold hundreds of
// thousands of pieces, so the records are written by hand into one buffer: the fixed-point numbers
// give exactly what printf gives (the float's exact value rounded to nearest, ties to even), and
// printf itself is left to the values too large for that shortcut.

#include "World/TavrinBuildingSubsystem.h"

#include "Components/SceneComponent.h"
#include "Algo/Sort.h"
#include "Containers/ArrayView.h"
#include "Misc/Crc.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"

#include <cmath>
#include <type_traits>

namespace
{
	class FRecordWriter
	{
	public:
		explicit FRecordWriter(TArray<TCHAR>& InText) : Text(InText) {}

		void Char(TCHAR C) { Text.Add(C); }
		void Chars(const TCHAR* Chars, int32 Length) { Text.Append(Chars, Length); }

		void Unsigned(uint64 Value)
		{
			TCHAR Digits[24];
			int32 Count = 0;
			do
			{
				Digits[Count++] = (TCHAR)(TEXT('0') + Value % 10);
				Value /= 10;
			} while (Value != 0);
			while (Count > 0)
			{
				Char(Digits[--Count]);
			}
		}

		void Signed(int64 Value)
		{
			if (Value < 0)
			{
				Char('-');
				Unsigned((uint64)(-(Value + 1)) + 1);
			}
			else
			{
				Unsigned((uint64)Value);
			}
		}

		/** printf's "%.<Decimals>f" of a float, Decimals 0 or 1. */
		void Fixed(float Value, int32 Decimals)
		{
			const double Exact = (double)Value;
			// A float has 24 significant bits: times 10 it is still exact in a double, and nearbyint
			// rounds half to even as printf does.
			const double Scaled = Decimals == 1 ? Exact * 10.0 : Exact;
			if (!std::isfinite(Scaled) || std::fabs(Scaled) >= 9.0e15)
			{
				const FString Printed = Decimals == 1 ? FString::Printf(TEXT("%.1f"), Exact) : FString::Printf(TEXT("%.0f"), Exact);
				Chars(*Printed, Printed.Len());
				return;
			}
			const double Rounded = std::nearbyint(Scaled);
			if (std::signbit(Value))
			{
				Char('-');
			}
			const uint64 Magnitude = (uint64)std::fabs(Rounded);
			if (Decimals == 1)
			{
				Unsigned(Magnitude / 10);
				Char('.');
				Char((TCHAR)(TEXT('0') + Magnitude % 10));
			}
			else
			{
				Unsigned(Magnitude);
			}
		}

	private:
		TArray<TCHAR>& Text;
	};

	/** A record in the shared buffers: the text, and its lower-case fold at the same offset. */
	struct FRecordSpan
	{
		int32 Offset = 0;
	};

	using FUnsignedChar = std::make_unsigned_t<TCHAR>;

	/**
	 * Sorts records by their folded keys in byte order. Records share long prefixes (a building's
	 * pieces start alike), so the sort compares one character position at a time and never
	 * compares a shared prefix twice (three-way radix quicksort).
	 */
	class FRecordSorter
	{
	public:
		FRecordSorter(const TCHAR* InKeys, const TCHAR* InTexts) : Keys(InKeys), Texts(InTexts) {}

		void Sort(FRecordSpan* Records, int32 Count, int32 Depth)
		{
			while (Count > 1)
			{
				if (Count < 12)
				{
					InsertionSort(Records, Count, Depth);
					return;
				}
				const FUnsignedChar Pivot = At(Records[Count / 2], Depth);
				// [0, Less) below the pivot, [Less, Index) equal, [Greater, Count) above.
				int32 Less = 0;
				int32 Index = 0;
				int32 Greater = Count;
				while (Index < Greater)
				{
					const FUnsignedChar C = At(Records[Index], Depth);
					if (C < Pivot)
					{
						Swap(Records[Less++], Records[Index++]);
					}
					else if (C > Pivot)
					{
						Swap(Records[Index], Records[--Greater]);
					}
					else
					{
						++Index;
					}
				}
				Sort(Records, Less, Depth);
				Sort(Records + Greater, Count - Greater, Depth);
				if (Pivot == 0)
				{
					// Keys that are equal to the end: texts that differ only in case.
					SortByText(Records + Less, Greater - Less);
					return;
				}
				Records += Less;
				Count = Greater - Less;
				++Depth;
			}
		}

	private:
		FUnsignedChar At(const FRecordSpan& Record, int32 Depth) const { return (FUnsignedChar)Keys[Record.Offset + Depth]; }

		int32 Compare(const FRecordSpan& A, const FRecordSpan& B, int32 Depth) const
		{
			const TCHAR* X = Keys + A.Offset + Depth;
			const TCHAR* Y = Keys + B.Offset + Depth;
			while (*X != 0 && *X == *Y)
			{
				++X;
				++Y;
			}
			return (int32)(FUnsignedChar)*X - (int32)(FUnsignedChar)*Y;
		}

		void InsertionSort(FRecordSpan* Records, int32 Count, int32 Depth) const
		{
			for (int32 I = 1; I < Count; ++I)
			{
				for (int32 J = I; J > 0 && Compare(Records[J], Records[J - 1], Depth) < 0; --J)
				{
					Swap(Records[J], Records[J - 1]);
				}
			}
			// Runs of equal keys, which the insertion leaves in their incoming order.
			for (int32 Start = 0; Start < Count;)
			{
				int32 End = Start + 1;
				while (End < Count && Compare(Records[Start], Records[End], Depth) == 0)
				{
					++End;
				}
				SortByText(Records + Start, End - Start);
				Start = End;
			}
		}

		void SortByText(FRecordSpan* Records, int32 Count) const
		{
			if (Count > 1)
			{
				const TCHAR* AllTexts = Texts;
				Algo::Sort(TArrayView<FRecordSpan>(Records, Count), [AllTexts](const FRecordSpan& A, const FRecordSpan& B)
				{
					return FCString::Strcmp(AllTexts + A.Offset, AllTexts + B.Offset) < 0;
				});
			}
		}

		const TCHAR* Keys;
		const TCHAR* Texts;
	};
}

FString UTavrinBuildingSubsystem::GetWorldChecksum() const
{
	TArray<TCHAR> Text;
	TArray<FRecordSpan> Records;
	FRecordWriter Out(Text);
	for (const ATavrinBuilding* Building : GetAllBuildings())
	{
		const USceneComponent* Root = Building->GetRootComponent();
		const FVector Origin = Root ? Root->GetComponentLocation() : FVector(0.0f, 0.0f, 0.0f);
		TMap<const UTavrinPieceDefinition*, FString> Ids;
		for (const FTavrinPiece& Piece : Building->Pieces.Items)
		{
			if (!Piece.Piece)
			{
				continue;
			}
			FString* Id = Ids.Find(Piece.Piece);
			if (!Id)
			{
				Id = &Ids.Add(Piece.Piece, Piece.Piece->PieceId.ToString());
			}
			FRecordSpan& Record = Records.AddDefaulted_GetRef();
			Record.Offset = Text.Num();
			Out.Chars(**Id, Id->Len());
			Out.Char('|');
			Out.Signed(Piece.Tier);
			Out.Char('|');
			Out.Fixed(Origin.X, 1);
			Out.Char(',');
			Out.Fixed(Origin.Y, 1);
			Out.Char(',');
			Out.Fixed(Origin.Z, 1);
			Out.Char('|');
			Out.Unsigned(Building->OriginYaw);
			Out.Char('|');
			Out.Fixed(Piece.Location.X, 1);
			Out.Char(',');
			Out.Fixed(Piece.Location.Y, 1);
			Out.Char(',');
			Out.Fixed(Piece.Location.Z, 1);
			Out.Char('|');
			Out.Unsigned(Piece.Pitch);
			Out.Char(',');
			Out.Unsigned(Piece.Yaw);
			Out.Char(',');
			Out.Unsigned(Piece.Roll);
			Out.Char('|');
			Out.Fixed(Piece.Health, 0);
			Out.Char('|');
			Out.Unsigned(Piece.Stilts);
			Out.Char(TEXT('\0'));
		}
	}

	// The case-insensitive order is the byte order of the text folded to lower case (the engine's
	// string order).
	TArray<TCHAR> Folded = Text;
	for (TCHAR& C : Folded)
	{
		if (C >= TEXT('A') && C <= TEXT('Z'))
		{
			C = (TCHAR)(C - TEXT('A') + TEXT('a'));
		}
	}
	const TCHAR* Keys = Folded.GetData();
	const TCHAR* Texts = Text.GetData();
	FRecordSorter(Keys, Texts).Sort(Records.GetData(), Records.Num(), 0);

	// Fed record by record, the CRC equals the CRC of the joined text.
	uint32 Crc = 0;
	for (int32 Index = 0; Index < Records.Num(); ++Index)
	{
		if (Index > 0)
		{
			Crc = FCrc::StrCrc32(TEXT(";"), Crc);
		}
		Crc = FCrc::StrCrc32(Texts + Records[Index].Offset, Crc);
	}
	return FString::Printf(TEXT("pieces=%d crc=%08x"), Records.Num(), Crc);
}
