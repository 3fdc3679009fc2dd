/*
 * Finds the damage multiplier of a tool against a tier. FindRule picks one rule by tag or, failing
 * that, by damage class, and GetMultiplier then looks the tier up in it. Tags on both sides are
 * cut to their last segment before they are compared.
 */
#include "Data/TavrinDamageTable.h"

FName UTavrinDamageTable::NormalizeToolTag(FName ToolTag)
{
	if (ToolTag.IsNone())
	{
		return NAME_None;
	}
	const FString Text = ToolTag.ToString();
	int32 DotIndex = INDEX_NONE;
	if (!Text.FindLastChar(TEXT('.'), DotIndex))
	{
		return ToolTag;
	}
	return FName(*Text.Mid(DotIndex + 1));
}

const FTavrinToolDamageRule* UTavrinDamageTable::FindRule(FName ToolTag, UClass* DamageType) const
{
	const FName Tag = NormalizeToolTag(ToolTag);
	const bool bHitIsDamageType = DamageType && DamageType->IsChildOf(UDamageType::StaticClass());
	const FTavrinToolDamageRule* ClassRule = nullptr;
	for (const FTavrinToolDamageRule& Rule : Rules)
	{
		// Without the None test, an untagged hit would match the first rule that has no tag.
		if (!Tag.IsNone() && Tag == NormalizeToolTag(Rule.ToolTag))
		{
			return &Rule;
		}
		UClass* RuleClass = Rule.DamageType.Get();
		// Kept rather than returned, because a later rule may still match by tag.
		if (!ClassRule && bHitIsDamageType && RuleClass && DamageType->IsChildOf(RuleClass))
		{
			ClassRule = &Rule;
		}
	}
	return ClassRule;
}

float UTavrinDamageTable::GetMultiplier(FName ToolTag, TSubclassOf<UDamageType> DamageType, FName TierId) const
{
	const FTavrinToolDamageRule* Rule = FindRule(ToolTag, DamageType.Get());
	if (!Rule)
	{
		return UnknownToolMultiplier;
	}
	const float* TierValue = Rule->TierMultipliers.Find(TierId);
	return TierValue ? *TierValue : Rule->DefaultMultiplier;
}

bool UTavrinDamageTable::HasToolRule(FName ToolTag) const
{
	const FName Tag = NormalizeToolTag(ToolTag);
	if (Tag.IsNone())
	{
		return false;
	}
	return Rules.ContainsByPredicate([Tag](const FTavrinToolDamageRule& Rule) { return NormalizeToolTag(Rule.ToolTag) == Tag; });
}
