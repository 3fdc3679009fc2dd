/*
 * Checks how damage is scaled, classified and delivered. The first two tests work on the parameter
 * and event structs alone. The others send radial, point and plain events to a spawned
 * ADamageTestActor, either through TakeDamage or through UGameplayStatics::ApplyDamage. That actor
 * records what reached it in counters and last-value fields, which the tests read after the calls,
 * so expected counts add up over the calls made earlier in the same world.
 */
#include "TestWorld.h"
#include "Engine/EngineTypes.h"
#include "Kismet/GameplayStatics.h"
#include <gtest/gtest.h>

TEST(Damage, RadialFalloffFollowsTheEnginesCurve)
{
	struct FCase
	{
		float Inner;
		float Outer;
		float Falloff;
		float Distance;
		float Expected;
	};
	// Between the radii the scale is (1 - (Distance - Inner) / (Outer - Inner)) ^ Falloff. At
	// distance 400 with exponent 0.5 that is (1 - 300/400) ^ 0.5 = 0.5. An exponent of 0 keeps
	// full damage right up to the outer radius. Negative radii and distances count as 0, and an
	// outer radius below the inner one is raised to it, so 300/100 still gives 1 at 200 but 0 at
	// 300.
	const FCase Cases[] = {
		{100.f, 500.f, 1.f, 0.f, 1.f},
		{100.f, 500.f, 1.f, 100.f, 1.f},
		{100.f, 500.f, 1.f, 300.f, 0.5f},
		{100.f, 500.f, 2.f, 300.f, 0.25f},
		{100.f, 500.f, 0.5f, 400.f, 0.5f},
		{100.f, 500.f, 1.f, 500.f, 0.f},
		{100.f, 500.f, 1.f, 900.f, 0.f},
		{100.f, 500.f, 0.f, 499.f, 1.f},
		{0.f, 200.f, 1.f, 50.f, 0.75f},
		{-50.f, 200.f, 1.f, -10.f, 1.f},
		{300.f, 100.f, 1.f, 200.f, 1.f},
		{300.f, 100.f, 1.f, 300.f, 0.f},
	};
	for (const FCase& Case : Cases)
	{
		const FRadialDamageParams Params(100.f, 10.f, Case.Inner, Case.Outer, Case.Falloff);
		EXPECT_NEAR(Params.GetDamageScale(Case.Distance), Case.Expected, 1e-5f) << Case.Inner << " " << Case.Outer << " " << Case.Falloff << " " << Case.Distance;
	}
	EXPECT_FLOAT_EQ(FRadialDamageParams(100.f, 10.f, 300.f, 100.f, 1.f).GetMaxRadius(), 300.f);
}

TEST(Damage, EventsAreOfTheirOwnTypeAndTheBaseType)
{
	const FDamageEvent Plain;
	const FPointDamageEvent Point;
	const FRadialDamageEvent Radial;
	const FDamageEvent* Events[] = {&Plain, &Point, &Radial};
	// Kept in the same order as Events, because the last check in the loop takes Ids[Event] as the
	// event's own type.
	const int32 Ids[] = {FDamageEvent::ClassID, FPointDamageEvent::ClassID, FRadialDamageEvent::ClassID};
	// Rows are the events, columns the type asked about: every event is a plain damage event, and
	// the point and radial kinds are not each other.
	const bool Expected[3][3] = {
		{true, false, false},
		{true, true, false},
		{true, false, true},
	};
	for (int32 Event = 0; Event < 3; ++Event)
	{
		for (int32 Id = 0; Id < 3; ++Id)
		{
			EXPECT_EQ(Events[Event]->IsOfType(Ids[Id]), Expected[Event][Id]) << "event " << Event << ", type " << Ids[Id];
		}
		EXPECT_EQ(Events[Event]->GetTypeID(), Ids[Event]);
	}
}

