/*
 * Watch calls bind the handlers to a component's delegates; each later broadcast raises a counter
 * or appends a hit, and nothing here resets them. A null component is skipped.
 */
#include "TavrinDemoRaidLog.h"

#include "Player/TavrinBuilderComponent.h"

void UTavrinDemoRaidLog::WatchMelee(UTavrinMeleeComponent* Melee)
{
	if (Melee)
	{
		Melee->OnSwing.AddDynamic(this, &UTavrinDemoRaidLog::HandleSwing);
		Melee->OnHitResult.AddDynamic(this, &UTavrinDemoRaidLog::HandleHitResult);
	}
}

void UTavrinDemoRaidLog::WatchKeypad(UTavrinBuilderComponent* Builder)
{
	if (Builder)
	{
		Builder->OnKeypadRequested.AddDynamic(this, &UTavrinDemoRaidLog::HandleKeypadRequested);
	}
}

void UTavrinDemoRaidLog::HandleSwing()
{
	++Swings;
}

void UTavrinDemoRaidLog::HandleHitResult(const FTavrinMeleeHit& Hit)
{
	// Stored by value, so the entry outlasts the broadcast's reference.
	Hits.Add(Hit);
}

void UTavrinDemoRaidLog::HandleKeypadRequested(UTavrinCodeLockComponent* /*Lock*/)
{
	++KeypadsRequested;
}
