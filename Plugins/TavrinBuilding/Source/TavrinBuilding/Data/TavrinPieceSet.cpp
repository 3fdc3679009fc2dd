/*
 * Answers what a piece set contains and which sound, texture or wheel style applies to it. Content
 * queries share one walk over the set and its includes, which passes each set to a visitor that
 * collects pieces or categories without duplicates; lookups by id or category then filter the
 * collected list. Presentation queries are static: they resolve a null set to the default one,
 * read the property that a table gives for the requested kind, and fall back to the settings. The
 * set and settings tables are read with the same index, so both must follow the order of the enum.
 */
#include "Data/TavrinPieceSet.h"

#include "Data/TavrinSettings.h"

namespace
{
	const FName PieceSetAssetType(TEXT("TavrinPieceSet"));

	// Depth-first over the set and its includes, each set once however the includes loop.
	template <typename VisitorType>
	void WalkSets(const UTavrinPieceSet* Set, TSet<const UTavrinPieceSet*>& Visited, VisitorType& Visit)
	{
		if (Visited.Contains(Set))
		{
			return;
		}
		// Marked before descending: if A includes B and B includes A, the inner visit to A returns
		// at once instead of recursing forever.
		Visited.Add(Set);
		Visit(*Set);
		for (const UTavrinPieceSet* Include : Set->Includes)
		{
			if (Include)
			{
				WalkSets(Include, Visited, Visit);
			}
		}
	}

	// Indexed by ETavrinSoundKind; each kind names the property of the same stem.
	USoundBase* UTavrinPieceSet::* const SetSounds[] = {
		&UTavrinPieceSet::PlaceSound, &UTavrinPieceSet::InvalidSound, &UTavrinPieceSet::UpgradeSound,
		&UTavrinPieceSet::RepairSound, &UTavrinPieceSet::DemolishSound, &UTavrinPieceSet::CollapseSound,
		&UTavrinPieceSet::HitSound, &UTavrinPieceSet::BuildModeSound, &UTavrinPieceSet::SelectSound,
		&UTavrinPieceSet::LockBeepSound, &UTavrinPieceSet::LockAcceptSound, &UTavrinPieceSet::LockDenySound,
		&UTavrinPieceSet::SwingSound };

	TSoftObjectPtr<USoundBase> UTavrinSettings::* const SettingsSounds[] = {
		&UTavrinSettings::PlaceSound, &UTavrinSettings::InvalidSound, &UTavrinSettings::UpgradeSound,
		&UTavrinSettings::RepairSound, &UTavrinSettings::DemolishSound, &UTavrinSettings::CollapseSound,
		&UTavrinSettings::HitSound, &UTavrinSettings::BuildModeSound, &UTavrinSettings::SelectSound,
		&UTavrinSettings::LockBeepSound, &UTavrinSettings::LockAcceptSound, &UTavrinSettings::LockDenySound,
		&UTavrinSettings::SwingSound };

	// Indexed by ETavrinTextureKind.
	UTexture2D* UTavrinPieceSet::* const SetTextures[] = {
		&UTavrinPieceSet::WheelRingTexture, &UTavrinPieceSet::CircleTexture, &UTavrinPieceSet::PanelTexture };

	TSoftObjectPtr<UTexture2D> UTavrinSettings::* const SettingsTextures[] = {
		&UTavrinSettings::WheelRingTexture, &UTavrinSettings::CircleTexture, &UTavrinSettings::PanelTexture };

	// These catch a missing entry but not two swapped ones, so the order is kept by hand. They
	// also rely on Swing and Panel staying the last enumerators; a kind added after them needs the
	// assertion changed along with both tables.
	static_assert(UE_ARRAY_COUNT(SetSounds) == int32(ETavrinSoundKind::Swing) + 1, "one set sound per sound kind");
	static_assert(UE_ARRAY_COUNT(SettingsSounds) == int32(ETavrinSoundKind::Swing) + 1, "one settings sound per sound kind");
	static_assert(UE_ARRAY_COUNT(SetTextures) == int32(ETavrinTextureKind::Panel) + 1, "one set texture per texture kind");
	static_assert(UE_ARRAY_COUNT(SettingsTextures) == int32(ETavrinTextureKind::Panel) + 1, "one settings texture per texture kind");

	// A given set is used as it is; only a missing one is replaced by the settings' default set.
	const UTavrinPieceSet* ResolveSet(const UTavrinPieceSet* Set)
	{
		// The result is still null when the settings name no default set or it fails to load, so
		// callers test it before reading.
		return Set ? Set : UTavrinSettings::Get()->DefaultPieceSet.LoadSynchronous();
	}

	template <typename AssetType>
	AssetType* LoadSettingsAsset(const TSoftObjectPtr<AssetType>& Reference)
	{
		return Reference.IsNull() ? nullptr : Reference.LoadSynchronous();
	}
}

FPrimaryAssetId UTavrinPieceSet::GetPrimaryAssetId() const
{
	return FPrimaryAssetId(FPrimaryAssetType(PieceSetAssetType), GetFName());
}

UTavrinPieceDefinition* UTavrinPieceSet::FindPiece(FName PieceId) const
{
	// Each lookup rebuilds the whole list, so code resolving many ids does better to call
	// GetAllPieces once and search that.
	for (UTavrinPieceDefinition* Piece : GetAllPieces())
	{
		if (Piece->PieceId == PieceId)
		{
			return Piece;
		}
	}
	return nullptr;
}

