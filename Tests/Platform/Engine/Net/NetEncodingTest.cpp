// Compact encodings on the wire: quantised vectors, 16-bit rotators and enumerations as bytes, as
// replicated properties, struct members and remote-call parameters.
#include "NetTestHost.h"
#include "NetEncodingTestTypes.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Net/NetTestAccess.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "UObject/Class.h"
#include <gtest/gtest.h>
#include <cstring>
#include <functional>

namespace
{
	// Reads the float's bit pattern through memcpy, which avoids the undefined behaviour of a
	// pointer cast. Comparing patterns allows no tolerance and also tells 0.f from -0.f, which ==
	// treats as equal.
	uint32 Bits(float Value)
	{
		uint32 Result;
		std::memcpy(&Result, &Value, sizeof(Result));
		return Result;
	}

	void ExpectBitEqual(const FVector& Actual, const FVector& Expected)
	{
		EXPECT_EQ(Bits(Actual.X), Bits(Expected.X)) << Actual.X << " vs " << Expected.X;
		EXPECT_EQ(Bits(Actual.Y), Bits(Expected.Y)) << Actual.Y << " vs " << Expected.Y;
		EXPECT_EQ(Bits(Actual.Z), Bits(Expected.Z)) << Actual.Z << " vs " << Expected.Z;
	}

	/** What a tenth-quantised component should arrive as: the rounded count of tenths times 0.1f. */
	float Tenths(float Value)
	{
		// Adding 0.5 and flooring sends halves towards positive infinity: 0.05f gives floor(1.0) =
		// 1 and so 0.1f, while -0.05f gives floor(0.0) = 0. Multiplying by 0.1f instead of
		// dividing by 10 matters, as the two can differ in the last bit and the comparison is
		// bitwise.
		return static_cast<float>(FMath::FloorToInt(Value * 10.f + 0.5f)) * 0.1f;
	}

	// One server and one client sharing an actor: tests write to Actor, step the host and read
	// Replica. Host is declared first and is therefore built before the constructor body spawns
	// into it.
	struct FEncodingSession
	{
		FNetTestHost Host{NM_DedicatedServer, 1};
		ANetTestEncodedActor* Actor = nullptr;
		ANetTestEncodedActor* Replica = nullptr;

		FEncodingSession()
		{
			Actor = Host.GetServerWorld()->SpawnActor<ANetTestEncodedActor>(FVector::ZeroVector, FRotator::ZeroRotator);
			Host.Step();
			Replica = Host.FindReplica(0, Actor);
		}

		UNetConnection* ToClient() const { return Host.GetServerWorld()->GetNetDriver()->GetClientConnections()[0]; }

		/** Bytes the server sent the client for Change, over one step. */
		int64 BytesFor(const std::function<void()>& Change)
		{
			// The counter is cumulative, so the cost is a difference of two readings. Other
			// traffic to this client during the step would be counted too.
			const int64 Before = FNetTestAccess::GetStats(ToClient()).Bytes;
			Change();
			Host.Step();
			return FNetTestAccess::GetStats(ToClient()).Bytes - Before;
		}
	};
}

