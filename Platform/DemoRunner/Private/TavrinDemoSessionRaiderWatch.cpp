/*
 * Binds to a builder's and a melee component's delegates and keeps what they broadcast in public
 * records, which callers poll and can still read after StopWatching.
 */
#include "TavrinDemoSessionRaiderWatch.h"

#include "Player/TavrinBuilderComponent.h"

void UTavrinDemoSessionRaiderWatch::Watch(UTavrinBuilderComponent* InBuilder, UTavrinMeleeComponent* InMelee)
{
	// Unbinds the previous pair while the pointers still name it; its broadcasts would otherwise
	// keep landing in these records, which are not cleared here.
	StopWatching();
	Builder = InBuilder;
	Melee = InMelee;
	if (InBuilder)
	{
		InBuilder->OnLockResult.AddUniqueDynamic(this, &UTavrinDemoSessionRaiderWatch::HandleLockResult);
	}
	if (InMelee)
	{
		InMelee->OnSwing.AddUniqueDynamic(this, &UTavrinDemoSessionRaiderWatch::HandleSwing);
		InMelee->OnHitResult.AddUniqueDynamic(this, &UTavrinDemoSessionRaiderWatch::HandleHitResult);
	}
}

void UTavrinDemoSessionRaiderWatch::StopWatching()
{
	// The pointer is weak, so a component destroyed meanwhile reads as null and is skipped.
	if (UTavrinBuilderComponent* Watched = Builder.Get())
	{
		Watched->OnLockResult.RemoveDynamic(this, &UTavrinDemoSessionRaiderWatch::HandleLockResult);
	}
	if (UTavrinMeleeComponent* Watched = Melee.Get())
	{
		Watched->OnSwing.RemoveDynamic(this, &UTavrinDemoSessionRaiderWatch::HandleSwing);
		Watched->OnHitResult.RemoveDynamic(this, &UTavrinDemoSessionRaiderWatch::HandleHitResult);
	}
	Builder.Reset();
	Melee.Reset();
}

void UTavrinDemoSessionRaiderWatch::HandleLockResult(UTavrinCodeLockComponent* /*Lock*/, ETavrinLockAction Action, ETavrinLockResult Result, float LockoutSeconds)
{
	// Appends without filtering by action; the raid waits for Num() > Attempt, so its second code
	// (Attempt 1) needs two entries.
	FTavrinDemoLockAnswer& Answer = LockAnswers.AddDefaulted_GetRef();
	Answer.Action = Action;
	Answer.Result = Result;
	Answer.LockoutSeconds = LockoutSeconds;
}

void UTavrinDemoSessionRaiderWatch::HandleSwing()
{
	++Swings;
}

void UTavrinDemoSessionRaiderWatch::HandleHitResult(const FTavrinMeleeHit& Hit)
{
	Hits.Add(Hit);
}
