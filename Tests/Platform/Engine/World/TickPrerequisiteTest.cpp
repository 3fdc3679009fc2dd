// Tick prerequisites: a function runs after the functions it depends on in every frame both run, in
// the later of their groups; a dependency on an object that is gone, or a cycle, holds nothing up.
#include "TestWorld.h"
#include <gtest/gtest.h>

namespace
{
	TArray<FString> ActorTicks()
	{
		// The journal holds other lines too; only those ending in ":Tick" count, in the order they
		// were written.
		return FWorldTestJournal::Get().FilterByPredicate([](const FString& Line) { return Line.EndsWith(TEXT(":Tick")); });
	}

	FString TickOf(const UObject* Object)
	{
		// Must have the same form as the tick lines in the journal, since the two are compared as
		// text.
		return Object->GetName() + TEXT(":Tick");
	}
}

TEST(WorldTick, PrerequisitesRunFirstInTheLaterGroup)
{
	FTestWorld World;
	AJournalActor* First = World->SpawnActor<AJournalActor>();
	AJournalActor* Second = World->SpawnActor<AJournalActor>();
	AJournalActor* Third = World->SpawnActor<AJournalActor>();

	struct FCase
	{
		const TCHAR* Name;
		TFunction<void()> Arrange;
		TArray<const AActor*> Expected;
	};
	// The cases share three actors and run in order, each building on the prerequisites left by
	// those before it, so they cannot be reordered or run alone. The cycle case, for example, adds
	// only Second after First; First after Third and Third after Second are still in place.
	// Entered at First, the chain leads to Third and then Second, whose need for First is ignored,
	// giving Second, Third, First.
	const TArray<FCase> Cases = {
		{TEXT("spawn order without prerequisites"), [] {}, {First, Second, Third}},
		{TEXT("a prerequisite later in the group runs first"),
			[&] { First->PrimaryActorTick.AddPrerequisite(Third, Third->PrimaryActorTick); }, {Third, First, Second}},
		{TEXT("added twice, held once; chains hold"),
			[&] { First->PrimaryActorTick.AddPrerequisite(Third, Third->PrimaryActorTick); Third->PrimaryActorTick.AddPrerequisite(Second, Second->PrimaryActorTick); },
			{Second, Third, First}},
		{TEXT("a cycle runs each once, in spawn order from where it was entered"),
			[&] { Second->PrimaryActorTick.AddPrerequisite(First, First->PrimaryActorTick); }, {Second, Third, First}},
		{TEXT("removed, spawn order again"),
			[&] {
				// Two earlier cases added this pair, yet one removal is enough because it is held
				// once.
				First->PrimaryActorTick.RemovePrerequisite(Third, Third->PrimaryActorTick);
				Third->PrimaryActorTick.RemovePrerequisite(Second, Second->PrimaryActorTick);
				Second->PrimaryActorTick.RemovePrerequisite(First, First->PrimaryActorTick);
			},
			{First, Second, Third}},
		{TEXT("a prerequisite in a later group takes the dependent into it"),
			[&] { Second->PrimaryActorTick.TickGroup = TG_PostPhysics; First->PrimaryActorTick.AddPrerequisite(Second, Second->PrimaryActorTick); },
			{Third, Second, First}},
	};
	for (const FCase& Case : Cases)
	{
		Case.Arrange();
		// Reset after arranging and just before the tick, so the journal holds this one frame.
		FWorldTestJournal::Reset();
		World.Tick();
		TArray<FString> Expected;
		for (const AActor* Actor : Case.Expected)
		{
			Expected.Add(TickOf(Actor));
		}
		EXPECT_EQ(ActorTicks(), Expected) << Case.Name;
	}

	// A prerequisite whose object is gone holds nothing up.
	Second->Destroy();
	// First still names Second from the last case; with Second gone, it runs ahead of Third again.
	FWorldTestJournal::Reset();
	World.Tick();
	EXPECT_EQ(ActorTicks(), (TArray<FString>{TickOf(First), TickOf(Third)}));
}