TEST(NetEncoding, TenthVectorsArriveAsRoundedTenthsBitExactly)
{
	FEncodingSession Session;
	ASSERT_NE(Session.Replica, nullptr);
	struct FCase
	{
		const char* Name;
		FVector Value;
	};
	// Traced for the halves: 0.05f is 1 tenth, -0.05f is 0 and 0.15f is 2, so (0.1, 0, 0.2)
	// arrives. For 12345.67f the count is floor(123457.2) = 123457, about 12345.7.
	const FCase Cases[] = {
		{"whole units", FVector(1.f, -2.f, 3.f)},
		{"halves round up, negatives towards zero", FVector(0.05f, -0.05f, 0.15f)},
		{"building coordinates", FVector(12345.67f, -9876.54f, 321.09f)},
		{"just below 2^19", FVector(524287.9f, -524287.9f, 0.3f)},
		{"mixed magnitudes", FVector(0.01f, 100000.04f, -0.07f)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Session.Actor->Tenths = Case.Value;
		Session.Host.Step();
		const FVector Expected(Tenths(Case.Value.X), Tenths(Case.Value.Y), Tenths(Case.Value.Z));
		ExpectBitEqual(Session.Replica->Tenths, Expected);
		ExpectBitEqual(Session.Replica->Tenths, FVector_NetQuantize10::Quantized(Case.Value));
		// The server keeps its own full value.
		ExpectBitEqual(Session.Actor->Tenths, Case.Value);
	}
}

TEST(NetEncoding, TenthVectorsBeyondTheirRangeArriveSaturatedAndStillMatchTheSendersQuantisation)
{
	FEncodingSession Session;
	ASSERT_NE(Session.Replica, nullptr);
	struct FCase
	{
		const char* Name;
		FVector Value;
		FVector Expected;
	};
	// The count of tenths saturates at the limits of a signed 25-bit integer, which are not
	// symmetric: 16777215 gives about 1677721.5 and -16777216 about -1677721.6.
	const float Top = static_cast<float>((1 << 24) - 1) * 0.1f;
	const float Bottom = static_cast<float>(-(1 << 24)) * 0.1f;
	// 5.0e6f would need 50000000 tenths, past 16777215, so it becomes Top. The saturated
	// expectations are spelled out because Tenths() does not clamp, and 1.0e20f times 10 would not
	// even fit the integer it floors to.
	const FCase Cases[] = {
		// Past 2^19 the integers still fit: the value is the float nearest n * 0.1f.
		{"between 2^19 and the limit", FVector(1000000.3f, -600000.1f, 0.f), FVector(Tenths(1000000.3f), Tenths(-600000.1f), 0.f)},
		{"beyond the limit", FVector(5.0e6f, -5.0e6f, 2.5f), FVector(Top, Bottom, Tenths(2.5f))},
		{"far beyond", FVector(1.0e20f, 0.f, -1.0e20f), FVector(Top, 0.f, Bottom)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Session.Actor->Tenths = Case.Value;
		Session.Host.Step();
		ExpectBitEqual(Session.Replica->Tenths, Case.Expected);
		ExpectBitEqual(Session.Replica->Tenths, FVector_NetQuantize10::Quantized(Case.Value));
	}
	EXPECT_EQ(FNetTestAccess::GetRejectedPacketCount(Session.Host.GetClientWorld(0)->GetNetDriver()), 0);
}

TEST(NetEncoding, EachQuantisingVectorArrivesAsItsOwnQuantisation)
{
	FEncodingSession Session;
	ASSERT_NE(Session.Replica, nullptr);
	const FVector Values[] = {FVector(0.f), FVector(1.234f, -5.678f, 9.005f), FVector(-7777.777f, 42.4242f, 0.5f)};
	for (const FVector& Value : Values)
	{
		SCOPED_TRACE(*Value.ToString());
		Session.Actor->Whole = Value;
		Session.Actor->Hundredths = Value;
		Session.Actor->Normal = Value.GetSafeNormal();
		Session.Host.Step();
		ExpectBitEqual(Session.Replica->Whole, FVector_NetQuantize::Quantized(Value));
		ExpectBitEqual(Session.Replica->Hundredths, FVector_NetQuantize100::Quantized(Value));
		ExpectBitEqual(Session.Replica->Normal, FVector_NetQuantizeNormal::Quantized(Value.GetSafeNormal()));
		// Rounding to the nearest step is off by at most half a step: 0.5 for whole units, 0.005
		// for hundredths. The extra 1e-3 covers float spacing, which is about 0.0005 near
		// 7777.777.
		EXPECT_TRUE(Session.Replica->Whole.Equals(Value, 0.5f));
		EXPECT_TRUE(Session.Replica->Hundredths.Equals(Value, 0.005f + 1e-3f));
		EXPECT_TRUE(Session.Replica->Normal.Equals(Value.GetSafeNormal(), 1.f / 32767.f));
	}
}

TEST(NetEncoding, RotatorsTravelAsSixteenBitAnglesWithoutNormalising)
{
	FEncodingSession Session;
	ASSERT_NE(Session.Replica, nullptr);
	struct FCase
	{
		const char* Name;
		FRotator Value;
		FRotator Expected;
	};
	// An angle becomes round(angle * 65536 / 360) modulo 65536. So 90 is 16384, -90 wraps from
	// -16384 to 49152 and reads back as 270, 360 wraps to 0, and 0.002 is 0.36 of a step and
	// rounds to 0.
	const FCase Cases[] = {
		{"right angles", FRotator(90.f, 180.f, 0.f), FRotator(90.f, 180.f, 0.f)},
		{"negative angles wrap into [0, 360)", FRotator(-90.f, -180.f, -45.f), FRotator(270.f, 180.f, 315.f)},
		{"a full turn is none", FRotator(360.f, 720.f, 0.f), FRotator(0.f, 0.f, 0.f)},
		{"steps of 360/65536", FRotator(360.f / 65536.f, 3.f * 360.f / 65536.f, 0.f), FRotator(360.f / 65536.f, 3.f * 360.f / 65536.f, 0.f)},
		{"less than half a step is none", FRotator(0.002f, 0.f, 0.f), FRotator(0.f, 0.f, 0.f)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Session.Actor->Facing = Case.Value;
		Session.Host.Step();
		EXPECT_EQ(Bits(Session.Replica->Facing.Pitch), Bits(Case.Expected.Pitch));
		EXPECT_EQ(Bits(Session.Replica->Facing.Yaw), Bits(Case.Expected.Yaw));
		EXPECT_EQ(Bits(Session.Replica->Facing.Roll), Bits(Case.Expected.Roll));
	}
	// Any angle arrives as its compressed short, decompressed.
	const float Odd = 123.4567f;
	Session.Actor->Facing = FRotator(Odd, -Odd, 0.f);
	Session.Host.Step();
	EXPECT_EQ(Bits(Session.Replica->Facing.Pitch), Bits(FRotator::DecompressAxisFromShort(FRotator::CompressAxisToShort(Odd))));
	EXPECT_EQ(Bits(Session.Replica->Facing.Yaw), Bits(FRotator::DecompressAxisFromShort(FRotator::CompressAxisToShort(-Odd))));
	// 123.4567 is 22474.6 steps and rounds to 22475, so its negative wraps to 43061, about
	// 236.5411 against the exact 236.5433. The bitwise checks rely on the engine's own functions;
	// this one ties the result to the real angle.
	EXPECT_NEAR(Session.Replica->Facing.Yaw, 360.f - Odd, 360.f / 65536.f);
}

TEST(NetEncoding, EnumerationsTravelAsTheirByteAndAnOutOfRangeByteIsKept)
{
	FEncodingSession Session;
	ASSERT_NE(Session.Replica, nullptr);
	// Message kind, net id, block length; in the block: count, property index, the byte, no components.
	EXPECT_EQ(Session.BytesFor([&] { Session.Actor->Stance = ENetTestStance::Prone; }), 1 + 1 + 1 + (1 + 1 + 1 + 1));
	EXPECT_EQ(Session.Replica->Stance, ENetTestStance::Prone);
	EXPECT_EQ(Session.Replica->StanceNotifies, 1);

	// A newer server may know more stances than this client: the value is kept as it came.
	Session.Actor->Stance = static_cast<ENetTestStance>(200);
	Session.Host.Step();
	EXPECT_EQ(static_cast<uint8>(Session.Replica->Stance), 200);
	EXPECT_EQ(Session.Replica->StanceNotifies, 2);
	EXPECT_EQ(FNetTestAccess::GetRejectedPacketCount(Session.Host.GetClientWorld(0)->GetNetDriver()), 0);
}

TEST(NetEncoding, QuantisedStateCostsLessThanRawFloats)
{
	FEncodingSession Session;
	ASSERT_NE(Session.Replica, nullptr);
	const FVector Values[] = {FVector(1.f, 2.f, 3.f), FVector(12345.6f, -23456.7f, 345.6f), FVector(500000.f, -400000.f, 300000.f)};
	for (const FVector& Value : Values)
	{
		SCOPED_TRACE(*Value.ToString());
		const int64 RawBytes = Session.BytesFor([&] { Session.Actor->Raw = Value; });
		const int64 TenthBytes = Session.BytesFor([&] { Session.Actor->Tenths = Value; });
		const int64 WholeBytes = Session.BytesFor([&] { Session.Actor->Whole = Value; });
		// A change that was not sent would cost 0 bytes and still pass a less-than check, which
		// these two lines rule out for the raw and tenth vectors.
		EXPECT_GT(RawBytes, 0);
		EXPECT_GT(TenthBytes, 0);
		EXPECT_LT(TenthBytes, RawBytes);
		EXPECT_LT(WholeBytes, RawBytes);
	}
	// A rotator is at most three shorts and a byte, against three floats.
	const int64 RotatorBytes = Session.BytesFor([&] { Session.Actor->Facing = FRotator(10.f, 20.f, 30.f); });
	const int64 FloatBytes = Session.BytesFor([&] { Session.Actor->Raw = FVector(10.f, 20.f, 30.f); });
	// The three angles are non-zero, so the rotator takes its flags byte plus three 2-byte angles,
	// 7 bytes, against 12 for three floats. Subtracting the two messages cancels the framing they
	// share.
	EXPECT_EQ(FloatBytes - RotatorBytes, 12 - 7);
}

TEST(NetEncoding, StructMembersUseTheirOwnEncodings)
{
	FEncodingSession Session;
	ASSERT_NE(Session.Replica, nullptr);
	const FVector Origin(100.04f, -200.06f, 33.33f);
	const FVector Direction = FVector(1.f, 2.f, -2.f).GetSafeNormal();
	Session.Actor->Shot.Origin = Origin;
	Session.Actor->Shot.Direction = Direction;
	Session.Actor->Shot.Aim = FRotator(-30.f, 45.f, 0.f);
	Session.Actor->Shot.Shots = 3;
	Session.Host.Step();

	const FNetTestShot& Shot = Session.Replica->Shot;
	ExpectBitEqual(Shot.Origin, FVector_NetQuantize10::Quantized(Origin));
	ExpectBitEqual(Shot.Direction, FVector_NetQuantizeNormal::Quantized(Direction));
	EXPECT_EQ(Bits(Shot.Aim.Pitch), Bits(FRotator::DecompressAxisFromShort(FRotator::CompressAxisToShort(-30.f))));
	// -30 is -5461.33 steps, which rounds to -5461 and wraps to 60075, about 330.0018. The
	// tolerance is half a step, about 0.0027. The yaw of 45 is exactly 8192 steps and loses
	// nothing.
	EXPECT_NEAR(Shot.Aim.Pitch, 330.f, 180.f / 65536.f);
	EXPECT_FLOAT_EQ(Shot.Aim.Yaw, 45.f);
	EXPECT_EQ(Shot.Shots, 3);
}

TEST(NetEncoding, RemoteCallParametersUseTheirOwnEncodings)
{
	FEncodingSession Session;
	ASSERT_NE(Session.Replica, nullptr);
	const FVector Origin(-0.05f, 7.77f, 123456.78f);
	const FVector Direction = FVector(0.f, -3.f, 4.f).GetSafeNormal();
	// Called on the server, the multicast runs there and is also sent to the client, so both ends
	// record a shot that can be compared after one step.
	Session.Actor->MulticastShot(Origin, Direction, FRotator(0.f, -90.f, 0.f), ENetTestStance::Crouching);
	Session.Host.Step();

	// The server ran it with the values as given; the client with what the wire carries.
	ExpectBitEqual(Session.Actor->LastShot.Origin, Origin);
	EXPECT_FLOAT_EQ(Session.Actor->LastShot.Aim.Yaw, -90.f);
	ASSERT_EQ(Session.Replica->LastShot.Shots, 1);
	ExpectBitEqual(Session.Replica->LastShot.Origin, FVector_NetQuantize10::Quantized(Origin));
	ExpectBitEqual(Session.Replica->LastShot.Direction, FVector_NetQuantizeNormal::Quantized(Direction));
	EXPECT_FLOAT_EQ(Session.Replica->LastShot.Aim.Yaw, 270.f);
	EXPECT_EQ(Session.Replica->LastStance, ENetTestStance::Crouching);
}

TEST(NetEncoding, DamagedEncodedValuesAreRejected)
{
	struct FCase
	{
		const char* Name;
		UScriptStruct* Struct;
		TArray<uint8> Bytes;
	};
	// Each byte array goes straight to the type's serializer, without a connection. The normal
	// needs three 16-bit values, 6 bytes, and gets 5. In the rotator's flags byte, 7 announces
	// three angles, 6 bytes, of which 3 are there; 8 is a bit beyond the three axes.
	const FCase Cases[] = {
		{"tenths: bit count past 24", StaticStruct<FVector_NetQuantize10>(), {31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
		{"whole units: bit count past 20", StaticStruct<FVector_NetQuantize>(), {20, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
		{"tenths: truncated", StaticStruct<FVector_NetQuantize10>(), {23, 0, 0}},
		{"tenths: nothing", StaticStruct<FVector_NetQuantize10>(), {}},
		{"normal: truncated", StaticStruct<FVector_NetQuantizeNormal>(), {1, 2, 3, 4, 5}},
		{"rotator: flags for a fourth axis", TBaseStructure<FRotator>::Get(), {8, 0, 0}},
		{"rotator: truncated", TBaseStructure<FRotator>::Get(), {7, 1, 0, 2}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		ASSERT_NE(Case.Struct, nullptr);
		UScriptStruct::ICppStructOps* Ops = Case.Struct->GetCppStructOps();
		ASSERT_TRUE(Ops && Ops->HasNetSerializer());
		// One FVector serves as destination for the different structs, as the quantised vectors
		// add no data to FVector and a rotator is also three floats. Its 1, 2, 3 are markers that
		// reveal a write.
		FVector Value(1.f, 2.f, 3.f);
		FMemoryReader Reader(Case.Bytes);
		// Starts as true so that a false afterwards must come from the serializer; the round trip
		// below starts from false for the opposite reason.
		bool bSuccess = true;
		Ops->NetSerialize(Reader, nullptr, bSuccess, &Value);
		EXPECT_FALSE(bSuccess);
		EXPECT_TRUE(Reader.IsError());
		// A rejected vector must leave its destination as it was. The test makes no such demand of
		// a rotator.
		if (Case.Struct != TBaseStructure<FRotator>::Get())
		{
			EXPECT_EQ(Value, FVector(1.f, 2.f, 3.f));
		}
	}

	// What a writer wrote reads back whole, and to the end.
	FVector_NetQuantize10 Written(1.5f, -2.5f, 1000.f);
	TArray<uint8> Bytes;
	FMemoryWriter Writer(Bytes);
	bool bWritten = false;
	StaticStruct<FVector_NetQuantize10>()->GetCppStructOps()->NetSerialize(Writer, nullptr, bWritten, &Written);
	EXPECT_TRUE(bWritten);
	FVector_NetQuantize10 Read;
	FMemoryReader Reader(Bytes);
	bool bRead = false;
	StaticStruct<FVector_NetQuantize10>()->GetCppStructOps()->NetSerialize(Reader, nullptr, bRead, &Read);
	EXPECT_TRUE(bRead);
	// Being at the end shows that reader and writer agree on the length; a mismatch would shift
	// whatever follows in a real packet.
	EXPECT_TRUE(Reader.AtEnd());
	ExpectBitEqual(Read, FVector_NetQuantize10::Quantized(Written));
}