TEST(Damage, RadialEventsScaleByTheNearestHitBetweenMinimumAndFull)
{
	struct FCase
	{
		TArray<float> HitDistances;
		float Expected;
	};
	// Base 100, minimum 20, full inside 100, none beyond 500, linear.
	const FCase Cases[] = {
		{{}, 100.f},
		{{50.f}, 100.f},
		{{300.f}, 60.f},
		{{450.f, 300.f}, 60.f},
		{{700.f}, 20.f},
	};
	// The scale at the nearest hit blends between minimum and base: a hit at 300 scales by 0.5,
	// giving 20 + 0.5 * (100 - 20) = 60. With hits at 450 and 300 the nearer one decides. With no
	// hits there is no distance to scale by, so the full base damage applies.
	for (const FCase& Case : Cases)
	{
		FTestWorld World;
		ADamageTestActor* Actor = World->SpawnActor<ADamageTestActor>();
		FRadialDamageEvent Event;
		Event.Params = FRadialDamageParams(100.f, 20.f, 100.f, 500.f, 1.f);
		Event.Origin = FVector::ZeroVector;
		for (float Distance : Case.HitDistances)
		{
			FHitResult Hit;
			// The origin is zero, so the X coordinate alone is the hit's distance.
			Hit.ImpactPoint = FVector(Distance, 0.f, 0.f);
			Event.ComponentHits.Add(Hit);
		}
		EXPECT_NEAR(Actor->TakeDamage(100.f, Event, nullptr, nullptr), Case.Expected, 1e-3f) << Case.HitDistances.Num();
		EXPECT_EQ(Actor->AnyDamageEvents, 1);
		EXPECT_NEAR(Actor->LastAnyDamage, Case.Expected, 1e-3f);
	}
}

TEST(Damage, PointEventsRouteThroughTakeDamage)
{
	FTestWorld World;
	ADamageTestActor* Actor = World->SpawnActor<ADamageTestActor>();
	Actor->PointMultiplier = 0.5f;
	FHitResult Hit;
	Hit.BoneName = FName(TEXT("Head"));
	const FPointDamageEvent Event(40.f, Hit, FVector(1.f, 0.f, 0.f), UTestDamageType::StaticClass());
	EXPECT_FLOAT_EQ(Actor->TakeDamage(40.f, Event, nullptr, nullptr), 20.f);
	EXPECT_EQ(Actor->PointEvents, 1);
	EXPECT_EQ(Actor->LastHitBone, FName(TEXT("Head")));
	EXPECT_EQ(Actor->AnyDamageEvents, 1);
	// The damage type arrives as the class default object, not as a new instance, so pointers can
	// be compared.
	EXPECT_EQ(Actor->LastDamageType, UTestDamageType::StaticClass()->GetDefaultObject());

	// Damage that the actor turns into nothing is not reported.
	Actor->PointMultiplier = 0.f;
	EXPECT_FLOAT_EQ(Actor->TakeDamage(40.f, Event, nullptr, nullptr), 0.f);
	EXPECT_EQ(Actor->PointEvents, 1);
	EXPECT_EQ(Actor->AnyDamageEvents, 1);
}

TEST(Damage, ApplyDamageSendsAPlainEventOfTheDamageType)
{
	FTestWorld World;
	ADamageTestActor* Actor = World->SpawnActor<ADamageTestActor>();
	AJournalActor* Causer = World->SpawnActor<AJournalActor>();
	EXPECT_FLOAT_EQ(UGameplayStatics::ApplyDamage(Actor, 15.f, nullptr, Causer, UTestDamageType::StaticClass()), 15.f);
	EXPECT_EQ(Actor->PointEvents, 0);
	EXPECT_EQ(Actor->AnyDamageEvents, 1);
	EXPECT_EQ(Actor->LastDamageType, UTestDamageType::StaticClass()->GetDefaultObject());
	// A null damage type class falls back to UDamageType.
	EXPECT_FLOAT_EQ(UGameplayStatics::ApplyDamage(Actor, 5.f, nullptr, Causer, nullptr), 5.f);
	EXPECT_EQ(Actor->LastDamageType, UDamageType::StaticClass()->GetDefaultObject());
	// Zero damage and a null target both return 0 and report nothing, so the count below stays at
	// the two calls that dealt 15 and 5.
	EXPECT_FLOAT_EQ(UGameplayStatics::ApplyDamage(Actor, 0.f, nullptr, Causer, nullptr), 0.f);
	EXPECT_FLOAT_EQ(UGameplayStatics::ApplyDamage(nullptr, 10.f, nullptr, Causer, nullptr), 0.f);
	EXPECT_EQ(Actor->AnyDamageEvents, 2);
}
