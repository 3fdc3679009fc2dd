// Who may damage which building, and the table that scales every tool's damage in this world.
#include "World/TavrinBuildingSubsystem.h"

#include "Data/TavrinBuilding.h"
#include "Data/TavrinDamageTable.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinBuilderComponent.h"
#include "World/TavrinRaidRules.h"

namespace
{
	bool OwnerOrTeamMay(const ATavrinBuilding* Building, const FTavrinBuilderId& Who)
	{
		if (Who.bAdmin)
		{
			return true;
		}
		const bool bTeamMate = Who.TeamId >= 0 && Who.TeamId == Building->OwnerTeam;
		if (Building->OwnerId.IsEmpty())
		{
			return bTeamMate;
		}
		return Who.PlayerId.Equals(Building->OwnerId, ESearchCase::IgnoreCase) || bTeamMate;
	}
}

bool UTavrinBuildingSubsystem::CanDamage(ATavrinBuilding* Building, int32 PieceId, AController* Attacker, FName ToolTag) const
{
	if (!Attacker)
	{
		return true;
	}
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	if (!Settings)
	{
		return true;
	}
	switch (Settings->RaidRule)
	{
	case ETavrinRaidRule::Never:
		return false;
	case ETavrinRaidRule::OwnerAndTeamOnly:
		return Building && OwnerOrTeamMay(Building, UTavrinBuilderComponent::GetBuilderIdForActor(Attacker));
	case ETavrinRaidRule::Custom:
	{
		// The class is checked here rather than trusted: config may name a class of another kind.
		UClass* RulesClass = Settings->RaidRulesClass.Get();
		const UTavrinRaidRules* Rules = RulesClass ? Cast<UTavrinRaidRules>(RulesClass->GetDefaultObject()) : nullptr;
		return Rules ? Rules->CanDamage(Building, PieceId, Attacker, ToolTag) : true;
	}
	default:
		return true;
	}
}

UTavrinDamageTable* UTavrinBuildingSubsystem::GetDamageTable() const
{
	if (DamageTableOverride)
	{
		return DamageTableOverride;
	}
	// Loading the piece sets once is the only change a look-up makes.
	const_cast<UTavrinBuildingSubsystem*>(this)->EnsurePieceSets();
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	const UTavrinPieceSet* First = PieceSets.Num() > 0 ? PieceSets[0] : nullptr;
	if (IsValid(First))
	{
		if (First->DamageTable)
		{
			return First->DamageTable;
		}
	}
	else if (Settings)
	{
		// The default set may have become loadable since the sets were loaded.
		const UTavrinPieceSet* Default = Settings->DefaultPieceSet.LoadSynchronous();
		if (Default && Default->DamageTable)
		{
			return Default->DamageTable;
		}
	}
	if (!Settings || Settings->DamageTable.IsNull())
	{
		return nullptr;
	}
	return Settings->DamageTable.LoadSynchronous();
}

void UTavrinBuildingSubsystem::SetDamageTable(UTavrinDamageTable* Table)
{
	DamageTableOverride = Table;
}