TArray<UTavrinPieceDefinition*> UTavrinPieceSet::GetAllPieces() const
{
	TArray<UTavrinPieceDefinition*> Result;
	TSet<const UTavrinPieceSet*> Visited;
	// A set of the pieces already listed keeps the walk linear in large catalogues.
	TSet<const UTavrinPieceDefinition*> Listed;
	// Named rather than passed inline, because WalkSets takes its visitor by non-const reference
	// and a temporary would not bind.
	auto AddPieces = [&Result, &Listed](const UTavrinPieceSet& Set)
	{
		// Growing the set one rehash at a time cost more than the walk itself.
		Listed.Reserve(Listed.Num() + Set.Pieces.Num());
		Result.Reserve(Result.Num() + Set.Pieces.Num());
		for (UTavrinPieceDefinition* Piece : Set.Pieces)
		{
			bool bAlreadyListed = false;
			if (Piece)
			{
				// Add inserts and reports an earlier presence in a single hash lookup; a piece
				// listed by both a set and its include keeps its first position.
				Listed.Add(Piece, &bAlreadyListed);
			}
			if (Piece && !bAlreadyListed)
			{
				Result.Add(Piece);
			}
		}
	};
	WalkSets(this, Visited, AddPieces);
	return Result;
}

TArray<UTavrinPieceDefinition*> UTavrinPieceSet::GetPiecesInCategory(FName Category) const
{
	TArray<UTavrinPieceDefinition*> Result;
	for (UTavrinPieceDefinition* Piece : GetAllPieces())
	{
		if (Piece->Category == Category)
		{
			Result.Add(Piece);
		}
	}
	return Result;
}

TArray<FTavrinCategory> UTavrinPieceSet::GetUsedCategories() const
{
	TArray<FTavrinCategory> Declared;
	TSet<const UTavrinPieceSet*> Visited;
	auto AddCategories = [&Declared](const UTavrinPieceSet& Set)
	{
		for (const FTavrinCategory& Category : Set.Categories)
		{
			const FName Id = Category.Id;
			// The walk visits a set before its includes, so a set can replace the details of an
			// included category by declaring the same id itself.
			if (!Declared.ContainsByPredicate([Id](const FTavrinCategory& Other) { return Other.Id == Id; }))
			{
				Declared.Add(Category);
			}
		}
	};
	WalkSets(this, Visited, AddCategories);

	// The wheel asks for these every frame it is open: sets of ids keep it linear in the pieces.
	const TArray<UTavrinPieceDefinition*> AllPieces = GetAllPieces();
	TSet<FName> UsedIds;
	UsedIds.Reserve(Declared.Num());
	for (const UTavrinPieceDefinition* Piece : AllPieces)
	{
		UsedIds.Add(Piece->Category);
	}
	TArray<FTavrinCategory> Result;
	TSet<FName> Listed;
	// If Walls, Doors and Roofs are declared and the pieces use Doors, Traps and Walls, this pass
	// gives Walls, Doors, and the next one appends Traps.
	for (const FTavrinCategory& Category : Declared)
	{
		if (UsedIds.Contains(Category.Id))
		{
			Result.Add(Category);
			Listed.Add(Category.Id);
		}
	}
	for (const UTavrinPieceDefinition* Piece : AllPieces)
	{
		const FName Id = Piece->Category;
		bool bAlreadyListed = false;
		// Recording the id here keeps a second piece of the same undeclared category from adding
		// another entry.
		Listed.Add(Id, &bAlreadyListed);
		if (!bAlreadyListed)
		{
			FTavrinCategory& Undeclared = Result.AddDefaulted_GetRef();
			Undeclared.Id = Id;
			Undeclared.DisplayName = FText::FromName(Id);
		}
	}
	return Result;
}

USoundBase* UTavrinPieceSet::GetSound(const UTavrinPieceSet* Set, ETavrinSoundKind Kind)
{
	const int32 Index = int32(Kind);
	// An enum can hold a value outside its enumerators, which would index past the tables.
	if (Index < 0 || Index >= int32(UE_ARRAY_COUNT(SetSounds)))
	{
		return nullptr;
	}
	const UTavrinPieceSet* Resolved = ResolveSet(Set);
	// A given set that leaves this sound null goes straight to the settings; neither its includes
	// nor the default set is asked.
	if (Resolved && Resolved->*SetSounds[Index])
	{
		return Resolved->*SetSounds[Index];
	}
	return LoadSettingsAsset(UTavrinSettings::Get()->*SettingsSounds[Index]);
}

UTexture2D* UTavrinPieceSet::GetTexture(const UTavrinPieceSet* Set, ETavrinTextureKind Kind)
{
	const int32 Index = int32(Kind);
	if (Index < 0 || Index >= int32(UE_ARRAY_COUNT(SetTextures)))
	{
		return nullptr;
	}
	const UTavrinPieceSet* Resolved = ResolveSet(Set);
	if (Resolved && Resolved->*SetTextures[Index])
	{
		return Resolved->*SetTextures[Index];
	}
	return LoadSettingsAsset(UTavrinSettings::Get()->*SettingsTextures[Index]);
}

// The reference points into the set or the settings object, so a caller that may outlive either
// should copy the style.
const FTavrinWheelStyle& UTavrinPieceSet::GetWheelStyle(const UTavrinPieceSet* Set)
{
	const UTavrinPieceSet* Resolved = ResolveSet(Set);
	if (Resolved && Resolved->bOverrideWheelStyle)
	{
		return Resolved->WheelStyle;
	}
	return UTavrinSettings::Get()->WheelStyle;
}
